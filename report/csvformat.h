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

    /// Times of consecutive samples: start + k × interval seconds.
    class SampleTimes
    {
    public:
        SampleTimes(const QDateTime& start, int interval);
        QString text(int k) const;

    private:
        QDateTime start;
        qint64 interval;
    };
};
