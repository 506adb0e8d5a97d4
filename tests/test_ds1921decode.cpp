// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// DS1921 decoding from memory images alone (no line) and the validating setters.
#include "core/checksum.h"
#include "loggers/tabletdevice_ds1921.h"
#include "onewire/tabletdevicefactory.h"

#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

/// A ROM code whose serial carries the variant key in its top twelve bits.
RomCode romWithKey(int key)
{
    QByteArray b(8, '\0');
    b[0] = 0x21;
    b[1] = 0x5A;
    b[5] = char((key & 0x0F) << 4);
    b[6] = char(key >> 4);
    b[7] = char(Checksum::crc8(b.left(7)));
    return Rom::fromBytes(b);
}

/// A full 8 KiB image written at the chip's own addresses.
struct Image
{
    QByteArray bytes = QByteArray(0x2000, '\0');
    void set(int address, std::initializer_list<int> values)
    {
        for (int v : values)
            bytes[address++] = char(v);
    }
    void set24(int address, int value) { set(address, {value & 0xFF, (value >> 8) & 0xFF, value >> 16}); }
    /// Stopped mission, stamp 2026-03-14 09:26, `rate` minutes, `samples` taken.
    Image(int rate = 10, int samples = 0, bool rollover = false)
    {
        set(0x0200, {0x15, 0x30, 0x11, 0x06, 0x20, 0x03, 0x26});  // clock 2026-03-20 11:30:15
        set(0x020B, {60, 180, rate, rollover ? 0x18 : 0x10});
        set(0x0214, {0x80, 0x26, 0x09, 0x14, 0x03, 0x26});
        set24(0x021A, samples);
        set24(0x021D, samples + 7);
        for (int i = 0; i < 2048; ++i)
            bytes[0x1000 + i] = char(i % 251);
    }
    std::unique_ptr<TabletDevice_DS1921> decode(int key = 0) const
    {
        return std::make_unique<TabletDevice_DS1921>(romWithKey(key), bytes);
    }
};

const QDateTime Stamp(QDate(2026, 3, 14), QTime(9, 26));

}  // namespace

class TestDs1921Decode : public QObject
{
    Q_OBJECT
private slots:
    void variants_data();
    void variants();
    void logOrderAndTimes_data();
    void logOrderAndTimes();
    void alarmPeriods();
    void hourForms_data();
    void hourForms();
    void registersAndComment();
    void clearedMemoryHasNoLog();
    void factoryAndShortImage();
    void sampleInterval_data();
    void sampleInterval();
    void startDelay_data();
    void startDelay();
    void thresholds_data();
    void thresholds();
    void newMissionTimes();
};

void TestDs1921Decode::variants_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("at100");
    QTest::addColumn<double>("bin1From");
    QTest::addColumn<int>("minRaw");
    QTest::addColumn<int>("maxRaw");
    QTest::newRow("G") << 0x000 << QStringLiteral("VE-1G (DS1921G-F5)") << 10.0 << -38.0 << 0 << 250;
    QTest::newRow("L converts like G") << 0x064 << QStringLiteral("VE-1G (DS1921G-F5)") << 10.0 << -38.0 << 0 << 250;
    QTest::newRow("H") << 0x4F2 << QStringLiteral("VE-1H (DS1921H-F5)") << 27.0 << 15.0 << 4 << 252;
    QTest::newRow("Z") << 0x3B2 << QStringLiteral("VE-1Z (DS1921Z-F5)") << 7.0 << -5.0 << 4 << 252;
}

void TestDs1921Decode::variants()
{
    QFETCH(int, key);
    QFETCH(QString, model);
    QFETCH(double, at100);
    QFETCH(double, bin1From);
    QFETCH(int, minRaw);
    QFETCH(int, maxRaw);
    TabletDevice_DS1921 logger(romWithKey(key), QByteArray());
    QCOMPARE(logger.modelName(), model);
    QCOMPARE(logger.familyName(), QStringLiteral("VE-1 (DS1921)"));
    const TabletDevice::Range& r = logger.temperatureRange();
    QCOMPARE(r.convert(100), at100);
    QCOMPARE(r.convertBack(at100), 100);
    QCOMPARE(r.minRaw, minRaw);
    QCOMPARE(r.maxRaw, maxRaw);
    QCOMPARE(logger.newTemperatureThresholds(), TabletDevice::Thresholds(minRaw, maxRaw));
    const auto& bins = *logger.histogramBins();
    QCOMPARE(bins.size(), 64);
    QCOMPARE(bins.at(1).first, bin1From);
    // A bin spans four codes: its upper edge is three steps above its lower one.
    QCOMPARE(bins.at(0).second - bins.at(0).first, 3 * r.resolution);
    QCOMPARE(logger.histogramCounts()->size(), 64);
}

