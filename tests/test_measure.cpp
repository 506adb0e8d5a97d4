// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Readings on command from every logger family, straight on the line and
// through the emulated USB (DS2490) and serial (DS2480B) adapters: the value
// through the family's own conversion, the device sample counter one up, no
// reading while a mission runs or the clock is stopped (and the clock started
// on request), a mission's log left as it was. The simulated chips' side of
// the command: its timing and the hazard of converting with the clock stopped.
#include "loggers/tabletdevice.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "sim/simenvironment.h"
#include "tests/support/simtestline.h"

#include <QtTest>

namespace {

constexpr double kCelsius = 21.3;
constexpr double kPercent = 45.0;

enum class Adapter { Direct, DS2490, DS2480B };

/// The chip's memory as a probe on the chip would see it.
QByteArray chipMemory(sim::SimDevice* chip)
{
    if (auto* c = dynamic_cast<sim::SimDS1921*>(chip)) {
        QByteArray bytes(0x2000, '\0');
        for (int a = 0; a < bytes.size(); ++a)
            bytes[a] = char(c->peek(a));
        return bytes;
    }
    if (auto* c = dynamic_cast<sim::SimDS1922*>(chip))
        return c->memory();
    return static_cast<sim::SimDS1925*>(chip)->memory();
}

int word24(const QByteArray& bytes, int address)
{
    return uint8_t(bytes[address]) | uint8_t(bytes[address + 1]) << 8 | uint8_t(bytes[address + 2]) << 16;
}

bool isDS1921(sim::SimDevice* chip) { return dynamic_cast<sim::SimDS1921*>(chip) != nullptr; }
int deviceSamples(sim::SimDevice* chip) { return word24(chipMemory(chip), isDS1921(chip) ? 0x021D : 0x0223); }

/// What a mission leaves: the log, the mission counter (and on a DS1921 the
/// alarm records and the histogram).
QByteArray missionRecord(sim::SimDevice* chip)
{
    const QByteArray m = chipMemory(chip);
    if (isDS1921(chip))
        return m.mid(0x021A, 3) + m.mid(0x0220, 0x60) + m.mid(0x0800, 0x80) + m.mid(0x1000, 0x800);
    return m.mid(0x0219, 10) + m.mid(0x1000);
}

bool isHung(sim::SimDevice* chip)
{
    if (auto* c = dynamic_cast<sim::SimDS1922*>(chip))
        return c->isHung();
    if (auto* c = dynamic_cast<sim::SimDS1925*>(chip))
        return c->isHung();
    return false;
}

struct Rig
{
    Rig(const QString& type, Adapter adapter)
    {
        chip = bus.add(SimTestLine::makeLoggerChip(type));
        chip->setEnvironment(sim::SimEnvironment::constant(kCelsius, kPercent));
        if (auto* c = dynamic_cast<sim::SimDS1925*>(chip))
            c->setStoppedClockConversion(sim::SimDS1925::StoppedClockConversion::HangsForGood);
        if (adapter != Adapter::Direct)
            bus.putAdapter(adapter == Adapter::DS2490);
        logger = bus.logger(chip);
    }

    /// The state read and the clock running for a second: a logger as it
    /// comes back from a mission.
    bool readyWithClock()
    {
        if (!logger || !logger->readState() || !logger->setClockStopped(false))
            return false;
        bus.advanceMs(2000);
        return true;
    }

    SimTestLine bus;
    sim::SimDevice* chip = nullptr;
    TabletDevice* logger = nullptr;
};

void familiesAndAdapters()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("adapter");
    QTest::addColumn<double>("tolerance");
    const QPair<QString, double> types[] = {{"DS1921G", 0.5}, {"DS1922L", 0.07}, {"DS1922T", 0.07},
                                            {"DS1922E", 0.07}, {"DS1923", 0.07}, {"DS1925L", 0.07}};
    const QPair<const char*, Adapter> adapters[] = {
        {"line", Adapter::Direct}, {"DS2490", Adapter::DS2490}, {"DS2480B", Adapter::DS2480B}};
    for (const auto& type : types)
        for (const auto& adapter : adapters)
            QTest::addRow("%s %s", qPrintable(type.first), adapter.first)
                << type.first << int(adapter.second) << type.second;
}

}  // namespace

class TestMeasure : public QObject
{
    Q_OBJECT

private slots:
    void reading_data() { familiesAndAdapters(); }
    void reading();
    void refusals_data() { familiesAndAdapters(); }
    void refusals();
    void notSupported();
    void ds1921SlowConversion_data();
    void ds1921SlowConversion();
    void ds1922StoppedClockHazard_data();
    void ds1922StoppedClockHazard();
};

void TestMeasure::reading()
{
    QFETCH(QString, type);
    QFETCH(int, adapter);
    QFETCH(double, tolerance);
    Rig rig(type, Adapter(adapter));
    QVERIFY(rig.readyWithClock());
    // A mission logged and ended: its record must survive the readings.
    rig.chip->startDemoMission();
    QVERIFY(rig.logger->readState());
    QVERIFY(rig.logger->stopMission());
    const QByteArray mission = missionRecord(rig.chip);
    const int before = deviceSamples(rig.chip);

    for (int n = 1; n <= 2; ++n) {
        const qint64 startMs = rig.bus.clock().elapsedMs();
        const LiveReading r = rig.logger->forcedConversion(false);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(r.error.isEmpty());
        QVERIFY(!r.clockStarted);
        QVERIFY(qAbs(r.temperature - kCelsius) <= tolerance);
        QCOMPARE(r.hasHumidity, type == QLatin1String("DS1923"));
        if (r.hasHumidity)
            QVERIFY2(qAbs(r.humidity - kPercent) <= 0.5, qPrintable(QString::number(r.humidity)));
        QCOMPARE(deviceSamples(rig.chip), before + n);
        QCOMPARE(r.deviceSamples, before + n);
        QVERIFY(r.time.isValid());
        // Each reading waits out the conversion on the program's clock.
        QVERIFY(rig.bus.clock().elapsedMs() - startMs >= (type == QLatin1String("DS1921G") ? 360 : 500));
    }
    QCOMPARE(missionRecord(rig.chip), mission);
}

