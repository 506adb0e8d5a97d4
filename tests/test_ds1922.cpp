// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The family-0x41 driver end to end on the simulated line: identify, program,
// let virtual time pass, read back; passwords, clock, comment, faults.
#include "core/settings.h"
#include "loggers/tabletdevice_ds1922.h"
#include "onewire/adaptersession.h"
#include "sim/simdeviceregistry.h"
#include "sim/simds1922.h"
#include "tests/support/ds1922wire.h"
#include "tests/support/simtestline.h"

#include <QtTest>

#include <cmath>

using sim::SimDS1922;

Q_DECLARE_METATYPE(SimDS1922::Model)

namespace {

double wave(const QDateTime& t, double mean, double swing)
{
    return mean + swing * std::sin(double(t.toSecsSinceEpoch() % 100000) * 2 * M_PI / 900.0);
}

sim::SimEnvironment changing()
{
    return sim::SimEnvironment([](const QDateTime& t) { return wave(t, 21, 6); },
                               [](const QDateTime& t) { return wave(t, 50, 20); });
}

void setAccessPassword(const QString& text)
{
    const QByteArray bytes = TabletDevice::passwordBytes(text);
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(bytes.constData()));
}

bool readAll(TabletDevice* logger)
{
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    for (int steps = 0; !finished; ++steps)
        if (steps > 1000 || !logger->readMemoryStep(&finished, nullptr))
            return false;
    logger->decode();
    return true;
}

struct Mission
{
    int mode = 1;
    bool t16 = false;
    bool h16 = false;
    bool seconds = true;
    int interval = 1;
    bool rollover = false;
    int delay = 0;
};

bool program(TabletDevice* logger, const Mission& m)
{
    if (!logger->readState() || !logger->prepareWriteAccess())
        return false;
    logger->setNewLoggingMode(m.mode);
    logger->setNewTemperatureHighResolution(m.t16);
    logger->setNewHumidityHighResolution(m.h16);
    logger->setNewSecondsSampling(m.seconds);
    logger->setNewSampleInterval(m.interval);
    logger->setNewRollover(m.rollover);
    logger->setNewStartDelay(m.delay);
    return logger->startMission();
}

quint8 at(SimDS1922* chip, int address)
{
    return quint8(chip->memory().at(address));
}

}  // namespace

class TestDS1922 : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Settings::instance().setPassword(nullptr); }
    void identifiesEachModel_data();
    void identifiesEachModel();
    void missionReadBack_data();
    void missionReadBack();
    void registerWritesReachTheChip();
    void passwordProtectedLogger();
    void startCarriesTheNewPasswords();
    void blankPasswordsSwitchProtectionOff();
    void clockStopAndComment();
    void corruptedBytesAreRetried();
    void loggerLeavingMidReadFails();
    void setterLimitsOnTheDriver();
    void demoLoggersByTypeName();
};

void TestDS1922::identifiesEachModel_data()
{
    QTest::addColumn<SimDS1922::Model>("model");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<int>("modes");
    QTest::newRow("L") << SimDS1922::Model::DS1922L << "ZI-2L (DS1922L-F5)" << 0;
    QTest::newRow("T") << SimDS1922::Model::DS1922T << "ZI-2T (DS1922T-F5)" << 0;
    QTest::newRow("E") << SimDS1922::Model::DS1922E << "ZI-2E (DS1922E-F5)" << 0;
    QTest::newRow("F") << SimDS1922::Model::DS1922F << "ZI-2F (DS1922F-F5)" << 0;
    QTest::newRow("1923") << SimDS1922::Model::DS1923 << "ZI-2V (DS1923-F5)" << 3;
}

void TestDS1922::identifiesEachModel()
{
    QFETCH(SimDS1922::Model, model);
    QFETCH(QString, modelName);
    QFETCH(int, modes);
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x100), model));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    QVERIFY(logger->isDevice());
    QVERIFY(logger->identify());
    QCOMPARE(logger->modelName(), modelName);
    QCOMPARE(logger->loggingModeNames().size(), modes);
    QVERIFY(!logger->isReadPasswordRequired());
    QVERIFY(readAll(logger));
    QVERIFY(logger->isMemoryRead());
    QCOMPARE(logger->memoryImage().size(), 12288);
}