void TestDs1921Decode::logOrderAndTimes_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("rollover");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("oldestIndex");
    QTest::addColumn<int>("firstOffset");  // in intervals after the stamp; -1 invalid
    QTest::addColumn<int>("lastOffset");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("few samples") << 5 << false << 5 << 0 << 0 << 4 << false;
    QTest::newRow("exactly 2048, rollover") << 2048 << true << 2048 << 0 << 0 << 2047 << false;
    QTest::newRow("3000, rollover") << 3000 << true << 2048 << 952 << 952 << 2999 << true;
    QTest::newRow("3000, no rollover") << 3000 << false << 2048 << 0 << 0 << 2047 << true;
    QTest::newRow("4096, rollover") << 4096 << true << 2048 << 0 << 2048 << 4095 << true;
    QTest::newRow("none") << 0 << false << 0 << 0 << -1 << -1 << false;
}

void TestDs1921Decode::logOrderAndTimes()
{
    QFETCH(int, samples);
    QFETCH(bool, rollover);
    QFETCH(int, count);
    QFETCH(int, oldestIndex);
    QFETCH(int, firstOffset);
    QFETCH(int, lastOffset);
    QFETCH(bool, overflow);
    const auto logger = Image(10, samples, rollover).decode();
    const TabletDevice::Series* s = logger->series(0);
    QVERIFY(s);
    QCOMPARE(s->values.size(), count);
    for (int k = 0; k < count; k += 97)
        QCOMPARE(s->values.at(k), ((oldestIndex + k) % 2048 % 251) * 0.5 - 40);
    QCOMPARE(logger->isLogOverflowed(), overflow);
    const QDateTime first = firstOffset < 0 ? QDateTime() : Stamp.addSecs(600 * firstOffset);
    const QDateTime last = lastOffset < 0 ? QDateTime() : Stamp.addSecs(600 * lastOffset);
    QCOMPARE(logger->firstSampleTime(), first);
    QCOMPARE(logger->lastSampleTime(), last);
    QCOMPARE(logger->seriesStartTime(), first);
    QCOMPARE(logger->missionSampleCount(), samples);
    QCOMPARE(logger->totalSampleCount(), samples + 7);
    QCOMPARE(logger->missionEndTime(), samples ? Stamp.addSecs(600 * (samples - 1)) : Stamp);
}

void TestDs1921Decode::alarmPeriods()
{
    Image img(1, 500);
    img.set(0x0220, {10, 0, 0, 255, 9, 1, 0, 40, 0x90, 1, 0, 3});  // (10, 255) (265, 40) (400, 3)
    img.set(0x0250, {100, 0, 0, 5, 0x90, 1, 0, 2});                // (100, 5) (400, 2)
    const auto logger = img.decode();
    auto at = [](int minutes) { return Stamp.addSecs(60 * minutes); };
    using P = TabletDevice_DS1921::Period;
    QCOMPARE(logger->lowAlarmPeriods(), (QList<P>{{at(10), at(305)}, {at(400), at(403)}}));
    QCOMPARE(logger->highAlarmPeriods(), (QList<P>{{at(100), at(105)}, {at(400), at(402)}}));
    const TabletDevice::AlarmTable& table = *logger->alarmLog();
    QCOMPARE(table.size(), 5);
    QCOMPARE(table.at(0), (QStringList{"Выход за порог", "Начало", "Конец"}));
    QCOMPARE(table.at(1), (QStringList{"Нижний", "2026-03-14 09:36", "2026-03-14 14:31"}));
    QCOMPARE(table.at(2).first(), QStringLiteral("Верхний"));
    // Equal starts: the high period comes first.
    QCOMPARE(table.at(3), (QStringList{"Верхний", "2026-03-14 16:06", "2026-03-14 16:08"}));
    QCOMPARE(table.at(4).first(), QStringLiteral("Нижний"));
}

