// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The simulated DS1921 at the byte level, checked against the chip's data
// sheet rather than against our driver.
#include "core/checksum.h"
#include "core/clock.h"
#include "sim/simds1921.h"
#include "sim/simdeviceregistry.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

using sim::SimDS1921;

namespace {

/// Time moves only when a test says so.
class StepClock : public Clock
{
public:
    qint64 elapsedMs() const override { return ms; }
    QDateTime now() const override { return start.addMSecs(ms); }
    void idle(qint64 remainingMs) override { ms += remainingMs; }
    qint64 ms = 0;
    QDateTime start{QDate(2026, 5, 4), QTime(8, 0)};
};

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

}  // namespace

class TestSimDs1921 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void variantFromRom_data();
    void variantFromRom();
    void registeredTypes();
    void readStreamCrc();
    void scratchpadCopy();
    void clearNeedsEnableJustBefore();
    void missionSamplesAfterDelay();
    void missionStartConditions_data();
    void missionStartConditions();
    void logFullWithAndWithoutRollover_data();
    void logFullWithAndWithoutRollover();
    void longExcursionSplitsRecords();
    void registerWriteEndsMission();
    void twelveHourClock();
    void stateSurvivesSaveAndLoad();

private:
    /// Reset, select, send `out`, then read `in` bytes.
    QByteArray transfer(const QByteArray& out, int in = 0);
    /// Write Scratchpad, Read Scratchpad check, Copy Scratchpad.
    bool write(int address, const QByteArray& data);
    /// Oscillator on, a second later clear memory, then a mission of `rate`
    /// minutes after `delay` minutes; control bits `extra` (e.g. rollover).
    void startMission(int rate, int delay, int extra = 0, int low = 0, int high = 255);
    void advanceMinutes(int minutes) { clock.ms += qint64(minutes) * 60000; chip->update(); }

    StepClock clock;
    std::unique_ptr<SimDS1921> chip;
    double temperature = 20.0;
};

void TestSimDs1921::init()
{
    Clock::install(&clock);
    clock.ms = 0;
    chip = std::make_unique<SimDS1921>(SimDS1921::makeRom(SimDS1921::Variant::G, 0x1234));
    temperature = 20.0;
    chip->setEnvironment(sim::SimEnvironment([this](const QDateTime&) { return temperature; },
                                             [](const QDateTime&) { return 50.0; }));
    chip->setRtc(QDateTime(QDate(2026, 5, 4), QTime(8, 0, 30)));
}

void TestSimDs1921::cleanup()
{
    chip.reset();
    Clock::install(nullptr);
}

QByteArray TestSimDs1921::transfer(const QByteArray& out, int in)
{
    chip->onReset();
    chip->onSelected();
    for (char c : out)
        chip->touchByte(quint8(c));
    QByteArray answer;
    for (int i = 0; i < in; ++i)
        answer.append(char(chip->touchByte(0xFF)));
    return answer;
}

bool TestSimDs1921::write(int address, const QByteArray& data)
{
    const QByteArray ta = bytes({address & 0xFF, address >> 8});
    transfer(char(0x0F) + ta + data);
    const QByteArray back = transfer(QByteArray(1, char(0xAA)), 3 + data.size());
    if (back.left(2) != ta || back.mid(3) != data)
        return false;
    // Busy first, then the AA loop.
    return transfer(char(0x55) + ta + back.mid(2, 1), 3).endsWith(char(0xAA));
}

void TestSimDs1921::startMission(int rate, int delay, int extra, int low, int high)
{
    QVERIFY(write(0x20E, bytes({0x00})));
    clock.ms += 1100;
    QVERIFY(write(0x20E, bytes({0x40})));
    transfer(bytes({0x3C}));
    QVERIFY(chip->peek(0x214) & 0x40);
    QVERIFY(write(0x20B, bytes({low, high})));
    QVERIFY(write(0x212, bytes({delay & 0xFF, delay >> 8})));
    QVERIFY(write(0x20E, bytes({extra})));
    QVERIFY(write(0x20D, bytes({rate})));
    QVERIFY(chip->isMissionRunning());
}

