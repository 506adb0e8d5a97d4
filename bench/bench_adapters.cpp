// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// Virtual time of a full read of a DS1921G, a DS1923 and a DS1925L with full
// logs, straight on the simulated line (the wire time at standard speed: the
// floor no adapter beats) and through the emulated DS2490 USB adapter (one
// millisecond per USB transfer) and DS2480B serial adapter (9600 baud). The
// DS2490 should stay within 1.15 times the wire time.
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

#include <QCoreApplication>
#include <QVector>

#include <cstdio>
#include <memory>

namespace
{

enum class Path { Wire, Usb, Serial };

struct Figures {
    int samples = 0;
    qint64 virtualMs = 0;
    qint64 stateMs = 0; ///< a state read (what the state page asks for) afterwards
    bool ok = false;
};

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

Figures fullRead(const QString& type, int interval, Path path)
{
    Figures result;
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    line->add(new sim::SimAdapterId());
    sim::SimDevice* chip = line->addDevice(sim::SimDeviceRegistry::createNew(type, 42));
    std::shared_ptr<LinePort> port = line;
    if (path == Path::Usb)
        port = std::make_shared<UsbLinePort>(std::make_unique<sim::SimDS2490>(line, &clock), QString());
    else if (path == Path::Serial)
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
                clock.advanceMs((qint64(logger->newLogCapacity()) + 2) * interval * 1000);
                line->setLineTime(&clock);
                const qint64 start = clock.elapsedMs();
                result.ok = readAll(logger);
                result.virtualMs = clock.elapsedMs() - start;
                result.samples = logger->missionSampleCount();
                const qint64 stateStart = clock.elapsedMs();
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The 1-Wire trace would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    std::printf("Full reads in virtual time (s); ratio to the wire time\n");
    std::printf("%-8s %8s %9s %9s %6s %10s %6s\n", "logger", "samples", "wire", "DS2490", "ratio", "DS2480B",
        "ratio");
    bool allOk = true;
    bool withinTarget = true;
    struct StateRow {
        const char* type;
        long long wire, usb, serial;
    };
    QVector<StateRow> states;
    struct Case {
        const char* type;
        int interval;
    };
    for (const Case& c : { Case { "DS1921G", 60 }, Case { "DS1923", 60 }, Case { "DS1925L", 180 } }) {
        const Figures wire = fullRead(QString::fromLatin1(c.type), c.interval, Path::Wire);
        const Figures usb = fullRead(QString::fromLatin1(c.type), c.interval, Path::Usb);
        const Figures serial = fullRead(QString::fromLatin1(c.type), c.interval, Path::Serial);
        const bool ok
            = wire.ok && usb.ok && serial.ok && wire.samples == usb.samples && wire.samples == serial.samples;
        allOk = allOk && ok;
        const double usbRatio = double(usb.virtualMs) / double(qMax<qint64>(wire.virtualMs, 1));
        const double serialRatio = double(serial.virtualMs) / double(qMax<qint64>(wire.virtualMs, 1));
        withinTarget = withinTarget && usbRatio <= 1.15;
        states.append({c.type, wire.stateMs, usb.stateMs, serial.stateMs});
        std::printf("%-8s %8d %9.1f %9.1f %6.3f %10.1f %6.3f%s\n", c.type, wire.samples,
            wire.virtualMs / 1000.0, usb.virtualMs / 1000.0, usbRatio, serial.virtualMs / 1000.0, serialRatio,
            ok ? "" : "  FAILED");
    }
    std::printf("DS2490 within 1.15 x wire time: %s\n", withinTarget ? "yes" : "no");
    std::printf("\nState reads in virtual time (ms)\n%-8s %9s %9s %10s\n", "logger", "wire", "DS2490", "DS2480B");
    for (const auto& row : states)
        std::printf("%-8s %9lld %9lld %10lld\n", row.type, row.wire, row.usb, row.serial);
    return allOk ? 0 : 1;
}
