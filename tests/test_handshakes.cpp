// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Every driver against every behaviour its chip may show where the data
// sheets and the public 1-Wire stacks leave a handshake open: copy answers in
// either bit phase and after a busy byte, refused starts and copies, a clock
// write that restarts the start's second, partial copies refused, a start
// that leaves the oscillator alone, other configuration bytes. Each logger is
// programmed, commented, stopped, its clock stopped and started, and read in
// full; an operation either succeeds and leaves the logger as asked, or fails
// with its message and reports failure.
#include "core/settings.h"
#include "loggers/tabletdevice.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/ds1922wire.h"
#include "tests/support/simtestline.h"

#include <QtTest>

using sim::AnswerPattern;

namespace {

// 10:00:30 local time, half a minute into the minute. The DS1921 row expects its first sample at
// the next whole minute, 10:01.
const QDateTime kClock(QDate(2025, 3, 1), QTime(10, 0, 30), Qt::LocalTime);
const QString kCommentA = QStringLiteral("Склад 1");
const QString kCommentB = QStringLiteral("Склад 2");
// Two password byte strings, used below as the read password and the full access password.
const QByteArray kReadPassword = TabletDevice::passwordBytes(QStringLiteral("чтение"));
const QByteArray kFullPassword = TabletDevice::passwordBytes(QStringLiteral("запись"));
// The error text that setComment is expected to return when the chip refuses copies made with only
// the read password.
const QString kProtected = QStringLiteral("Ошибка: Возможно, защищено паролем");

void setAccessPassword(const QByteArray& bytes)
{
    // The password is handed over as a raw byte pointer. cleanup passes nullptr so no password
    // carries into the next test.
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(bytes.constData()));
}

/// Control byte 0xAA with a read and a full access password, and the page tail.
QByteArray passwordTail()
{
    return QByteArray(1, char(0xAA)) + kReadPassword + kFullPassword + QByteArray(8, '\0');
}

}  // namespace

class TestHandshakes : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, so a password set by a "copies refused" row does not reach the rows
    // after it.
    void cleanup() { Settings::instance().setPassword(nullptr); }
    void ds1921_data();
    void ds1921();
    void ds1922_data();
    void ds1922();
    void ds1925_data();
    void ds1925();
};

// Only the "threshold copy lost" row expects startMission to report failure.
void TestHandshakes::ds1921_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("clockWriteRestarts");
    QTest::addColumn<bool>("losesThresholds");
    QTest::addColumn<bool>("programs");
    QTest::newRow("busy, AA loop") << int(AnswerPattern::BusyAA) << false << false << true;
    QTest::newRow("AA loop at once") << int(AnswerPattern::AA) << false << false << true;
    QTest::newRow("55 loop") << int(AnswerPattern::P55) << false << false << true;
    QTest::newRow("busy, 55 loop") << int(AnswerPattern::Busy55) << false << false << true;
    QTest::newRow("clock write restarts the second") << int(AnswerPattern::BusyAA) << true << false << true;
    QTest::newRow("threshold copy lost") << int(AnswerPattern::BusyAA) << false << true << false;
}