void TestSimDs1921::variantFromRom_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<int>("code");
    QTest::newRow("G") << int(SimDS1921::Variant::G) << "DS1921G" << 20.0 << 120;
    QTest::newRow("G too hot") << int(SimDS1921::Variant::G) << "DS1921G" << 99.0 << 0xFA;
    QTest::newRow("G too cold") << int(SimDS1921::Variant::G) << "DS1921G" << -60.0 << 0x00;
    QTest::newRow("H") << int(SimDS1921::Variant::H) << "DS1921H" << 30.0 << 124;
    QTest::newRow("Z") << int(SimDS1921::Variant::Z) << "DS1921Z" << 2.0 << 60;
}

void TestSimDs1921::variantFromRom()
{
    QFETCH(int, variant);
    QFETCH(QString, name);
    QFETCH(double, celsius);
    QFETCH(int, code);
    const QByteArray rom = SimDS1921::makeRom(SimDS1921::Variant(variant), 0xABCDEF);
    QCOMPARE(Checksum::crc8(rom), quint8(0));
    SimDS1921 device(rom);
    QCOMPARE(device.typeName(), name);
    QCOMPARE(int(device.codeFor(celsius)), code);
}

void TestSimDs1921::registeredTypes()
{
    // Line files and the demo line make chips by name; the ROM must carry the variant.
    for (const QString name : {"DS1921G", "DS1921H", "DS1921Z"}) {
        std::unique_ptr<sim::SimDevice> device(sim::SimDeviceRegistry::createNew(name, 42));
        QVERIFY2(device, qPrintable(name));
        QCOMPARE(device->typeName(), name);
        QCOMPARE(quint8(device->rom()[0]), quint8(0x21));
    }
    // The demo chip has a mission running with samples to read.
    SimDS1921 demo(SimDS1921::makeRom(SimDS1921::Variant::H, 9));
    demo.startDemoMission();
    QVERIFY(demo.isMissionRunning());
    QCOMPARE(demo.missionSamples().size(), 288);
}

void TestSimDs1921::readStreamCrc()
{
    const QByteArray header = bytes({0xA5, 0x00, 0x03});
    const QByteArray stream = transfer(header, 2 * 34);
    // First page: CRC over command, address and data; later pages: data only.
    QCOMPARE(stream.left(32), QByteArray(32, '\0'));  // reserved memory reads 0
    QCOMPARE(quint16(~Checksum::crc16OneWire(header + stream.left(32))),
             quint16(quint8(stream[32]) | quint8(stream[33]) << 8));
    QCOMPARE(quint16(~Checksum::crc16OneWire(stream.mid(34, 32))),
             quint16(quint8(stream[66]) | quint8(stream[67]) << 8));
    // Known vector of the 1-Wire CRC-16 over A5 00 02 + 32 zeros: D360h, sent inverted.
    QCOMPARE(quint16(~Checksum::crc16OneWire(bytes({0xA5, 0x00, 0x02}) + QByteArray(32, '\0'))), quint16(0x2C9F));
}

void TestSimDs1921::scratchpadCopy()
{
    QVERIFY(write(0x0085, QByteArray("abc")));
    QCOMPARE(transfer(bytes({0xA5, 0x80, 0x00}), 8).mid(5, 3), QByteArray("abc"));
    // A copy whose E/S does not match what the chip holds copies nothing.
    transfer(bytes({0x0F, 0x90, 0x00}) + QByteArray("xyz"));
    QCOMPARE(transfer(bytes({0x55, 0x90, 0x00, 0x03}), 1), QByteArray(1, char(0xFF)));
    QCOMPARE(int(chip->peek(0x90)), 0xFF);
    // A full-page write makes the chip send the inverted CRC after byte 1Fh.
    const QByteArray page(32, 'p');
    chip->onReset();
    chip->onSelected();
    for (char c : QByteArray(bytes({0x0F, 0xA0, 0x00}) + page))
        chip->touchByte(quint8(c));
    const quint8 crcLow = chip->touchByte(0xFF);
    const quint16 crc = quint16(crcLow | chip->touchByte(0xFF) << 8);
    QCOMPARE(quint16(~crc), Checksum::crc16OneWire(bytes({0x0F, 0xA0, 0x00}) + page));
}

