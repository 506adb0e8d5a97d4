// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The DS1921 driver end to end on the simulated line: program a mission, let
// virtual time pass, read everything back and hold it against what the
// simulated chip logged.
#include "loggers/tabletdevice_ds1921.h"
#include "sim/simds1921.h"
#include "tests/support/simtestline.h"

#include <QTextCodec>
#include <QtTest>

using sim::SimDS1921;
using Period = TabletDevice_DS1921::Period;

namespace {

/// °C of a code as the data sheets give it, independent of the driver.
double celsius(SimDS1921::Variant v, int code)
{
    switch (v) {
    case SimDS1921::Variant::H: return code / 8.0 + 14.5;
    case SimDS1921::Variant::Z: return code / 8.0 - 5.5;
    case SimDS1921::Variant::G: break;
    }
    return code / 2.0 - 40.0;
}

/// Every excursion of the samples past a threshold as one period from its
/// first sample to one interval after its last.
QList<Period> excursions(const QVector<SimDS1921::Sample>& samples, int interval,
                         const std::function<bool(int)>& alarming)
{
    QList<Period> periods;
    bool open = false;
    for (const SimDS1921::Sample& s : samples) {
        if (alarming(s.code)) {
            if (!open)
                periods.append({s.time, s.time});
            periods.last().second = s.time.addSecs(interval);
        }
        open = alarming(s.code);
    }
    return periods;
}

/// A fresh full read as the device panel does it: clearData, identify,
/// readMemoryStep until finished, decode.
bool readAll(TabletDevice* logger, int* steps = nullptr)
{
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    int percent = 0;
    int n = 0;
    while (!finished) {
        if (!logger->readMemoryStep(&finished, &percent) || ++n > 200)
            return false;
    }
    if (steps)
        *steps = n;
    logger->decode();
    return percent == 100;
}

}  // namespace

class TestDs1921 : public QObject
{
    Q_OBJECT
private slots:
    void missionEndToEnd_data();
    void missionEndToEnd();
    void readImageMatchesChip();
    void readStepsFollowSamples_data();
    void readStepsFollowSamples();
    void stopAndClock();
    void comment();
    void corruptedPageIsRetried();
    void removedMidReadKeepsImage();
    void readStateShowsWaitingMission();
};

void TestDs1921::missionEndToEnd_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<int>("interval");  // seconds
    QTest::addColumn<int>("delay");     // seconds
    QTest::addColumn<bool>("rollover");
    QTest::addColumn<int>("minutes");   // virtual time the mission runs
    QTest::addColumn<double>("low");    // thresholds, °C
    QTest::addColumn<double>("high");
    using V = SimDS1921::Variant;
    QTest::newRow("G, 1 min, few samples") << int(V::G) << 60 << 0 << false << 100 << 4.0 << 6.0;
    QTest::newRow("H, 10 min after 5 min delay") << int(V::H) << 600 << 300 << false << 500 << 27.0 << 33.0;
    QTest::newRow("Z, rollover, 3000 samples") << int(V::Z) << 60 << 0 << true << 3000 << 3.0 << 9.0;
    QTest::newRow("G, no rollover, 3000 samples") << int(V::G) << 60 << 0 << false << 3000 << 3.0 << 9.0;
    QTest::newRow("G, rollover, exactly 2048") << int(V::G) << 60 << 0 << true << 2048 << 3.0 << 9.0;
}

