// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

Clock* installedClock = nullptr;

RealClock& realClock()
{
    static RealClock clock;
    return clock;
}

QElapsedTimer& monotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

}  // namespace

Clock::~Clock() = default;

Clock& Clock::instance()
{
    return installedClock ? *installedClock : realClock();
}

void Clock::install(Clock* clock)
{
    installedClock = clock;
}

void Clock::delayMs(int ms)
{
    Clock& clock = instance();
    const qint64 start = clock.elapsedMs();
    for (;;) {
        const qint64 remaining = ms - (clock.elapsedMs() - start);
        if (remaining <= 0)
            return;
        clock.idle(remaining);
    }
}

qint64 RealClock::elapsedMs() const
{
    return monotonic().elapsed();
}

QDateTime RealClock::now() const
{
    return QDateTime::currentDateTime();
}

void RealClock::idle(qint64 remainingMs)
{
    // Waits in the drivers are a few to a few hundred milliseconds; yielding
    // the core instead of burning it changes nothing for the caller.
    if (remainingMs > 2)
        QThread::msleep(1);
    else
        QThread::yieldCurrentThread();
}
