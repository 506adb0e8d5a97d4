// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/support/fullds1925.h"

#include "core/clock.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simds1925.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

namespace bench {

// A samples count of 0 makes ds1925Image() fill the whole log.
std::unique_ptr<TabletDevice_Data> fullDs1925Image()
{
    return ds1925Image(0);
}

// Programs 8-bit resolution and a 180-second interval, then advances the virtual clock samples ×
// 180 s (16,000 samples gives 2,880,000,000 ms), or the full capacity when samples is 0 or less.
// The session closes before the port and clock are removed.
std::unique_ptr<TabletDevice_Data> ds1925Image(int samples, quint64 serial)
{
    std::unique_ptr<TabletDevice_Data> image;
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    LinePortRegistry::setTestPort(line);
    line->addDevice(new sim::SimAdapterId());
    auto* chip = new sim::SimDS1925(sim::SimDevice::makeRom(0x53, serial));
    line->addDevice(chip);
    {
        AdapterSession session;
        session.poll();
        const int index = session.indexOfRom(Rom::fromBytes(chip->rom()));
        TabletDevice* logger = index < 0 ? nullptr : session.loggers().at(index);
        if (logger && logger->readState() && logger->prepareWriteAccess()) {
            logger->setNewTemperatureHighResolution(0);
            logger->setNewSampleInterval(180);
            if (logger->startMission()) {
                clock.advanceMs(qint64(samples > 0 ? samples : logger->newLogCapacity()) * 180 * 1000);
                logger->clearData();
                bool finished = false;
                // Identification comes first, and the read loop stops at the first failing step;
                // decode() runs either way, but the image is kept only when every step succeeded.
                bool ok = logger->identify();
                while (ok && !finished)
                    ok = logger->readMemoryStep(&finished, nullptr);
                logger->decode();
                if (ok)
                    image.reset(TabletDevice_Data::fromDevice(logger));
            }
        }
    }
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return image;
}

}  // namespace bench
