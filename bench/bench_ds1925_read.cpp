// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// Real time of a full read of a DS1925L log on the simulated line: a mission
// filled with 125440 8-bit samples (and one with 62720 16-bit samples) is read
// page by page through the driver and decoded. Pull-up pulses and retries run
// on the virtual clock, so the figure is the program's own cost per page;
// the virtual time shows what the same read costs on a real adapter at
// standard speed.
#include "core/clock.h"
#include "loggers/tabletdevice_ds1925.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simds1925.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

struct Figures
{
    int samples = 0;
    int values = 0;
    int bytes = 0;
    qint64 realMs = 0;
    qint64 virtualMs = 0;
    bool ok = false;
};

Figures fullRead(bool wide)
{
    Figures result;
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    LinePortRegistry::setTestPort(line);
    line->add(new sim::SimAdapterId());
    auto* chip = line->add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 42)));
    {
        AdapterSession session;
        session.poll();
        const int index = session.indexOfRom(Rom::fromBytes(chip->rom()));
        auto* logger = index < 0 ? nullptr : dynamic_cast<TabletDevice_DS1925*>(session.loggers().at(index));
        if (logger && logger->readState() && logger->prepareWriteAccess()) {
            logger->setNewTemperatureHighResolution(wide ? 1 : 0);
            logger->setNewSampleInterval(180);
            if (logger->startMission()) {
                // Fill the log: one sample more than it holds.
                clock.advanceMs(qint64(logger->newLogCapacity()) * 180 * 1000);
                chip->memory();  // the chip logs its samples now, not during the timed read
                line->setLineTime(&clock);
                logger->clearData();
                QElapsedTimer real;
                real.start();
                const qint64 virtualStart = clock.elapsedMs();
                bool finished = false;
                bool ok = true;
                while (ok && !finished)
                    ok = logger->readMemoryStep(&finished, nullptr);
                logger->decode();
                result.realMs = real.elapsed();
                result.virtualMs = clock.elapsedMs() - virtualStart;
                result.ok = ok;
                result.samples = logger->missionSampleCount();
                result.values = logger->series(0)->values.size();
                result.bytes = logger->memoryImage().size();
                line->setLineTime(nullptr);
            }
        }
    }
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));
    std::printf("DS1925L full read on the simulated line (pulses on the virtual clock)\n");
    std::printf("%-8s %9s %9s %9s %12s %14s\n", "log", "samples", "values", "bytes", "real ms",
                "line time s");
    bool allOk = true;
    for (bool wide : {false, true}) {
        const Figures f = fullRead(wide);
        allOk = allOk && f.ok;
        std::printf("%-8s %9d %9d %9d %12lld %14.1f%s\n", wide ? "16-bit" : "8-bit", f.samples,
                    f.values, f.bytes, static_cast<long long>(f.realMs), f.virtualMs / 1000.0,
                    f.ok ? "" : "  READ FAILED");
    }
    return allOk ? 0 : 1;
}
