// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the port: the configured name, the demo line, and lines kept in a
// file whose loggers and memory survive a restart.
#include "core/clock.h"
#include "core/processinfo.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "onewire/tmex.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "sim/simds1925.h"
#include "sim/simfileline.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "sim/simports.h"
#include "tests/support/simtestline.h"
#include "sim/virtualclock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

/// Counts the function bytes it has seen and keeps the count in its state,
/// which is all a test needs to see memory survive a restart.
class CountingChip : public sim::SimDevice
{
public:
    using SimDevice::SimDevice;
    QString typeName() const override { return QStringLiteral("CountingChip"); }
    uint8_t touchByte(uint8_t) override { return uint8_t(++count); }
    QJsonObject saveState() const override { return {{QStringLiteral("count"), count}}; }
    void loadState(const QJsonObject& state) override { count = state.value(QStringLiteral("count")).toInt(); }
    void startDemoMission() override { count = 100; }
    int count = 0;
};

sim::RegisterSimDevice<CountingChip> registration(QStringLiteral("CountingChip"), 0x7E);

QStringList messages; ///< what a test's message handler caught

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

/// A line file with one CountingChip that has counted to 40; its ROM code.
QByteArray writeCountingLine(const QString& path)
{
    const QByteArray rom = sim::SimDevice::makeRom(0x7E, 5);
    writeFile(path, QJsonDocument(QJsonObject{{"devices", QJsonArray{QJsonObject{
                                                              {"type", "CountingChip"},
                                                              {"rom", Rom::toHex(Rom::fromBytes(rom))},
                                                              {"state", QJsonObject{{"count", 40}}}}}}})
                        .toJson());
    return rom;
}

QJsonArray devicesIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("devices")).toArray();
}

/// Search results of one session on the configured port, as hex ROM codes.
QStringList searchConfiguredPort()
{
    AdapterSession session;
    session.poll();
    QStringList roms;
    if (session.state() != AdapterSession::Found)
        return roms;
    int16_t rom[8] = {};
    for (int16_t r = TMFirst(session.handle(), session.stateBuffer()); r > 0;
         r = TMNext(session.handle(), session.stateBuffer())) {
        rom[0] = 0;
        TMRom(session.handle(), session.stateBuffer(), rom);
        roms.append(Rom::toHex(RomCode(rom, rom + 8)));
    }
    return roms;
}

}  // namespace

class TestLinePorts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void portNamePrecedence();
    void unknownOrMissingPort_data();
    void unknownOrMissingPort();
    void demoLine();
    void fileLineCreatedAndEdited();
    void fileLineStateSurvivesRestart();
    void reloadedLoggerCatchesUp_data();
    void reloadedLoggerCatchesUp();
    void brokenFileIsLeftAlone();
    void damagedSavedMemoryStartsBlank_data();
    void damagedSavedMemoryStartsBlank();
    void lineFileBelongsToOneProgram();
    void busyMessageNamesTheHolder();
    void tooManyLoggersLeaveTheFileAlone();
    void absurdSavedTimesLoadSanely_data();
    void absurdSavedTimesLoadSanely();
    void anotherUsersLockIsNamed();
    void lineFileOthersCouldSwapIsRefused_data();
    void lineFileOthersCouldSwapIsRefused();
    void choiceIsKeptInThePortFile();
    void sessionFollowsTheChosenPort();
};

void TestLinePorts::cleanup()
{
    LinePortRegistry::setPortName(QString());
    qunsetenv("ZELKOR_PORT");
    QFile::remove(LinePortRegistry::portFilePath());
}

void TestLinePorts::portNamePrecedence()
{
    QCOMPARE(LinePortRegistry::defaultPortName(), QString());
    QDir().mkpath(QFileInfo(LinePortRegistry::portFilePath()).path());
    writeFile(LinePortRegistry::portFilePath(), "  sim:from-file \nsecond line\n");
    QCOMPARE(LinePortRegistry::defaultPortName(), QStringLiteral("sim:from-file"));
    qputenv("ZELKOR_PORT", "sim:from-env");
    QCOMPARE(LinePortRegistry::defaultPortName(), QStringLiteral("sim:from-env"));
    LinePortRegistry::setPortName(QStringLiteral("sim:from-option"));
    QCOMPARE(LinePortRegistry::defaultPortName(), QStringLiteral("sim:from-option"));
}

