// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

/// Date-time texts of the CSV table.
class CsvFormat
{
public:
    /// dateTimeFormatDotted(); empty for an invalid time.
    static QString dateTime(const QDateTime& time);

    /// Texts of the times of consecutive samples, start + k × interval seconds,
    /// the same as start.addSecs(k × interval) in dateTimeFormatDotted() but
    /// without Qt's per-call format parsing and time-zone lookups: a full
    /// DS1925 log has 125440 of them.
    class SampleTimes
    {
    public:
        SampleTimes(const QDateTime& start, int interval);
        QString text(int k) const;

    private:
        QDateTime start;
        qint64 interval;
        bool local = false; ///< wall-clock time of the system zone (DST applies)
        qint64 epochSeconds = 0; ///< start; for fixed-offset times, shifted by the offset
    };
};
