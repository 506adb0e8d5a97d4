// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Every logger type on a line that goes wrong: bytes corrupted while reading
// and programming, the logger pulled at each step of a read and of a mission
// start, the adapter gone mid-read, a short circuit. An operation either
// succeeds with exactly what the chip holds, or fails and leaves the chip
// without a mission it did not fully get: never a wrong result. The same
// campaign runs straight on the line and through the emulated USB (DS2490)
// and serial (DS2480B) adapters. A summary table per adapter goes to
// standard output.
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineport.h"
#include "onewire/tabletdevicefactory.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "sim/simds2480.h"
#include "sim/simds2490.h"
#include "tests/support/simtestline.h"

#include <QJsonObject>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

enum class Outcome { Succeeded, FailedCleanly, Wrong };

struct Tally
{
    int tried = 0;
    int succeeded = 0;
    int failedCleanly = 0;
    int wrong = 0;
    /// Clean failures after which the chip was found changed as a whole:
    /// the last command got through but its answer was lost.
    int unconfirmed = 0;
};

/// The way to the line: straight, or through an emulated adapter.
enum class Adapter { Direct, DS2490, DS2480B };

QString adapterName(Adapter adapter)
{
    switch (adapter) {
    case Adapter::Direct: return QStringLiteral("line");
    case Adapter::DS2490: return QStringLiteral("DS2490");
    case Adapter::DS2480B: return QStringLiteral("DS2480B");
    }
    return QString();
}

/// adapter -> family -> fault kind -> counts; printed once at the end.
std::map<QString, std::map<QString, std::map<QString, Tally>>> summary;

using LoggerPtr = std::unique_ptr<TabletDevice>;

/// One logger type on its own line, with its state saved once so that every
/// case starts from the very same chip.
class Rig
{
public:
    explicit Rig(const QString& type, Adapter adapter)
    {
        chip = bus.add(sim::SimDeviceRegistry::createNew(type, 0x5A17));
        rom = Rom::fromBytes(chip->rom());
        if (adapter == Adapter::Direct)
            return;
        const SimTestLine::Adapter emulated = bus.putAdapter(adapter == Adapter::DS2490);
        usb = emulated.usb;
        serial = emulated.serial;
        port = emulated.port;
    }

    LoggerPtr driver()
    {
        bus.session().poll();
        return LoggerPtr(TabletDeviceFactory::instance().create(rom, &bus.session()));
    }

    void restore(const QJsonObject& state)
    {
        healLine();
        chip->loadState(state);
    }

    void healLine()
    {
        bus.line().setCorruption(0);
        setAdapterPresent(true);
        bus.line().setShorted(false);
        chip->setAttached(true);
    }

    /// Pulls the adapter out (or puts it back); straight on the line, the line loses its adapter.
    void setAdapterPresent(bool present)
    {
        if (usb)
            usb->setPlugged(present);
        else if (serial)
            serial->setPlugged(present);
        else
            bus.line().setAdapterPresent(present);
    }

    SimTestLine bus;
    sim::SimDevice* chip = nullptr;
    RomCode rom;
    sim::SimDS2490* usb = nullptr;
    sim::SimDS2480* serial = nullptr;
    std::shared_ptr<LinePort> port;
};

bool readAll(TabletDevice* logger, const std::function<void(int step)>& beforeStep = {})
{
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    for (int step = 0; !finished; ++step) {
        if (beforeStep)
            beforeStep(step);
        if (step > 5000 || !logger->readMemoryStep(&finished, nullptr))
            return false;
    }
    logger->decode();
    return true;
}

const int NewInterval = 120;
/// The interval the driver took from NewInterval (rounded to what the logger can keep).
int expectedInterval = 0;
const QString NewComment = QStringLiteral("Fault run 7");

bool startMission(TabletDevice* logger)
{
    if (!logger->identify() || !logger->readState() || !logger->prepareWriteAccess())
        return false;
    logger->setNewSampleInterval(NewInterval);
    expectedInterval = logger->newSampleInterval();
    logger->setNewStartDelay(0);
    logger->setNewRollover(false);
    return logger->startMission();
}