void TestLinePorts::unknownOrMissingPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("none") << QString();
    QTest::newRow("unknown scheme") << "usb:0";
    QTest::newRow("no scheme") << "demo";
    QTest::newRow("empty address") << "sim:";
}

void TestLinePorts::unknownOrMissingPort()
{
    QFETCH(QString, port);
    LinePortRegistry::setPortName(port);
    if (!port.isEmpty()) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("TMExtendedStartSession: no such port"));
        QTest::ignoreMessage(QtDebugMsg, "Error setup driver port");
    }
    AdapterSession session;
    session.poll();
    QCOMPARE(session.state(), AdapterSession::NotFound);
    QCOMPARE(AdapterSession::stateText(session.state()), QStringLiteral("Адаптер не найден"));
}

void TestLinePorts::demoLine()
{
    LinePortRegistry::setPortName(QStringLiteral("sim:demo"));
    const QStringList roms = searchConfiguredPort();
    // The adapter ID chip and one device of every logger type, this test's included.
    QCOMPARE(roms.size(), 1 + sim::SimDeviceRegistry::loggerNames().size());
    QCOMPARE(roms.filter(QRegularExpression("^81")).size(), 1);
    QCOMPARE(roms.filter(QRegularExpression("^7E")).size(), 1);
    const std::shared_ptr<sim::SimLine> line = sim::SimPorts::line(QStringLiteral("demo"));
    QCOMPARE(line, sim::SimPorts::line(QStringLiteral("demo")));  // one line per process
    for (sim::SimDevice* device : line->devices())
        if (auto* chip = dynamic_cast<CountingChip*>(device))
            QCOMPARE(chip->count, 100);  // the demo mission was started

    // Every logger logs inside its range, between thresholds that differ: a
    // DS1922E or F in the default cold store read 14 °C, below and above
    // its 14/14 °C thresholds at once.
    AdapterSession session;
    session.poll();
    int read = 0;
    for (TabletDevice* logger : session.loggers()) {
        QVERIFY2(SimTestLine::readAll(logger), qPrintable(logger->modelName()));
        QVERIFY2(logger->isTemperatureLogged(), qPrintable(logger->modelName()));
        const TabletDevice::Series* s = logger->series(0);
        QVERIFY(s && s->values.size() > 10);
        const TabletDevice::Range& range = logger->temperatureRange();
        QVERIFY2(s->minimum > range.minValue && s->maximum < range.maxValue,
                 qPrintable(QStringLiteral("%1: %2..%3").arg(logger->modelName()).arg(s->minimum).arg(s->maximum)));
        QVERIFY2(s->lowThreshold < s->highThreshold, qPrintable(logger->modelName()));
        ++read;
    }
    QCOMPARE(read, sim::SimDeviceRegistry::loggerNames().size() - 1);  // all but this test's chip
}

void TestLinePorts::fileLineCreatedAndEdited()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    LinePortRegistry::setPortName(QStringLiteral("sim:") + path);
    // A missing file starts as a line with the adapter's ID chip, written at once.
    QCOMPARE(searchConfiguredPort().size(), 1);
    QJsonArray devices = devicesIn(path);
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices[0].toObject().value("type").toString(), QStringLiteral("AdapterId"));

    // Loggers join by editing the file; new ones get a ROM code written back;
    // unknown types stay in the file untouched.
    devices.append(QJsonObject{{"type", "CountingChip"}});
    devices.append(QJsonObject{{"type", "CountingChip"}, {"rom", "7E0100000000002F"}, {"attached", false}});
    devices.append(QJsonObject{{"type", "NoSuchChip"}, {"rom", "AB"}});
    writeFile(path, QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("entry kept but not simulated"));
    QCOMPARE(searchConfiguredPort().size(), 2);
    devices = devicesIn(path);
    QCOMPARE(devices.size(), 4);
    const QString freshRom = devices[1].toObject().value("rom").toString();
    QVERIFY(Rom::isValid(Rom::fromHex(freshRom)));
    QVERIFY(freshRom.startsWith(QLatin1String("7E")));
    QCOMPARE(devices[2].toObject().value("attached").toBool(), false);
    QCOMPARE(devices[3].toObject(), (QJsonObject{{"type", "NoSuchChip"}, {"rom", "AB"}}));

    // Taken off the line by editing: gone from the next search.
    QJsonObject entry = devices[1].toObject();
    entry.insert("attached", false);
    devices[1] = entry;
    writeFile(path, QJsonDocument(QJsonObject{{"devices", devices}}).toJson());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("entry kept but not simulated"));
    QCOMPARE(searchConfiguredPort().size(), 1);
}

