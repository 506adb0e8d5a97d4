// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Missions run on a simulated family-0x41 chip programmed byte by byte, then
// its memory decoded by the driver as from a stored image: log regions,
// counts, times, calibration and humidity compensation.
#include "loggers/ds1922decoder.h"
#include "loggers/tabletdevice_ds1922.h"
#include "onewire/tabletdevicefactory.h"
#include "sim/simds1922.h"
#include "tests/support/ds1922wire.h"

#include <QtTest>

#include <cmath>
#include <memory>

using sim::SimDS1922;
using namespace ds1922test;

Q_DECLARE_METATYPE(SimDS1922::Model)

namespace {

// Fixed start time for every test's ClockGuard, and the zero phase that wave measures from, so
// expected values can be recomputed for any sample time.
const QDateTime origin(QDate(2026, 3, 1), QTime(10, 0, 0));

// Mission control bits as the data sheets name them.
constexpr quint8 ETL = 0x01, EHL = 0x02, TLFS = 0x04, HLFS = 0x08, RO = 0x10, SUTA = 0x20;

// Sine around mean with amplitude swing and a 700-second period, counted from origin; for example
// wave at origin plus 175 s with mean 20 and swing 8 gives 20 + 8 × sin(π/2) = 28.
double wave(const QDateTime& t, double mean, double swing)
{
    return mean + swing * std::sin(double(origin.secsTo(t)) * 2 * M_PI / 700.0);
}

sim::SimEnvironment changingEnvironment()
{
    // Temperature swings between 12 and 28 °C and humidity between 30 and 80 %RH, so neighbouring
    // entries differ and a shifted or swapped region would not match the expected curve.
    return sim::SimEnvironment([](const QDateTime& t) { return wave(t, 20, 8); },
                               [](const QDateTime& t) { return wave(t, 55, 25); });
}

/// At 25 °C the humidity sensor needs no temperature compensation: the
/// environment for humidity-only missions, which cannot be compensated.
sim::SimEnvironment changingHumidityAt25()
{
    return sim::SimEnvironment([](const QDateTime&) { return 25.0; },
                               [](const QDateTime& t) { return wave(t, 55, 25); });
}

// Owns the simulated chip and the driver built from its memory; the chip is kept so tests can read
// its ROM and memory again after decoding, and driver stays null when the mission does not start.
struct Run
{
    std::unique_ptr<SimDS1922> chip;
    std::unique_ptr<TabletDevice_DS1922> driver;
};

/// Runs a mission of `samples` one-second samples, then decodes the chip's memory.
Run runMission(SimDS1922::Model model, quint8 control, int samples, const sim::SimEnvironment& env)
{
    Run run;
    // Family code 0x41 is what the factory uses to pick the DS1922 driver; the model decides which
    // variant the simulator behaves as.
    run.chip = std::make_unique<SimDS1922>(sim::SimDevice::makeRom(0x41, 0x1234), model);
    run.chip->setEnvironment(env);
    Wire wire(*run.chip);
    // Returning here leaves driver null, which every caller checks with QVERIFY before using it.
    if (!wire.startMission(control, 1, true))
        return run;
    // Waits half a second short of samples whole seconds, so the clock stops between one-second
    // sample times; the tests expect exactly samples entries from this, e.g. 299.5 s for 300.
    Clock::delayMs(samples * 1000 - 500);
    // Decodes from the ROM bytes and a memory snapshot, the same inputs a stored image supplies,
    // not through the wire.
    run.driver = std::make_unique<TabletDevice_DS1922>(Rom::fromBytes(run.chip->rom()),
                                                       run.chip->memory());
    return run;
}

}  // namespace

class TestDS1922Decode : public QObject
{
    Q_OBJECT

private slots:
    void identifiesModelFromConfiguration_data();
    void identifiesModelFromConfiguration();
    void missionRegions_data();
    void missionRegions();
    void fullLogWithoutRolloverStopsAtCapacity();
    void counterBeyondCapacityWithoutRollover();
    void startUponAlarm_data();
    void startUponAlarm();
    void calibration_data();
    void calibration();
    void compensationAtFifteenDegreesUsesColdCoefficient();
};

