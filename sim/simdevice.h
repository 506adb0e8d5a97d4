// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/simenvironment.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace sim {

/// A device on the simulated 1-Wire line. The line answers the ROM layer
/// (reset/presence, Read/Match/Skip/Search ROM) from rom(); once a ROM command
/// has addressed this device, every byte until the next reset goes to
/// touchByte(). Chips model the real part from its data sheet and read time
/// only through Clock::instance(), so a virtual clock drives their clocks and
/// missions.
class SimDevice
{
public:
    /// `rom` is 8 bytes, family code first, CRC-8 last.
    explicit SimDevice(const QByteArray& rom);
    virtual ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    QByteArray rom() const { return romBytes; }
    /// A valid ROM code: `family`, the low 48 bits of `serial` LSB first, CRC-8.
    static QByteArray makeRom(uint8_t family, quint64 serial);

    /// Name used in line files and by the command-line tool, e.g. "DS1921G".
    virtual QString typeName() const = 0;

    /// Off the line: no presence pulse, takes no part in search or transfers.
    bool isAttached() const { return attached; }
    /// Taken off the probe, a device's data contact is held low far longer
    /// than the 690 µs that end overdrive: it comes back at standard speed.
    void setAttached(bool on)
    {
        attached = on;
        if (!on)
            overdrive = false;
    }

    /// Whether the chip runs at overdrive timing now (the line sets it on the
    /// Overdrive Skip/Match ROM commands and clears it at a standard reset).
    bool inOverdrive() const { return overdrive; }
    void setInOverdrive(bool on) { overdrive = on; }
    /// A chip (or a cable) that cannot keep up with overdrive: it ignores the
    /// overdrive ROM commands and stays at standard speed. Default: it answers.
    bool answersOverdrive() const { return overdriveCapable; }
    void setAnswersOverdrive(bool on) { overdriveCapable = on; }

    /// A reset pulse: any function command in progress ends.
    virtual void onReset();
    /// The device has just been addressed and waits for a function command.
    virtual void onSelected();
    /// One byte of the function phase: `master` is what the master drives
    /// (0xFF for a read slot); the result is what this device drives (0xFF
    /// when it leaves the line high). The line ANDs the two.
    virtual uint8_t touchByte(uint8_t master);
    /// Strong pull-up switched on or off; chips that need power for an
    /// operation measure how long it lasted on Clock::instance().
    virtual void onStrongPullup(bool on);

    /// Everything a line file must keep so the device survives a restart
    /// (memory, clock, mission progress). The base keeps nothing.
    virtual QJsonObject saveState() const;
    virtual void loadState(const QJsonObject& state);

    /// Brings the chip to what a visitor of the demo line should see: a
    /// mission running for a while, with samples to read. Time comes from
    /// Clock::instance(). The base does nothing.
    virtual void startDemoMission();

    const SimEnvironment& environment() const { return env; }
    void setEnvironment(const SimEnvironment& environment) { env = environment; }

    /// The longest time away a loaded chip catches up on: its lithium cell
    /// lasts about ten years, and a line file saying more (a clock set wrong,
    /// an edited file) is taken as ten.
    static constexpr qint64 MaxAbsenceMs = qint64(10) * 366 * 24 * 3600 * 1000;

protected:
    /// A number from a line file within [low, high]; `fallback` when it is
    /// none. A double beyond qint64 must never reach an integer conversion.
    static qint64 savedNumber(const QJsonValue& value, qint64 low, qint64 high, qint64 fallback = 0);
    /// Milliseconds from `savedAt` (ISO text) to now on the program's clock,
    /// within [0, MaxAbsenceMs]; 0 when the text is no time.
    static qint64 absenceMs(const QJsonValue& savedAt);

private:
    QByteArray romBytes;
    bool attached = true;
    bool overdrive = false;
    bool overdriveCapable = true;
    SimEnvironment env;
};

}  // namespace sim
