// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/sequencerules.h"

#include <QCoreApplication>

#include <limits>

namespace SequenceRules
{

// Integer division truncates toward zero, so an offset of -12600 s gives -3 before it is bounded
// to MinZoneHours..MaxZoneHours.
int initialZoneHours(int pcOffsetSeconds)
{
    return qBound(MinZoneHours, pcOffsetSeconds / 3600, MaxZoneHours);
}

qint64 zoneShiftSeconds(int zoneHours, int initialZone, int pcOffsetSeconds)
{
    // An untouched zone field shifts nothing, even when the PC offset is not whole hours: +19800 s
    // gives initial zone 5 and shift 0, not -1800.
    if (zoneHours == initialZone)
        return 0;
    // Example: zone 3 against a PC offset of 7200 s shifts by 3600 s.
    return qint64(zoneHours) * 3600 - pcOffsetSeconds;
}

int boundaryWaitMs(int second)
{
    // Second 58 waits 4000 ms, landing at second 2 of the next minute; seconds 0 and 1 wait 2000
    // ms; seconds 2 to 54 need no wait.
    if (second > 54)
        return (62 - second) * 1000;
    if (second <= 1)
        return 2000;
    return 0;
}

qint64 logDurationSeconds(qint64 interval, int capacity)
{
    // Example: interval 600 s and capacity 2048 give 1228800 s.
    return interval * capacity;
}

Span splitSpan(qint64 seconds)
{
    Span span;
    // Leftover seconds are dropped: 1228800 s gives 14 days, 5 hours, 20 minutes.
    span.days = seconds / 86400;
    span.hours = int(seconds % 86400 / 3600);
    span.minutes = int(seconds % 3600 / 60);
    return span;
}

int intervalSeconds(int days, int hours, int minutes, int seconds)
{
    const qint64 total = qint64(days) * 86400 + qint64(hours) * 3600 + qint64(minutes) * 60 + seconds;
    // The sum is built in qint64 and capped at the int maximum instead of wrapping.
    return int(qMin<qint64>(total, std::numeric_limits<int>::max()));
}

QDateTime previewStart(const QDateTime& base, const QDateTime& chosen)
{
    const QDateTime earliest = base.addSecs(60);
    // An invalid choice, or one not later than a minute after `base`, falls back to that minute.
    return chosen.isValid() && chosen > earliest ? chosen : earliest;
}

QDateTime previewOverflow(const QDateTime& start, int interval, int capacity)
{
    return start.addSecs(logDurationSeconds(interval, capacity));
}

DelayCheck checkDelay(const QDateTime& base, const QDateTime& chosen, int maxDelaySeconds, QDateTime* latest)
{
    const QDateTime last = base.addSecs(maxDelaySeconds);
    if (latest)
        *latest = last;
    // Both bounds are inclusive: a start exactly at `base` or at `base` plus the maximum delay is
    // Valid.
    if (last < chosen)
        return DelayCheck::TooLate;
    if (chosen < base)
        return DelayCheck::InThePast;
    return DelayCheck::Valid;
}

QString passwordError(bool enabled, const QString& first, const QString& second)
{
    // A disabled password passes whatever both edits hold.
    if (!enabled)
        return QString();
    if (first.isEmpty())
        return QCoreApplication::translate("SequenceForm", "Пароль не может быть пустым");
    if (first.size() > MaxPasswordLength)
        return QCoreApplication::translate("SequenceForm", "Максимально допустимый размер пароля: %1")
            .arg(MaxPasswordLength);
    if (first != second)
        return QCoreApplication::translate("SequenceForm", "Введённые пароли не совпадают");
    return QString();
}

QString commentError(const QString& comment, int maxLength)
{
    // The length is counted in QString UTF-16 units.
    if (comment.size() <= maxLength)
        return QString();
    return QCoreApplication::translate("SequenceForm", "Максимально допустимый размер комментария: %1")
        .arg(maxLength);
}

} // namespace SequenceRules
