// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

/// The BCD clock and date bytes of the DS1921 and DS1922/DS1923 real-time
/// clocks and mission time stamps.
///
/// Time bytes: seconds, minutes, hours. The hours byte has two forms: bit 6
/// clear is 24-hour form (hours in BCD bits 0 to 5); bit 6 set is 12-hour form
/// (hours 1 to 12 in BCD bits 0 to 4, bit 5 = PM).
/// Date bytes: day of month, month, year within 2000 to 2099. The month byte's
/// bit 7 (the chips' century bit) and bit 6 are ignored when reading and
/// written as 0. Encoders always write the 24-hour form.
///
/// Pointers name the first byte of a group; the caller guarantees the bytes
/// exist. Decoders answer an invalid QTime/QDate/QDateTime when the bytes do
/// not form a real time or date (bad BCD digits, 31 February, ...).
namespace bcdtime {

/// BCD byte to value (0x59 -> 59). Digits above 9 are not checked: 0xFF
/// gives 165, which then fails the range checks of the callers.
int fromBcd(quint8 byte);
/// Value 0 to 99 to BCD (59 -> 0x59); other values are taken modulo 100
/// (negative ones as 0).
quint8 toBcd(int value);

/// Hours byte in either form to 0 to 23 (12 AM -> 0, 12 PM -> 12); may
/// answer more than 23 for corrupt bytes.
int decodeHour(quint8 byte);
/// 24-hour form of `hour` (0 to 23).
quint8 encodeHour(int hour);

/// Three bytes seconds, minutes, hours.
QTime decodeTime(const quint8* bytes);
/// Writes seconds, minutes, hours (24-hour form) of `time` into bytes[0..2].
void encodeTime(const QTime& time, quint8* bytes);

/// Three bytes day of month, month, year (2000 + value).
QDate decodeDate(const quint8* bytes);
/// Writes day, month, year modulo 100 of `date` into bytes[0..2].
void encodeDate(const QDate& date, quint8* bytes);

/// Day-of-week byte as the loggers are set: 1 Monday to 7 Sunday.
quint8 encodeDayOfWeek(const QDate& date);

/// Convenience for the common layouts. `timeBytes` as decodeTime,
/// `dateBytes` as decodeDate; the answer is a local time.
QDateTime decodeDateTime(const quint8* timeBytes, const quint8* dateBytes);

}  // namespace bcdtime