void TestSimDs1921::clearNeedsEnableJustBefore()
{
    QVERIFY(write(0x20E, bytes({0x00})));
    transfer(bytes({0x3C}));
    QVERIFY(!(chip->peek(0x214) & 0x40));
    QVERIFY(write(0x20E, bytes({0x40})));
    transfer(bytes({0xAA}), 1);  // any other command disarms it
    QCOMPARE(chip->peek(0x20E) & 0x40, 0);
    transfer(bytes({0x3C}));
    QVERIFY(!(chip->peek(0x214) & 0x40));
    QVERIFY(write(0x20E, bytes({0x40})));
    transfer(bytes({0x3C}));
    QVERIFY(chip->peek(0x214) & 0x40);
}

void TestSimDs1921::missionSamplesAfterDelay()
{
    startMission(2, 3, 0, 100, 140);
    // Clock 08:00:31.1: the delay counts down at 08:01, 08:02, 08:03; sampling starts at 08:04.
    advanceMinutes(3);
    QCOMPARE(int(chip->peek(0x212)), 0);
    QCOMPARE(chip->missionSamples().size(), 0);
    temperature = 35.0;
    advanceMinutes(1);
    QCOMPARE(chip->missionSamples().size(), 1);
    QCOMPARE(chip->missionSamples().first().time, QDateTime(QDate(2026, 5, 4), QTime(8, 4)));
    QCOMPARE(transfer(bytes({0xF0, 0x15, 0x02}), 5), bytes({0x04, 0x08, 0x04, 0x05, 0x26}));
    temperature = 10.0;
    advanceMinutes(10);  // samples at 08:06 … 08:14
    QCOMPARE(chip->missionSamples().size(), 6);
    QCOMPARE(chip->missionSamples().last().time, QDateTime(QDate(2026, 5, 4), QTime(8, 14)));
    QCOMPARE(transfer(bytes({0xF0, 0x1A, 0x02}), 3), bytes({6, 0, 0}));
    QCOMPARE(transfer(bytes({0xF0, 0x00, 0x10}), 7), bytes({150, 100, 100, 100, 100, 100, 0}));
    // Histogram: one sample in bin 150 >> 2, five in 100 >> 2.
    QCOMPARE(transfer(bytes({0xF0, 0x00 + 2 * 37, 0x08}), 2), bytes({1, 0}));
    QCOMPARE(transfer(bytes({0xF0, 0x00 + 2 * 25, 0x08}), 2), bytes({5, 0}));
    // High excursion at sample 0 (one sample), low from sample 1 on, open.
    QCOMPARE(transfer(bytes({0xF0, 0x50, 0x02}), 8), bytes({0, 0, 0, 1, 0, 0, 0, 0}));
    QCOMPARE(transfer(bytes({0xF0, 0x20, 0x02}), 4), bytes({1, 0, 0, 5}));
    QCOMPARE(chip->peek(0x214) & 0x06, 0x06);
}

void TestSimDs1921::missionStartConditions_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("starts");
    QTest::newRow("all met") << 0x00 << true << 1100 << true;
    QTest::newRow("memory not cleared") << 0x00 << false << 1100 << false;
    QTest::newRow("missions disabled") << 0x10 << true << 1100 << false;
    QTest::newRow("clock not yet a second on") << 0x00 << true << 500 << false;
}

void TestSimDs1921::missionStartConditions()
{
    QFETCH(int, control);
    QFETCH(bool, clear);
    QFETCH(int, waitMs);
    QFETCH(bool, starts);
    QVERIFY(write(0x20E, bytes({0x40})));  // oscillator on, clear armed
    if (clear)
        transfer(bytes({0x3C}));
    clock.ms += waitMs;
    QVERIFY(write(0x20E, bytes({control})));
    QVERIFY(write(0x20D, bytes({1})));
    QCOMPARE(chip->isMissionRunning(), starts);
}

void TestSimDs1921::logFullWithAndWithoutRollover_data()
{
    QTest::addColumn<bool>("rollover");
    QTest::newRow("rollover") << true;
    QTest::newRow("no rollover") << false;
}

