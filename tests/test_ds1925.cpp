// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// DS1925L driver end to end against the simulated chip: program, let virtual
// time pass, read back, compare with what the chip's sensor saw.
#include "core/settings.h"
#include "loggers/ds1925.h"
#include "loggers/tabletdevice_ds1925.h"
#include "onewire/tabletdevicefactory.h"
#include "sim/simds1925.h"
#include "tests/support/simtestline.h"

#include <QJsonObject>
#include <QTextCodec>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Fixed local wall-clock time that every programmed mission writes to the logger clock; `ramp`,
// the time assertions and the counter rows all count from it.
const QDateTime kProgrammed(QDate(2025, 6, 2), QTime(8, 0), Qt::LocalTime);

/// A temperature that changes with every sample and is exact in 8 and in
/// 16 bits: -10 °C plus half a degree per 3 minutes, repeating every 100 steps.
double ramp(const QDateTime& time)
{
    // Whole 3-minute steps since `kProgrammed`. An hour later gives 3600 / 180 = 20, so the value
    // is -10 + 10 = 0 °C.
    const qint64 step = kProgrammed.secsTo(time) / 180;
    // Adding 100 before the second modulo keeps times before `kProgrammed` in range: step -1 gives
    // ((-1 % 100) + 100) % 100 = 99, so -10 + 49.5 = 39.5 °C. Values therefore stay within
    // -10..39.5 in half-degree steps.
    return -10.0 + double(((step % 100) + 100) % 100) * 0.5;
}

// Test fixture with one simulated DS1925 on a simulated line, plus the driver that the line's
// factory built for it. `chip` is owned by the bus once added; `logger` is null if the built
// driver is not a `TabletDevice_DS1925`.
struct Rig
{
    SimTestLine bus;
    sim::SimDS1925* chip = nullptr;
    TabletDevice_DS1925* logger = nullptr;

    /// `prepare` sets the chip up before the driver first meets it.
    explicit Rig(const std::function<void(sim::SimDS1925*)>& prepare = {})
    {
        // The ROM built from family code 0x53 is what lets `bus.logger` pick the DS1925 driver for
        // this chip.
        chip = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x1925)));
        // The chip's sensor reads `ramp` for temperature and a constant 0 for the second quantity.
        // This lets a test recompute every logged value from its sample time alone.
        chip->setEnvironment(sim::SimEnvironment(ramp, [](const QDateTime&) { return 0.0; }));
        if (prepare)
            prepare(chip);
        // Built after `prepare`, so the driver's first contact sees the chip already preset, for
        // example already password protected.
        logger = dynamic_cast<TabletDevice_DS1925*>(bus.logger(chip));
    }

    /// Programs a mission the way the wizard does.
    bool program(bool wide, bool seconds, int interval, int delay)
    {
        // Both calls must succeed before any new mission value is set: the current state has to be
        // read, and write access prepared.
        if (!logger->readState() || !logger->prepareWriteAccess())
            return false;
        logger->setNewTemperatureHighResolution(wide ? 1 : 0);
        logger->setNewSecondsSampling(seconds);
        logger->setNewSampleInterval(interval);
        logger->setNewStartDelay(delay);
        // Raw threshold codes; `missionReadBack` later expects them decoded as -5.0 and 30.0 on
        // the series.
        logger->setNewTemperatureThresholds({72, 142});  // -5 °C and 30 °C
        logger->setNewPasswords(QString(), QString());
        // The clock written at start is `kProgrammed`, so mission start times land 0–2 s after it.
        logger->setClockToSet(kProgrammed);
        return logger->startMission();
    }

    // Reads the whole log through the driver's stepwise reader, the way a progress dialog would.
    // Returns false if any step fails, or if the reported percentage goes backwards or past 100.
    bool readAll()
    {
        logger->clearData();
        bool finished = false;
        int percent = 0;
        int last = 0;
        while (!finished) {
            // Each step appends pages to `memoryImage` and updates `finished` and `percent`; a
            // failing step stops the loop at once.
            if (!logger->readMemoryStep(&finished, &percent) || percent < last || percent > 100)
                return false;
            last = percent;
        }
        // Values are only turned into series after the full image is read.
        logger->decode();
        return true;
    }
};

// Comments are stored as Windows-1251 bytes, so expected chip memory is built with this encoding.
QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

}  // namespace

class TestDS1925 : public QObject
{
    Q_OBJECT

private slots:
    // `Settings` is a process-wide singleton, so each test starts with no stored password whatever
    // the previous test left.
    void init() { Settings::instance().setPassword(nullptr); }