void TestDs1921Decode::hourForms_data()
{
    QTest::addColumn<int>("clockHour");
    QTest::addColumn<int>("stampHour");
    QTest::addColumn<int>("expectClock");
    QTest::addColumn<int>("expectStamp");
    QTest::newRow("12 AM") << 0x52 << 0x52 << 0 << 0;
    QTest::newRow("12 PM / 1 PM") << 0x72 << 0x61 << 12 << 13;
    QTest::newRow("24-hour") << 0x23 << 0x09 << 23 << 9;
}

void TestDs1921Decode::hourForms()
{
    QFETCH(int, clockHour);
    QFETCH(int, stampHour);
    QFETCH(int, expectClock);
    QFETCH(int, expectStamp);
    Image img(10, 1);
    img.set(0x0202, {clockHour});
    img.set(0x0216, {stampHour});
    const auto logger = img.decode();
    QCOMPARE(logger->loggerClock(), QDateTime(QDate(2026, 3, 20), QTime(expectClock, 30, 15)));
    QCOMPARE(logger->missionStartTime(), QDateTime(QDate(2026, 3, 14), QTime(expectStamp, 26)));
}

void TestDs1921Decode::registersAndComment()
{
    Image img(10, 0);
    img.set(0x020E, {0x80});  // clock stopped
    img.set(0x0211, {130});
    img.set(0x0212, {5, 0});
    img.set(0x0214, {0xA0 | 0x06, 0, 0, 0, 0, 0});  // mission in progress, both alarms, no stamp
    const QByteArray text = QTextCodec::codecForName("Windows-1251")->fromUnicode("Склад №3") + '\0';
    img.bytes.replace(0x80, text.size(), text);
    const auto logger = img.decode();
    QCOMPARE(logger->comment(), QStringLiteral("Склад №3"));
    QVERIFY(logger->isClockStopped());
    QVERIFY(logger->isMissionRunning());
    QVERIFY(logger->temperatureLowAlarm() && logger->temperatureHighAlarm());
    QCOMPARE(logger->missionStateText(), QStringLiteral("Ожидание задержки запуска"));
    QCOMPARE(logger->currentTemperature(), 25.0);
    QCOMPARE(logger->startDelay(), 300);
    QCOMPARE(logger->sampleInterval(), 600);
    QCOMPARE(logger->temperatureThresholds(), TabletDevice::Thresholds(60, 180));
    // Waiting: the first sample comes at the minute after clock + delay.
    QCOMPARE(logger->missionStartTime(), QDateTime(QDate(2026, 3, 20), QTime(11, 36)));
    QVERIFY(!logger->missionEndTime().isValid());

    img.bytes.replace(0x80, 32, QByteArray(32, char(0xFF)));
    QCOMPARE(img.decode()->comment(), QString());
}

void TestDs1921Decode::clearedMemoryHasNoLog()
{
    Image img(10, 20);
    img.set(0x0800 + 10, {0x2C, 0x01});  // bin 5: 300
    QCOMPARE(img.decode()->histogramCounts()->at(5), 300.0);
    QCOMPARE(img.decode()->series(0)->values.size(), 20);
    img.set(0x0214, {0xC0});  // memory cleared: whatever the log holds is no mission
    const auto logger = img.decode();
    QCOMPARE(logger->histogramCounts()->at(5), 0.0);
    QVERIFY(logger->series(0)->values.isEmpty());
    QVERIFY(logger->alarmLog()->isEmpty());
}

void TestDs1921Decode::factoryAndShortImage()
{
    Image img(10, 3);
    std::unique_ptr<TabletDevice> logger(TabletDeviceFactory::instance().create(romWithKey(0x4F2), img.bytes));
    QVERIFY(dynamic_cast<TabletDevice_DS1921*>(logger.get()));
    QCOMPARE(logger->modelName(), QStringLiteral("VE-1H (DS1921H-F5)"));
    QVERIFY(logger->isMemoryRead());
    QVERIFY(!logger->identify());  // no line
    QVERIFY(logger->series(-1) == nullptr && logger->series(1) == nullptr);

    // A truncated image decodes nothing and breaks nothing.
    TabletDevice_DS1921 shortImage(romWithKey(0), img.bytes.left(0x21F));
    QVERIFY(!shortImage.isMemoryRead());
    QVERIFY(!shortImage.loggerClock().isValid());
    QVERIFY(shortImage.series(0)->values.isEmpty());
}