void TestDS1922::missionReadBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("t16");
    QTest::addColumn<bool>("h16");
    QTest::addColumn<bool>("rollover");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("capacity");
    QTest::newRow("both 8/8") << 0 << false << false << false << 500 << 4096;
    QTest::newRow("both 16/16") << 0 << true << true << false << 500 << 2048;
    QTest::newRow("both 8/16") << 0 << false << true << false << 500 << 2560;
    QTest::newRow("both 16/8, 3000 rollover") << 0 << true << false << true << 3000 << 2560;
    QTest::newRow("temperature 16") << 1 << true << false << false << 500 << 4096;
    QTest::newRow("humidity 8") << 2 << false << false << false << 500 << 8192;
}

void TestDS1922::missionReadBack()
{
    QFETCH(int, mode);
    QFETCH(bool, t16);
    QFETCH(bool, h16);
    QFETCH(bool, rollover);
    QFETCH(int, samples);
    QFETCH(int, capacity);
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x200), SimDS1922::Model::DS1923));
    chip->setEnvironment(mode == 2 ? sim::SimEnvironment::constant(25, 40) : changing());
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    Mission m;
    m.mode = mode;
    m.t16 = t16;
    m.h16 = h16;
    m.rollover = rollover;
    QVERIFY(program(logger, m));
    QCOMPARE(logger->newLogCapacity(), capacity);
    QCOMPARE(chip->refusedCopies(), 0);
    bus.advanceMs(60 * 1000 + samples * 1000 - 500);  // the start delay of one minute, then the samples

    QVERIFY(readAll(logger));
    QCOMPARE(logger->missionSampleCount(), samples);
    QCOMPARE(logger->logCapacity(), capacity);
    QCOMPARE(logger->isLogOverflowed(), samples > capacity);
    QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    const int values = std::min(samples, capacity);
    QCOMPARE(logger->seriesCount(), mode == 0 ? 2 : 1);
    for (int i = 0; i < logger->seriesCount(); ++i) {
        const TabletDevice::Series* s = logger->series(i);
        QCOMPARE(s->quantity, mode == 2 ? 2 : i + 1);
        QCOMPARE(s->values.size(), values);
        const bool humidity = s->quantity == 2;
        const TabletDevice::Range& range = humidity ? logger->humidityRange() : logger->temperatureRange();
        for (int k = 0; k < values; k += 97) {
            const QDateTime t = logger->seriesStartTime().addSecs(k);
            const double expected = mode == 2 ? 40.0 : humidity ? wave(t, 50, 20) : wave(t, 21, 6);
            QVERIFY2(std::fabs(s->values[k] - expected) <= range.resolution + 0.05,
                     qPrintable(QStringLiteral("%1[%2] = %3, expected %4").arg(s->name).arg(k)
                                    .arg(s->values[k]).arg(expected)));
        }
    }
    QCOMPARE(logger->lastSampleTime(), logger->firstSampleTime().addSecs(values - 1));
}

