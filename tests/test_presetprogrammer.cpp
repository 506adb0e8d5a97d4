// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Programming loggers from a preset, as automatic processing and zelkor-cli do.
#include "loggers/presetprogrammer.h"
#include "loggers/tabletdevice.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "sim/simdeviceregistry.h"
#include "tests/support/simtestline.h"

#include <QTest>

namespace {

// Baseline settings each test copies and then overrides: a 2…8 temperature band, a 600 s interval
// and the PC time zone in whole hours. stopAndStorage expects these values alone to start a
// mission.
TabletProgSettings preset()
{
    TabletProgSettings p;
    p.progMode = 1;
    p.tLow = 2;
    p.tHigh = 8;
    p.mInterval = 600;
    // offsetFromUtc() is in seconds, and integer division truncates toward zero, so a +5:30 zone
    // (19800 s) gives 5 and a −3:30 zone gives −3.
    p.mPcTz = QDateTime::currentDateTime().offsetFromUtc() / 3600;
    return p;
}

/// Threshold codes as the chip holds them, (low, high).
using Codes = QPair<int, int>;

// The local offset in seconds, handed to each PresetProgrammer next to the preset. It is read at
// call time, so it follows the machine's current zone.
int pcOffset()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot named X_data fills the rows that slot X then
// reads with QFETCH, once per row.
class TestPresetProgrammer : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin the wait in seconds for a given second of the minute. There is none from :02 to
    // :54 and 2 s at :00 and :01. From :55 on, the wait lands two seconds past the next minute: 55
    // + 7 = 62 and 59 + 3 = 62.
    void minuteBoundary_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("wait");
        QTest::newRow(":00") << 0 << 2;
        QTest::newRow(":01") << 1 << 2;
        QTest::newRow(":02") << 2 << 0;
        QTest::newRow(":30") << 30 << 0;
        QTest::newRow(":54") << 54 << 0;
        QTest::newRow(":55") << 55 << 7;
        QTest::newRow(":57") << 57 << 5;
        QTest::newRow(":59") << 59 << 3;
    }

    void minuteBoundary()
    {
        QFETCH(int, seconds);
        QFETCH(int, wait);
        QCOMPARE(PresetProgrammer::minuteBoundaryWait(seconds), wait);
    }

    // One preset with an absolute start: loggers of three families programmed
    // minutes apart take their first sample in the same minute.
    void synchronisedStartAcrossFamilies()
    {
        // Three simulated chips of different families share one line and are programmed from one
        // preset.
        SimTestLine bus;
        auto* g = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 11)));
        auto* t = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 12), sim::SimDS1922::Model::DS1923));
        auto* l = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 13)));
        TabletProgSettings p = preset();
        p.mStartDtDisable = false;
        // Start one hour ahead on the simulated clock, then cut to the whole hour. For example,
        // 10:23:45 becomes 11:23:45 and then 11:00:00, so the target lies on a minute boundary.
        p.mStartDt = bus.clock().now().addSecs(3600);
        p.mStartDt.setTime(QTime(p.mStartDt.time().hour(), 0));
        p.mInterval = 300;  // every family takes it (a DS1925L samples every 3 min at most)
        // One programmer, and so one absolute start, serves all three loggers.
        const PresetProgrammer programmer(p, pcOffset());

        QList<TabletDevice*> loggers;
        for (sim::SimDevice* chip : {static_cast<sim::SimDevice*>(g), static_cast<sim::SimDevice*>(t),
                                     static_cast<sim::SimDevice*>(l)}) {
            TabletDevice* logger = bus.logger(chip);
            QVERIFY(logger);
            // Each logger is read in full before it is programmed, and again after the clock
            // moves, since the checks below look at what was read.
            QVERIFY(SimTestLine::readAll(logger));
            const PresetProgrammer::Result result =
                programmer.startNewMission(*logger, QString(), PresetProgrammer::blockingWaiter());
            QVERIFY2(result.good, qPrintable(logger->modelName() + QStringLiteral(": ") + result.status));
            loggers.append(logger);
            // There are 197 s between programmings, so the three start commands fall at 0, 3:17
            // and 6:34. Each falls at a different second, which the minute-truncated comparison
            // below must absorb.
            bus.advanceMs(3 * 60 * 1000 + 17 * 1000);  // the next one a few minutes later
        }
        // The total advance is 3 × 197 + 7200 = 7791 s. That is well past a start lying at most
        // 3600 s after the first programming, so every mission has samples.
        bus.advanceMs(2 * 3600 * 1000);
        QDateTime first;
        for (TabletDevice* logger : loggers) {
            QVERIFY(SimTestLine::readAll(logger));
            QVERIFY(logger->isMissionRunning());
            QVERIFY2(logger->missionSampleCount() > 0, qPrintable(logger->modelName()));
            // A DS1922/DS1923/DS1925 counts its delay in minutes from the start
            // command, so its seconds are those of the moment it was started.
            QDateTime sample = logger->firstSampleTime();
            // Seconds and milliseconds are dropped, so 11:00:17 and 11:00:34 both compare as
            // 11:00.
            sample.setTime(QTime(sample.time().hour(), sample.time().minute()));
            if (!first.isValid())
                first = sample;
            QCOMPARE(sample, first);
        }
        // Besides agreeing with each other, the shared minute must lie within a minute of the
        // preset's start.
        QVERIFY(qAbs(first.secsTo(p.mStartDt)) <= 60);
    }

    // A setting the logger would change is no mission: nothing is started.
    void settingsTheLoggerCannotTakeStartNothing_data()
    {
        // Each row is one setting the chosen family cannot hold as given. The test only asks that
        // programming fails and leaves the chip idle.
        QTest::addColumn<int>("family");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("rollover");
        QTest::addColumn<int>("startInSeconds");  // 0: at once
        QTest::newRow("equal thresholds") << 0x21 << 5.0 << 5.0 << 600 << false << 0;
        QTest::newRow("one 0.5 °C code") << 0x21 << 8.0 << 8.2 << 600 << false << 0;
        QTest::newRow("30 s on a DS1921") << 0x21 << 2.0 << 8.0 << 30 << false << 0;
        QTest::newRow("rollover on a DS1925") << 0x53 << 2.0 << 8.0 << 600 << true << 0;
        // A negative offset puts the absolute start ten minutes in the past on the simulated
        // clock.
        QTest::newRow("start has passed") << 0x41 << 2.0 << 8.0 << 600 << false << -600;
        QTest::newRow("beyond the range") << 0x41 << -80.0 << 8.0 << 600 << false << 0;
    }

    void settingsTheLoggerCannotTakeStartNothing()
    {
        QFETCH(int, family);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, interval);
        QFETCH(bool, rollover);
        QFETCH(int, startInSeconds);
        SimTestLine bus;
        sim::SimDevice* chip = nullptr;
        // The family code picks the simulated chip; any code other than 0x21 and 0x41 builds the
        // 0x53 one.
        if (family == 0x21)
            chip = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 21)));
        else if (family == 0x41)
            chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 22), sim::SimDS1922::Model::DS1923));
        else
            chip = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 23)));
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(logger);
        QVERIFY(SimTestLine::readAll(logger));
        // The chip starts idle, so an idle chip afterwards shows that nothing was started, rather
        // than an old mission being left alone.
        QVERIFY(!logger->isMissionRunning());

        TabletProgSettings p = preset();
        p.tLow = low;
        p.tHigh = high;
        p.mInterval = interval;
        p.mRollover = rollover;
        // Zero leaves the preset's start settings untouched; otherwise an absolute start relative
        // to the simulated clock is switched on.
        if (startInSeconds != 0) {
            p.mStartDtDisable = false;
            p.mStartDt = bus.clock().now().addSecs(startInSeconds);
        }
        const PresetProgrammer::Result result = PresetProgrammer(p, pcOffset())
                                                    .startNewMission(*logger, QString(),
                                                                     PresetProgrammer::blockingWaiter());
        QVERIFY(!result.good);
        // A refusal must carry a reason in the status, and the chip, read again, must still have
        // no mission.
        QVERIFY(!result.status.isEmpty());
        QVERIFY(SimTestLine::readAll(logger));
        QVERIFY2(!logger->isMissionRunning(), qPrintable(result.status));
    }

    // Codes rarely hold a preset's value: the band the logger keeps lies inside
    // the preset's, and the status names what the logger holds.
    void thresholdsStayInsideThePresetBand_data()
    {
        // Each row gives the preset band and the raw codes expected in the chip after programming.
        // A first code of 0 marks a band that no code pair fits.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("humidity");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<Codes>("codes");  // the chip's; (0, 0): refused
        QTest::addColumn<QString>("note");            // in the status after "Миссия запущена"
        // %RH = (code × 5.02 / 256 − 0.958) / 0.0307: code 80 is 19.89 %, 81 is 20.53 %.
        QTest::newRow("DS1923 20…80 %") << "DS1923" << true << 20.0 << 80.0 << qMakePair(81, 174)
                                        << " (пороги влажности в регистраторе 20.53…79.94 %)";
        // By the same formula, code 127 is 49.92 % and code 128 is 50.56 %. No code lies in
        // 50…50.5, so the mission is refused.
        QTest::newRow("DS1923 no code inside 50…50.5 %")
            << "DS1923" << true << 50.0 << 50.5 << qMakePair(0, 0) << QString();
        // DS1921H: code / 8 + 14.5 °C; DS1921G: code / 2 − 40 °C; DS1922L: code / 2 − 41 °C.
        QTest::newRow("DS1921H 20.06…30 °C") << "DS1921H" << false << 20.06 << 30.0 << qMakePair(45, 124)
                                             << " (температурные пороги в регистраторе 20.13…30 °C)";
        // Low 2.2 needs 84.4 and rounds up to 85 (2.5 °C); high 7.8 needs 95.6 and rounds down to
        // 95 (7.5 °C). The kept band moves inward, and the status names it.
        QTest::newRow("DS1921G 2.2…7.8 °C") << "DS1921G" << false << 2.2 << 7.8 << qMakePair(85, 95)
                                            << " (температурные пороги в регистраторе 2.5…7.5 °C)";
        // Both ends are exact codes, 86/2 − 41 = 2 and 98/2 − 41 = 8, so the status carries no
        // note.
        QTest::newRow("DS1922L 2…8 °C held as given")
            << "DS1922L" << false << 2.0 << 8.0 << qMakePair(86, 98) << QString();
    }

    void thresholdsStayInsideThePresetBand()
    {
        QFETCH(QString, type);
        QFETCH(bool, humidity);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(Codes, codes);
        QFETCH(QString, note);
        SimTestLine bus;
        sim::SimDevice* chip = bus.add(sim::SimDeviceRegistry::createNew(type, 41));
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(logger);
        QVERIFY(SimTestLine::readAll(logger));
        TabletProgSettings p = preset();
        if (humidity) {
            p.hMode = 1;
            p.hLow = low;
            p.hHigh = high;
        } else {
            p.tLow = low;
            p.tHigh = high;
        }
        const PresetProgrammer::Result result =
            PresetProgrammer(p, pcOffset()).startNewMission(*logger, QString(), PresetProgrammer::blockingWaiter());
        // Rows with first code 0 expect a refusal. Every other row expects a running mission whose
        // status is exactly the start message plus the row's note.
        const bool fits = codes.first != 0;
        QVERIFY2(result.good == fits, qPrintable(result.status));
        if (fits)
            QCOMPARE(result.status, QStringLiteral("Миссия запущена") + note);
        QVERIFY(SimTestLine::readAll(logger));
        QCOMPARE(logger->isMissionRunning(), fits);
        if (!fits)
            return;
        // The codes are read straight from simulated chip memory, not from the logger's view. The
        // 0x21 chip is read through peek; the others through memory(), at the humidity or the
        // temperature pair.
        QByteArray memory;
        if (auto* ds1921 = dynamic_cast<sim::SimDS1921*>(chip)) {
            memory.append(char(ds1921->peek(0x020B))).append(char(ds1921->peek(0x020C)));
        } else {
            memory = static_cast<sim::SimDS1922*>(chip)->memory().mid(humidity ? 0x020A : 0x0208, 2);
        }
        // Bytes go through uint8_t first, since a plain char above 127 would turn negative: 174
        // would read as −82.
        QCOMPARE(qMakePair(int(uint8_t(memory.at(0))), int(uint8_t(memory.at(1)))), codes);
    }

    // Start, stop and then hibernate one logger with the same programmer. Hibernation succeeds
    // exactly when the logger reports clock control; otherwise it must say so in a fixed status.
    void stopAndStorage()
    {
        SimTestLine bus;
        auto* chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 31), sim::SimDS1922::Model::DS1922L));
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(SimTestLine::readAll(logger));
        const PresetProgrammer programmer(preset(), pcOffset());
        QVERIFY(programmer.startNewMission(*logger, QString(), PresetProgrammer::blockingWaiter()).good);
        QVERIFY(SimTestLine::readAll(logger));
        QVERIFY(logger->isMissionRunning());
        PresetProgrammer::Result result = programmer.stopMission(*logger);
        QCOMPARE(result.status, QStringLiteral("Миссия остановлена"));
        QVERIFY(SimTestLine::readAll(logger));
        QVERIFY(!logger->isMissionRunning());
        result = programmer.hibernate(*logger);
        QVERIFY(result.good == logger->supportsClockControl());
        QVERIFY(SimTestLine::readAll(logger));
        if (logger->supportsClockControl())
            QVERIFY(logger->isClockStopped());
        else
            QCOMPARE(result.status, QStringLiteral("Регистратор не поддерживает консервацию"));
    }
};

QTEST_MAIN(TestPresetProgrammer)
#include "test_presetprogrammer.moc"