/// The chip's stored state without the simulator's own time keeping (when it
/// was saved, how far the next sample is), which moves while retries wait.
QJsonObject chipState(sim::SimDevice* chip)
{
    QJsonObject state = chip->saveState();
    state.remove(QStringLiteral("savedAt"));
    state.remove(QStringLiteral("nextSampleInMs"));
    return state;
}

/// What a fault-free driver reads of the chip now.
struct Seen
{
    bool ok = false;
    bool running = false;
    int interval = 0;
    QString comment;
};

Seen look(Rig& rig)
{
    rig.healLine();
    Seen seen;
    const LoggerPtr checker = rig.driver();
    seen.ok = checker && checker->identify() && checker->readState();
    if (seen.ok) {
        seen.running = checker->isMissionRunning();
        seen.interval = checker->sampleInterval();
        seen.comment = checker->comment();
    }
    return seen;
}

/// Byte positions to pull the logger at: every one of a short operation; the
/// first and last few and an even spread of a long one.
QVector<qint64> positions(qint64 total, int most)
{
    QVector<qint64> list;
    if (total <= most) {
        for (qint64 i = 0; i < total; ++i)
            list.append(i);
        return list;
    }
    for (qint64 i = 0; i < 8; ++i)
        list.append(i);
    const int spread = most - 12;
    for (int i = 1; i <= spread; ++i)
        list.append(8 + (total - 12) * i / (spread + 1));
    for (qint64 i = total - 4; i < total; ++i)
        list.append(i);
    return list;
}

}  // namespace

Q_DECLARE_METATYPE(Adapter)

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void everyFaultOnEveryLogger_data();
    void everyFaultOnEveryLogger();
    void cleanupTestCase();

private:
    QStringList wrongCases;
    void note(const QString& adapter, const QString& type, const QString& kind, const QString& detail,
              Outcome outcome, bool unconfirmed = false);
};

void TestFaults::note(const QString& adapter, const QString& type, const QString& kind, const QString& detail,
                      Outcome outcome, bool unconfirmed)
{
    Tally& t = summary[adapter][type][kind];
    ++t.tried;
    if (outcome == Outcome::Succeeded)
        ++t.succeeded;
    else if (outcome == Outcome::FailedCleanly)
        ++t.failedCleanly;
    else {
        ++t.wrong;
        wrongCases.append(kind + QStringLiteral(" (") + detail + QLatin1Char(')'));
    }
    if (unconfirmed)
        ++t.unconfirmed;
}

void TestFaults::everyFaultOnEveryLogger_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Adapter>("adapter");
    for (const Adapter adapter : {Adapter::Direct, Adapter::DS2490, Adapter::DS2480B})
        for (const QString& type : sim::SimDeviceRegistry::loggerNames())
            QTest::addRow("%s %s", qPrintable(type), qPrintable(adapterName(adapter))) << type << adapter;
}