void TestLinePorts::fileLineStateSurvivesRestart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    const QByteArray rom = writeCountingLine(path);
    {
        sim::SimFileLine line(path);
        QVERIFY(line.open());
        QCOMPARE(line.reset(), LinePort::ResetResult::Presence);
        line.touchByte(0xCC);
        QCOMPARE(line.touchByte(0xFF), 41);
        QCOMPARE(line.touchByte(0xFF), 42);
        line.close();
    }
    sim::SimFileLine restarted(path);
    QVERIFY(restarted.open());
    auto* chip = dynamic_cast<CountingChip*>(restarted.deviceByRom(rom));
    QVERIFY(chip);
    QCOMPARE(chip->count, 42);
}

namespace {

/// The clock bytes and the mission samples counter as the chip holds them now.
QByteArray clockAndCount(sim::SimDevice* chip)
{
    if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip)) {
        QByteArray bytes;
        for (int address : {0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x021A, 0x021B, 0x021C})
            bytes.append(char(ds1921->peek(address)));
        return bytes;
    }
    const QByteArray memory = dynamic_cast<sim::SimDS1922*>(chip)
        ? static_cast<sim::SimDS1922*>(chip)->memory()
        : static_cast<sim::SimDS1925*>(chip)->memory();
    return memory.mid(0x0200, 6) + memory.mid(0x0220, 3);
}

QByteArray wholeMemory(sim::SimDevice* chip)
{
    if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip)) {
        QByteArray bytes;
        for (int address = 0; address < 0x2000; ++address)
            bytes.append(char(ds1921->peek(address)));
        return bytes;
    }
    if (auto* ds1922 = dynamic_cast<sim::SimDS1922*>(chip))
        return ds1922->memory();
    return static_cast<sim::SimDS1925*>(chip)->memory();
}

/// A line file of `count` entries of a type nobody simulates (kept, not made).
QByteArray lineOf(int count)
{
    QJsonArray devices;
    for (int i = 0; i < count; ++i)
        devices.append(QJsonObject{{"type", "Elsewhere"}, {"rom", Rom::toHex(Rom::fromBytes(
                                                                   sim::SimDevice::makeRom(0x7F, quint64(i) + 1)))}});
    return QJsonDocument(QJsonObject{{"devices", devices}}).toJson();
}

}  // namespace

void TestLinePorts::reloadedLoggerCatchesUp_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("hours");
    for (const char* type : {"DS1921G", "DS1922L", "DS1923", "DS1925L"}) {
        QTest::addRow("%s, an hour", type) << QString::fromLatin1(type) << 1;
        // Long enough to fill a log and go on: caught up at once, as if watched all along.
        QTest::addRow("%s, a month", type) << QString::fromLatin1(type) << 24 * 31;
    }
}

// A logger's clock and mission go on while its line file lies on disk: loaded
// again an hour later it holds what a logger that stayed on the line holds.
void TestLinePorts::reloadedLoggerCatchesUp()
{
    QFETCH(QString, type);
    SimTestLine bus;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    sim::SimFileLine line(path);
    sim::SimDevice* stayed = line.addDevice(sim::SimDeviceRegistry::createNew(type, 0x60));
    stayed->startDemoMission();
    QVERIFY(line.save());
    const QByteArray before = clockAndCount(stayed);

    // The one that stayed is looked at every 7 minutes, the other not at all.
    QFETCH(int, hours);
    const qint64 step = 7 * 60 * 1000;
    qint64 left = qint64(hours) * 3600 * 1000;
    for (; left > 0; left -= step) {
        bus.advanceMs(std::min(left, step));
        clockAndCount(stayed);
    }
    sim::SimFileLine reloaded(path);
    QVERIFY(reloaded.load());
    sim::SimDevice* chip = reloaded.deviceByRom(stayed->rom());
    QVERIFY(chip);
    const QByteArray now = clockAndCount(stayed);
    QVERIFY(now != before);
    QCOMPARE(clockAndCount(chip).toHex(' '), now.toHex(' '));
    QCOMPARE(wholeMemory(chip), wholeMemory(stayed));
}