void TestDs1921::missionEndToEnd()
{
    QFETCH(int, variant);
    QFETCH(int, interval);
    QFETCH(int, delay);
    QFETCH(bool, rollover);
    QFETCH(int, minutes);
    QFETCH(double, low);
    QFETCH(double, high);
    const auto v = SimDS1921::Variant(variant);
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(v, 0x5150)));
    auto* logger = dynamic_cast<TabletDevice_DS1921*>(bus.logger(chip));
    QVERIFY(logger);
    QVERIFY(readAll(logger));

    const TabletDevice::Range& r = logger->newTemperatureRange();
    const TabletDevice::Thresholds thresholds(r.convertBack(low), r.convertBack(high));
    QCOMPARE(logger->setNewTemperatureThresholds(thresholds), QString());
    QCOMPARE(logger->setNewSampleInterval(interval), QString());
    QCOMPARE(logger->setNewStartDelay(delay), QString());
    QVERIFY(logger->setNewRollover(rollover));
    const QDateTime expectedStart = logger->newMissionStartTime();
    QVERIFY(logger->startMission());
    QVERIFY(chip->isMissionRunning());
    QVERIFY(logger->isMissionRunning());
    QCOMPARE(chip->rtc().toSecsSinceEpoch(), bus.clock().now().toSecsSinceEpoch());

    // Run until `minutes` samples' worth of time has passed after the first sample.
    bus.advanceMs((qint64(delay) + 60 + qint64(minutes - 1) * interval) * 1000);
    const auto taken = chip->missionSamples();
    QVERIFY(!taken.isEmpty());
    // The first sample comes on the minute boundary after clock + delay.
    QCOMPARE(taken.first().time, QDateTime(expectedStart.date(),
                                           QTime(expectedStart.time().hour(), expectedStart.time().minute())));
    QCOMPARE(taken.size(), minutes);

    QVERIFY(readAll(logger));
    QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    QCOMPARE(logger->missionSampleCount(), taken.size());
    QCOMPARE(logger->sampleInterval(), interval);
    QCOMPARE(logger->isRollover(), rollover);
    QCOMPARE(logger->temperatureThresholds(), thresholds);
    QCOMPARE(logger->missionStartTime(), taken.first().time);

    // The log: the newest 2048 with rollover, the first 2048 without.
    const int kept = qMin(taken.size(), 2048);
    const int firstKept = rollover ? taken.size() - kept : 0;
    const TabletDevice::Series* s = logger->series(0);
    QCOMPARE(s->values.size(), kept);
    double sum = 0;
    for (int i = 0; i < kept; ++i) {
        const double expected = celsius(v, taken.at(firstKept + i).code);
        QCOMPARE(s->values.at(i), expected);
        sum += expected;
    }
    QCOMPARE(logger->firstSampleTime(), taken.at(firstKept).time);
    QCOMPARE(logger->lastSampleTime(), taken.at(firstKept + kept - 1).time);
    QCOMPARE(s->average, sum / kept);
    QCOMPARE(s->lowThreshold, celsius(v, thresholds.first));
    QCOMPARE(s->highThreshold, celsius(v, thresholds.second));

    // The histogram counts every sample, kept in the log or not.
    QVector<double> bins(64, 0.0);
    for (const auto& t : taken)
        bins[t.code >> 2] += 1;
    QCOMPARE(*logger->histogramCounts(), bins);

    const auto lows = excursions(taken, interval, [&](int c) { return c <= thresholds.first; });
    const auto highs = excursions(taken, interval, [&](int c) { return c >= thresholds.second; });
    QVERIFY2(lows.size() + highs.size() > 0, "the profile should cross a threshold");
    QVERIFY(lows.size() <= 12 && highs.size() <= 12);
    QCOMPARE(logger->lowAlarmPeriods(), lows);
    QCOMPARE(logger->highAlarmPeriods(), highs);
    QCOMPARE(logger->alarmLog()->size(), 1 + lows.size() + highs.size());
    QCOMPARE(logger->temperatureLowAlarm(), !lows.isEmpty());
    QCOMPARE(logger->temperatureHighAlarm(), !highs.isEmpty());

    // Stopped, the mission ends at its last sample.
    QVERIFY(logger->stopMission());
    QVERIFY(!chip->isMissionRunning());
    QVERIFY(readAll(logger));
    QCOMPARE(logger->missionStateText(), QStringLiteral("Миссия остановлена"));
    QCOMPARE(logger->missionEndTime(), taken.first().time.addSecs(qint64(taken.size() - 1) * interval));
}