    void missionReadBack_data();
    void missionReadBack();
    void delayedStartStates();
    void timeValues_data();
    void timeValues();
    void stopAndClockStop();
    void refusedClockStopKeepsState();
    void commentKeepsGeneralPage_data();
    void commentKeepsGeneralPage();
    void commentDuringMission_data();
    void commentDuringMission();
    void voltage();
    void passwords_data();
    void passwords();
    void setters_data();
    void setters();
    void startNeedsRegisters();
    void chipNeedsFullPulse_data();
    void chipNeedsFullPulse();
    void readFailsWhenLoggerLeaves();
    void chipStateSurvivesLineFile();
    void demoMission();
};

void TestDS1925::missionReadBack_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("delay");
    QTest::addColumn<qint64>("runSeconds");
    QTest::addColumn<int>("taken");   // mission samples counter
    QTest::addColumn<int>("stored");  // values decoded

    // 10 h at 600 s is 60 intervals, plus the sample at start, giving 61 one-byte samples.
    QTest::newRow("8-bit, minutes") << false << false << 600 << 0 << qint64(10 * 3600) << 61 << 61;
    // The 600 s delay leaves 3000 s of logging: 3000 / 200 = 15 intervals plus the first sample
    // gives 16.
    QTest::newRow("16-bit, seconds, delay") << true << true << 200 << 600 << qint64(3600) << 16 << 16;
    // Running 62725 intervals takes 62726 samples, but the log keeps only 62720 two-byte values.
    // The count exceeds what is stored, and the stored values are the earliest ones, since they
    // are compared with `ramp` from the first sample.
    QTest::newRow("16-bit overflowed") << true << false << 180 << 0 << qint64(62725) * 180 << 62726
                                       << 62720;
}

void TestDS1925::missionReadBack()
{
    QFETCH(bool, wide);
    QFETCH(bool, seconds);
    QFETCH(int, interval);
    QFETCH(int, delay);
    QFETCH(qint64, runSeconds);
    QFETCH(int, taken);
    QFETCH(int, stored);

    Rig rig;
    QVERIFY(rig.logger);
    QVERIFY(rig.program(wide, seconds, interval, delay));
    QVERIFY(rig.logger->isMissionRunning());
    rig.bus.advanceMs(runSeconds * 1000);
    QVERIFY(rig.readAll());

    TabletDevice_DS1925* logger = rig.logger;
    QCOMPARE(logger->missionSampleCount(), taken);
    // Overflow is expected exactly when the chip counted more samples than the log holds, that is,
    // in the third row only.
    QCOMPARE(logger->isLogOverflowed(), taken > stored);
    QCOMPARE(logger->sampleInterval(), interval);
    // The clock runs from its write, so the start is stamped a moment after it.
    const QDateTime started = logger->missionStartTime();
    QVERIFY(kProgrammed.secsTo(started) >= 0 && kProgrammed.secsTo(started) <= 2);
    QCOMPARE(logger->firstSampleTime(), started.addSecs(delay));
    // Samples are evenly spaced from the first one. For the first row: started + 0 + 60 × 600 s,
    // which is 10 h after the start.
    QCOMPARE(logger->lastSampleTime(), started.addSecs(delay + qint64(stored - 1) * interval));
    QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    // Bytes the log actually occupies: one byte per 8-bit sample or two per 16-bit sample after
    // `LogStart`, capped at the chip's memory size.
    const int expectedSize = std::min(ds1925::LogStart + taken * (wide ? 2 : 1), ds1925::MemorySize);
    QVERIFY(logger->memoryImage().size() >= expectedSize);
    // The reader fetches whole pages, so the image may run up to one page past the occupied bytes,
    // but no further.
    QVERIFY(logger->memoryImage().size() < expectedSize + ds1925::PageSize);

    const TabletDevice::Series* series = logger->series(0);
    QVERIFY(series);
    QCOMPARE(series->values.size(), stored);
    // Exact equality is intended: the ramp's half-degree values survive both the 8-bit and the
    // 16-bit encodings without rounding.
    for (int i = 0; i < stored; ++i) {
        const double expected = ramp(logger->firstSampleTime().addSecs(qint64(i) * interval));
        if (series->values[i] != expected)
            QFAIL(qPrintable(QStringLiteral("sample %1: %2 instead of %3")
                                 .arg(i)
                                 .arg(series->values[i])
                                 .arg(expected)));
    }
    QCOMPARE(series->lowThreshold, -5.0);
    QCOMPARE(series->highThreshold, 30.0);

    // The image alone decodes the same, through the factory as a file would.
    std::unique_ptr<TabletDevice> fromFile(
        TabletDeviceFactory::instance().create(logger->romCode(), logger->memoryImage()));
    // The factory, given only the ROM code and the memory image, must produce a driver that
    // decodes the same series and times as the live one.
    QVERIFY(fromFile);
    QCOMPARE(fromFile->modelName(), QStringLiteral("LX-5L (DS1925L-F5)"));
    QCOMPARE(fromFile->series(0)->values, series->values);
    QCOMPARE(fromFile->firstSampleTime(), logger->firstSampleTime());
}

