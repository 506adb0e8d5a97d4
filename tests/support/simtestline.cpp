// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/simtestline.h"

#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"

SimTestLine::SimTestLine(bool withAdapterId, const QDateTime& start)
    : virtualClock(start), simLine(std::make_shared<sim::SimLine>())
{
    previousClock = &Clock::instance();
    Clock::install(&virtualClock);
    LinePortRegistry::setTestPort(simLine);
    if (withAdapterId)
        adapter = add(new sim::SimAdapterId());
}

SimTestLine::~SimTestLine()
{
    // The session's loggers may still talk to the line while they go.
    adapterSession.reset();
    // A session a test left open keeps the line alive: it must not keep our clock.
    simLine->setLineTime(nullptr);
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(previousClock);
}

sim::SimIdChip* SimTestLine::addIdChip(uint8_t family, quint64 serial)
{
    return add(new sim::SimIdChip(sim::SimDevice::makeRom(family, serial)));
}

sim::SimIdChip* SimTestLine::addIdChip(const QByteArray& rom)
{
    return add(new sim::SimIdChip(rom));
}

void SimTestLine::enableWireTime(bool on)
{
    simLine->setLineTime(on ? &virtualClock : nullptr);
}

AdapterSession& SimTestLine::session()
{
    if (!adapterSession) {
        adapterSession = std::make_unique<AdapterSession>();
        adapterSession->poll();
    }
    return *adapterSession;
}

TabletDevice* SimTestLine::logger(const sim::SimDevice* device)
{
    AdapterSession& s = session();
    s.poll();
    const int index = s.indexOfRom(Rom::fromBytes(device->rom()));
    return index < 0 ? nullptr : s.loggers().at(index);
}

bool SimTestLine::readAll(TabletDevice* logger)
{
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    for (int steps = 0; !finished; ++steps)
        if (steps > 10000 || !logger->readMemoryStep(&finished, nullptr))
            return false;
    logger->decode();
    return true;
}
