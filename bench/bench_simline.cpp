// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the TMEX calls on the simulated line: a full DS1925 read is
// about 250 000 byte exchanges and must stay well under a second.
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/tmex.h"
#include "sim/simdevice.h"
#include "sim/simadapterid.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

/// Answers every byte, as a memory chip streaming a page would.
class StreamChip : public sim::SimDevice
{
public:
    using SimDevice::SimDevice;
    QString typeName() const override { return QStringLiteral("Stream"); }
    uint8_t touchByte(uint8_t master) override { return uint8_t(master & ++position); }

private:
    uint8_t position = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    line->setLineTime(&clock);
    line->addDevice(new sim::SimAdapterId());
    for (quint64 serial = 1; serial <= 20; ++serial)
        line->addDevice(new StreamChip(sim::SimDevice::makeRom(0x53, serial)));
    LinePortRegistry::setTestPort(line);

    AdapterSession session;
    QElapsedTimer timer;
    timer.start();
    session.poll();
    out << "poll of 21 devices: " << timer.nsecsElapsed() / 1000 << " us\n";

    int16_t rom[8];
    const QByteArray target = sim::SimDevice::makeRom(0x53, 7);
    for (int i = 0; i < 8; ++i)
        rom[i] = int16_t(uint8_t(target[i]));
    TMRom(session.handle(), session.stateBuffer(), rom);

    // The shape of a DS1925 read: 3920 pages, each a reset, Match ROM and
    // about 60 bytes, plus a strong pull-up per page.
    constexpr int Pages = 3920;
    timer.restart();
    qint64 bytes = 0;
    unsigned sink = 0;
    TMStrongAccess(session.handle(), session.stateBuffer());
    for (int page = 0; page < Pages; ++page) {
        TMTouchReset(session.handle());
        TMAccess(session.handle(), session.stateBuffer());
        TMOneWireLevel(session.handle(), TMLevelSet, TMLevelStrongPullup, TMPrimeAfterByte);
        sink += unsigned(TMTouchByte(session.handle(), 0xFF));
        TMOneWireLevel(session.handle(), TMLevelSet, TMLevelNormal, TMPrimeAfterByte);
        for (int i = 0; i < 55; ++i)
            sink += unsigned(TMTouchByte(session.handle(), 0xFF));
        bytes += 56 + 9;
    }
    const qint64 ns = timer.nsecsElapsed();
    out << "DS1925-shaped read: " << Pages << " pages, " << bytes << " bytes in " << ns / 1000000.0
        << " ms real, " << double(ns) / double(bytes) << " ns/byte, " << clock.elapsedMs() / 1000.0
        << " s virtual wire time (checksum " << (sink & 0xFF) << ")\n";

    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return 0;
}