void TestDS1922Decode::identifiesModelFromConfiguration_data()
{
    // Each row gives the names, lower temperature limit and humidity support expected for one
    // simulated model; the four DS1922 variants share one family name and differ in model name and
    // range.
    QTest::addColumn<SimDS1922::Model>("model");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<QString>("familyName");
    QTest::addColumn<double>("minTemperature");
    QTest::addColumn<bool>("humidity");
    QTest::newRow("L") << SimDS1922::Model::DS1922L << "ZI-2L (DS1922L-F5)" << "ZI-2 (DS1922)" << -40.0 << false;
    QTest::newRow("T") << SimDS1922::Model::DS1922T << "ZI-2T (DS1922T-F5)" << "ZI-2 (DS1922)" << 0.0 << false;
    QTest::newRow("E") << SimDS1922::Model::DS1922E << "ZI-2E (DS1922E-F5)" << "ZI-2 (DS1922)" << 15.0 << false;
    QTest::newRow("F") << SimDS1922::Model::DS1922F << "ZI-2F (DS1922F-F5)" << "ZI-2 (DS1922)" << 15.0 << false;
    QTest::newRow("1923") << SimDS1922::Model::DS1923 << "ZI-2V (DS1923-F5)" << "ZI-2 (DS1923)" << -20.0 << true;
}

void TestDS1922Decode::identifiesModelFromConfiguration()
{
    QFETCH(SimDS1922::Model, model);
    QFETCH(QString, modelName);
    QFETCH(QString, familyName);
    QFETCH(double, minTemperature);
    QFETCH(bool, humidity);
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 7), model);
    // As a stored file is opened: the factory picks the driver by family code.
    std::unique_ptr<TabletDevice> built(
        TabletDeviceFactory::instance().create(Rom::fromBytes(chip.rom()), chip.memory()));
    // Fails unless the factory chose the DS1922 driver for family 0x41, whatever the model row.
    QVERIFY(dynamic_cast<TabletDevice_DS1922*>(built.get()));
    const TabletDevice& driver = *built;
    QCOMPARE(driver.modelName(), modelName);
    QCOMPARE(driver.familyName(), familyName);
    QCOMPARE(driver.temperatureRange().minValue, minTemperature);
    // Only the humidity model offers logging modes, three of them; the others return an empty
    // list.
    QCOMPARE(driver.loggingModeNames().size(), humidity ? 3 : 0);
    QCOMPARE(driver.humidityPrecisionNames().isEmpty(), !humidity);
    // Thresholds start at the Range's raw limits.
    QCOMPARE(driver.newTemperatureThresholds(),
             TabletDevice::Thresholds(driver.newTemperatureRange().minRaw,
                                      driver.newTemperatureRange().maxRaw));
}

void TestDS1922Decode::missionRegions_data()
{
    // Rows pair a control byte with the capacity per quantity and the humidity region start; logs
    // begin at 0x1000, so with 8-bit temperature and 16-bit humidity 2560 one-byte entries end at
    // 0x1000 + 0xA00 = 0x1A00, and with 16/8 humidity starts at 0x1000 + 2560 × 2 = 0x2400.
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("values");       // per logged quantity
    QTest::addColumn<int>("humidityStart");  // 0: no humidity log
    QTest::addColumn<bool>("overflow");
    QTest::newRow("both 8/8") << int(ETL | EHL) << 300 << 4096 << 300 << 0x2000 << false;
    QTest::newRow("both 16/16") << int(ETL | EHL | TLFS | HLFS) << 300 << 2048 << 300 << 0x2000 << false;
    QTest::newRow("both 8/16") << int(ETL | EHL | HLFS) << 300 << 2560 << 300 << 0x1A00 << false;
    QTest::newRow("both 16/8") << int(ETL | EHL | TLFS) << 300 << 2560 << 300 << 0x2400 << false;
    // With rollover a 3000-sample mission keeps only the last 2560 entries per quantity and
    // reports overflow; the 16-bit temperature-only rollover row works the same way, 4200 samples
    // into 4096 entries.
    QTest::newRow("both 16/8 3000 rollover") << int(ETL | EHL | TLFS | RO) << 3000 << 2560 << 2560 << 0x2400 << true;
    QTest::newRow("temperature 8") << int(ETL) << 300 << 8192 << 300 << 0 << false;
    QTest::newRow("temperature 16 rollover") << int(ETL | TLFS | RO) << 4200 << 4096 << 4096 << 0 << true;
    QTest::newRow("humidity 8") << int(EHL) << 300 << 8192 << 300 << 0 << false;
    QTest::newRow("humidity 16") << int(EHL | HLFS) << 300 << 4096 << 300 << 0 << false;
}

