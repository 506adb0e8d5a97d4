// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/soakrun.h"

#include "core/settings.h"
#include "data/tabletdevice_data.h"
#include "forms/autoprogform.h"
#include "forms/deviceform.h"
#include "forms/tabletprogsettingsform.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/simtestline.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>

#include <algorithm>
#include <ctime>

#include <unistd.h>

namespace {

/// The campaign's corruption rates, and none.
const double Rates[] = {0, 1e-4, 1e-3, 1e-2};

// The second field of /proc/self/statm is resident pages; with 4096-byte pages the factor is 4, so
// 1000 pages give 4000 KiB. Returns 0 when the file cannot be read or has fewer than two fields.
qint64 residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

int openFds()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

/// Every object under the application and its windows, and the timers they hold.
void countObjects(int* objects, int* timers)
{
    // Starts from the application and its children, then adds each top-level window that has no
    // parent, with its children, so those windows are counted as roots of their own.
    QList<QObject*> all{qApp};
    all += qApp->findChildren<QObject*>();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->parent()) {
            all.append(window);
            all += window->findChildren<QObject*>();
        }
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    *objects = all.size();
    *timers = 0;
    // Timers come from the event dispatcher per object; with no dispatcher every count is 0.
    for (QObject* object : all)
        *timers += dispatcher ? dispatcher->registeredTimers(object).size() : 0;
}

/// The ROM as the program names files after it.
QString romText(QByteArray rom)
{
    // With a positive lxFamily the bytes are reversed before hex, e.g. {0x41, 0x9A} becomes
    // "9A41"; otherwise "419A".
    if (Settings::instance().lxFamily() > 0)
        std::reverse(rom.begin(), rom.end());
    return QString::fromLatin1(rom.toHex()).toUpper();
}

struct Reference
{
    QJsonObject state;  ///< a chip after a mission, stopped, clock stopped: the same byte for byte however long it waits
    QByteArray image;   ///< what a fault-free read of it gives
    qint64 readBytes = 0;
};

}  // namespace

QStringList SoakRun::Figures::report() const
{
    return {
        QStringLiteral("cycles %1, handled %2, saved %3, missions started %4, failed %5, wrong %6")
            .arg(cycles).arg(handled).arg(saved).arg(started).arg(failed).arg(wrong.size()),
        QStringLiteral("status lines %1, run log lines %2").arg(statusLines).arg(runLogLines),
        QStringLiteral("resident memory first/last: %1 / %2 KiB").arg(rssKbFirst, 0, 'f', 0).arg(rssKbLast, 0, 'f', 0),
        QStringLiteral("open file descriptors first/last: %1 / %2").arg(fdsFirst, 0, 'f', 1).arg(fdsLast, 0, 'f', 1),
        QStringLiteral("timers first/last: %1 / %2").arg(timersFirst, 0, 'f', 1).arg(timersLast, 0, 'f', 1),
        QStringLiteral("objects first/last: %1 / %2").arg(objectsFirst, 0, 'f', 1).arg(objectsLast, 0, 'f', 1),
        QStringLiteral("virtual time %1 h; per cycle %2 ms real, %3 ms processor")
            .arg(virtualMs / 3600000.0, 0, 'f', 1).arg(realMsPerCycle, 0, 'f', 2).arg(cpuMsPerCycle, 0, 'f', 2),
    };
}

