// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic of the new-mission wizard, apart from its widgets: clock
// zones, the wait before the clock is written, log durations, the preview
// times and the checks of the delay, comment and password pages.

#include <QDateTime>
#include <QString>

namespace SequenceRules
{

/// Lowest and highest value of the zone field (UTC−12 to UTC+14).
constexpr int MinZoneHours = -12;
constexpr int MaxZoneHours = 14;
/// Longest password a logger takes, in characters.
constexpr int MaxPasswordLength = 8;

/// The zone field's first value: the PC's UTC offset in whole hours,
/// truncated toward zero, kept inside the field's range.
int initialZoneHours(int pcOffsetSeconds);

/// Seconds added to the PC time to give the logger's time. While the field
/// still holds its first value the logger gets the PC's local time exactly
/// (a zone of +05:30 or -03:30 cannot be written in whole hours); once the
/// operator picks another zone, the PC time is moved to that whole-hour zone.
qint64 zoneShiftSeconds(int zoneHours, int initialZoneHours, int pcOffsetSeconds);

/// How long to wait before the clock is written when the logger time is
/// `second` seconds past the minute, so that writing the clock and the
/// delay never straddles a minute boundary: up to 2 s past the next minute.
int boundaryWaitMs(int second);

/// Days, hours and minutes of a span of seconds.
struct Span {
    qint64 days = 0;
    int hours = 0;
    int minutes = 0;
};
/// Time to fill a log of `capacity` samples taken `interval` seconds apart.
/// In 64 bits: a DS1925 holds 125440 samples, a day's interval is 86400 s.
qint64 logDurationSeconds(qint64 interval, int capacity);
Span splitSpan(qint64 seconds);

/// The interval the four fields give, limited to the int range.
int intervalSeconds(int days, int hours, int minutes, int seconds);

/// First sample and full log of a mission started now: the start is at least
/// one minute after `base`, never before `chosen`; the log fills
/// capacity × interval seconds later.
QDateTime previewStart(const QDateTime& base, const QDateTime& chosen);
QDateTime previewOverflow(const QDateTime& start, int interval, int capacity);

/// The delay page's verdict on a chosen start.
enum class DelayCheck { Valid, TooLate, InThePast };
DelayCheck checkDelay(
    const QDateTime& base, const QDateTime& chosen, int maxDelaySeconds, QDateTime* latest = nullptr);

/// The password page's error text; empty when the entries may be used.
QString passwordError(bool enabled, const QString& first, const QString& second);

/// The comment page's error text; empty when the comment fits.
QString commentError(const QString& comment, int maxLength);

} // namespace SequenceRules