void TestLinePorts::brokenFileIsLeftAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    const QByteArray broken = "{ \"devices\": [ { \"type\": ";
    writeFile(path, broken);
    LinePortRegistry::setPortName(QStringLiteral("sim:") + path);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: SimFileLine:"));
    QTest::ignoreMessage(QtDebugMsg, "Error setup driver port");
    AdapterSession session;
    session.poll();
    QCOMPARE(session.state(), AdapterSession::NotFound);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), broken);
}

void TestLinePorts::damagedSavedMemoryStartsBlank_data()
{
    const QByteArray saved = QByteArray::fromBase64(
        sim::SimDS1925(sim::SimDevice::makeRom(0x53, 7)).saveState().value("memory").toString().toLatin1());
    QTest::addColumn<QByteArray>("packed");
    QTest::newRow("cut short") << saved.left(saved.size() / 2);
    QTest::newRow("not deflated") << QByteArray::fromHex("0001FA00") + QByteArray(64, 'x');
    QTest::newRow("wrong length") << QByteArray::fromHex("00000010") + saved.mid(4);
}

void TestLinePorts::damagedSavedMemoryStartsBlank()
{
    // A line file's DS1925 memory that does not unpack is taken as absent:
    // the logger starts blank, and the program says so once, in its own words.
    QFETCH(QByteArray, packed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    const QByteArray rom = sim::SimDevice::makeRom(0x53, 7);
    writeFile(path,
        QJsonDocument(
            QJsonObject { { "devices",
                QJsonArray { QJsonObject { { "type", "DS1925L" }, { "rom", Rom::toHex(Rom::fromBytes(rom)) },
                    { "state", QJsonObject { { "memory", QString::fromLatin1(packed.toBase64()) } } } } } } })
            .toJson());
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.append(text); });
    sim::SimFileLine line(path);
    const bool loaded = line.load();
    qInstallMessageHandler(previous);
    QVERIFY(loaded);
    auto* chip = dynamic_cast<sim::SimDS1925*>(line.deviceByRom(rom));
    QVERIFY(chip);
    QCOMPARE(chip->memory(), sim::SimDS1925(rom).memory());
    QCOMPARE(messages,
        QStringList { "Warning: SimDS1925: the saved memory does not unpack; the logger starts blank" });
}

