// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Every simulated logger type, read by its driver, saved as LXL and opened
// again: the reopened image must answer exactly like the one saved.
#include "core/settings.h"
#include "core/unitformat.h"
#include "data/tabletdevice_data.h"
#include "onewire/tabletdevicefactory.h"
#include "report/csvexport.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/simtestline.h"

#include <QtTest>

#include <memory>

namespace
{

const QDateTime Programmed(QDate(2025, 6, 2), QTime(8, 0), Qt::LocalTime);

// Changes with every 10-minute sample and crosses both default thresholds.
double temperatureAt(const QDateTime& time)
{
    return -20.0 + double((Programmed.secsTo(time) / 600) % 23) * 3.0;
}

double humidityAt(const QDateTime& time)
{
    return 10.0 + double((Programmed.secsTo(time) / 600) % 17) * 5.0;
}

bool program(TabletDevice* logger)
{
    logger->readState();
    if (!logger->prepareWriteAccess())
        return false;
    logger->setNewLoggingMode(0);
    logger->setNewSecondsSampling(false);
    if (!logger->setNewSampleInterval(600).isEmpty() || !logger->setNewStartDelay(0).isEmpty())
        return false;
    logger->setNewRollover(false);
    logger->setClockToSet(Programmed);
    return logger->startMission();
}

bool readAll(TabletDevice* logger)
{
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    while (!finished)
        if (!logger->readMemoryStep(&finished, nullptr))
            return false;
    logger->decode();
    return true;
}

void compareRange(const TabletDevice::Range& a, const TabletDevice::Range& b)
{
    QCOMPARE(a.minValue, b.minValue);
    QCOMPARE(a.maxValue, b.maxValue);
    QCOMPARE(a.resolution, b.resolution);
    QCOMPARE(a.clamp, b.clamp);
    QCOMPARE(a.minRaw, b.minRaw);
    QCOMPARE(a.maxRaw, b.maxRaw);
    QCOMPARE(a.thresholdShift, b.thresholdShift);
    QCOMPARE(bool(a.func_convert), bool(b.func_convert));
    if (a.func_convert)
        for (int raw : { a.minRaw, (a.minRaw + a.maxRaw) / 2, a.maxRaw })
            QCOMPARE(a.thresholdValue(raw), b.thresholdValue(raw));
}

void compareSeries(const TabletDevice::Series& a, const TabletDevice::Series& b)
{
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.quantity, b.quantity);
    QCOMPARE(a.values, b.values);
    QCOMPARE(a.hasThresholds, b.hasThresholds);
    QCOMPARE(a.lowThreshold, b.lowThreshold);
    QCOMPARE(a.highThreshold, b.highThreshold);
    QCOMPARE(a.minimum, b.minimum);
    QCOMPARE(a.maximum, b.maximum);
    QCOMPARE(a.average, b.average);
    QCOMPARE(a.lowRuns, b.lowRuns);
    QCOMPARE(a.highRuns, b.highRuns);
    QCOMPARE(a.longestLowRun, b.longestLowRun);
    QCOMPARE(a.longestHighRun, b.longestHighRun);
    QCOMPARE(a.lowSamples, b.lowSamples);
    QCOMPARE(a.highSamples, b.highSamples);
}