void TestHandshakes::ds1921()
{
    QFETCH(int, answer);
    QFETCH(bool, clockWriteRestarts);
    QFETCH(bool, losesThresholds);
    QFETCH(bool, programs);
    SimTestLine bus;
    auto* chip = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x21)));
    // The column stores the pattern as an int; it is cast back to AnswerPattern::Kind here.
    chip->setCopyAnswer(AnswerPattern::Kind(answer));
    chip->setClockWriteRestartsSecond(clockWriteRestarts);
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    // Read in full before programming, so the logger works from the chip's current state.
    QVERIFY(SimTestLine::readAll(logger));

    // Copies to 0x020B are dropped in this row, and the later peek shows that 60 never arrived
    // there.
    if (losesThresholds)
        chip->loseCopiesTo(0x020B);
    logger->setNewSampleInterval(60);
    logger->setNewStartDelay(0);
    logger->setNewTemperatureThresholds({60, 140});
    logger->setClockToSet(kClock);
    QCOMPARE(logger->startMission(), programs);
    // loseCopiesTo(-1) is called right after the start, so the comment, stop and clock writes in
    // this row expect to succeed.
    chip->loseCopiesTo(-1);
    // The mission is expected to run in every row. In the lost-threshold row startMission still
    // returns false, because the threshold byte is not the 60 that was asked for.
    QVERIFY(chip->isMissionRunning());
    QCOMPARE(chip->peek(0x020B) == 60, !losesThresholds);
    QCOMPARE(chip->peek(0x0205) & 0x80, 0x80);  // the century bit of a 20xx date
    QCOMPARE(logger->loggerClock().date(), kClock.date());

    QCOMPARE(logger->setComment(kCommentA), QString());
    // Five minutes of simulated time after the start.
    bus.advanceMs(5 * 60 * 1000);
    QVERIFY(logger->stopMission());
    QVERIFY(!chip->isMissionRunning());
    QVERIFY(logger->setClockStopped(true));
    QVERIFY(!chip->isOscillatorRunning());
    QVERIFY(logger->setClockStopped(false));
    QVERIFY(chip->isOscillatorRunning());

    QVERIFY(SimTestLine::readAll(logger));
    QCOMPARE(logger->comment(), kCommentA);
    QCOMPARE(logger->missionSampleCount(), 5);  // 10:01 to 10:05
    // The series begins at 10:01, the first whole minute after the 10:00:30 clock.
    QCOMPARE(logger->seriesStartTime(), QDateTime(kClock.date(), QTime(10, 1), Qt::LocalTime));
    QCOMPARE(logger->series(0)->values.size(), 5);
}

// The "copies refused" row expects both the comment write and the clock stop to fail.
void TestHandshakes::ds1922_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("refusesStart");
    QTest::addColumn<bool>("wrongWritePassword");
    QTest::addColumn<bool>("programs");
    QTest::addColumn<QString>("commentError");
    QTest::addColumn<bool>("clockWrites");
    QTest::newRow("AA loop") << int(AnswerPattern::AA) << false << false << true << QString() << true;
    QTest::newRow("55 loop") << int(AnswerPattern::P55) << false << false << true << QString() << true;
    QTest::newRow("busy, AA loop") << int(AnswerPattern::BusyAA) << false << false << true << QString() << true;
    QTest::newRow("busy, 55 loop") << int(AnswerPattern::Busy55) << false << false << true << QString() << true;
    QTest::newRow("start refused") << int(AnswerPattern::AA) << true << false << false << QString() << true;
    QTest::newRow("copies refused") << int(AnswerPattern::AA) << false << true << false << kProtected << false;
}

void TestHandshakes::ds1922()
{
    QFETCH(int, answer);
    QFETCH(bool, refusesStart);
    QFETCH(bool, wrongWritePassword);
    QFETCH(bool, programs);
    QFETCH(QString, commentError);
    QFETCH(bool, clockWrites);
    SimTestLine bus(true, kClock);
    auto* chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x1922), sim::SimDS1922::Model::DS1923));
    if (wrongWritePassword) {
        // Reading with the read password works; copies need the full access one.
        QVERIFY(ds1922test::Wire(*chip).writeMemory(0x0227, passwordTail()));
        setAccessPassword(kReadPassword);
    }
    chip->setCopyAnswer(AnswerPattern::Kind(answer));
    chip->setStartRefused(refusesStart);
    // Reads byte 0x0215 afresh on each call. The test expects its bit 0x02 to follow whether a
    // mission is running.
    auto status = [&] { return quint8(chip->memory().at(0x0215)); };
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    // The order identify, readState and then prepareWriteAccess is what this test uses before any
    // setter or startMission.
    QVERIFY(logger->identify());
    QVERIFY(logger->readState());

    QVERIFY(logger->prepareWriteAccess());
    logger->setNewLoggingMode(0);
    logger->setNewSecondsSampling(true);
    // With seconds sampling, an interval of 1 means one sample per second.
    logger->setNewSampleInterval(1);
    logger->setNewStartDelay(0);  // one minute
    logger->setClockToSet(kClock);
    QCOMPARE(logger->startMission(), programs);
    QCOMPARE(bool(status() & 0x02), programs);
    QCOMPARE(logger->isMissionRunning(), programs);

    QCOMPARE(logger->setComment(kCommentA), commentError);
    // 69.5 s covers the samples at 60, 61, ... 69 s, which makes 10 of them.
    bus.advanceMs(69500);  // samples at 60 s to 69 s
    QVERIFY(logger->stopMission());
    QVERIFY(!(status() & 0x02));
    // Stopping the clock fails when copies are refused, and bit 0 of 0x0212 then stays 1.
    QCOMPARE(logger->setClockStopped(true), clockWrites);
    QCOMPARE(quint8(chip->memory().at(0x0212)) & 0x01, clockWrites ? 0 : 1);
    QVERIFY(logger->setClockStopped(false));
    QCOMPARE(quint8(chip->memory().at(0x0212)) & 0x01, 1);

    QVERIFY(SimTestLine::readAll(logger));
    // A refused comment leaves the logger's comment empty after the full read.
    QCOMPARE(logger->comment(), commentError.isEmpty() ? kCommentA : QString());
    QCOMPARE(logger->missionSampleCount(), programs ? 10 : 0);
    QCOMPARE(logger->series(0)->values.size(), programs ? 10 : 0);
    // First sample at kClock plus 60 s, the one-minute delay.
    if (programs)
        QCOMPARE(logger->seriesStartTime(), kClock.addSecs(60));
}

