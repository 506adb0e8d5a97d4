// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/bcdtime.h"

namespace bcdtime {

namespace {
constexpr quint8 TwelveHourBit = 0x40;
constexpr quint8 PmBit = 0x20;
constexpr quint8 MonthMask = 0x3F;  // drops the century bit
}  // namespace

int fromBcd(quint8 byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

quint8 toBcd(int value)
{
    if (value < 0)
        value = 0;
    value %= 100;
    return quint8(((value / 10) << 4) | (value % 10));
}

int decodeHour(quint8 byte)
{
    if (!(byte & TwelveHourBit))
        return fromBcd(byte & 0x3F);
    int hour = fromBcd(byte & 0x1F);
    if (byte & PmBit)
        hour += 12;
    // 12 AM is midnight and 12 PM noon: both sit one "12" above the 24-hour value.
    if (hour == 12 || hour == 24)
        hour -= 12;
    return hour;
}

quint8 encodeHour(int hour)
{
    return toBcd(hour);
}

QTime decodeTime(const quint8* bytes)
{
    const int s = fromBcd(bytes[0]);
    const int m = fromBcd(bytes[1]);
    const int h = decodeHour(bytes[2]);
    if (!QTime::isValid(h, m, s))
        return QTime();
    return QTime(h, m, s);
}

void encodeTime(const QTime& time, quint8* bytes)
{
    bytes[0] = toBcd(time.second());
    bytes[1] = toBcd(time.minute());
    bytes[2] = encodeHour(time.hour());
}

QDate decodeDate(const quint8* bytes)
{
    const int d = fromBcd(bytes[0]);
    const int m = fromBcd(bytes[1] & MonthMask);
    const int y = fromBcd(bytes[2]);
    if (y > 99 || !QDate::isValid(2000 + y, m, d))
        return QDate();
    return QDate(2000 + y, m, d);
}

void encodeDate(const QDate& date, quint8* bytes)
{
    bytes[0] = toBcd(date.day());
    bytes[1] = toBcd(date.month());
    bytes[2] = toBcd(date.year() % 100);
}

quint8 encodeDayOfWeek(const QDate& date)
{
    return quint8(date.dayOfWeek());
}

QDateTime decodeDateTime(const quint8* timeBytes, const quint8* dateBytes)
{
    const QTime t = decodeTime(timeBytes);
    const QDate d = decodeDate(dateBytes);
    if (!t.isValid() || !d.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::LocalTime);
}

}  // namespace bcdtime