void TestDS1922Decode::missionRegions()
{
    QFETCH(int, control);
    QFETCH(int, samples);
    QFETCH(int, capacity);
    QFETCH(int, values);
    QFETCH(int, humidityStart);
    QFETCH(bool, overflow);
    ClockGuard guard(origin);
    // The enabled logs pick the environment: a humidity-only mission gets the one held at 25 °C.
    const bool t = control & ETL, h = control & EHL;
    Run run = runMission(SimDS1922::Model::DS1923, quint8(control), samples,
                         t ? changingEnvironment() : changingHumidityAt25());
    QVERIFY(run.driver);
    TabletDevice_DS1922& d = *run.driver;

    // The counter holds every sample taken even when rollover keeps fewer, which is why values,
    // not samples, bounds the series checks below.
    QCOMPARE(d.missionSampleCount(), samples);
    QCOMPARE(d.logCapacity(), capacity);
    QCOMPARE(d.isLogOverflowed(), overflow);
    QCOMPARE(d.isTemperatureLogged(), t);
    QCOMPARE(d.isHumidityLogged(), h);
    QCOMPARE(d.seriesCount(), t && h ? 2 : 1);
    // An index equal to seriesCount, or a negative one, yields a null series.
    QVERIFY(!d.series(d.seriesCount()));
    QVERIFY(!d.series(-1));
    QCOMPARE(d.sampleInterval(), 1);
    // At a one-second interval the kept entries span values − 1 seconds, e.g. 2560 entries after
    // rollover end 2559 s after the first kept one.
    QCOMPARE(d.lastSampleTime(), d.firstSampleTime().addSecs(values - 1));

    // Rebuilds the region layout straight from registers decoded out of the driver's memory image,
    // so addresses are checked apart from the driver's own series.
    const DS1922Decoder::Layout layout = DS1922Decoder::layout([&] {
        DS1922Decoder::Registers r;
        DS1922Decoder::decodeRegisters(d.memoryImage(), true, &r);
        return r;
    }());
    if (t && h)
        QCOMPARE(layout.humidityStart, humidityStart);
    else
        QCOMPARE(layout.temperatureEnd, 0x1000 + values * ((control & (TLFS | HLFS)) ? 2 : 1));

    // Every value is the environment at its sample time, within the resolution.
    for (int i = 0; i < d.seriesCount(); ++i) {
        const TabletDevice::Series* s = d.series(i);
        QCOMPARE(s->values.size(), values);
        // Quantity 2 marks the humidity series here; any other is compared against the temperature
        // wave.
        const bool humidity = s->quantity == 2;
        const TabletDevice::Range& range = humidity ? d.humidityRange() : d.temperatureRange();
        // 8-bit entries are the high byte of the conversion: truncated.
        const double tolerance = range.resolution + 0.05;
        // Checks every 37th entry, e.g. 0, 37, …, 296 for 300 values, spreading checks over the
        // whole region.
        for (int k = 0; k < values; k += 37) {
            const QDateTime at = d.firstSampleTime().addSecs(k);
            const double expected = humidity ? wave(at, 55, 25) : wave(at, 20, 8);
            if (std::fabs(s->values[k] - expected) > tolerance)
                QFAIL(qPrintable(QStringLiteral("%1 sample %2: %3, expected %4")
                                     .arg(s->name).arg(k).arg(s->values[k]).arg(expected)));
        }
    }
}

void TestDS1922Decode::fullLogWithoutRolloverStopsAtCapacity()
{
    ClockGuard guard(origin);
    // Without rollover a 3000-second mission on a 2560-entry log stops counting at capacity: the
    // counter reads 2560, no overflow is flagged, and the mission still reports running.
    Run run = runMission(SimDS1922::Model::DS1923, ETL | EHL | TLFS, 3000, changingEnvironment());
    QVERIFY(run.driver);
    QCOMPARE(run.driver->missionSampleCount(), 2560);
    QVERIFY(!run.driver->isLogOverflowed());
    QCOMPARE(run.driver->series(1)->values.size(), 2560);
    QVERIFY(run.driver->isMissionRunning());
}

