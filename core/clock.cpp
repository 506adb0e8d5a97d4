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
    waitUntilUs(instance().elapsedMicroseconds(), qint64(ms) * 1000);
}

void Clock::waitUntilUs(qint64 startUs, qint64 us)
{
    Clock& clock = instance();
    for (;;) {
        const qint64 remaining = us - (clock.elapsedMicroseconds() - startUs);
        if (remaining <= 0)
            return;
        clock.idle((remaining + 999) / 1000);
    }
}

qint64 RealClock::elapsedMs() const
{
    return monotonic().elapsed();
}

qint64 RealClock::elapsedMicroseconds() const
{
    return monotonic().nsecsElapsed() / 1000;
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