void TestDS1922::registerWritesReachTheChip()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x300), SimDS1922::Model::DS1923));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    Mission m;
    m.mode = 2;
    m.seconds = false;
    m.interval = 600;
    m.delay = 90;
    QVERIFY(program(logger, Mission()));  // temperature only: enables 0x0210
    QCOMPARE(at(chip, 0x0210), quint8(0x03));
    // High alarm from about 32.7 %RH: the cold store's air sets it.
    QCOMPARE(logger->setNewHumidityThresholds({60, 100}), QString());
    logger->setClockToSet(QDateTime(QDate(2025, 7, 14), QTime(8, 30, 15)));
    QVERIFY(program(logger, m));

    QCOMPARE(chip->refusedCopies(), 0);
    QCOMPARE(at(chip, 0x0206), quint8(10));  // minutes
    QCOMPARE(at(chip, 0x0207), quint8(0));
    QCOMPARE(at(chip, 0x020A), quint8(60));
    QCOMPARE(at(chip, 0x020B), quint8(100));
    QCOMPARE(at(chip, 0x0210), quint8(0x03));  // mode 2 leaves the temperature enables alone
    QCOMPARE(at(chip, 0x0211) & 0x03, 0x03);
    QCOMPARE(at(chip, 0x0212), quint8(0x01));
    QCOMPARE(at(chip, 0x0213) & 0x3F, 0x02);
    QCOMPARE(at(chip, 0x0216), quint8(2));  // 90 s: two whole minutes
    QCOMPARE(at(chip, 0x0227), quint8(0x00));
    QCOMPARE(logger->loggerClock(), QDateTime(QDate(2025, 7, 14), QTime(8, 30, 15)));
    QCOMPARE(logger->missionStateText(), QStringLiteral("Ожидание задержки запуска"));
    QCOMPARE(logger->missionStartTime(), QDateTime(QDate(2025, 7, 14), QTime(8, 32, 0)));

    bus.advanceMs(2 * 60 * 1000 + 3 * 600 * 1000);
    QVERIFY(logger->readState());
    QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
    QCOMPARE(logger->missionSampleCount(), 4);
    QVERIFY(logger->humidityHighAlarm());
    QVERIFY(!logger->humidityLowAlarm());
    QVERIFY(!logger->temperatureHighAlarm());
    QVERIFY(logger->stopMission());
    QVERIFY(!logger->isMissionRunning());
    QCOMPARE(at(chip, 0x0215) & 0x02, 0);
    QVERIFY(logger->stopMission());  // nothing left to stop
}

void TestDS1922::passwordProtectedLogger()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x400), SimDS1922::Model::DS1922L));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    setAccessPassword(QStringLiteral("запись"));
    logger->setNewPasswords(QStringLiteral("чтение"), QStringLiteral("запись"));
    QVERIFY(program(logger, Mission()));
    QCOMPARE(at(chip, 0x0227), quint8(0xAA));
    QCOMPARE(chip->readPassword(), TabletDevice::passwordBytes(QStringLiteral("чтение")));
    QCOMPARE(chip->fullPassword(), TabletDevice::passwordBytes(QStringLiteral("запись")));
    QCOMPARE(logger->memoryImage().mid(0x0228, 16), QByteArray(16, '\0'));

    // Nothing of the passwords is left in the scratchpad.
    ds1922test::Wire wire(*chip);
    wire.select();
    wire.exchange(QByteArray(1, char(0xAA)));
    const QByteArray pad = wire.read(35).mid(3, 32);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(int(quint8(pad.at(i))), i);

    // The programming driver reads on with the access password.
    bus.advanceMs(69500);  // samples at 60 s to 69 s
    QVERIFY(readAll(logger));
    QVERIFY(logger->isReadPasswordRequired());
    QVERIFY(logger->isPasswordProtected());
    QCOMPARE(logger->missionSampleCount(), 10);

    // A fresh driver: the blank password fails, a wrong access password too.
    setAccessPassword(QStringLiteral("wrong"));
    TabletDevice_DS1922 other(logger->romCode(), &bus.session());
    QCOMPARE(other.modelName(), QString());
    QVERIFY(!other.identify());
    // The read password opens reading, not writing.
    setAccessPassword(QStringLiteral("чтение"));
    QVERIFY(readAll(&other));
    QCOMPARE(other.modelName(), QStringLiteral("ZI-2L (DS1922L-F5)"));
    QVERIFY(other.missionSampleCount() > 10);  // the failed tries took their time
    QCOMPARE(other.series(0)->values.size(), other.missionSampleCount());
    QVERIFY(other.prepareWriteAccess());
    QCOMPARE(other.setComment(QStringLiteral("x")), QStringLiteral("Ошибка: Возможно, защищено паролем"));
    setAccessPassword(QStringLiteral("запись"));
    QVERIFY(other.prepareWriteAccess());
    QCOMPARE(other.setComment(QStringLiteral("x")), QString());
}