// Every answer a logger image keeps.
void compareImages(const TabletDevice& a, const TabletDevice& b)
{
    QCOMPARE(a.romCode(), b.romCode());
    QCOMPARE(a.memoryImage(), b.memoryImage());
    QCOMPARE(a.familyName(), b.familyName());
    QCOMPARE(a.modelName(), b.modelName());
    QCOMPARE(a.loggerClock(), b.loggerClock());
    QCOMPARE(a.missionStateText(), b.missionStateText());
    QCOMPARE(a.isMissionRunning(), b.isMissionRunning());
    QCOMPARE(a.missionStartTime(), b.missionStartTime());
    QCOMPARE(a.missionEndTime(), b.missionEndTime());
    QCOMPARE(a.isTemperatureLogged(), b.isTemperatureLogged());
    compareRange(a.temperatureRange(), b.temperatureRange());
    QCOMPARE(a.temperatureThresholds(), b.temperatureThresholds());
    QCOMPARE(a.temperatureHighAlarm(), b.temperatureHighAlarm());
    QCOMPARE(a.temperatureLowAlarm(), b.temperatureLowAlarm());
    QCOMPARE(a.isHumidityLogged(), b.isHumidityLogged());
    compareRange(a.humidityRange(), b.humidityRange());
    QCOMPARE(a.humidityThresholds(), b.humidityThresholds());
    QCOMPARE(a.humidityHighAlarm(), b.humidityHighAlarm());
    QCOMPARE(a.humidityLowAlarm(), b.humidityLowAlarm());
    QCOMPARE(a.hasLogInfo(), b.hasLogInfo());
    QCOMPARE(a.isLogOverflowed(), b.isLogOverflowed());
    QCOMPARE(a.logCapacity(), b.logCapacity());
    QCOMPARE(a.missionSampleCount(), b.missionSampleCount());
    QCOMPARE(a.totalSampleCount(), b.totalSampleCount());
    QCOMPARE(a.sampleInterval(), b.sampleInterval());
    QCOMPARE(a.startDelay(), b.startDelay());
    QCOMPARE(a.isRollover(), b.isRollover());
    QCOMPARE(a.firstSampleTime(), b.firstSampleTime());
    QCOMPARE(a.lastSampleTime(), b.lastSampleTime());
    QCOMPARE(a.hasSeries(), b.hasSeries());
    QCOMPARE(a.seriesStartTime(), b.seriesStartTime());
    QCOMPARE(a.seriesInterval(), b.seriesInterval());
    QCOMPARE(a.seriesCount(), b.seriesCount());
    for (int i = 0; i < a.seriesCount(); ++i)
        compareSeries(*a.series(i), *b.series(i));
    QCOMPARE(a.hasHistogram(), b.hasHistogram());
    QCOMPARE(a.histogramTitle(), b.histogramTitle());
    QCOMPARE(a.histogramQuantity(), b.histogramQuantity());
    QCOMPARE(bool(a.histogramCounts()), bool(b.histogramCounts()));
    if (a.histogramCounts()) {
        QCOMPARE(*a.histogramCounts(), *b.histogramCounts());
        QCOMPARE(*a.histogramBins(), *b.histogramBins());
    }
    QCOMPARE(a.hasAlarmLog(), b.hasAlarmLog());
    if (a.alarmLog())
        QCOMPARE(*a.alarmLog(), *b.alarmLog());
    QCOMPARE(a.hasComment(), b.hasComment());
    QCOMPARE(a.comment(), b.comment());
}

using ChipMaker = std::function<sim::SimDevice*()>;

} // namespace

Q_DECLARE_METATYPE(ChipMaker)

class TestLxlRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLoggerType_data();
    void everyLoggerType();

private:
    QTemporaryDir home;
    QTemporaryDir dir;
};

void TestLxlRoundTrip::initTestCase()
{
    // The file key and the settings come from HOME: never the user's own.
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    temperatureFormat.precision = 4;
    humidityFormat.precision = 4;
}

void TestLxlRoundTrip::everyLoggerType_data()
{
    using sim::SimDS1921;
    using sim::SimDS1922;
    QTest::addColumn<ChipMaker>("make");
    auto ds1921 = [](SimDS1921::Variant v) {
        return ChipMaker([v] { return new SimDS1921(SimDS1921::makeRom(v, 0x4242)); });
    };
    auto ds1922 = [](SimDS1922::Model m) {
        return ChipMaker([m] { return new SimDS1922(sim::SimDevice::makeRom(0x41, 0x4242), m); });
    };
    QTest::newRow("DS1921G") << ds1921(SimDS1921::Variant::G);
    QTest::newRow("DS1921H") << ds1921(SimDS1921::Variant::H);
    QTest::newRow("DS1921Z") << ds1921(SimDS1921::Variant::Z);
    QTest::newRow("DS1922L") << ds1922(SimDS1922::Model::DS1922L);
    QTest::newRow("DS1922T") << ds1922(SimDS1922::Model::DS1922T);
    QTest::newRow("DS1922E") << ds1922(SimDS1922::Model::DS1922E);
    QTest::newRow("DS1922F") << ds1922(SimDS1922::Model::DS1922F);
    QTest::newRow("DS1923") << ds1922(SimDS1922::Model::DS1923);
    QTest::newRow("DS1925L") << ChipMaker(
        [] { return new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x4242)); });
}

void TestLxlRoundTrip::everyLoggerType()
{
    QFETCH(ChipMaker, make);
    Settings::instance().setPassword(nullptr);
    SimTestLine bus(true, Programmed.addSecs(-3600));
    sim::SimDevice* chip = bus.add(make());
    chip->setEnvironment(sim::SimEnvironment(temperatureAt, humidityAt));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    QVERIFY(program(logger));
    bus.advanceMs(qint64(10) * 3600 * 1000 + 30000);
    QVERIFY(readAll(logger));

    const std::unique_ptr<TabletDevice_Data> saved(TabletDevice_Data::fromDevice(logger));
    QVERIFY(saved);
    QVERIFY(saved->hasSeries());
    QVERIFY(saved->series(0)->values.size() >= 50);
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".lxl"));
    QCOMPARE(saved->saveFile(path), QString());

    const std::unique_ptr<TabletDevice_Data> loaded(TabletDevice_Data::loadFile(path));
    QVERIFY(loaded);
    compareImages(*saved, *loaded);
    const QDateTime now(QDate(2025, 6, 3), QTime(9, 0));
    QCOMPARE(CsvExport::text(*loaded, now), CsvExport::text(*saved, now));
}

QTEST_GUILESS_MAIN(TestLxlRoundTrip)
#include "test_lxl_roundtrip.moc"
