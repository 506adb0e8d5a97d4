// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

/// Value texts of the CSV table, in the display unit and precisions in force.
class CsvFormat
{
public:
    /// "dd.MM.yyyy HH:mm:ss"; empty for an invalid time.
    static QString dateTime(const QDateTime& time);
    static QString duration(int seconds);
    /// A value of a quantity kind in the display unit, "." as decimal separator.
    static QString value(double value, int kind);
    /// A difference (a resolution): converted without the offset of the scale.
    static QString difference(double value, int kind);
    static QString unit(int kind);
    static QString quantityName(int kind);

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
