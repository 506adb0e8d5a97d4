// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A full read of a full family-0x41 log on the simulated line: real time of
// the driver and simulator, and the wire time a standard-speed line would take.
#include "loggers/tabletdevice_ds1922.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simds1922.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

struct Case
{
    const char* name;
    int mode;
    bool t16;
    bool h16;
    int samples;
};

void run(QTextStream& out, const Case& c, quint64 serial)
{
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    line->addDevice(new sim::SimAdapterId());
    auto* chip = new sim::SimDS1922(sim::SimDevice::makeRom(0x41, serial), sim::SimDS1922::Model::DS1923);
    line->addDevice(chip);
    LinePortRegistry::setTestPort(line);
    {
        AdapterSession session;
        session.poll();
        TabletDevice* logger = session.loggers().value(0);
        for (TabletDevice* candidate : session.loggers())
            if (candidate->romCode() == Rom::fromBytes(chip->rom()))
                logger = candidate;
        logger->readState();
        logger->prepareWriteAccess();
        logger->setNewLoggingMode(c.mode);
        logger->setNewTemperatureHighResolution(c.t16);
        logger->setNewHumidityHighResolution(c.h16);
        logger->setNewSecondsSampling(true);
        logger->setNewSampleInterval(1);
        const bool started = logger->startMission();
        clock.advanceMs(60000 + qint64(c.samples) * 1000);
        logger->stopMission();

        line->setLineTime(&clock);
        const qint64 wireStart = clock.elapsedMs();
        QElapsedTimer timer;
        timer.start();
        logger->clearData();
        bool ok = started && logger->identify();
        bool finished = false;
        int steps = 0;
        while (ok && !finished) {
            ok = logger->readMemoryStep(&finished, nullptr);
            ++steps;
        }
        logger->decode();
        const qint64 ns = timer.nsecsElapsed();
        out << c.name << ": " << (ok ? "ok" : "FAILED") << ", " << steps << " steps, "
            << logger->series(0)->values.size() << " samples per series, " << ns / 1000000.0
            << " ms real, " << (clock.elapsedMs() - wireStart) / 1000.0 << " s wire time\n";
    }
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const Case cases[] = {
        {"DS1923 temperature 8-bit, 8192 samples", 1, false, false, 8192},
        {"DS1923 both 16-bit, 2048 samples", 0, true, true, 2048},
        {"DS1923 both 16/8-bit, 2560 samples", 0, true, false, 2560},
    };
    quint64 serial = 1;
    for (const Case& c : cases)
        run(out, c, serial++);
    return 0;
}
