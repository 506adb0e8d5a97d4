// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"

#include <QDateTime>

namespace sim {

/// A clock whose time moves only when asked: when somebody waits (idle()),
/// when a test advances it, and by the wire time of each byte the simulated
/// line carries. Retries, pulses and days of mission run in no real time and
/// always the same way. Install it with Clock::install(); kept in microseconds
/// so that byte times of some hundred microseconds add up exactly.
class VirtualClock : public Clock
{
public:
    /// Starts at `start` (local time, no zone); the default is a fixed date.
    explicit VirtualClock(const QDateTime& start = defaultStart());

    qint64 elapsedMs() const override { return elapsedUs / 1000; }
    QDateTime now() const override;
    void idle(qint64 remainingMs) override;

    void advanceMs(qint64 ms) { elapsedUs += ms * 1000; }
    void advanceUs(qint64 us) { elapsedUs += us; }
    qint64 elapsedMicroseconds() const override { return elapsedUs; }
    /// Moves the wall clock to `time` without touching the monotonic scale,
    /// as when the PC's clock is set.
    void setNow(const QDateTime& time);

    /// 2024-03-01 12:00:00 local time.
    static QDateTime defaultStart();

private:
    QDateTime startTime;
    qint64 wallOffsetUs = 0;  ///< wall clock minus monotonic time since start
    qint64 elapsedUs = 0;
};

}  // namespace sim