void TestSimDs1921::logFullWithAndWithoutRollover()
{
    QFETCH(bool, rollover);
    startMission(1, 0, rollover ? 0x08 : 0x00);
    // A slow ramp so each sample is recognisable by its code.
    int minute = 0;
    chip->setEnvironment(sim::SimEnvironment(
        [&minute](const QDateTime&) { return -40.0 + (minute++ % 200) * 0.5; },
        [](const QDateTime&) { return 50.0; }));
    advanceMinutes(2100);
    const auto& taken = chip->missionSamples();
    QCOMPARE(taken.size(), 2100);
    QCOMPARE(transfer(bytes({0xF0, 0x1A, 0x02}), 6), bytes({0x34, 0x08, 0, 0x34, 0x08, 0}));
    const QByteArray log = transfer(bytes({0xF0, 0x00, 0x10}), 2048);
    for (int i : {0, 51, 52, 2047}) {
        const int expectedSample = (rollover && i < 52) ? 2048 + i : i;
        QCOMPARE(int(quint8(log[i])), int(taken.at(expectedSample).code));
    }
}

void TestSimDs1921::longExcursionSplitsRecords()
{
    startMission(1, 0, 0, 0, 130);
    temperature = 30.0;  // code 140, above the high threshold
    advanceMinutes(300);
    temperature = 20.0;
    advanceMinutes(5);
    temperature = 30.0;
    advanceMinutes(2);
    QCOMPARE(transfer(bytes({0xF0, 0x50, 0x02}), 16),
             bytes({0, 0, 0, 255, 255, 0, 0, 45, 0x31, 1, 0, 2, 0, 0, 0, 0}));
}

void TestSimDs1921::registerWriteEndsMission()
{
    startMission(1, 0);
    QVERIFY(write(0x0000, QByteArray("note")));  // general memory: the mission goes on
    QVERIFY(chip->isMissionRunning());
    QVERIFY(write(0x20B, bytes({10})));
    QVERIFY(!chip->isMissionRunning());
    QCOMPARE(int(chip->peek(0x20B)), 10);

    startMission(1, 0);
    advanceMinutes(3);
    QVERIFY(write(0x214, bytes({0x00})));  // clearing MIP ends it too
    QVERIFY(!chip->isMissionRunning());
    advanceMinutes(3);
    QCOMPARE(chip->missionSamples().size(), 3);
    // Read-only registers stay as they are.
    QVERIFY(write(0x21A, bytes({0x99})));
    QCOMPARE(int(chip->peek(0x21A)), 3);
}

void TestSimDs1921::twelveHourClock()
{
    QVERIFY(write(0x200, bytes({0x00, 0x59, 0x71, 0x01, 0x31, 0x12, 0x26})));  // 11:59 PM, 31 Dec 2026
    QVERIFY(write(0x20E, bytes({0x00})));
    clock.ms += 60000;
    QCOMPARE(transfer(bytes({0xF0, 0x00, 0x02}), 7), bytes({0x00, 0x00, 0x52, 0x02, 0x01, 0x01, 0x27}));
    clock.ms += 13 * 3600 * 1000;
    QCOMPARE(int(chip->peek(0x202)), 0x61);
    // A stopped oscillator stops the clock.
    QVERIFY(write(0x20E, bytes({0x80})));
    clock.ms += 3600 * 1000;
    QCOMPARE(int(chip->peek(0x202)), 0x61);
}

void TestSimDs1921::stateSurvivesSaveAndLoad()
{
    startMission(1, 0);
    advanceMinutes(10);
    const QJsonObject state = chip->saveState();
    clock.ms += 5 * 60000;  // the file lies on disk for five minutes
    SimDS1921 restored(chip->rom());
    restored.setEnvironment(chip->environment());
    restored.loadState(state);
    chip->update();
    for (int a = 0x200; a < 0x280; ++a)
        QCOMPARE(int(restored.peek(a)), int(chip->peek(a)));
    QCOMPARE(int(restored.peek(0x21A)), 15);
}

QTEST_GUILESS_MAIN(TestSimDs1921)
#include "test_simds1921.moc"