void TestLinePorts::lineFileBelongsToOneProgram()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    const QByteArray rom = writeCountingLine(path);
    sim::VirtualClock clock;
    Clock::install(&clock);
    LinePortRegistry::setBusyWaitMs(5000);
    auto first = std::make_shared<sim::SimFileLine>(path);
    auto second = std::make_shared<sim::SimFileLine>(path);
    QVERIFY(second->open());  // the second program has the file's old state in memory
    second->close();
    QVERIFY(first->open());
    LinePortRegistry::setTestPort(second);
    {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Error setup driver port: "));
        AdapterSession session;
        const qint64 before = clock.elapsedMs();
        session.poll();
        const qint64 waited = clock.elapsedMs() - before;
        QCOMPARE(session.state(), AdapterSession::LineBusy);
        QCOMPARE(AdapterSession::stateText(session.state()), QStringLiteral("Линия занята другой программой"));
        QVERIFY2(waited >= 5000 && waited < 5200, qPrintable(QString::number(waited)));
        QVERIFY2(session.stateDetail().contains(ProcessInfo::describe(QCoreApplication::applicationPid())),
                 qPrintable(session.stateDetail()));

        // What the first program writes is what the second finds once it has the line.
        QCOMPARE(first->reset(), LinePort::ResetResult::Presence);
        first->touchByte(0xCC);
        QCOMPARE(first->touchByte(0xFF), 41);
        first->close();
        session.poll();
        QCOMPARE(session.state(), AdapterSession::UnknownAdapter);  // no ID chip on this line, but ours
        auto* chip = dynamic_cast<CountingChip*>(second->deviceByRom(rom));
        QVERIFY(chip);
        QCOMPARE(chip->count, 41);
        QVERIFY(!first->open());
        QCOMPARE(first->fault(), LinePort::Fault::Busy);
    }
    LinePortRegistry::setTestPort(nullptr);

    // A program that died with the line: its lock is taken over at once.
    QByteArray contents;
    {
        QLockFile probe(sim::SimFileLine::lockPath(path));
        QVERIFY(probe.tryLock(0));
        QFile file(sim::SimFileLine::lockPath(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), QStringList());
    QVERIFY(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    contents.replace(0, contents.indexOf('\n'), QByteArray::number(deadPid));
    writeFile(sim::SimFileLine::lockPath(path), contents);
    const qint64 before = clock.elapsedMs();
    QVERIFY(first->open());
    QCOMPARE(clock.elapsedMs(), before);
    first->close();
    QVERIFY(!QFile::exists(sim::SimFileLine::lockPath(path)));

    LinePortRegistry::setBusyWaitMs(0);
    Clock::install(nullptr);
}

void TestLinePorts::busyMessageNamesTheHolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held"));
    writeFile(path, "x\n");
    QCOMPARE(ProcessInfo::holderOf(path), 0);
    QCOMPARE(ProcessInfo::describe(0), QString());
    QProcess holder;
    holder.start(QStringLiteral("tail"), {QStringLiteral("-f"), path});
    QVERIFY(holder.waitForStarted());
    QTRY_COMPARE(ProcessInfo::holderOf(path), holder.processId());
    QCOMPARE(ProcessInfo::describe(holder.processId()),
             QStringLiteral("tail (процесс %1)").arg(holder.processId()));
    holder.kill();
    holder.waitForFinished();
}

void TestLinePorts::tooManyLoggersLeaveTheFileAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: SimFileLine: .*not simulated"));
    writeFile(path, lineOf(sim::SimFileLine::MaxLoggers));
    sim::SimFileLine line(path);
    QVERIFY(line.open());
    line.touchByte(0xFF);  // bytes flowed: the line has state to write back

    // Edited while the line is in use: the next reset finds too many, and
    // nothing written afterwards replaces what the user wrote.
    const QByteArray tooMany = lineOf(sim::SimFileLine::MaxLoggers + 1);
    writeFile(path, tooMany);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: SimFileLine: .*257.*256"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: SimFileLine: .*not written over"));
    line.reset();
    line.close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), tooMany);

    // Opened so: refused with the limit named.
    sim::SimFileLine fresh(path);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: SimFileLine: .*257.*256"));
    QVERIFY(!fresh.open());
    QVERIFY2(fresh.faultText().contains(QStringLiteral("256")), qPrintable(fresh.faultText()));
    file.seek(0);
    QCOMPARE(file.readAll(), tooMany);
}

void TestLinePorts::absurdSavedTimesLoadSanely_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("value");
    QTest::newRow("DS1922L due long ago") << "DS1922L" << "nextSampleInMs" << -1e15;
    QTest::newRow("DS1922L due in ages") << "DS1922L" << "nextSampleInMs" << 1e300;
    QTest::newRow("DS1922L delay tick long ago") << "DS1922L" << "delayTickInMs" << -1e15;
    QTest::newRow("DS1923 due long ago") << "DS1923" << "nextSampleInMs" << -1e18;
    QTest::newRow("DS1921G clock beyond any year") << "DS1921G" << "rtcMs" << 1e300;
    QTest::newRow("DS1921G log pointer below zero") << "DS1921G" << "logPointer" << -1e20;
    QTest::newRow("DS1925L due long ago") << "DS1925L" << "nextSample" << -1e15;
    QTest::newRow("DS1925L clock beyond its counter") << "DS1925L" << "clock" << 1e20;
    // Saved in the year 1: caught up as ten years, the battery's life.
    QTest::newRow("DS1921G saved in the year 1") << "DS1921G" << "savedAt" << 1.0;
    QTest::newRow("DS1922L saved in the year 1") << "DS1922L" << "savedAt" << 1.0;
    QTest::newRow("DS1925L saved in the year 1") << "DS1925L" << "savedAt" << 1.0;
}

