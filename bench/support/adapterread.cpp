// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/support/adapterread.h"

#include "core/clock.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "onewire/seriallineport.h"
#include "onewire/usblineport.h"
#include "sim/simadapterid.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "sim/simds2480.h"
#include "sim/simds2490.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <memory>

namespace bench {

namespace {

// Clears earlier data, steps the memory read until the driver reports it finished, then decodes;
// returns false at the first failing step without decoding.
bool readAll(TabletDevice* logger)
{
    logger->clearData();
    bool finished = false;
    while (!finished)
        if (!logger->readMemoryStep(&finished, nullptr))
            return false;
    logger->decode();
    return true;
}

}  // namespace

// The virtual clock and the test port are installed for the whole call and reset to null before
// returning. If the logger is not found or cannot be programmed, the result keeps its defaults,
// with ok false.
AdapterRead readThrough(const QString& type, int interval, Adapter adapter, bool overdrive)
{
    AdapterRead result;
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    line->add(new sim::SimAdapterId());
    sim::SimDevice* chip = line->addDevice(sim::SimDeviceRegistry::createNew(type, 42));
    // With Adapter::Wire the port is the simulated line itself; otherwise the emulated DS2490 or
    // DS2480B wraps the line.
    std::shared_ptr<LinePort> port = line;
    if (adapter == Adapter::Ds2490)
        port = std::make_shared<UsbLinePort>(std::make_unique<sim::SimDS2490>(line, &clock), QString());
    else if (adapter == Adapter::Ds2480)
        port = std::make_shared<SerialLinePort>(
            std::make_unique<sim::SimDS2480>(line, &clock), QStringLiteral("/dev/ttyUSB0"));
    LinePortRegistry::setTestPort(port);
    {
        AdapterSession session;
        session.poll();
        const int index = session.indexOfRom(Rom::fromBytes(chip->rom()));
        TabletDevice* logger = index < 0 ? nullptr : session.loggers().at(index);
        if (logger && logger->readState() && logger->prepareWriteAccess()) {
            logger->setNewSampleInterval(interval);
            logger->setClockToSet(clock.now());
            if (logger->startMission()) {
                // Moves time past filling the log: capacity plus two intervals, in milliseconds.
                // With capacity 2048 and interval 60, that is 2050 × 60 × 1000 = 123,000,000 ms.
                clock.advanceMs((qint64(logger->newLogCapacity()) + 2) * interval * 1000);
                logger->setOverdrive(overdrive);
                // The line charges wire time to the clock only from here on, so programming the
                // mission does not count toward virtualMs.
                line->setLineTime(&clock);
                const qint64 start = clock.elapsedMs();
                result.ok = readAll(logger);
                result.virtualMs = clock.elapsedMs() - start;
                result.samples = logger->missionSampleCount();
                result.image = logger->memoryImage();
                result.fellBack = logger->overdriveDropped();
                const qint64 stateStart = clock.elapsedMs();
                // ok stays true only if both the full read and the state read succeeded.
                result.ok = result.ok && logger->readState();
                result.stateMs = clock.elapsedMs() - stateStart;
                line->setLineTime(nullptr);
            }
        }
    }
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return result;
}

}  // namespace bench
