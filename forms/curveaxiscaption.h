// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qwt_scale_draw.h>

#include <QDateTime>

/// The time axis of the plot: a tick at sample index k is labelled with the
/// time of that sample, log start + k × interval, date above time.
class CurveAxisCaption : public QwtScaleDraw
{
public:
    CurveAxisCaption();

    /// Forgets the labels already drawn, so the next paint shows the new times.
    void setLog(const QDateTime& start, int interval);
    QDateTime start() const { return logStart; }
    int interval() const { return logInterval; }

    QwtText label(double value) const override;

    /// Time of sample `index` (truncated toward zero); indexes far outside any
    /// log are clamped first, so the arithmetic never overflows.
    static QDateTime sampleTime(const QDateTime& start, int interval, double index);

private:
    QDateTime logStart;
    int logInterval = 0;
};