void TestLinePorts::absurdSavedTimesLoadSanely()
{
    QFETCH(QString, type);
    QFETCH(QString, key);
    QFETCH(double, value);
    SimTestLine bus;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    QByteArray rom;
    {
        sim::SimFileLine line(path);
        sim::SimDevice* chip = line.addDevice(sim::SimDeviceRegistry::createNew(type, 0x61));
        // The fastest sampling the chip allows, so a slow catch-up would show.
        chip->startDemoMission();
        rom = chip->rom();
        QVERIFY(line.save());
    }
    QJsonObject root = QJsonDocument::fromJson([&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }()).object();
    QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject entry = devices[i].toObject();
        if (entry.value(QStringLiteral("type")).toString() != type)
            continue;
        QJsonObject state = entry.value(QStringLiteral("state")).toObject();
        QVERIFY2(state.contains(key), qPrintable(key));
        if (key == QLatin1String("savedAt"))
            state.insert(key, QStringLiteral("0001-01-01T00:00:00.000"));
        else
            state.insert(key, value);
        entry.insert(QStringLiteral("state"), state);
        devices[i] = entry;
    }
    root.insert(QStringLiteral("devices"), devices);
    writeFile(path, QJsonDocument(root).toJson());

    sim::SimFileLine reloaded(path);
    QVERIFY(reloaded.load());
    sim::SimDevice* chip = reloaded.deviceByRom(rom);
    QVERIFY(chip);
    // It answers, and an hour later it has moved on like any logger.
    const QByteArray first = wholeMemory(chip);
    bus.advanceMs(3600 * 1000);
    QVERIFY(wholeMemory(chip) != first);
    QVERIFY(reloaded.save());
    sim::SimFileLine again(path);
    QVERIFY(again.load());
}

namespace {
/// Runs `work` in a child process as the user nobody until the parent lets go;
/// the child's pid, or -1. `release` ends it.
struct AsNobody {
    pid_t pid = -1;
    int release = -1;
    bool start(const std::function<bool()>& work)
    {
        const struct passwd* nobody = ::getpwnam("nobody");
        int ready[2];
        int hold[2];
        if (!nobody || ::pipe(ready) != 0 || ::pipe(hold) != 0)
            return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const char ok = (::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0 && work()) ? 1 : 0;
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(2);
            char byte;
            while (::read(hold[0], &byte, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        release = hold[1];
        char ok = 0;
        const bool told = ::read(ready[0], &ok, 1) == 1;
        ::close(ready[0]);
        return pid > 0 && told && ok == 1;
    }
    ~AsNobody()
    {
        if (release >= 0)
            ::close(release);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
};
}  // namespace

void TestLinePorts::anotherUsersLockIsNamed()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    QTemporaryDir dir;
    // A folder every user shares, like /tmp: sticky, so our file stays ours.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
    const QString path = dir.filePath(QStringLiteral("line.json"));
    writeCountingLine(path);
    std::unique_ptr<QLockFile> theirs;
    AsNobody other;
    QVERIFY(other.start([&] {
        theirs = std::make_unique<QLockFile>(sim::SimFileLine::lockPath(path));
        return theirs->tryLock(0);
    }));
    sim::SimFileLine line(path);
    QVERIFY(!line.open());
    QCOMPARE(line.fault(), LinePort::Fault::Busy);
    QVERIFY2(line.faultText().contains(sim::SimFileLine::lockPath(path))
                 && line.faultText().contains(QStringLiteral("nobody")),
             qPrintable(line.faultText()));
}

void TestLinePorts::lineFileOthersCouldSwapIsRefused_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("othersFile");
    QTest::addColumn<bool>("refused");
    // Anyone may rename another file over ours.
    QTest::newRow("world-writable folder") << 0777 << false << true;
    // Sticky (/tmp): only the owner renames or removes; our file stays ours.
    QTest::newRow("sticky folder, our file") << 01777 << false << false;
    QTest::newRow("sticky folder, another user's file") << 01777 << true << true;
    QTest::newRow("our own folder") << 0755 << false << false;
}

void TestLinePorts::lineFileOthersCouldSwapIsRefused()
{
    QFETCH(int, folderMode);
    QFETCH(bool, othersFile);
    QFETCH(bool, refused);
    const struct passwd* nobody = ::getpwnam("nobody");
    if (othersFile && (::geteuid() != 0 || !nobody))
        QSKIP("needs root to act as another user");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.json"));
    writeCountingLine(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    if (othersFile)
        QVERIFY(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)) == 0);
    sim::SimFileLine line(path);
    if (refused)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Warning: SimFileLine: .*"));
    QCOMPARE(line.open(), !refused);
    if (refused)
        QVERIFY2(line.faultText().contains(QDir::toNativeSeparators(dir.path())), qPrintable(line.faultText()));
    line.close();
    file.seek(0);
    QCOMPARE(file.readAll(), written);
}