void TestDS1925::delayedStartStates()
{
    Rig rig;
    QVERIFY(rig.program(false, false, 600, 600));
    struct Step
    {
        qint64 afterSeconds;
        const char* state;
        int samples;
    };
    // Delay and interval are both 600 s. At 300 s no sample has been taken yet. At 600 s the first
    // sample is counted while the state text still reads as waiting. One minute later it reads as
    // running.
    const Step steps[] = {{300, "Ожидание задержки запуска", 0},
                          {300, "Ожидание задержки запуска", 1},  // exactly at the first sample
                          {60, "Идёт выполнение миссии", 1}};
    for (const Step& step : steps) {
        rig.bus.advanceMs(step.afterSeconds * 1000);
        QVERIFY(rig.logger->readState());
        QCOMPARE(rig.logger->missionStateText(), QString::fromUtf8(step.state));
        // The sample count is read from the chip each time, so it follows virtual time without a
        // full memory read.
        QCOMPARE(rig.logger->missionSampleCount(), step.samples);
    }
    const QDateTime started = rig.logger->missionStartTime();  // a moment after the clock write
    QVERIFY(kProgrammed.secsTo(started) >= 0 && kProgrammed.secsTo(started) <= 2);
    QCOMPARE(rig.logger->firstSampleTime(), started.addSecs(600));
    QVERIFY(!rig.logger->missionEndTime().isValid());
}

void TestDS1925::timeValues_data()
{
    QTest::addColumn<quint32>("counter");
    QTest::addColumn<QDateTime>("time");
    const QDateTime from2000(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
    // All-ones is the unset counter and must decode to an invalid time.
    QTest::newRow("invalid") << quint32(0xFFFFFFFF) << QDateTime();
    // Counters up to and including 946684800 are taken as seconds after 2000-01-01 local time.
    QTest::newRow("at the boundary: from 2000") << quint32(946684800) << from2000.addSecs(946684800);
    // One second past that boundary, the counter counts from 1970, so 946684801 lands one second
    // after 2000-01-01.
    QTest::newRow("above it: from 1970") << quint32(946684801) << from2000.addSecs(1);
    QTest::newRow("small: from 2000") << quint32(90) << from2000.addSecs(90);
    QTest::newRow("written form") << quint32(1748851200) << kProgrammed;
    // Local time is used without a zone offset, so a summer date decodes to exactly local
    // midnight.
    QTest::newRow("summer, no zone shift") << quint32(1751328000) << QDateTime(QDate(2025, 7, 1), QTime(0, 0), Qt::LocalTime);
}

void TestDS1925::timeValues()
{
    QFETCH(quint32, counter);
    QFETCH(QDateTime, time);
    QCOMPARE(ds1925::timeFromCounter(counter), time);
    // Only the 1970 form is written back, so the reverse conversion is checked just for counters
    // above the boundary.
    if (time.isValid() && counter > 946684800u)
        QCOMPARE(ds1925::counterFromTime(time), counter);

    // The logger's own clock reads back the same.
    Rig rig;
    rig.chip->setClockCounter(counter);
    QVERIFY(rig.logger->readState());
    QCOMPARE(rig.logger->loggerClock(), time);
}

void TestDS1925::stopAndClockStop()
{
    Rig rig;
    // A 300 s interval with no delay: after one hour, 3600 / 300 = 12 intervals plus the first
    // sample gives the 13 checked below.
    QVERIFY(rig.program(false, false, 300, 0));
    rig.bus.advanceMs(3600 * 1000);
    // Stopping the clock also ends the running mission, as the next two checks show.
    QVERIFY(rig.logger->setClockStopped(true));
    QVERIFY(!rig.logger->isMissionRunning());
    QCOMPARE(rig.logger->missionStateText(), QStringLiteral("Миссия остановлена"));
    QVERIFY(rig.logger->readState());
    QVERIFY(rig.logger->isClockStopped());
    const QDateTime stoppedAt = rig.logger->loggerClock();
    const int samples = rig.logger->missionSampleCount();
    QCOMPARE(samples, 13);

    // Another hour of virtual time: the stopped clock and the sample counter must both stay
    // unchanged.
    rig.bus.advanceMs(3600 * 1000);  // in storage: neither clock nor log moves
    QVERIFY(rig.logger->readState());
    QCOMPARE(rig.logger->loggerClock(), stoppedAt);
    QCOMPARE(rig.logger->missionSampleCount(), samples);
    QVERIFY(rig.logger->missionEndTime().isValid());

    QVERIFY(rig.logger->setClockStopped(false));
    rig.bus.advanceMs(60 * 1000);
    QVERIFY(rig.logger->readState());
    // Restarting the clock resumes it from the stopped value rather than jumping to real time.
    QCOMPARE(rig.logger->loggerClock(), stoppedAt.addSecs(60));
    QVERIFY(rig.logger->stopMission());  // nothing running: true, nothing to do
}

void TestDS1925::refusedClockStopKeepsState()
{
    const QByteArray password = TabletDevice::passwordBytes(QStringLiteral("секрет"));
    Rig rig([&](sim::SimDS1925* chip) {
        chip->setOscillator(true);
        // Presets the clock bit that the test later expects cleared in 0x0212.
        chip->poke(0x0212, QByteArray(1, char(0x01)));
        // Control byte 0xAA followed by the same 8-byte password twice; the `passwords` test shows
        // 0x0228 holds the read password and 0x0230 the full one.
        chip->poke(0x0227, QByteArray(1, char(0xAA)) + password + password);
    });
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(password.constData()));
    QVERIFY(rig.logger->identify());
    QVERIFY(rig.logger->readState());
    QVERIFY(!rig.logger->isClockStopped());
    // Without `prepareWriteAccess` the stop request is refused, and the driver's cached state must
    // not claim the clock stopped.
    QVERIFY(!rig.logger->setClockStopped(true));  // no write access asked for
    QVERIFY(!rig.logger->isClockStopped());
    rig.logger->prepareWriteAccess();
    QVERIFY(rig.logger->setClockStopped(true));
    QVERIFY(rig.logger->isClockStopped());
    // The chip's own register confirms the write, not just the driver's cache.
    QCOMPARE(rig.chip->peek(0x0212) & 0x01, 0);
}