void TestDS1922Decode::counterBeyondCapacityWithoutRollover()
{
    // A counter past the capacity without rollover (as a stored image may
    // hold): the first `capacity` samples of each region, flagged as overflow.
    ClockGuard guard(origin);
    // Runs past the 2560-entry capacity so both regions are full before the counter is rewritten.
    Run run = runMission(SimDS1922::Model::DS1923, ETL | EHL | TLFS, 2600, changingEnvironment());
    QVERIFY(run.driver);
    QByteArray image = run.chip->memory();
    // Writes 3000 over the two counter bytes, low byte first, in a copy of the image; the chip
    // itself keeps its own count.
    image[0x0220] = char(3000 & 0xFF);
    image[0x0221] = char(3000 >> 8);
    TabletDevice_DS1922 d(Rom::fromBytes(run.chip->rom()), image);
    QVERIFY(d.isLogOverflowed());
    QCOMPARE(d.logCapacity(), 2560);
    QCOMPARE(d.series(0)->values.size(), 2560);
    QCOMPARE(d.series(1)->values.size(), 2560);
    // The altered image yields the same humidity entries as the original, so the decoder reads
    // each region from its start rather than shifting by the counter.
    QCOMPARE(d.series(1)->values, run.driver->series(1)->values);
    QCOMPARE(d.lastSampleTime(), d.firstSampleTime().addSecs(2559));
}

void TestDS1922Decode::startUponAlarm_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("seconds");  // the mission runs this long; the alarm comes at 100 s
    QTest::addColumn<int>("capacity");
    // With the alarm at 100 s the log holds seconds − 99 entries, e.g. 400 s gives 301 entries and
    // a counter of 300.
    QTest::newRow("8/8") << int(ETL | EHL | SUTA) << 400 << 4096;
    QTest::newRow("16/16") << int(ETL | EHL | TLFS | HLFS | SUTA) << 400 << 2048;
    // 4200 s gives 4101 entries on a 4096-entry log, so rollover leaves it full and flagged; the
    // 2660-second row gives 2561 entries, one over 2560.
    QTest::newRow("8/8 rollover, log full") << int(ETL | EHL | RO | SUTA) << 4200 << 4096;
    QTest::newRow("16/8 rollover, one entry over") << int(ETL | EHL | TLFS | RO | SUTA) << 2660 << 2560;
}

void TestDS1922Decode::startUponAlarm()
{
    // The chip logs the alarming sample without counting it and sets the
    // time stamp one sample period later: the log holds one entry more than
    // the counter, the first one an interval before the stamp.
    QFETCH(int, control);
    QFETCH(int, seconds);
    QFETCH(int, capacity);
    ClockGuard guard(origin);
    const QDateTime alarmAt = origin.addSecs(100);
    // 5 °C until the alarm, then a saw of 2 °C steps each sample can be told by.
    auto temperature = [alarmAt](const QDateTime& t) {
        // 5 °C stays below the 15 °C alarm; from the alarm on the value steps 20, 22, …, 78 °C and
        // repeats every 30 s, so an entry shifted by one shows as a 2 °C error.
        return t < alarmAt ? 5.0 : 20.0 + 2.0 * double(alarmAt.secsTo(t) % 30);
    };
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 0x5A7A), SimDS1922::Model::DS1923);
    chip.setEnvironment(sim::SimEnvironment(temperature, [](const QDateTime& t) { return wave(t, 55, 25); }));
    Wire wire(chip);
    // Register bytes 0x0206 to 0x021F as one block indexed from 0x0206, the whole page tail, which
    // the simulator needs before it copies a write.
    QByteArray tail(0x20 - 0x06, '\0');
    tail[0] = 1;                     // one second
    tail[0x09 - 0x06] = char(112);   // high alarm from 15 °C
    tail[0x0B - 0x06] = char(0xFF);
    tail[0x10 - 0x06] = char(0x02);  // high temperature alarm enabled
    tail[0x12 - 0x06] = char(0x03);  // oscillator, seconds
    tail[0x13 - 0x06] = char(control);
    // Clears memory before the registers are written; 0xCC afterwards starts the mission, the same
    // commands the simulator tests use.
    wire.command(0x96);
    QVERIFY(wire.writeMemory(0x0206, tail));
    wire.command(0xCC);
    // Half a second past the last whole second, so the sample at seconds has been taken.
    Clock::delayMs(qint64(seconds) * 1000 + 500);
    const TabletDevice_DS1922 d(Rom::fromBytes(chip.rom()), chip.memory());

    // One entry per second from 100 s to seconds inclusive; the counter leaves out the alarming
    // one.
    const int logged = seconds - 100 + 1;
    const int values = std::min(logged, capacity);
    QCOMPARE(d.missionSampleCount(), logged - 1);
    QCOMPARE(d.isLogOverflowed(), logged > capacity);
    QCOMPARE(d.missionStartTime(), alarmAt);
    QCOMPARE(d.lastSampleTime(), origin.addSecs(seconds));
    // Kept entries end at the last sample, so after rollover the first kept one is at seconds −
    // values + 1, e.g. 2660 − 2560 + 1 = 101 s.
    QCOMPARE(d.firstSampleTime(), origin.addSecs(seconds - values + 1));
    QCOMPARE(d.series(1)->values.size(), values);
    const TabletDevice::Series* s = d.series(0);
    QCOMPARE(s->values.size(), values);
    const double tolerance = d.temperatureRange().resolution + 0.05;
    // Every entry is checked here, not a subset, so a single displaced entry fails.
    for (int k = 0; k < values; ++k) {
        const double expected = temperature(d.seriesStartTime().addSecs(k));
        if (std::fabs(s->values[k] - expected) > tolerance)
            QFAIL(qPrintable(QStringLiteral("sample %1: %2, expected %3").arg(k).arg(s->values[k]).arg(expected)));
    }
}

