// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

class TabletDevice;

/// What every view writes about a log's extent: the entries it holds, the
/// time from the first to the last of them, and a violation count as a share
/// of that time. The state page, the CSV table and the PDF report all take
/// their figures from here, so they cannot disagree.
///
/// The entries are those decoded, not the logger's mission counter: a
/// start-upon-alarm mission on family 41h logs its alarming entry without
/// counting it, so its log holds one entry more than the counter says.
class LogExtent
{
public:
    explicit LogExtent(const TabletDevice& logger);

    /// Entries in the log (0 when there is none).
    int samples() const { return entries; }
    /// (samples - 1) × sample interval, 0 without samples.
    qint64 seconds() const { return span; }
    /// `intervals` violating sample intervals as a percentage of the span:
    /// computed in single precision, 0 below two samples, never above 100
    /// (a count of one interval per violating sample can pass the span,
    /// which counts one interval fewer than the samples).
    float share(quint32 intervals) const;
    /// The share with one decimal ("33.3").
    QString shareText(quint32 intervals) const;

private:
    int entries = 0;
    qint64 span = 0;
};