void TestDS1925::commentKeepsGeneralPage_data()
{
    QTest::addColumn<bool>("protectedLogger");
    QTest::addColumn<bool>("accessPassword");
    QTest::addColumn<QString>("error");
    QTest::newRow("open logger") << false << false << QString();
    QTest::newRow("protected, password given") << true << true << QString();
    QTest::newRow("protected, no password") << true << false
                                            << QStringLiteral("Ошибка: Возможно, защищено паролем");
}

void TestDS1925::commentKeepsGeneralPage()
{
    QFETCH(bool, protectedLogger);
    QFETCH(bool, accessPassword);
    QFETCH(QString, error);

    QByteArray general;
    // A recognisable byte pattern for the page before the comment, so any overwrite shows up as a
    // mismatch.
    for (int i = 0; i < 32; ++i)
        general.append(char(0x40 + i));
    const QByteArray password = TabletDevice::passwordBytes(QStringLiteral("секрет"));
    // Foreign text on page 0, padded with zeros to a full 32-byte page; writing the comment must
    // leave it untouched.
    const QByteArray firstPage = cp1251(QStringLiteral("другая программа")).leftJustified(32, '\0');
    Rig rig([&](sim::SimDS1925* chip) {
        chip->poke(0x0000, firstPage);
        chip->poke(0x0060, general);
        chip->poke(0x0080, cp1251(QStringLiteral("старый")) + '\0');
        if (protectedLogger)
            chip->poke(0x0227, QByteArray(1, char(0xAA)) + password + password);
    });
    if (protectedLogger) {
        // With protection on and no stored password, identification fails.
        QVERIFY(!rig.logger->identify());  // the blank password reads nothing
        Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(password.constData()));
        QVERIFY(rig.logger->identify());
        QVERIFY(rig.logger->isReadPasswordRequired());
    }
    QVERIFY(rig.logger->readState());
    QCOMPARE(rig.logger->comment(), QStringLiteral("старый"));
    if (accessPassword)
        rig.logger->prepareWriteAccess();

    const QString text = QStringLiteral("Склад №4, камера 2");
    QCOMPARE(rig.logger->setComment(text), error);
    QCOMPARE(rig.chip->memory().mid(0x0060, 32), general);
    QCOMPARE(rig.chip->memory().mid(0x0000, 32), firstPage);
    // The area after the comment page, 0x00A0 up to 0x01FF, must stay erased (all 0xFF) whatever
    // the comment write does.
    QVERIFY(TabletDevice::isAllFF(rig.chip->memory().mid(0x00A0, 0x160)));
    const QByteArray expected = error.isEmpty() ? cp1251(text) + '\0' : cp1251(QStringLiteral("старый")) + '\0';
    QCOMPARE(rig.chip->memory().mid(0x0080, expected.size()), expected);

    QVERIFY(rig.logger->readState());
    QCOMPARE(rig.logger->comment(), error.isEmpty() ? text : QStringLiteral("старый"));
    // 32 characters is refused: the message gives 31 as the limit, which leaves room for the
    // terminating zero.
    QCOMPARE(rig.logger->setComment(QString(32, QLatin1Char('x'))),
             QStringLiteral("Слишком длинный комментарий. Максимальный размер 31 символов"));
}

