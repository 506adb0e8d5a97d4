// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QtGlobal>

/// One excursion of a series: a run of consecutive samples beyond one of its
/// thresholds (at or below the low one, at or above the high one), as the
/// statistics count them. Samples are indices into the series' values; their
/// times follow from the logger's series start and interval.
struct Excursion
{
    enum class Side { Low, High };

    Side side = Side::Low;
    int firstSample = 0;  ///< index of the first sample beyond the threshold
    int lastSample = 0;   ///< index of the last one (inclusive)
    /// Intervals the run counts for: one per sample, limited like the
    /// statistics' run lengths to the span of the log (values − 1), so the
    /// longest excursion and the sum of all of them give the "longest" and
    /// "total" violation times.
    int intervals = 0;
    double extreme = 0;  ///< lowest value of a low run, highest of a high run

    int sampleCount() const { return lastSample - firstSample + 1; }
    QDateTime start(const QDateTime& seriesStart, int interval) const
    {
        return seriesStart.addSecs(qint64(firstSample) * interval);
    }
    /// The start plus the duration: each sample beyond counts for the
    /// interval that follows it, as the DS1921's own alarm table counts, so
    /// the times shown never disagree with the duration beside them.
    QDateTime end(const QDateTime& seriesStart, int interval) const
    {
        return start(seriesStart, interval).addSecs(seconds(interval));
    }
    qint64 seconds(int interval) const { return qint64(intervals) * interval; }

    bool operator==(const Excursion& o) const
    {
        return side == o.side && firstSample == o.firstSample && lastSample == o.lastSample
            && intervals == o.intervals && extreme == o.extreme;
    }
    bool operator!=(const Excursion& o) const { return !(*this == o); }
};
