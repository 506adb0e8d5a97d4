// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtualclock.h"

namespace sim {

VirtualClock::VirtualClock(const QDateTime& start) : startTime(start) {}

QDateTime VirtualClock::now() const
{
    return startTime.addMSecs((elapsedUs + wallOffsetUs) / 1000);
}

void VirtualClock::idle(qint64 remainingMs)
{
    // A busy wait asks again until its time is up; one step is enough.
    elapsedUs += qMax<qint64>(remainingMs, 1) * 1000;
}

void VirtualClock::setNow(const QDateTime& time)
{
    wallOffsetUs = startTime.msecsTo(time) * 1000 - elapsedUs;
}

QDateTime VirtualClock::defaultStart()
{
    return QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0), Qt::LocalTime);
}

}  // namespace sim