void TestDS1925::commentDuringMission_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("chipAllows");  // the chip clears its user memory in a mission
    QTest::addColumn<bool>("refused");
    QTest::newRow("stopped") << false << false << false;
    QTest::newRow("running, chip refuses") << true << false << true;
    QTest::newRow("running, chip allows") << true << true << false;
}

void TestDS1925::commentDuringMission()
{
    QFETCH(bool, running);
    QFETCH(bool, chipAllows);
    QFETCH(bool, refused);

    QByteArray general(32, char(0x5A));
    Rig rig([&](sim::SimDS1925* chip) {
        // Chooses whether the simulated chip accepts user-memory writes while a mission runs; only
        // then may a running mission take the comment.
        chip->setUserClearDuringMission(chipAllows);
        chip->poke(0x0060, general);
        chip->poke(0x0080, cp1251(QStringLiteral("старый")) + '\0');
    });
    QVERIFY(rig.program(false, false, 600, 0));
    if (!running)
        QVERIFY(rig.logger->stopMission());
    QVERIFY(rig.logger->readState());

    const QString text = QStringLiteral("Камера 3");
    const QString error = rig.logger->setComment(text);
    QCOMPARE(rig.logger->commentError(),
             refused ? TabletDevice::WriteError::MissionInProgress : TabletDevice::WriteError::None);
    QCOMPARE(error, refused ? QStringLiteral("Комментарий этого регистратора можно изменить только при "
                                             "остановленной миссии")
                            : QString());
    // A refusal costs nothing: the mission goes on, the old comment and the general page stay.
    QCOMPARE(bool(rig.chip->peek(0x0215) & 0x02), running);
    // The page before the comment is compared byte for byte in every row, refusal or not.
    QCOMPARE(rig.chip->memory().mid(0x0060, 32), general);
    const QByteArray held = cp1251(refused ? QStringLiteral("старый") : text) + '\0';
    QCOMPARE(rig.chip->memory().mid(0x0080, held.size()), held);

    if (refused) {  // stopped, the same logger takes it, and the refusal is not remembered
        QVERIFY(rig.logger->stopMission());
        QCOMPARE(rig.logger->setComment(text), QString());
        QCOMPARE(rig.logger->commentError(), TabletDevice::WriteError::None);
        // Nine bytes: "Камера 3" is eight Windows-1251 bytes plus the terminating zero.
        QCOMPARE(rig.chip->memory().mid(0x0080, 9), cp1251(text) + '\0');
    }
}

void TestDS1925::voltage()
{
    Rig rig;
    QString error = QStringLiteral("stale");
    // 3.0 V is the value the chip is set to report; the driver must decode it back to exactly 3.0.
    rig.chip->setSupplyVoltage(3.0);  // the chip answers 0x00 0x0C
    QCOMPARE(rig.logger->readVoltage(&error), 3.0);
    QVERIFY(error.isEmpty());

    QVERIFY(rig.program(false, false, 600, 0));
    const qint64 before = rig.bus.line().byteCount();
    QCOMPARE(rig.logger->readVoltage(&error), 0.0);
    QCOMPARE(error, QStringLiteral("Невозможно определить напряжение питания во время выполнения миссии"));
    // During a mission the driver refuses before any line traffic; the byte counter proves nothing
    // was sent.
    QCOMPARE(rig.bus.line().byteCount(), before);

    QVERIFY(rig.logger->stopMission());
    rig.bus.line().setShorted(true);
    QCOMPARE(rig.logger->readVoltage(&error), 0.0);
    // A failed bus transfer gives 0.0 and a separate read error message, distinct from the mission
    // refusal.
    QCOMPARE(error, QStringLiteral("Ошибка чтения напряжения"));
}