void TestDs1921::readImageMatchesChip()
{
    SimTestLine bus;
    bus.enableWireTime();  // the chip's clock moves on while bytes cross the line
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, 77)));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(readAll(logger));
    logger->setNewSampleInterval(60);
    QVERIFY(logger->startMission());
    bus.advanceMs(70 * 60 * 1000);
    int steps = 0;
    QVERIFY(readAll(logger, &steps));
    // Three pages a step: 20 pages up to the alarm records, 4 histogram pages,
    // 3 log pages, one finishing step.
    QCOMPARE(steps, 7 + 2 + 1 + 2);
    const QByteArray& image = logger->memoryImage();
    QCOMPARE(image.size(), 8192);
    auto same = [&](int from, int to) {
        for (int a = from; a < to; ++a) {
            if (a >= 0x200 && a < 0x207)
                continue;  // the clock has moved on since
            if (quint8(image[a]) != chip->peek(a))
                return false;
        }
        return true;
    };
    QVERIFY(same(0x0000, 0x0280));
    QVERIFY(same(0x0800, 0x0880));
    QVERIFY(same(0x1000, 0x1060));
    QCOMPARE(image.mid(0x1060, 0x20), QByteArray(0x20, '\0'));  // pages past the samples stay unread
}

void TestDs1921::readStepsFollowSamples_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("logPages");
    QTest::newRow("no mission: the first log page only") << 0 << 1;
    QTest::newRow("one sample") << 1 << 1;
    QTest::newRow("one page") << 32 << 1;
    QTest::newRow("one past a page") << 33 << 2;
    QTest::newRow("full log") << 2048 << 64;
    QTest::newRow("more than the log holds") << 2100 << 64;
}

void TestDs1921::readStepsFollowSamples()
{
    QFETCH(int, samples);
    QFETCH(int, logPages);
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, 83)));
    TabletDevice* logger = bus.logger(chip);
    if (samples > 0) {
        QVERIFY(readAll(logger));
        QVERIFY(logger->startMission());
        bus.advanceMs(qint64(samples) * 60 * 1000);
        QCOMPARE(chip->missionSamples().size(), samples);
    }
    int steps = 0;
    const qint64 before = bus.line().byteCount();
    QVERIFY(readAll(logger, &steps));
    const qint64 bytes = bus.line().byteCount() - before;
    // Three pages a step: 20 pages to the end of the alarm records, 4
    // histogram pages, the log pages, a step that ends the log and one that
    // reports the end.
    QCOMPARE(steps, 7 + 2 + (logPages + 2) / 3 + 2);
    // Every page costs its 32 bytes and CRC on the line, the rest is the same
    // whatever the log holds: a fresh logger's read shows it.
    auto* fresh = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, 84)));
    TabletDevice* other = bus.logger(fresh);
    const qint64 freshBefore = bus.line().byteCount();
    QVERIFY(readAll(other));
    const qint64 oneLogPage = bus.line().byteCount() - freshBefore;
    QCOMPARE(bytes - oneLogPage, qint64(logPages - 1) * 34);
}

void TestDs1921::stopAndClock()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, 78)));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(readAll(logger));
    QVERIFY(logger->isClockStopped());  // shipped with the oscillator off

    // No mission: stopping writes nothing and succeeds.
    const qint64 before = bus.line().byteCount();
    QVERIFY(logger->stopMission());
    QVERIFY(bus.line().byteCount() - before < 40);  // the selection only
    QVERIFY(!chip->isMissionRunning());

    QVERIFY(logger->setClockStopped(false));
    QVERIFY(chip->isOscillatorRunning());
    QVERIFY(logger->startMission());
    bus.advanceMs(10 * 60 * 1000);
    QVERIFY(chip->isMissionRunning());

    // Stopping the clock ends the mission first.
    QVERIFY(logger->setClockStopped(true));
    QVERIFY(!chip->isMissionRunning());
    QVERIFY(!chip->isOscillatorRunning());
    const QDateTime frozen = chip->rtc();
    bus.advanceMs(3600 * 1000);
    QCOMPARE(chip->rtc(), frozen);
    QVERIFY(readAll(logger));
    QVERIFY(logger->isClockStopped());
    QCOMPARE(logger->missionStateText(), QStringLiteral("Миссия остановлена"));
    QCOMPARE(logger->missionSampleCount(), 10);
    QVERIFY(logger->setClockStopped(true));  // already so

    // A new mission from a stopped clock starts it again.
    QVERIFY(logger->startMission());
    QVERIFY(chip->isOscillatorRunning());
    QVERIFY(chip->isMissionRunning());
}

