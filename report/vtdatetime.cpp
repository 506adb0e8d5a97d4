// Zelkor: date-time formatters over seconds since 2000. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/vtdatetime.h"


#include <QDateTime>

#include <cstring>

namespace
{

const int dateTimeSteps[]
    = { 29, 1, 2, 5, 10, 20, 30, 60, 120, 300, 600, 900, 1200, 1800, 3600, 7200, 10800, 14400, 21600, 43200,
          86400, 172800, 432000, 864000, 1728000, 4320000, 8640000, 17280000, 43200000, 86400000 };

const int daysBeforeMonth[2][13] = {
    { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 },
    { 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366 },
};

constexpr qint64 daysPerCycle = 4 * 365 + 1; // the cycle starts with the leap year

char* put2(char* out, int v)
{
    *out++ = char('0' + v / 10 % 10);
    *out++ = char('0' + v % 10);
    return out;
}

// "Ошибка" in Windows-1251.
const char errorText[] = "\xCE\xF8\xE8\xE1\xEA\xE0";

} // namespace

QByteArray VTDateTime::text(qint64 seconds) const
{
    char out[MaxText];
    return QByteArray(out, write(out, seconds));
}

int VTDateTime::write(char* const out, qint64 seconds) const
{
    if (seconds < 0 || seconds >= End) {
        std::memcpy(out, errorText, sizeof errorText - 1);
        return int(sizeof errorText - 1);
    }

    qint64 days = seconds / 86400;
    const int secOfDay = int(seconds % 86400);
    int year = int(days / daysPerCycle) * 4;
    days %= daysPerCycle;
    if (days >= 366) {
        days -= 366;
        year += 1 + int(days / 365);
        days %= 365;
    }
    const int leap = year % 4 == 0 ? 1 : 0;
    int month = 1;
    while (days >= daysBeforeMonth[leap][month])
        ++month;
    const int day = int(days - daysBeforeMonth[leap][month - 1]) + 1;

    char* p = out;
    enum { None, Date, Time } last = None;
    auto separate = [&](char sep, bool isTime) {
        if (last != None)
            *p++ = (last == Date && isTime) ? ' ' : sep;
        last = isTime ? Time : Date;
    };
    if (m_mask & Day) {
        separate('.', false);
        p = put2(p, day);
    }
    if (m_mask & Month) {
        separate('.', false);
        p = put2(p, month);
    }
    if (m_mask & (Century | Year)) {
        separate('.', false);
        if (m_mask & Century) {
            *p++ = '2';
            *p++ = '0';
        }
        if (m_mask & Year)
            p = put2(p, year);
    }
    if (m_mask & Hours) {
        separate(':', true);
        p = put2(p, secOfDay / 3600);
    }
    if (m_mask & Minutes) {
        separate(':', true);
        p = put2(p, secOfDay / 60 % 60);
    }
    if (m_mask & Seconds) {
        separate(':', true);
        p = put2(p, secOfDay % 60);
    }
    return int(p - out);
}

const int* VTDateTime::steps() const
{
    return dateTimeSteps;
}

qint64 VTDateTime::secondsSince2000(const QDateTime& dt)
{
    if (!dt.isValid())
        return -1;
    const QDate d = dt.date();
    const QTime t = dt.time();
    // The 2000-2099 leap rule; dates outside give values the formatter rejects.
    const qint64 y = d.year() - 2000;
    qint64 days = y * 365 + (y > 0 ? (y + 3) / 4 : y / 4);
    days += daysBeforeMonth[y % 4 == 0 ? 1 : 0][d.month() - 1] + d.day() - 1;
    return days * 86400 + t.hour() * 3600 + t.minute() * 60 + t.second();
}