void TestDS1925::passwords_data()
{
    QTest::addColumn<QString>("readPassword");
    QTest::addColumn<QString>("fullPassword");
    QTest::addColumn<QString>("access");  // the settings store's password meanwhile
    QTest::addColumn<int>("control");
    // With both passwords blank the control byte stays 0x00; any non-blank password makes it 0xAA.
    QTest::newRow("both blank") << QString() << QString() << QString() << 0x00;
    QTest::newRow("both set") << QStringLiteral("чтение") << QStringLiteral("доступ")
                              << QStringLiteral("доступ") << 0xAA;
    QTest::newRow("full access only") << QString() << QStringLiteral("доступ")
                                      << QStringLiteral("доступ") << 0xAA;
    QTest::newRow("access password differs") << QStringLiteral("чтение") << QStringLiteral("доступ")
                                             << QStringLiteral("другой") << 0xAA;
}

void TestDS1925::passwords()
{
    QFETCH(QString, readPassword);
    QFETCH(QString, fullPassword);
    QFETCH(QString, access);
    QFETCH(int, control);

    Rig rig;
    QVERIFY(rig.logger->readState());
    rig.logger->prepareWriteAccess();
    rig.logger->setNewSampleInterval(600);
    rig.logger->setNewPasswords(readPassword, fullPassword);
    rig.logger->setClockToSet(kProgrammed);
    const QByteArray accessBytes = TabletDevice::passwordBytes(access);
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(accessBytes.constData()));
    // The start and the read after it use the passwords just written.
    QVERIFY(rig.logger->startMission());
    QVERIFY(rig.logger->isMissionRunning());

    const QByteArray full = TabletDevice::passwordBytes(fullPassword);
    const QByteArray memory = rig.chip->memory();
    QCOMPARE(uint8_t(memory.at(0x0227)), uint8_t(control));
    QCOMPARE(memory.mid(0x0228, 8), TabletDevice::passwordBytes(readPassword));
    QCOMPARE(memory.mid(0x0230, 8), full);
    // After the start, the full password must not remain readable in the chip's scratchpad.
    QVERIFY(!rig.chip->scratchpad().contains(full));
    QCOMPARE(rig.logger->isPasswordProtected(), control == 0xAA);
    QCOMPARE(rig.logger->isReadPasswordRequired(), !readPassword.isEmpty());
    // Afterwards commands carry the settings store's password.
    QCOMPARE(rig.logger->stopMission(), control == 0 || access == fullPassword);

    // A fresh driver: the read password it needs is found by identify().
    Settings::instance().setPassword(nullptr);
    std::unique_ptr<TabletDevice> other(new TabletDevice_DS1925(rig.logger->romCode(), &rig.bus.session()));
    // A driver with no stored password identifies the chip only when no read password was set.
    QCOMPARE(other->identify(), readPassword.isEmpty());
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(full.constData()));
    // The full password is accepted for identification in every row.
    QVERIFY(other->identify());
}