// Works in two phases. First, one reference state and image are built per logger type. Then the
// cycles run through the real DeviceForm's automatic page: each cycle checks the page's status
// lines against that reference, and samples counters at both ends of the run.
SoakRun::Figures SoakRun::run(int cycles, const QString& folder)
{
    Figures f;
    f.cycles = cycles;
    QDir().mkpath(folder);
    ScriptedDialogs dialogs;
    SimTestLine bus;
    const QStringList types = sim::SimDeviceRegistry::loggerNames();

    // One reference chip per type, read once without faults.
    QMap<QString, Reference> references;
    for (const QString& type : types) {
        // Every reference chip gets the same serial; each is removed before the next is added, so
        // two never share the line.
        sim::SimDevice* chip = bus.add(sim::SimDeviceRegistry::createNew(type, 0x50AC00));
        chip->startDemoMission();
        // Six virtual hours give the demo mission samples to log.
        bus.advanceMs(6 * 3600 * 1000);
        Reference& r = references[type];
        TabletDevice* logger = bus.logger(chip);
        // Stopping the mission and the chip's clock freezes its state, so every later chip loaded
        // from r.state reads the same image byte for byte.
        if (!logger || !logger->identify() || !logger->readState() || !logger->stopMission()
            || !logger->setClockStopped(true)) {
            f.wrong.append(type + QStringLiteral(": the reference chip cannot be prepared"));
            return f;
        }
        r.state = chip->saveState();
        logger = bus.logger(chip);
        // The byte count of one fault-free read later bounds the random detach point.
        const qint64 before = bus.line().byteCount();
        if (!SimTestLine::readAll(logger)) {
            f.wrong.append(type + QStringLiteral(": the reference chip cannot be read"));
            return f;
        }
        r.readBytes = bus.line().byteCount() - before;
        r.image = logger->memoryImage();
        bus.line().removeDevice(chip);
        bus.session().poll();
    }

    Settings::AutoSave save;
    save.saveLxl = true;
    save.path = folder;
    Settings::instance().setAutoSave(save);
    TabletProgSettings preset;
    preset.tLow = 2;
    preset.tHigh = 8;
    preset.mInterval = 600;
    Settings::instance().setCurrentPreset(preset);
    DeviceForm panel;
    panel.sl_updateInfoDevice(DeviceForm::AutoProg);
    AutoProgForm* page = panel.autoProgForm();
    TabletProgSettingsForm* editor = page->presetEditor();
    editor->open();
    // Index 1 of the mode box selects a new mission. Apply stores the preset set above (2 to 8
    // with interval 600) on the page.
    editor->findChild<QComboBox*>(QStringLiteral("cb_progMode"))->setCurrentIndex(1);  // new mission
    editor->findChild<QPushButton*>(QStringLiteral("bt_apply"))->click();
    QPushButton* clear = page->findChild<QPushButton*>(QStringLiteral("bt_clearTable"));

    // Half the cycles, at most 1000 and at least 1: 500 cycles give 250, 5000 give 1000. With one
    // cycle, cycle 0 counts only as first.
    const int window = qMin(1000, qMax(1, cycles / 2));
    // A fixed seed repeats the same detach points on every run.
    QRandomGenerator random(27);
    QElapsedTimer real;
    real.start();
    const std::clock_t cpuStart = std::clock();
    const qint64 virtualStart = bus.clock().elapsedMs();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const QString type = types.at(cycle % types.size());
        const Reference& r = references[type];
        // A fresh serial per cycle gives each cycle's LXL file its own name. Loading the reference
        // state should make its image equal r.image.
        sim::SimDevice* chip = sim::SimDeviceRegistry::createNew(type, 0x100000 + quint64(cycle));
        chip->loadState(r.state);
        // Every type meets every rate in turn.
        const double rate = Rates[(cycle / types.size()) % 4];
        // Seed cycle + 1 gives each cycle its own corruption pattern, repeated across runs.
        bus.line().setCorruption(rate, uint32_t(cycle + 1));
        bus.add(chip);
        // Cycles 5, 13, 21 and so on detach the chip after a random byte count in [0, readBytes +
        // 2000). That point can fall during the read, or after it and during the new mission's
        // programming.
        if (cycle % 8 == 5)
            bus.line().detachAfterBytes(chip, qint64(random.bounded(quint32(r.readBytes + 2000))));

        const int before = page->statusLines().size();
        // A corrupted search may miss the logger; the next poll finds it.
        for (int poll = 0; poll < 5 && page->statusLines().size() == before; ++poll) {
            panel.sl_poll();
            bus.advanceMs(4000);
        }
        // The page's growth in lines counts as this cycle's lines, taken from the front of the
        // list.
        const QStringList lines = page->statusLines().mid(0, page->statusLines().size() - before);
        // Corruption is switched off before checking and removing, so only the page's own handling
        // saw faults.
        bus.line().setCorruption(0);
        if (!lines.isEmpty()) {
            ++f.handled;
            // lastResult 2 is what counts as failed here.
            f.failed += page->lastResult() == 2 ? 1 : 0;
            const QString rom = romText(chip->rom());
            if (lines.contains(QStringLiteral("Сохранено в формате LXL"))) {
                ++f.saved;
                const QString file = QDir(folder).filePath(rom + QStringLiteral(".lxl"));
                QByteArray memory;
                // readFile must return 1 for the file to count as readable; its memory must then
                // equal the reference image.
                if (TabletDevice_Data::readFile(file, nullptr, &memory) != 1)
                    f.wrong.append(QStringLiteral("cycle %1 %2: reported saved, no readable file").arg(cycle).arg(type));
                else if (memory != r.image)
                    f.wrong.append(QStringLiteral("cycle %1 %2: the file differs from the chip").arg(cycle).arg(type));
                // Removed after checking, so the folder does not fill up over a long run.
                QFile::remove(file);
            }
            if (lines.contains(QStringLiteral("Миссия запущена"))) {
                ++f.started;
                // Back on the line, with a removal still pending dropped.
                bus.add(bus.line().takeDevice(chip).release());
                chip->setAttached(true);
                TabletDevice* checker = bus.logger(chip);
                if (!checker || !checker->identify() || !checker->readState() || !checker->isMissionRunning())
                    f.wrong.append(QStringLiteral("cycle %1 %2 %3: reported started, no mission").arg(cycle).arg(type, rom));
            }
        }
        // Both the panel and the session are polled after removal, so neither keeps a logger for
        // the gone chip. Ten virtual seconds then pass.
        bus.line().removeDevice(chip);
        panel.sl_poll();
        bus.session().poll();
        bus.advanceMs(10000);

        // The operator clears the list now and then; what it showed is counted first.
        if (cycle % 100 == 99 || cycle == cycles - 1) {
            // Counted before clearing, so statusLines sums every line shown over the whole run.
            f.statusLines += page->statusLines().size();
            clear->click();
        }
        // Each sample is divided by window, so the sums become means over the first and the last
        // window of cycles.
        if (cycle < window || cycle >= cycles - window) {
            int objects = 0;
            int timers = 0;
            countObjects(&objects, &timers);
            const bool first = cycle < window;
            (first ? f.rssKbFirst : f.rssKbLast) += double(residentKb()) / window;
            (first ? f.fdsFirst : f.fdsLast) += double(openFds()) / window;
            (first ? f.timersFirst : f.timersLast) += double(timers) / window;
            (first ? f.objectsFirst : f.objectsLast) += double(objects) / window;
        }
    }
    f.realMsPerCycle = double(real.elapsed()) / qMax(1, cycles);
    // Processor ticks divided by CLOCKS_PER_SEC give seconds, ×1000 milliseconds, then per cycle.
    // qMax keeps zero cycles from dividing by zero.
    f.cpuMsPerCycle = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC / qMax(1, cycles);
    f.virtualMs = bus.clock().elapsedMs() - virtualStart;

    QFile log(QDir(folder).filePath(AutoProgForm::runLogName()));
    if (log.open(QIODevice::ReadOnly))
        f.runLogLines = qMax(0, int(log.readAll().count('\n')) - 1);
    return f;
}