void TestFaults::everyFaultOnEveryLogger()
{
    QFETCH(QString, type);
    QFETCH(Adapter, adapter);
    Rig rig(type, adapter);
    const QString via = adapterName(adapter);
    const auto note = [&](const QString& t, const QString& kind, const QString& detail, Outcome outcome,
                          bool unconfirmed = false) { this->note(via, t, kind, detail, outcome, unconfirmed); };
    wrongCases.clear();

    // A finished mission with a log to read, the clock stopped: the chip then
    // stays the same byte for byte however long the retries wait.
    rig.chip->startDemoMission();
    rig.bus.advanceMs(6 * 3600 * 1000);
    {
        const LoggerPtr logger = rig.driver();
        QVERIFY(logger && logger->identify() && logger->readState());
        QVERIFY(logger->stopMission());
        QVERIFY(logger->setClockStopped(true));
    }
    const QJsonObject stopped = rig.chip->saveState();
    const QJsonObject stoppedState = chipState(rig.chip);

    // What a clean read gives, and how many bytes and steps it and a start take.
    QByteArray reference;
    qint64 readBytes = 0;
    int readSteps = 0;
    {
        const LoggerPtr logger = rig.driver();
        const qint64 before = rig.bus.line().byteCount();
        QVERIFY(readAll(logger.get(), [&](int step) { readSteps = step + 1; }));
        readBytes = rig.bus.line().byteCount() - before;
        reference = logger->memoryImage();
        QVERIFY(logger->missionSampleCount() > 0);
        QCOMPARE(chipState(rig.chip), stoppedState);  // reading changes nothing
    }
    const QString oldComment = look(rig).comment;
    qint64 startBytes = 0;
    {
        const LoggerPtr logger = rig.driver();
        const qint64 before = rig.bus.line().byteCount();
        QVERIFY(startMission(logger.get()));
        startBytes = rig.bus.line().byteCount() - before;
        const Seen seen = look(rig);
        QVERIFY(seen.running);
        QCOMPARE(seen.interval, expectedInterval);
    }
    const QJsonObject running = rig.chip->saveState();

    // --- Reads: exactly the chip's memory, or a failure that claims nothing ---------------------
    auto tryRead = [&](const QString& kind, const QString& detail, const std::function<void()>& arm,
                       const std::function<void(int)>& beforeStep) {
        rig.restore(stopped);
        const LoggerPtr logger = rig.driver();
        arm();
        const bool ok = readAll(logger.get(), beforeStep);
        rig.healLine();
        const QByteArray image = logger->memoryImage();
        Outcome outcome = ok ? Outcome::Succeeded : Outcome::FailedCleanly;
        QString why;
        int at = 0;
        while (at < image.size() && at < reference.size() && image.at(at) == reference.at(at))
            ++at;
        if (ok && (image != reference || !logger->isMemoryRead()))
            why = QStringLiteral("read reported with other bytes from %1 of %2").arg(at).arg(image.size());
        else if (!ok && logger->isMemoryRead())
            why = QStringLiteral("failed read left as read");
        else if (!ok && at < image.size())
            why = QStringLiteral("failed read kept other bytes from %1 of %2").arg(at).arg(image.size());
        if (chipState(rig.chip) != stoppedState)
            why = QStringLiteral("a read changed the chip");
        if (!why.isEmpty())
            outcome = Outcome::Wrong;
        note(type, kind, detail + QStringLiteral(": ") + why, outcome);
    };
    auto noStep = [](int) {};

    // --- Programming: done, or not done (a mission either whole or absent) ---------------------
    auto tryStart = [&](const QString& kind, const QString& detail, const std::function<void()>& arm) {
        rig.restore(stopped);
        const LoggerPtr logger = rig.driver();
        arm();
        const bool ok = startMission(logger.get());
        const Seen seen = look(rig);
        const bool whole = seen.ok && seen.running && seen.interval == expectedInterval;
        if (ok)
            note(type, kind, detail, whole ? Outcome::Succeeded : Outcome::Wrong);
        else if (!seen.ok || !seen.running)
            note(type, kind, detail, Outcome::FailedCleanly);
        else
            note(type, kind, detail, whole ? Outcome::FailedCleanly : Outcome::Wrong, whole);
    };
    auto tryStop = [&](const QString& kind, const QString& detail, const std::function<void()>& arm) {
        rig.restore(running);
        const LoggerPtr logger = rig.driver();
        arm();
        const bool ok = logger->identify() && logger->readState() && logger->stopMission();
        const Seen seen = look(rig);
        if (ok)
            note(type, kind, detail, seen.ok && !seen.running ? Outcome::Succeeded : Outcome::Wrong);
        else
            note(type, kind, detail, Outcome::FailedCleanly, seen.ok && !seen.running);
    };
    auto tryComment = [&](const QString& kind, const QString& detail, const std::function<void()>& arm) {
        rig.restore(stopped);
        const LoggerPtr logger = rig.driver();
        arm();
        QString error = QStringLiteral("not read");
        if (logger->identify() && logger->readState()) {
            if (!logger->hasComment())
                return;
            error = logger->setComment(NewComment);
        }
        const QString seen = look(rig).comment;
        if (error.isEmpty())
            note(type, kind, detail, seen == NewComment ? Outcome::Succeeded : Outcome::Wrong);
        else
            note(type, kind, detail, seen == oldComment || seen == NewComment ? Outcome::FailedCleanly : Outcome::Wrong,
                 seen == NewComment);
    };

    for (const double rate : { 1e-4, 1e-3, 1e-2 }) {
        for (const uint32_t seed : { 1u, 2u, 3u }) {
            const QString kind = QStringLiteral("corrupt %1").arg(rate);
            const QString detail = QStringLiteral("seed %1").arg(seed);
            const auto arm = [&] { rig.bus.line().setCorruption(rate, seed); };
            tryRead(kind + QStringLiteral(" read"), detail, arm, noStep);
            tryStart(kind + QStringLiteral(" start"), detail, arm);
            tryStop(kind + QStringLiteral(" stop"), detail, arm);
            tryComment(kind + QStringLiteral(" comment"), detail, arm);
        }
    }
    for (const qint64 at : positions(readBytes, 40))
        tryRead(QStringLiteral("removed during read"), QStringLiteral("byte %1").arg(at),
                [&] { rig.bus.line().detachAfterBytes(rig.chip, at); }, noStep);
    // Every byte of a start straight on the line; through an adapter, whose
    // framing is what is new there, a spread of them keeps the run short.
    for (const qint64 at : positions(startBytes, adapter == Adapter::Direct ? 5000 : 600))
        tryStart(QStringLiteral("removed during start"), QStringLiteral("byte %1").arg(at),
                 [&] { rig.bus.line().detachAfterBytes(rig.chip, at); });
    for (const int step : { 0, 1, readSteps / 2, readSteps - 1 }) {
        const QString detail = QStringLiteral("step %1").arg(step);
        tryRead(QStringLiteral("adapter gone mid-read"), detail, [] {},
                [&](int s) { if (s == step) rig.setAdapterPresent(false); });
        tryRead(QStringLiteral("short mid-read"), detail, [] {},
                [&](int s) { if (s == step) rig.bus.line().setShorted(true); });
    }
    const auto shorted = [&] { rig.bus.line().setShorted(true); };
    tryRead(QStringLiteral("short"), QStringLiteral("read"), shorted, noStep);
    tryStart(QStringLiteral("short"), QStringLiteral("start"), shorted);
    tryStop(QStringLiteral("short"), QStringLiteral("stop"), shorted);

    QVERIFY2(wrongCases.isEmpty(), qPrintable(wrongCases.join(QStringLiteral("; "))));
}

