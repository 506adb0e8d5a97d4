// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A full DS1925 read (registers and 125 440 log bytes, about 250 000 byte
// exchanges) by the real driver against the simulated chip: the real time it
// takes on the simulated line, and the wire time a real line would need.
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "sim/simadapterid.h"
#include "sim/simds1925.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    line->setLineTime(&clock);
    line->addDevice(new sim::SimAdapterId());
    auto* chip = new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x1925));
    line->addDevice(chip);
    // A full 8-bit log: the mission samples counter (24-bit LE at 0220h) at capacity.
    constexpr int Samples = 125440;
    chip->poke(0x0220, QByteArray::fromRawData("\x00\xEA\x01", 3));
    chip->poke(0x0213, QByteArray(1, char(0xC1)));
    QByteArray log(Samples, '\0');
    for (int i = 0; i < Samples; ++i)
        log[i] = char(80 + i % 40);
    chip->poke(0x1000, log);
    LinePortRegistry::setTestPort(line);

    int exitCode = 1;
    {
        AdapterSession session;
        session.poll();
        TabletDevice* logger = session.loggers().value(0);
        if (!logger) {
            out << "no DS1925 driver listed\n";
        } else {
            const qint64 bytesBefore = line->byteCount();
            const qint64 wireBefore = clock.elapsedMs();
            QElapsedTimer timer;
            timer.start();
            bool finished = false;
            bool ok = logger->identify();
            while (ok && !finished)
                ok = logger->readMemoryStep(&finished, nullptr);
            const qint64 ns = timer.nsecsElapsed();
            const qint64 bytes = line->byteCount() - bytesBefore;
            out << "DS1925 full read: " << (ok ? "ok" : "FAILED") << ", image " << logger->memoryImage().size()
                << " bytes, " << bytes << " line bytes in " << ns / 1000000.0 << " ms real ("
                << double(ns) / double(qMax<qint64>(bytes, 1)) << " ns/byte), "
                << (clock.elapsedMs() - wireBefore) / 1000.0 << " s virtual line time\n";
            exitCode = ok ? 0 : 1;
        }
    }
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return exitCode;
}