void TestDS1925::setters_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    const QString minutes = QStringLiteral("Интервал измерений должен быть в промежутке [3..16383] минут");
    const QString secondsRange = QStringLiteral("Интервал измерений должен быть в промежутке [180..16383] секунд или, в целых минутах, [3..16383] минут");
    const QString delayRange = QStringLiteral("Задержка запуска миссии должна быть в промежутке [0..16777214] минут");
    // Minute mode accepts 3..16383 minutes, that is 180..982980 s; 60 s is raised to the 180 s
    // minimum.
    QTest::newRow("minutes below range") << "interval" << false << 60 << 180 << minutes;
    // 200 s is cut to whole minutes: 3 min, giving 180 s, with its own message.
    QTest::newRow("minutes with seconds") << "interval" << false << 200 << 180
                                          << QStringLiteral("Интервал измерений не должен содержать секунды");
    QTest::newRow("minutes, whole") << "interval" << false << 540 << 540 << QString();
    // 982981 s is one second over 16383 min and is clamped to 982980.
    QTest::newRow("minutes above range") << "interval" << false << 982981 << 982980 << minutes;
    QTest::newRow("seconds below range") << "interval" << true << 100 << 180 << secondsRange;
    // In second mode the range is 180..16383 s, so 20000 is clamped to 16383.
    QTest::newRow("seconds above range") << "interval" << true << 20000 << 16383 << secondsRange;
    QTest::newRow("seconds, odd") << "interval" << true << 181 << 181 << QString();
    // The delay is kept in whole minutes: 90 s rounds down to 60.
    QTest::newRow("delay rounds down") << "delay" << false << 90 << 60 << QString();
    QTest::newRow("no delay") << "delay" << false << 0 << 0 << QString();
    QTest::newRow("negative delay") << "delay" << false << -5 << 0 << delayRange;
    // 16777214 min × 60 = 1006632840 s, the largest delay accepted.
    QTest::newRow("delay at the limit") << "delay" << false << 1006632840 << 1006632840 << QString();
    QTest::newRow("delay above") << "delay" << false << 1006632899 << 1006632840 << delayRange;
    // A mode switch keeps the interval where it can: the default 60 s stands
    // below the 180 s minimum until the interval itself is set.
    QTest::newRow("to seconds, default interval") << "mode" << false << -1 << 60 << QString();
    // Switching to seconds clamps 982980 s to the 16383 s maximum of that mode.
    QTest::newRow("to seconds from 982980 s") << "mode" << false << 982980 << 16383 << QString();
    QTest::newRow("to minutes from 181 s") << "mode" << true << 181 << 181 << QString();
}

void TestDS1925::setters()
{
    QFETCH(QString, setter);
    QFETCH(bool, seconds);
    QFETCH(int, given);
    QFETCH(int, stored);
    QFETCH(QString, message);

    // An all-zero memory image with only the configuration byte set to the DS1925L value is enough
    // to build a driver offline, with no line.
    QByteArray image(ds1925::MemorySize, '\0');
    image[ds1925::Configuration] = char(ds1925::ConfigDS1925L);
    TabletDevice_DS1925 logger(RomCode{0x53, 1, 2, 3, 4, 5, 6, 0}, image);
    logger.setNewSecondsSampling(seconds);
    if (setter == QLatin1String("interval")) {
        QCOMPARE(logger.setNewSampleInterval(given), message);
        QCOMPARE(logger.newSampleInterval(), stored);
    } else if (setter == QLatin1String("delay")) {
        QCOMPARE(logger.setNewStartDelay(given), message);
        QCOMPARE(logger.newStartDelay(), stored);
    } else {
        // A negative `given` keeps the driver's default interval, which row one expects to be 60
        // s.
        if (given >= 0)
            logger.setNewSampleInterval(given);
        logger.setNewSecondsSampling(!seconds);
        QCOMPARE(logger.newSampleInterval(), stored);
        // The maximum follows the mode after the switch: a starting `seconds` of true has just
        // become minutes, hence 982980.
        QCOMPARE(logger.maxSampleInterval(), seconds ? 982980 : 16383);
    }
    // Rollover is never accepted: asking for it fails, turning it off succeeds, and it reads back
    // off.
    QVERIFY(!logger.setNewRollover(true));
    QVERIFY(logger.setNewRollover(false));
    QVERIFY(!logger.newRollover());
}

void TestDS1925::startNeedsRegisters()
{
    Rig rig;
    rig.logger->clearData();
    const qint64 before = rig.bus.line().byteCount();
    // Without a state read the start is refused before sending anything, as the unchanged byte
    // count shows.
    QVERIFY(!rig.logger->startMission());
    QCOMPARE(rig.bus.line().byteCount(), before);
}

void TestDS1925::chipNeedsFullPulse_data()
{
    QTest::addColumn<int>("pulseMs");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("clearedLater");  // the chip finishes on its own, answering FFh till then
    QTest::newRow("missing") << -1 << false << false;
    QTest::newRow("one ms short") << 1499 << false << true;
    QTest::newRow("as needed") << 1500 << true << true;
}