void TestDS1922::startCarriesTheNewPasswords()
{
    // The settings store holds no password: the start and the read-back
    // after it must use the passwords just programmed.
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x450), SimDS1922::Model::DS1923));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    logger->setNewPasswords(QStringLiteral("a"), QStringLiteral("b"));
    QVERIFY(program(logger, Mission()));
    QVERIFY(logger->isMissionRunning());
    QCOMPARE(at(chip, 0x0215) & 0x02, 0x02);
    QCOMPARE(chip->fullPassword(), TabletDevice::passwordBytes(QStringLiteral("b")));
    QVERIFY(logger->isReadPasswordRequired());
}

void TestDS1922::blankPasswordsSwitchProtectionOff()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x500), SimDS1922::Model::DS1922T));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    setAccessPassword(QStringLiteral("pw"));
    logger->setNewPasswords(QStringLiteral("pw"), QStringLiteral("pw"));
    QVERIFY(program(logger, Mission()));
    QVERIFY(logger->isReadPasswordRequired());

    logger->setNewPasswords(QString(), QString());
    QVERIFY(program(logger, Mission()));
    QCOMPARE(at(chip, 0x0227), quint8(0x00));
    QVERIFY(!logger->isReadPasswordRequired());
    QVERIFY(!logger->isPasswordProtected());
    QCOMPARE(chip->fullPassword(), QByteArray(8, char(0xFF)));
}

void TestDS1922::clockStopAndComment()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x600), SimDS1922::Model::DS1922E));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    QVERIFY(program(logger, Mission()));
    QVERIFY(logger->isMissionRunning());

    QVERIFY(logger->setClockStopped(true));  // ends the mission first
    QVERIFY(logger->isClockStopped());
    QCOMPARE(at(chip, 0x0215) & 0x02, 0);
    QCOMPARE(at(chip, 0x0212) & 0x01, 0);
    const QByteArray frozen = chip->memory().mid(0x0200, 6);
    bus.advanceMs(3600 * 1000);
    QCOMPARE(chip->memory().mid(0x0200, 6), frozen);
    QVERIFY(logger->setClockStopped(true));  // already so: nothing to do
    QVERIFY(logger->setClockStopped(false));
    QCOMPARE(at(chip, 0x0212) & 0x01, 1);

    QCOMPARE(logger->setComment(QString(32, QLatin1Char('a'))),
             QStringLiteral("Слишком длинный комментарий. Максимальный размер 31 символов"));
    QCOMPARE(logger->setComment(QStringLiteral("Склад №3")), QString());
    QCOMPARE(logger->setComment(QString(31, QLatin1Char('z'))), QString());
    QCOMPARE(logger->setComment(QStringLiteral("Склад №4")), QString());
    QCOMPARE(chip->refusedCopies(), 0);
    QVERIFY(logger->readState());
    QCOMPARE(logger->comment(), QStringLiteral("Склад №4"));
}

void TestDS1922::corruptedBytesAreRetried()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x700), SimDS1922::Model::DS1923));
    chip->setEnvironment(changing());
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    Mission m;
    m.mode = 0;
    QVERIFY(program(logger, m));
    bus.advanceMs(60 * 1000 + 2000 * 1000 - 500);
    QVERIFY(logger->stopMission());  // nothing changes while the reads are compared
    QVERIFY(readAll(logger));
    const QByteArray clean = logger->memoryImage();
    const QVector<double> humidity = logger->series(1)->values;
    QCOMPARE(humidity.size(), 2000);

    bus.line().setCorruption(0.002, 7);
    QVERIFY(readAll(logger));
    QCOMPARE(logger->memoryImage().mid(0x1000), clean.mid(0x1000));
    QCOMPARE(logger->series(1)->values, humidity);
}

