// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// DS1921 figures: wire time of a full read at standard speed (virtual clock,
// 560 µs a byte, 960 µs a reset), real CPU time of the read and of decoding a
// full image.
#include "loggers/tabletdevice_ds1921.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simds1921.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    LinePortRegistry::setTestPort(line);
    line->addDevice(new sim::SimAdapterId());
    auto* chip = new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 1));
    chip->startDemoMission();  // two days at 10 minutes: 288 samples
    line->addDevice(chip);
    line->setLineTime(&clock);
    {
        AdapterSession session;
        session.poll();
        TabletDevice* logger = session.loggers().value(session.indexOfRom(Rom::fromBytes(chip->rom())));
        if (!logger) {
            std::printf("no logger found\n");
            return 1;
        }
        for (int samples : {288, 2048}) {
            if (samples == 2048)
                clock.advanceMs(qint64(2048 - 288) * 10 * 60 * 1000);
            logger->clearData();
            logger->identify();
            const qint64 wireStart = clock.elapsedMicroseconds();
            QElapsedTimer cpu;
            cpu.start();
            bool finished = false;
            int steps = 0;
            while (!finished && logger->readMemoryStep(&finished, nullptr))
                ++steps;
            const qint64 cpuUs = cpu.nsecsElapsed() / 1000;
            std::printf("full read, %d samples: %d steps, %.2f s on the wire, %.1f ms CPU\n", samples, steps,
                        (clock.elapsedMicroseconds() - wireStart) / 1e6, cpuUs / 1000.0);
        }
        const QByteArray image = logger->memoryImage();
        QElapsedTimer t;
        t.start();
        const int rounds = 200;
        for (int i = 0; i < rounds; ++i) {
            TabletDevice_DS1921 decoded(logger->romCode(), image);
            if (decoded.series(0)->values.size() != 2048)
                return 1;
        }
        std::printf("decode of a full image (2048 samples): %.3f ms\n", t.nsecsElapsed() / 1e6 / rounds);
    }
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return 0;
}