void TestHandshakes::ds1925_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("strictCopies");
    QTest::addColumn<bool>("startRunsOscillator");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<bool>("userClearInMission");
    QTest::addColumn<bool>("lowPageAddressing");
    QTest::addColumn<bool>("wrongWritePassword");
    QTest::addColumn<int>("minimumInterval");
    QTest::addColumn<QString>("modelName");
    // Rows with configuration byte 0xA0 expect this model name; rows with 00h or 5Ah expect "LX-5L
    // (DS1925)".
    const QString l = QStringLiteral("LX-5L (DS1925L-F5)");
    QTest::newRow("AA") << int(AnswerPattern::AA) << false << true << 0xA0 << false << true << false << 0 << l;
    QTest::newRow("55") << int(AnswerPattern::P55) << false << true << 0xA0 << false << true << false << 0 << l;
    QTest::newRow("busy, AA") << int(AnswerPattern::BusyAA) << false << true << 0xA0 << false << true << false << 0 << l;
    QTest::newRow("busy, 55") << int(AnswerPattern::Busy55) << false << true << 0xA0 << false << true << false << 0 << l;
    QTest::newRow("whole-page copies only") << int(AnswerPattern::AA) << true << true << 0xA0 << false << true << false << 0 << l;
    QTest::newRow("start leaves the oscillator") << int(AnswerPattern::AA) << false << false << 0xA0 << false << true << false << 0 << l;
    const QString other = QStringLiteral("LX-5L (DS1925)");
    QTest::newRow("configuration 00h") << int(AnswerPattern::AA) << false << true << 0x00 << false << true << false << 0 << other;
    QTest::newRow("configuration 5Ah") << int(AnswerPattern::AA) << false << true << 0x5A << false << true << false << 0 << other;
    QTest::newRow("user memory cleared in a mission") << int(AnswerPattern::AA) << false << true << 0xA0 << true << true << false << 0 << l;
    QTest::newRow("no page addressing below 0240h") << int(AnswerPattern::AA) << false << true << 0xA0 << false << false << false << 0 << l;
    // Combines the busy 55 answer, whole-page-only copies, an untouched oscillator, configuration
    // 00h and no low page addressing. Programming is still expected to succeed.
    QTest::newRow("all of them") << int(AnswerPattern::Busy55) << true << false << 0x00 << false << false << false << 0 << other;
    QTest::newRow("intervals from 5 minutes") << int(AnswerPattern::AA) << false << true << 0xA0 << false << true << false << 300 << l;
    QTest::newRow("copies refused") << int(AnswerPattern::AA) << false << true << 0xA0 << false << true << true << 0 << l;
}

