// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <qwt_scale_draw.h>

#include <QStringList>

/// The bin axis of the histogram: the tick at bin k carries that bin's
/// label (its bounds, one above the other); ticks off the bins carry the
/// fallback text.
class HistogramAxisCaption : public QwtScaleDraw
{
public:
    HistogramAxisCaption();

    /// Forgets the labels already drawn, so the next paint shows these.
    void setLabels(const QStringList& axisLabels, const QStringList& rangeTexts);
    const QStringList& axisLabels() const { return labels; }
    /// "от … до … unit" per bin, for the readout.
    const QStringList& rangeTexts() const { return ranges; }
    QString fallback() const { return fallbackText; }

    QwtText label(double value) const override;

private:
    QStringList labels;
    QStringList ranges;
    QString fallbackText;
};
