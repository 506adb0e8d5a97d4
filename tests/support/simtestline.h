// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/simadapterid.h"
#include "sim/simidchip.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QByteArray>
#include <QString>

#include <memory>

class AdapterSession;
class Clock;
class LinePort;
class TabletDevice;

namespace sim {
class SimDS2480;
class SimDS2490;
}  // namespace sim

/// A test's whole 1-Wire world: a virtual clock in force, a fresh simulated
/// line as the port of every TMEX session, the adapter's ID chip on it, and an
/// adapter session on demand. The destructor ends the session and puts the
/// clock and the configured port back, so tests stay independent.
///
///     SimTestLine bus;
///     auto* chip = bus.add(new MyChipModel(sim::SimDevice::makeRom(0x21, 7)));
///     TabletDevice* logger = bus.logger(chip);  // polls, finds, builds the driver
///     bus.advanceMs(3600 * 1000);               // an hour passes at once
///     bus.line().setShorted(true);              // and faults at will
class SimTestLine
{
public:
    explicit SimTestLine(bool withAdapterId = true,
                         const QDateTime& start = sim::VirtualClock::defaultStart());
    ~SimTestLine();
    SimTestLine(const SimTestLine&) = delete;
    SimTestLine& operator=(const SimTestLine&) = delete;

    sim::SimLine& line() { return *simLine; }
    /// For an emulated adapter put in front of the line.
    std::shared_ptr<sim::SimLine> linePointer() const { return simLine; }
    sim::VirtualClock& clock() { return virtualClock; }
    /// nullptr when built without it.
    sim::SimAdapterId* adapterId() { return adapter; }

    /// Puts `device` on the line; the line owns it.
    template <typename T>
    T* add(T* device)
    {
        simLine->addDevice(device);
        return device;
    }
    /// A plain ID chip with a valid ROM code of `family` and `serial`.
    sim::SimIdChip* addIdChip(uint8_t family, quint64 serial);
    /// A plain ID chip with exactly these 8 bytes (a bad CRC-8 included).
    sim::SimIdChip* addIdChip(const QByteArray& rom);

    void advanceMs(qint64 ms) { virtualClock.advanceMs(ms); }
    /// Every byte on the line costs standard-speed wire time from now on.
    void enableWireTime(bool on = true);

    /// An emulated adapter in front of the line: its back end (the port) and
    /// the adapter chip it drives, which the port owns.
    struct Adapter
    {
        std::shared_ptr<LinePort> port;
        sim::SimDS2490* usb = nullptr;     ///< set for the USB adapter
        sim::SimDS2480* serial = nullptr;  ///< set for the serial one (on /dev/ttyUSB0)
    };
    /// Puts the USB (DS2490) or the serial (DS2480B) adapter in front of the
    /// line and makes its back end the port of every session. The adapter
    /// only drives the line: the line stays this object's.
    Adapter putAdapter(bool usb);

    /// The adapter session on this line, made and polled on first use.
    AdapterSession& session();
    /// Polls the session and returns the logger object for `device`'s ROM
    /// code (nullptr when it is not listed, e.g. no driver for its family).
    TabletDevice* logger(const sim::SimDevice* device);
    /// What the device panel does before it shows a logger: identify, every
    /// memory step, decode. False when a step fails (or never finishes).
    static bool readAll(TabletDevice* logger);
    /// A fresh logger chip by type name: "DS1921G", "DS1925L" or a model of
    /// the 41h family ("DS1922L" … "DS1923"), one fixed ROM code per family;
    /// nullptr for other names. The caller owns it (add() hands it to the line).
    static sim::SimDevice* makeLoggerChip(const QString& type);

private:
    sim::VirtualClock virtualClock;
    std::shared_ptr<sim::SimLine> simLine;
    sim::SimAdapterId* adapter = nullptr;
    std::unique_ptr<AdapterSession> adapterSession;
    /// Put back at the end: the real clock, or a clock the program installed.
    Clock* previousClock = nullptr;
};