void TestDS1922::loggerLeavingMidReadFails()
{
    SimTestLine bus;
    auto* chip = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x800), SimDS1922::Model::DS1922L));
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    QVERIFY(logger->identify());
    bus.line().detachAfterBytes(chip, 200);
    const qint64 before = bus.clock().elapsedMs();
    bool finished = false;
    bool ok = true;
    for (int steps = 0; ok && !finished && steps < 100; ++steps)
        ok = logger->readMemoryStep(&finished, nullptr);
    QVERIFY(!ok);
    QVERIFY(bus.clock().elapsedMs() - before >= 800);  // eight attempts, 100 ms apart
    QCOMPARE(logger->memoryImage().size() % 32, 0);
}

void TestDS1922::setterLimitsOnTheDriver()
{
    SimTestLine bus;
    auto* l = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x900), SimDS1922::Model::DS1922L));
    auto* h = bus.add(new SimDS1922(sim::SimDevice::makeRom(0x41, 0x901), SimDS1922::Model::DS1923));
    TabletDevice* plain = bus.logger(l);
    TabletDevice* hygro = bus.logger(h);
    QVERIFY(plain && hygro);

    plain->setNewLoggingMode(2);  // no modes without a humidity sensor
    QCOMPARE(plain->newLoggingMode(), 1);
    QVERIFY(!plain->newHumidityLogged());
    hygro->setNewLoggingMode(3);
    QCOMPARE(hygro->newLoggingMode(), 0);

    QCOMPARE(hygro->maxSampleInterval(), 982980);
    hygro->setNewSecondsSampling(true);
    QCOMPARE(hygro->maxSampleInterval(), 16383);
    QCOMPARE(hygro->setNewSampleInterval(20000),
             QStringLiteral("Интервал измерений должен быть в промежутке [1..16383] секунд или, в целых минутах, [1..16383] минут"));
    QCOMPARE(hygro->newSampleInterval(), 16383);
    QCOMPARE(hygro->maxStartDelay(), 1006632840);

    QCOMPARE(hygro->setNewHumidityThresholds({100, 100}),
             QStringLiteral("Нижний порог влажности должен быть меньше верхнего порога"));
    QCOMPARE(hygro->newHumidityThresholds(), TabletDevice::Thresholds(50, 205));
    QCOMPARE(plain->setNewTemperatureThresholds({1, 300}),
             QStringLiteral("Нижний температурный порог за пределами измерения"));
    QCOMPARE(plain->newTemperatureThresholds(), TabletDevice::Thresholds(2, 252));

    hygro->setClockToSet(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    hygro->setNewStartDelay(0);
    QCOMPARE(hygro->newMissionStartTime(), QDateTime(QDate(2025, 1, 1), QTime(0, 1)));
    QCOMPARE(hygro->newMissionEndTime(),
             hygro->newMissionStartTime().addSecs(qint64(hygro->newLogCapacity()) * 16383));
}

void TestDS1922::demoLoggersByTypeName()
{
    SimTestLine bus;
    const QStringList names{"DS1922L", "DS1922T", "DS1922E", "DS1922F", "DS1923"};
    quint64 serial = 0xA00;
    for (const QString& name : names) {
        sim::SimDevice* chip = sim::SimDeviceRegistry::createNew(name, serial++);
        QVERIFY2(chip, qPrintable(name));
        QCOMPARE(chip->typeName(), name);
        chip->startDemoMission();
        bus.add(chip);
        TabletDevice* logger = bus.logger(chip);
        QVERIFY(logger);
        QVERIFY(readAll(logger));
        QCOMPARE(logger->missionStateText(), QStringLiteral("Идёт выполнение миссии"));
        QCOMPARE(logger->seriesCount(), name == QLatin1String("DS1923") ? 2 : 1);
        QCOMPARE(logger->series(0)->values.size(), 145);
        QCOMPARE(logger->sampleInterval(), 600);
    }
}

QTEST_GUILESS_MAIN(TestDS1922)
#include "test_ds1922.moc"
