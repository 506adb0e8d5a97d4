// Zelkor: date-time formatters over seconds since 2000. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/vt.h"

class QDateTime;

// Writes a count of seconds since 2000-01-01 00:00:00 as the fields chosen by
// the mask. Years run from 2000 to 2099, so every fourth year is a leap year.
class VTDateTime : public VT
{
public:
    enum Field : quint8 {
        Day = 2,
        Month = 4,
        Century = 8,
        Year = 16,
        Hours = 32,
        Minutes = 64,
        Seconds = 128,
    };

    explicit VTDateTime(quint8 mask)
        : m_mask(mask)
    {
    }

    QByteArray text(qint64 seconds) const override;
    // The same text written at out (at most MaxText bytes); returns its length.
    int write(char* out, qint64 seconds) const;
    static constexpr int MaxText = 24;
    const int* steps() const override;

    // Local calendar fields of dt as seconds since 2000; -1 for an invalid dt.
    static qint64 secondsSince2000(const QDateTime& dt);

    // First value the formatter no longer writes: 100 years of 365.25 days.
    static constexpr qint64 End = 3155760000LL;

private:
    quint8 m_mask;
};

class VTDDMMhhmm : public VTDateTime
{
public:
    VTDDMMhhmm()
        : VTDateTime(Day | Month | Hours | Minutes)
    {
    }
};

class VTDDMMCCYYhhmm : public VTDateTime
{
public:
    VTDDMMCCYYhhmm()
        : VTDateTime(Day | Month | Century | Year | Hours | Minutes)
    {
    }
};

class VTDDMMCCYYhhmmss : public VTDateTime
{
public:
    VTDDMMCCYYhhmmss()
        : VTDateTime(Day | Month | Century | Year | Hours | Minutes | Seconds)
    {
    }
};