void TestDS1922Decode::calibration_data()
{
    QTest::addColumn<SimDS1922::Model>("model");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("humidity");
    // Rows place each model near the edges of its range; only the DS1923 rows set humidity, which
    // switches the mission to both quantities.
    QTest::newRow("L cold") << SimDS1922::Model::DS1922L << -30.0 << 0.0;
    QTest::newRow("T hot") << SimDS1922::Model::DS1922T << 110.0 << 0.0;
    QTest::newRow("E never corrected") << SimDS1922::Model::DS1922E << 100.0 << 0.0;
    QTest::newRow("F below 130") << SimDS1922::Model::DS1922F << 120.0 << 0.0;
    QTest::newRow("F at the 130 limit") << SimDS1922::Model::DS1922F << 130.0 << 0.0;
    QTest::newRow("F above 130") << SimDS1922::Model::DS1922F << 135.0 << 0.0;
    QTest::newRow("1923 cool") << SimDS1922::Model::DS1923 << 10.0 << 35.0;
    QTest::newRow("1923 warm") << SimDS1922::Model::DS1923 << 35.0 << 80.0;
}

void TestDS1922Decode::calibration()
{
    QFETCH(SimDS1922::Model, model);
    QFETCH(double, celsius);
    QFETCH(double, humidity);
    ClockGuard guard(origin);
    // Humidity rows log both quantities at 16 bits; the others log 16-bit temperature only.
    const quint8 control = humidity > 0 ? (ETL | EHL | TLFS | HLFS) : (ETL | TLFS);
    // Constant conditions, so the series average must match the set point within 0.04 °C and 0.06
    // %RH.
    Run run = runMission(model, control, 20, sim::SimEnvironment::constant(celsius, humidity));
    QVERIFY(run.driver);
    const TabletDevice::Series* t = run.driver->series(0);
    QCOMPARE(t->values.size(), 20);
    QVERIFY2(std::fabs(t->average - celsius) < 0.04, qPrintable(QString::number(t->average)));
    if (humidity > 0) {
        const TabletDevice::Series* h = run.driver->series(1);
        QVERIFY2(std::fabs(h->average - humidity) < 0.06, qPrintable(QString::number(h->average)));
    }
}

void TestDS1922Decode::compensationAtFifteenDegreesUsesColdCoefficient()
{
    // t = -10, k = -0.00005: (1.535 - 0.035 - 0.0043) / (0.0307 + 0.0005 - 0.0002)
    QCOMPARE(DS1922Decoder::compensateHumidity(50, 15), 1.4957 / 0.031);
    // At 25 °C the reading passes through unchanged.
    QCOMPARE(DS1922Decoder::compensateHumidity(50, 25), 50.0);
}

QTEST_GUILESS_MAIN(TestDS1922Decode)
#include "test_ds1922decode.moc"