void TestDs1921::comment()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::Z, 79)));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(readAll(logger));
    QCOMPARE(logger->comment(), QString());

    const QString text = QStringLiteral("Камера №2, полка 4");
    QCOMPARE(logger->setComment(text), QString());
    const QByteArray expected = QTextCodec::codecForName("Windows-1251")->fromUnicode(text) + '\0';
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(int(chip->peek(0x80 + i)), int(quint8(expected[i])));
    QVERIFY(logger->readState());
    QCOMPARE(logger->comment(), text);

    // The same text again does not touch the line.
    const qint64 before = bus.line().byteCount();
    QCOMPARE(logger->setComment(text), QString());
    QCOMPARE(bus.line().byteCount(), before);

    QCOMPARE(logger->setComment(QString(32, 'x')),
             QStringLiteral("Слишком длинный комментарий. Максимальный размер 31 символов"));
    QCOMPARE(logger->setComment(QString(31, 'x')), QString());

    bus.line().detachAfterBytes(chip, 0);
    QCOMPARE(logger->setComment(QStringLiteral("gone")), QStringLiteral("Ошибка записи комментария"));
}

void TestDs1921::corruptedPageIsRetried()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::H, 80)));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger->identify());
    bool finished = false;
    QVERIFY(logger->readMemoryStep(&finished, nullptr));
    chip->corruptStreamByte(10);  // a byte of the next page goes wrong once
    const qint64 t0 = bus.clock().elapsedMs();
    QVERIFY(logger->readMemoryStep(&finished, nullptr));
    QVERIFY(bus.clock().elapsedMs() - t0 >= 100);  // one pause before the retry
    QCOMPARE(logger->memoryImage().size(), 192);  // three pages a step
    for (int a = 96; a < 192; ++a)
        QCOMPARE(int(quint8(logger->memoryImage()[a])), int(chip->peek(a)));
}

void TestDs1921::removedMidReadKeepsImage()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, 81)));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger->identify());
    bool finished = false;
    for (int i = 0; i < 7; ++i)  // up to the end of the alarm records, three pages a step
        QVERIFY(logger->readMemoryStep(&finished, nullptr));
    const QByteArray before = logger->memoryImage();
    QCOMPARE(before.size(), 0x280);
    bus.line().detachAfterBytes(chip, 12);
    QVERIFY(!logger->readMemoryStep(&finished, nullptr));  // the jump to the histogram fails
    QCOMPARE(logger->memoryImage(), before);
    QVERIFY(!logger->isMemoryRead());
}

void TestDs1921::readStateShowsWaitingMission()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1921(SimDS1921::makeRom(SimDS1921::Variant::G, 82)));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(readAll(logger));
    logger->setNewStartDelay(3600);
    const QDateTime clock(QDate(2027, 2, 1), QTime(6, 30, 45));
    QVERIFY(logger->setClockToSet(clock));
    QVERIFY(logger->startMission());
    // Read back after the start's one second has passed on the logger's clock.
    QCOMPARE(logger->loggerClock(), clock.addSecs(1));
    QCOMPARE(logger->missionStateText(), QStringLiteral("Ожидание задержки запуска"));
    bus.advanceMs(30 * 60 * 1000);
    QVERIFY(logger->readState());
    QCOMPARE(logger->startDelay(), 30 * 60);
    // The expected start stays where it was: 07:31, the minute after clock + delay.
    QCOMPARE(logger->missionStartTime(), QDateTime(QDate(2027, 2, 1), QTime(7, 31)));
    bus.advanceMs(31 * 60 * 1000);
    QVERIFY(logger->readState());
    QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    QCOMPARE(logger->missionStartTime(), QDateTime(QDate(2027, 2, 1), QTime(7, 31)));
    QCOMPARE(chip->missionSamples().size(), 1);
}

QTEST_GUILESS_MAIN(TestDs1921)
#include "test_ds1921.moc"
