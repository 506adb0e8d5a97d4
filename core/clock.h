// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QtGlobal>

/// The one source of time for the drivers, the line and the program: the
/// busy waits between retries, the PC time written to a logger, the read time.
///
/// The program runs on the real clock. Tests and the simulator install a
/// virtual clock whose time moves only when something waits, so a test of
/// eight 100 ms retries or of a mission over days runs in milliseconds and
/// always the same way.
class Clock
{
public:
    virtual ~Clock();

    /// Milliseconds on a monotonic scale; only differences mean anything.
    virtual qint64 elapsedMs() const = 0;
    /// The same scale in microseconds, for waits that must not come out short
    /// (a strong pull-up a chip needs for its stated time): whole milliseconds
    /// can make a 5 ms wait last 4.01 ms. A clock without a finer scale gives
    /// elapsedMs() × 1000.
    virtual qint64 elapsedMicroseconds() const { return elapsedMs() * 1000; }

    /// Local wall-clock time, seconds and milliseconds included, no time zone
    /// attached (loggers keep local time).
    virtual QDateTime now() const = 0;

    /// Called by busy waits that still have `remainingMs` to go. The real
    /// clock spins (the thread must not process events there); a virtual clock
    /// advances its time.
    virtual void idle(qint64 remainingMs) = 0;

    /// The clock in force: the real clock unless another one is installed.
    static Clock& instance();

    /// Installs `clock` (not owned) for everything that asks for the time;
    /// nullptr returns to the real clock.
    static void install(Clock* clock);

    /// Busy wait of at least `ms` milliseconds on the clock in force.
    static void delayMs(int ms);
    /// Busy wait until `us` microseconds have passed since `startUs` (an
    /// elapsedMicroseconds() reading); returns at once when they have.
    static void waitUntilUs(qint64 startUs, qint64 us);
};

/// The machine's own clock.
class RealClock : public Clock
{
public:
    qint64 elapsedMs() const override;
    qint64 elapsedMicroseconds() const override;
    QDateTime now() const override;
    void idle(qint64 remainingMs) override;
};
