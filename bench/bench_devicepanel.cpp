// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The device panel's own cost: from constructing it on the demo line to the
// first poll on screen, and one poll of a line with 20 loggers (no change,
// and with a logger leaving and coming back, which rebuilds the list).
#include "forms/deviceform.h"
#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

double medianUs(QVector<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns.at(ns.size() / 2) / 1000.0;
}

/// Construction, show and paint until the adapter state is on screen.
qint64 panelUpNs()
{
    QElapsedTimer timer;
    timer.start();
    DeviceForm form;
    form.resize(1024, 640);
    form.show();
    QApplication::processEvents();
    const qint64 ns = timer.nsecsElapsed();
    if (form.findChild<QLineEdit*>(QStringLiteral("ed_adapterState"))->text().isEmpty())
        return -1;
    return ns;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // The demo line on the real clock, as scripts/run.sh starts the program.
    qputenv("ZELKOR_PORT", "sim:demo");
    out << "panel on the demo line to the first poll shown, first (builds the demo line): "
        << panelUpNs() / 1000 << " us\n";
    QVector<qint64> warm;
    for (int i = 0; i < 20; ++i)
        warm.append(panelUpNs());
    out << "panel on the demo line to the first poll shown, median of 20: " << medianUs(warm) << " us\n";

    // 20 loggers of every simulated type, standard-speed wire time counted on a virtual clock.
    sim::VirtualClock clock;
    Clock::install(&clock);
    auto line = std::make_shared<sim::SimLine>();
    line->addDevice(new sim::SimAdapterId());
    const QStringList types = sim::SimDeviceRegistry::loggerNames();
    QList<sim::SimDevice*> loggers;
    for (int i = 0; i < 20; ++i) {
        sim::SimDevice* device = sim::SimDeviceRegistry::createNew(types.at(i % types.size()), 0x500 + i);
        device->startDemoMission();
        line->addDevice(device);
        loggers.append(device);
    }
    LinePortRegistry::setTestPort(line);
    line->setLineTime(&clock);
    DeviceForm form;
    form.resize(1024, 640);
    form.show();
    QApplication::processEvents();
    out << "loggers listed: " << form.findChild<QListWidget*>(QStringLiteral("list_deviceList"))->count() << "\n";

    QVector<qint64> still, changed;
    qint64 wireMs = 0;
    for (int i = 0; i < 50; ++i) {
        const qint64 before = clock.elapsedMs();
        QElapsedTimer timer;
        timer.start();
        form.sl_poll();
        still.append(timer.nsecsElapsed());
        wireMs = clock.elapsedMs() - before;
    }
    out << "one poll, 20 loggers, no change, median of 50: " << medianUs(still) << " us (simulated wire time "
        << wireMs << " ms)\n";
    for (int i = 0; i < 50; ++i) {
        sim::SimDevice* device = loggers.at(i % loggers.size());
        device->setAttached(false);
        form.sl_poll();
        device->setAttached(true);
        QElapsedTimer timer;
        timer.start();
        form.sl_poll();  // a new logger object, list and filter rebuilt
        changed.append(timer.nsecsElapsed());
    }
    out << "one poll, 20 loggers, one logger back on the line, median of 50: " << medianUs(changed) << " us\n";
    LinePortRegistry::setTestPort(nullptr);
    Clock::install(nullptr);
    return 0;
}