void TestDs1921Decode::sampleInterval_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    const QString range = "Интервал измерений должен быть в промежутке [1..255] минут";
    const QString seconds = "Интервал измерений не должен содержать секунды";
    QTest::newRow("below") << 59 << 60 << range;
    QTest::newRow("zero") << 0 << 60 << range;
    QTest::newRow("one minute") << 60 << 60 << QString();
    QTest::newRow("odd seconds") << 90 << 60 << seconds;
    QTest::newRow("largest") << 15300 << 15300 << QString();
    QTest::newRow("above") << 20000 << 15300 << range;
}

void TestDs1921Decode::sampleInterval()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    QFETCH(QString, message);
    TabletDevice_DS1921 logger(romWithKey(0), QByteArray());
    QCOMPARE(logger.setNewSampleInterval(given), message);
    QCOMPARE(logger.newSampleInterval(), stored);
    QCOMPARE(logger.maxSampleInterval(), 15300);
}

void TestDs1921Decode::startDelay_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("error");
    QTest::newRow("negative") << -5 << 0 << true;
    QTest::newRow("none") << 0 << 0 << false;
    QTest::newRow("odd seconds dropped") << 119 << 60 << false;
    QTest::newRow("largest") << 3931980 << 3931980 << false;
    QTest::newRow("one second more") << 3931981 << 3931980 << true;
    QTest::newRow("far above") << 4000000 << 3931980 << true;
}

void TestDs1921Decode::startDelay()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    QFETCH(bool, error);
    TabletDevice_DS1921 logger(romWithKey(0), QByteArray());
    const QString message = logger.setNewStartDelay(given);
    QCOMPARE(message, error ? QStringLiteral("Задержка запуска миссии должна быть в промежутке [0..65533] минут")
                            : QString());
    QCOMPARE(logger.newStartDelay(), stored);
}

void TestDs1921Decode::thresholds_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("storedLow");
    QTest::addColumn<int>("storedHigh");
    QTest::addColumn<QString>("message");
    QTest::newRow("G inside") << 0 << 10 << 200 << 10 << 200 << QString();
    QTest::newRow("G low outside") << 0 << -1 << 200 << 0 << 200
                                   << QStringLiteral("Нижний температурный порог за пределами измерения");
    QTest::newRow("H low below its codes") << 0x4F2 << 0 << 100 << 4 << 100
                                           << QStringLiteral("Нижний температурный порог за пределами измерения");
    QTest::newRow("Z high outside") << 0x3B2 << 10 << 255 << 10 << 252
                                    << QStringLiteral("Верхний температурный порог за пределами измерения");
    QTest::newRow("swapped") << 0 << 200 << 10 << 10 << 200
                             << QStringLiteral("Нижний температурный порог должен быть меньше верхнего порога");
}

void TestDs1921Decode::thresholds()
{
    QFETCH(int, key);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, storedLow);
    QFETCH(int, storedHigh);
    QFETCH(QString, message);
    TabletDevice_DS1921 logger(romWithKey(key), QByteArray());
    QCOMPARE(logger.setNewTemperatureThresholds({low, high}), message);
    QCOMPARE(logger.newTemperatureThresholds(), TabletDevice::Thresholds(storedLow, storedHigh));
}

void TestDs1921Decode::newMissionTimes()
{
    TabletDevice_DS1921 logger(romWithKey(0), QByteArray());
    const QDateTime clock(QDate(2026, 1, 1), QTime(10, 0, 30));
    QVERIFY(logger.setClockToSet(clock));
    logger.setNewStartDelay(120);
    logger.setNewSampleInterval(600);
    QCOMPARE(logger.newMissionStartTime(), clock.addSecs(180));
    QCOMPARE(logger.newMissionEndTime(), clock.addSecs(180 + 600 * 2048));
    QVERIFY(logger.setNewRollover(true));
    QVERIFY(logger.newRollover());
}

QTEST_GUILESS_MAIN(TestDs1921Decode)
#include "test_ds1921decode.moc"