void TestMeasure::refusals()
{
    QFETCH(QString, type);
    QFETCH(int, adapter);
    Rig rig(type, Adapter(adapter));
    QVERIFY(rig.readyWithClock());

    // A running mission: refused, nothing changes on the logger.
    rig.chip->startDemoMission();
    QByteArray mission = missionRecord(rig.chip);
    int samples = deviceSamples(rig.chip);
    for (bool startClock : {false, true}) {
        const LiveReading r = rig.logger->forcedConversion(startClock);
        QCOMPARE(int(r.refusal), int(LiveReading::Refusal::MissionRunning));
        QVERIFY(r.refused());
        QVERIFY(!r.error.isEmpty());
    }
    QCOMPARE(missionRecord(rig.chip), mission);
    QCOMPARE(deviceSamples(rig.chip), samples);
    QVERIFY(rig.logger->isMissionRunning());

    // The clock stopped: refused without --start-clock, and the chip is not
    // put at risk; with it, the clock runs and the reading is taken.
    QVERIFY(rig.logger->stopMission());
    QVERIFY(rig.logger->setClockStopped(true));
    mission = missionRecord(rig.chip);
    samples = deviceSamples(rig.chip);
    LiveReading r = rig.logger->forcedConversion(false);
    QCOMPARE(int(r.refusal), int(LiveReading::Refusal::ClockStopped));
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!isHung(rig.chip));
    QCOMPARE(deviceSamples(rig.chip), samples);
    QVERIFY(rig.logger->isClockStopped());

    r = rig.logger->forcedConversion(true);
    QVERIFY2(r.ok(), qPrintable(r.error));
    QVERIFY(r.clockStarted);
    QVERIFY(!isHung(rig.chip));
    QVERIFY(!rig.logger->isClockStopped());
    QCOMPARE(deviceSamples(rig.chip), samples + 1);
    QCOMPARE(missionRecord(rig.chip), mission);
}

void TestMeasure::notSupported()
{
    // A logger that is not on the line answers no command: the refusal says so.
    SimTestLine bus;
    auto* chip = bus.add(SimTestLine::makeLoggerChip(QStringLiteral("DS1922L")));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger && logger->supportsForcedConversion());
    chip->setAttached(false);
    const LiveReading r = logger->forcedConversion(true);
    QCOMPARE(int(r.refusal), int(LiveReading::Refusal::NoAnswer));
    QVERIFY(!r.refused());
    QVERIFY(!r.error.isEmpty());
}

void TestMeasure::ds1921SlowConversion_data()
{
    QTest::addColumn<int>("conversionMs");
    QTest::addColumn<bool>("ok");
    QTest::newRow("public tools' G wait") << 90 << true;
    QTest::newRow("slowest wait a public tool uses") << 750 << true;
    QTest::newRow("never ends") << 60000 << false;
}

void TestMeasure::ds1921SlowConversion()
{
    QFETCH(int, conversionMs);
    QFETCH(bool, ok);
    Rig rig(QStringLiteral("DS1921G"), Adapter::Direct);
    static_cast<sim::SimDS1921*>(rig.chip)->setConversionMs(conversionMs);
    QVERIFY(rig.readyWithClock());
    const int before = deviceSamples(rig.chip);
    const LiveReading r = rig.logger->forcedConversion(false);
    QCOMPARE(r.ok(), ok);
    if (!ok)
        QCOMPARE(int(r.refusal), int(LiveReading::Refusal::NotConverted));
    else
        QCOMPARE(r.deviceSamples, before + 1);
}

void TestMeasure::ds1922StoppedClockHazard_data()
{
    QTest::addColumn<bool>("hangs");
    QTest::newRow("as the data sheets warn") << true;
    QTest::newRow("a part that survives") << false;
}

void TestMeasure::ds1922StoppedClockHazard()
{
    // The raw command, as a careless master would send it.
    QFETCH(bool, hangs);
    Rig rig(QStringLiteral("DS1923"), Adapter::Direct);
    auto* chip = static_cast<sim::SimDS1922*>(rig.chip);
    chip->setConversionMs(666);
    if (!hangs)
        chip->setStoppedClockConversion(sim::SimDS1922::StoppedClockConversion::Converts);
    QVERIFY(rig.logger->readState());
    QVERIFY(rig.logger->setClockStopped(true));
    const int before = deviceSamples(chip);
    QVERIFY(rig.logger->reselect());
    QVERIFY(rig.logger->writeByte(0x55));
    QVERIFY(rig.logger->writeByte(0xFF));
    QCOMPARE(chip->isHung(), hangs);
    rig.bus.advanceMs(665);
    QCOMPARE(deviceSamples(chip), before);
    rig.bus.advanceMs(1);
    QCOMPARE(deviceSamples(chip), hangs ? before : before + 1);
    // A hung chip answers nothing until its battery is disconnected.
    QCOMPARE(rig.logger->readState(), !hangs);
    if (hangs) {
        chip->batteryReset();
        QVERIFY(rig.logger->readState());
    }
}

QTEST_GUILESS_MAIN(TestMeasure)
#include "test_measure.moc"