void TestHandshakes::ds1925()
{
    QFETCH(int, answer);
    QFETCH(bool, strictCopies);
    QFETCH(bool, startRunsOscillator);
    QFETCH(int, configuration);
    QFETCH(bool, userClearInMission);
    QFETCH(bool, lowPageAddressing);
    QFETCH(bool, wrongWritePassword);
    QFETCH(int, minimumInterval);
    QFETCH(QString, modelName);
    SimTestLine bus;
    auto* chip = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x1925)));
    chip->setSuccessAnswer(AnswerPattern::Kind(answer));
    chip->setPartialCopiesRefused(strictCopies);
    chip->setStartRunsOscillator(startRunsOscillator);
    chip->setUserClearDuringMission(userClearInMission);
    chip->setLowPageAddressing(lowPageAddressing);
    chip->setMinimumInterval(minimumInterval);
    // The configuration byte is poked at 0x0226 before identify, which derives the model name from
    // it.
    chip->poke(0x0226, QByteArray(1, char(configuration)));
    if (wrongWritePassword) {
        chip->poke(0x0227, QByteArray(1, char(0xAA)) + kReadPassword + kFullPassword);
        // In the refused row the oscillator runs and bit 0 of 0x0212 is set beforehand. The
        // clock-runs check below holds even though the logger cannot write.
        chip->setOscillator(true);
        chip->poke(0x0212, QByteArray(1, char(0x01)));
        setAccessPassword(kReadPassword);
    }
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    QVERIFY(logger->identify());
    QCOMPARE(logger->modelName(), modelName);
    QVERIFY(logger->readState());

    // The mission asks for 180 s, so a chip minimum of 300 s refuses it just as a missing full
    // password does.
    const bool programs = !wrongWritePassword && minimumInterval <= 180;
    QVERIFY(logger->prepareWriteAccess());
    logger->setNewSampleInterval(180);
    logger->setNewStartDelay(0);
    logger->setClockToSet(kClock);
    QCOMPARE(logger->startMission(), programs);
    QCOMPARE(bool(chip->peek(0x0215) & 0x02), programs);
    QCOMPARE(logger->isMissionRunning(), programs);
    QVERIFY(chip->peek(0x0212) & 0x01);  // the clock runs

    // Expected comment result while the mission runs. A wrong password gives the protection error.
    // A chip that clears user memory in a mission, or a mission that never started, gives success.
    // Otherwise the logger answers that the comment can change only with the mission stopped.
    const QString inMission = wrongWritePassword ? kProtected
        : userClearInMission || !programs       ? QString()
                                                : QStringLiteral("Комментарий этого регистратора можно изменить "
                                                                 "только при остановленной миссии");
    QCOMPARE(logger->setComment(kCommentA), inMission);
    bus.advanceMs(600 * 1000);  // samples at 0, 3, 6 and 9 minutes
    QVERIFY(logger->stopMission());
    QVERIFY(!(chip->peek(0x0215) & 0x02));
    // Once the mission is stopped, the second comment succeeds unless the password is wrong.
    QCOMPARE(logger->setComment(kCommentB), wrongWritePassword ? kProtected : QString());
    QCOMPARE(logger->setClockStopped(true), !wrongWritePassword);
    // Bit 0 of 0x0212 stays set only when the stop was refused.
    QCOMPARE(bool(chip->peek(0x0212) & 0x01), wrongWritePassword);
    QVERIFY(logger->setClockStopped(false));
    QVERIFY(chip->peek(0x0212) & 0x01);

    QVERIFY(SimTestLine::readAll(logger));
    // The final comment is B even in rows where A was refused during the mission.
    QCOMPARE(logger->comment(), wrongWritePassword ? QString() : kCommentB);
    // 600 s at a 180 s interval gives samples at 0, 180, 360 and 540 s, which is 4.
    QCOMPARE(logger->missionSampleCount(), programs ? 4 : 0);
    QCOMPARE(logger->series(0)->values.size(), programs ? 4 : 0);
    if (programs)  // the clock ran from its write: the first sample came seconds after it
        QVERIFY(qAbs(kClock.secsTo(logger->firstSampleTime())) <= 5);
}

QTEST_GUILESS_MAIN(TestHandshakes)
#include "test_handshakes.moc"