void TestDS1925::chipNeedsFullPulse()
{
    QFETCH(int, pulseMs);
    QFETCH(bool, cleared);
    QFETCH(bool, clearedLater);

    // Raw traffic: the driver itself always gives the full pulse.
    Rig rig;
    TabletDevice* logger = rig.logger;
    QVERIFY(logger->select());
    // The command bytes followed by eight 0xFF bytes, sent one at a time, with no help from the
    // driver's own commands.
    QByteArray packet = ds1925::bytes({0x66, 0x0A, 0x96, 0x01}) + QByteArray(8, char(0xFF));
    for (char c : packet)
        QVERIFY(logger->writeByte(uint8_t(c)));
    uint8_t crc[2];
    QVERIFY(logger->touchByte(0xFF, &crc[0]) && logger->touchByte(0xFF, &crc[1]));
    // A negative `pulseMs` means the last byte goes out with no strong pull-up at all.
    if (pulseMs >= 0) {
        QVERIFY(logger->setLineLevel(1));
        QVERIFY(logger->writeByte(0xFF));
        TabletDevice::delayMs(pulseMs);
        QVERIFY(logger->setLineLevel(0));
    } else {
        QVERIFY(logger->writeByte(0xFF));
    }
    uint8_t answer[2];
    QVERIFY(logger->touchByte(0xFF, &answer[0]) && logger->touchByte(0xFF, &answer[1]));
    // Right after the pulse, the second answer byte is 0xAA if the chip finished, otherwise 0xFF.
    QCOMPARE(answer[1] == 0xAA, cleared);
    QCOMPARE(answer[1] == 0xFF, !cleared);
    QCOMPARE(bool(rig.chip->peek(0x0215) & 0x08), cleared);
    // One more millisecond: a pulse 1 ms short lets the chip finish by itself, but sending no
    // pulse leaves it undone.
    TabletDevice::delayMs(1);
    QVERIFY(logger->touchByte(0xFF, &answer[0]));
    QCOMPARE(answer[0] == 0xAA, clearedLater);
    QCOMPARE(bool(rig.chip->peek(0x0215) & 0x08), clearedLater);
}

void TestDS1925::readFailsWhenLoggerLeaves()
{
    Rig rig;
    QVERIFY(rig.program(false, false, 600, 0));
    // One day at 600 s gives 24 × 6 + 1 = 145 samples, enough that the first step cannot read the
    // whole log.
    rig.bus.advanceMs(24 * 3600 * 1000);
    rig.logger->clearData();
    bool finished = false;
    int percent = 0;
    QVERIFY(rig.logger->readMemoryStep(&finished, &percent));  // opens the stream, first pages
    const int read = rig.logger->memoryImage().size();
    QVERIFY(read > 0 && read % 32 == 0);
    rig.bus.line().detachAfterBytes(rig.chip, 40);
    QVERIFY(!rig.logger->readMemoryStep(&finished, &percent));
    // A failed step adds none of its partial pages; the image keeps only what earlier steps
    // completed.
    QCOMPARE(rig.logger->memoryImage().size(), read);  // the broken step's pages are dropped
}

void TestDS1925::chipStateSurvivesLineFile()
{
    Rig rig;
    QVERIFY(rig.program(true, true, 200, 0));
    rig.bus.advanceMs(3600 * 1000);
    sim::SimDS1925 restored(rig.chip->rom());
    restored.setEnvironment(rig.chip->environment());
    // The JSON state is loaded into a second chip with the same ROM and environment. After the
    // next hour both must hold identical memory and clock counters.
    restored.loadState(rig.chip->saveState());
    rig.bus.advanceMs(3600 * 1000);  // both keep counting and logging
    QCOMPARE(restored.memory(), rig.chip->memory());
    QCOMPARE(restored.clockCounter(), rig.chip->clockCounter());

    // A file edited by hand: a sample due decades ago must not stall the line.
    QJsonObject edited = rig.chip->saveState();
    // A next-sample time of zero puts every sample since then in the past at load time.
    edited[QStringLiteral("nextSample")] = 0.0;
    sim::SimDS1925 stale(rig.chip->rom());
    stale.loadState(edited);
    const uint32_t counted = ds1925::readLe(stale.memory(), 0x0220, 3);
    // The 3-byte sample counter at 0x0220 must cover at least one sample per 200 s interval of the
    // clock counter. That shows the overdue samples were all counted during the load.
    QVERIFY(counted >= stale.clockCounter() / 200);  // every due sample counted, quickly
}

void TestDS1925::demoMission()
{
    Rig rig([](sim::SimDS1925* chip) { chip->startDemoMission(); });
    QVERIFY(rig.readAll());
    QCOMPARE(rig.logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    // The expression reads as two days at six samples an hour, plus the first sample.
    QCOMPARE(rig.logger->missionSampleCount(), 2 * 24 * 6 + 1);
    QCOMPARE(rig.logger->series(0)->values.size(), 2 * 24 * 6 + 1);
    // The demo mission sets the chip clock close to the line's current time, within 2 s.
    QVERIFY(qAbs(rig.logger->loggerClock().secsTo(rig.bus.clock().now())) <= 2);
}

QTEST_GUILESS_MAIN(TestDS1925)
#include "test_ds1925.moc"