void TestLinePorts::choiceIsKeptInThePortFile()
{
    QVERIFY(LinePortRegistry::storePortName(QStringLiteral(" sim:demo ")));
    QCOMPARE(LinePortRegistry::storedPortName(), QStringLiteral("sim:demo"));
    QCOMPARE(LinePortRegistry::defaultPortName(), QStringLiteral("sim:demo"));
    // Only the first line of the file counts: a name of two lines is refused
    // whole instead of leaving half of it in force.
    QVERIFY(!LinePortRegistry::storePortName(QStringLiteral("sim:a\nsim:b")));
    QCOMPARE(LinePortRegistry::storedPortName(), QStringLiteral("sim:demo"));
    // The environment still decides over the file.
    qputenv("ZELKOR_PORT", "sim:other");
    QCOMPARE(LinePortRegistry::defaultPortName(), QStringLiteral("sim:other"));
    QCOMPARE(LinePortRegistry::storedPortName(), QStringLiteral("sim:demo"));
}

void TestLinePorts::sessionFollowsTheChosenPort()
{
    QTemporaryDir dir;
    QStringList ports;
    QList<RomCode> roms;
    for (quint64 serial : {1, 2}) {
        const QString path = dir.filePath(QStringLiteral("line%1.json").arg(serial));
        roms.append(Rom::fromBytes(sim::SimDevice::makeRom(0x21, serial)));
        writeFile(path, QJsonDocument(QJsonObject{{"devices", QJsonArray{QJsonObject{{"type", "AdapterId"}},
                                                                          QJsonObject{{"type", "DS1921G"},
                                                                                      {"rom", Rom::toHex(roms.last())}}}}})
                            .toJson());
        ports.append(QStringLiteral("sim:") + path);
    }
    const auto loggerRoms = [](const AdapterSession& session) {
        QList<RomCode> found;
        for (const TabletDevice* logger : session.loggers())
            found.append(logger->romCode());
        return found;
    };

    QVERIFY(LinePortRegistry::storePortName(ports[0]));
    AdapterSession session;
    QTest::ignoreMessage(QtDebugMsg, "Info: OverDrive off");
    QVERIFY(session.poll());
    QCOMPARE(loggerRoms(session), QList<RomCode>{roms[0]});
    const TMHandle first = session.handle();
    QVERIFY(!session.poll());
    QCOMPARE(session.handle(), first);  // the same port keeps its session

    // Chosen while the program runs: the next poll ends the session and opens the other line.
    QVERIFY(LinePortRegistry::storePortName(ports[1]));
    QTest::ignoreMessage(QtDebugMsg, "Info: OverDrive off");
    QVERIFY(session.poll());
    QCOMPARE(loggerRoms(session), QList<RomCode>{roms[1]});
    QVERIFY(session.handle() != first);

    // A port that cannot be opened leaves no logger of the old line behind.
    QVERIFY(LinePortRegistry::storePortName(QStringLiteral("nosuch:port")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("TMExtendedStartSession: no such port"));
    QTest::ignoreMessage(QtDebugMsg, "Error setup driver port");
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::NotFound);
    QVERIFY(session.loggers().isEmpty());
}

QTEST_GUILESS_MAIN(TestLinePorts)
#include "test_lineports.moc"
