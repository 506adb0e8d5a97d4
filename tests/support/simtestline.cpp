// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/simtestline.h"

#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "onewire/seriallineport.h"
#include "onewire/usblineport.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "sim/simds2480.h"
#include "sim/simds2490.h"

// The previous clock is saved before the virtual one is installed, so the destructor can put it
// back. The simulated line becomes the test port, so sessions created from now on talk to it.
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
    // Undoes the constructor in reverse order: port first, then clock.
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

SimTestLine::Adapter SimTestLine::putAdapter(bool usb)
{
    // The no-op deleter means the adapter's pointer never frees the line, which simLine still
    // owns; the returned port is therefore usable only while this SimTestLine lives.
    const std::shared_ptr<sim::SimLine> line(simLine.get(), [](sim::SimLine*) {});
    Adapter adapter;
    if (usb) {
        auto transport = std::make_unique<sim::SimDS2490>(line, &virtualClock);
        adapter.usb = transport.get();
        adapter.port = std::make_shared<UsbLinePort>(std::move(transport), QString());
    } else {
        auto transport = std::make_unique<sim::SimDS2480>(line, &virtualClock);
        adapter.serial = transport.get();
        adapter.port = std::make_shared<SerialLinePort>(std::move(transport), QStringLiteral("/dev/ttyUSB0"));
    }
    // Replaces the bare line registered by the constructor; sessions made after this go through
    // the emulated adapter.
    LinePortRegistry::setTestPort(adapter.port);
    return adapter;
}

AdapterSession& SimTestLine::session()
{
    // Created on first use and polled once, so its logger list is filled before anyone reads it.
    if (!adapterSession) {
        adapterSession = std::make_unique<AdapterSession>();
        adapterSession->poll();
    }
    return *adapterSession;
}

TabletDevice* SimTestLine::logger(const sim::SimDevice* device)
{
    AdapterSession& s = session();
    // Polls again even right after session() made the session, so a device added since then is
    // listed.
    s.poll();
    const int index = s.indexOfRom(Rom::fromBytes(device->rom()));
    return index < 0 ? nullptr : s.loggers().at(index);
}

bool SimTestLine::readAll(TabletDevice* logger)
{
    // Clears data from any earlier read so it does not mix with this one.
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    // Caps the read at 10001 calls to readMemoryStep (steps 0 to 10000); a logger that never
    // reports finished fails instead of hanging.
    for (int steps = 0; !finished; ++steps)
        if (steps > 10000 || !logger->readMemoryStep(&finished, nullptr))
            return false;
    logger->decode();
    return true;
}

sim::SimDevice* SimTestLine::makeLoggerChip(const QString& type)
{
    // Fixed serials: the same type name always gives the same ROM code.
    if (type == QLatin1String("DS1921G"))
        return new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x1234));
    if (type == QLatin1String("DS1925L"))
        return new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x5678));
    sim::SimDS1922::Model model;
    // Any name that is not a 41h-family model ends here with nullptr.
    if (!sim::SimDS1922::modelFromName(type, &model))
        return nullptr;
    return new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x9ABC), model);
}
