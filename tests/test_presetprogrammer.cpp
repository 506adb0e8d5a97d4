// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Programming loggers from a preset, as automatic processing and zelkor-cli do.
#include "loggers/presetprogrammer.h"
#include "loggers/tabletdevice.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/simtestline.h"

#include <QTest>

namespace {

TabletProgSettings preset()
{
    TabletProgSettings p;
    p.progMode = 1;
    p.tLow = 2;
    p.tHigh = 8;
    p.mInterval = 600;
    p.mPcTz = QDateTime::currentDateTime().offsetFromUtc() / 3600;
    return p;
}

int pcOffset()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

}  // namespace

class TestPresetProgrammer : public QObject
{
    Q_OBJECT

private slots:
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
        SimTestLine bus;
        auto* g = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 11)));
        auto* t = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 12), sim::SimDS1922::Model::DS1923));
        auto* l = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 13)));
        TabletProgSettings p = preset();
        p.mStartDtDisable = false;
        p.mStartDt = bus.clock().now().addSecs(3600);
        p.mStartDt.setTime(QTime(p.mStartDt.time().hour(), 0));
        p.mInterval = 300;  // every family takes it (a DS1925L samples every 3 min at most)
        const PresetProgrammer programmer(p, pcOffset());

        QList<TabletDevice*> loggers;
        for (sim::SimDevice* chip : {static_cast<sim::SimDevice*>(g), static_cast<sim::SimDevice*>(t),
                                     static_cast<sim::SimDevice*>(l)}) {
            TabletDevice* logger = bus.logger(chip);
            QVERIFY(logger);
            QVERIFY(SimTestLine::readAll(logger));
            const PresetProgrammer::Result result =
                programmer.startNewMission(*logger, QString(), PresetProgrammer::blockingWaiter());
            QVERIFY2(result.good, qPrintable(logger->modelName() + QStringLiteral(": ") + result.status));
            loggers.append(logger);
            bus.advanceMs(3 * 60 * 1000 + 17 * 1000);  // the next one a few minutes later
        }
        bus.advanceMs(2 * 3600 * 1000);
        QDateTime first;
        for (TabletDevice* logger : loggers) {
            QVERIFY(SimTestLine::readAll(logger));
            QVERIFY(logger->isMissionRunning());
            QVERIFY2(logger->missionSampleCount() > 0, qPrintable(logger->modelName()));
            // A DS1922/DS1923/DS1925 counts its delay in minutes from the start
            // command, so its seconds are those of the moment it was started.
            QDateTime sample = logger->firstSampleTime();
            sample.setTime(QTime(sample.time().hour(), sample.time().minute()));
            if (!first.isValid())
                first = sample;
            QCOMPARE(sample, first);
        }
        QVERIFY(qAbs(first.secsTo(p.mStartDt)) <= 60);
    }

    // A setting the logger would change is no mission: nothing is started.
    void settingsTheLoggerCannotTakeStartNothing_data()
    {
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
        if (family == 0x21)
            chip = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 21)));
        else if (family == 0x41)
            chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 22), sim::SimDS1922::Model::DS1923));
        else
            chip = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 23)));
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(logger);
        QVERIFY(SimTestLine::readAll(logger));
        QVERIFY(!logger->isMissionRunning());

        TabletProgSettings p = preset();
        p.tLow = low;
        p.tHigh = high;
        p.mInterval = interval;
        p.mRollover = rollover;
        if (startInSeconds != 0) {
            p.mStartDtDisable = false;
            p.mStartDt = bus.clock().now().addSecs(startInSeconds);
        }
        const PresetProgrammer::Result result = PresetProgrammer(p, pcOffset())
                                                    .startNewMission(*logger, QString(),
                                                                     PresetProgrammer::blockingWaiter());
        QVERIFY(!result.good);
        QVERIFY(!result.status.isEmpty());
        QVERIFY(SimTestLine::readAll(logger));
        QVERIFY2(!logger->isMissionRunning(), qPrintable(result.status));
    }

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