void TestFaults::cleanupTestCase()
{
    const auto row = [](const QString& name, const Tally& t) {
        std::printf("%-26s %6d %9d %14d %13d %6d\n", qPrintable(name), t.tried, t.succeeded, t.failedCleanly,
                    t.unconfirmed, t.wrong);
    };
    for (const auto& [adapter, types] : summary) {
        // Two views of the same counts: by fault over every logger, by logger over every fault.
        std::map<QString, Tally> byKind, byType;
        Tally all;
        for (const auto& [type, kinds] : types)
            for (const auto& [kind, t] : kinds)
                for (Tally* sum : { &byKind[kind], &byType[type], &all }) {
                    sum->tried += t.tried;
                    sum->succeeded += t.succeeded;
                    sum->failedCleanly += t.failedCleanly;
                    sum->unconfirmed += t.unconfirmed;
                    sum->wrong += t.wrong;
                }
        std::printf("\n== through %s\n", qPrintable(adapter));
        for (const auto* table : { &byKind, &byType }) {
            std::printf("\n%-26s %6s %9s %14s %13s %6s\n", table == &byKind ? "fault" : "logger", "tried",
                        "succeeded", "failed cleanly", "(unconfirmed)", "wrong");
            for (const auto& [name, t] : *table)
                row(name, t);
            row(QStringLiteral("all"), all);
        }
    }
    std::printf("(unconfirmed: failed cleanly, but the last command had reached the logger, which "
                "holds the whole change)\n\n");
    std::fflush(stdout);
}

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
