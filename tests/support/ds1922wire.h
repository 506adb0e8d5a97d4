// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/clock.h"
#include "sim/simds1922.h"
#include "sim/virtualclock.h"

#include <QByteArray>
#include <QDateTime>

/// Test helpers that talk to a simulated family-0x41 chip byte by byte, as a
/// master on a line with only that chip would, without the driver: they
/// program missions independently of the driver's code paths.
namespace ds1922test {

/// Installs a virtual clock starting at `start` for the lifetime of the object.
class ClockGuard
{
public:
    explicit ClockGuard(const QDateTime& start) : clock(start) { Clock::install(&clock); }
    ~ClockGuard() { Clock::install(nullptr); }
    sim::VirtualClock clock;
};

class Wire
{
public:
    explicit Wire(sim::SimDS1922& device) : chip(device) {}

    /// Reset and ROM match: the chip waits for a function command.
    void select();
    /// Sends `bytes`; the answer is the line as the master sees it (wired AND).
    QByteArray exchange(const QByteArray& bytes);
    QByteArray read(int count) { return exchange(QByteArray(count, char(0xFF))); }

    /// Write scratchpad, read it back, copy with `password`. True when the chip answered the copy.
    bool writeMemory(int address, const QByteArray& data, const QByteArray& password = blank());
    /// Read memory with CRC checks; false when a page fails its CRC.
    bool readMemory(int address, int count, QByteArray* out, const QByteArray& password = blank());
    /// 96h (clear), CCh (start) or 33h (stop) with the password and the closing FFh.
    void command(quint8 code, const QByteArray& password = blank());

    /// Programs and starts a mission as a careful master would: clear, page
    /// tail writes of the registers, start. `control` is the mission control
    /// byte, `rate` the sample rate register.
    bool startMission(quint8 control, int rate, bool seconds, int delayMinutes = 0,
                      const QByteArray& password = blank());

    static QByteArray blank() { return QByteArray(8, char(0xFF)); }

private:
    sim::SimDS1922& chip;
};

}  // namespace ds1922test
