// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The simulated family-0x41 chip at the byte level, against the data sheets'
// rules: full-page-tail copies, passwords, write protection during a
// mission, clear and start conditions, start delay, alarms, saved state.
#include "sim/simds1922.h"
#include "tests/support/ds1922wire.h"

#include <QtTest>

using sim::SimDS1922;
using namespace ds1922test;

namespace {

const QDateTime origin(QDate(2026, 5, 4), QTime(9, 15, 0));
const QByteArray readPw = QByteArray("reader\0\0", 8);
const QByteArray fullPw = QByteArray("master\0\0", 8);

/// Control byte, passwords and the reserved tail of register page 2.
QByteArray passwordTail(bool enable)
{
    return QByteArray(1, char(enable ? 0xAA : 0x00)) + readPw + fullPw + QByteArray(8, '\0');
}

}  // namespace

class TestDS1922Sim : public QObject
{
    Q_OBJECT

private slots:
    void copyNeedsFullPageTail_data();
    void copyNeedsFullPageTail();
    void passwordControl();
    void registersReadOnlyDuringMission();
    void clearAndStartConditions();
    void startDelayTimeStampAndAlarms();
    void savedStateContinuesTheMission();
    void commandsRunOnTheDummyByte();
    void startDelayCountsDown();
    void forcedConversion();
};

void TestDS1922Sim::copyNeedsFullPageTail_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("copied");
    QTest::newRow("rate alone") << 0x0206 << 2 << false;
    QTest::newRow("rate to page end") << 0x0206 << 26 << true;
    QTest::newRow("short comment") << 0x0080 << 4 << false;
    QTest::newRow("whole comment page") << 0x0080 << 32 << true;
    QTest::newRow("passwords without the tail") << 0x0227 << 17 << false;
}

void TestDS1922Sim::copyNeedsFullPageTail()
{
    QFETCH(int, address);
    QFETCH(int, length);
    QFETCH(bool, copied);
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 1), SimDS1922::Model::DS1922L);
    Wire wire(chip);
    const QByteArray data(length, char(0x05));
    QCOMPARE(wire.writeMemory(address, data), copied);
    QCOMPARE(chip.refusedCopies(), copied ? 0 : 1);
    QCOMPARE(chip.memory().mid(address, 2) == data.left(2), copied);
}

void TestDS1922Sim::passwordControl()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 2), SimDS1922::Model::DS1923);
    Wire wire(chip);
    QVERIFY(wire.writeMemory(0x0227, passwordTail(true)));
    QByteArray page;

    QVERIFY(!wire.readMemory(0x0200, 64, &page));  // blank password: the chip stops talking
    QCOMPARE(page, QByteArray(32, char(0xFF)));  // data and CRC alike
    QVERIFY(wire.readMemory(0x0200, 64, &page, readPw));
    QCOMPARE(quint8(page.at(0x27)), quint8(0xAA));
    QCOMPARE(page.mid(0x28, 16), QByteArray(16, '\0'));  // passwords read as 00h
    QVERIFY(wire.readMemory(0x0200, 64, &page, fullPw));

    QVERIFY(!wire.writeMemory(0x0000, QByteArray(32, 'a'), readPw));  // copies need full access
    QVERIFY(wire.writeMemory(0x0000, QByteArray(32, 'a'), fullPw));
    // Switching protection off needs the current full access password too.
    QVERIFY(!wire.writeMemory(0x0227, passwordTail(false)));
    QVERIFY(wire.writeMemory(0x0227, passwordTail(false), fullPw));
    QVERIFY(wire.readMemory(0x0200, 64, &page));
}

void TestDS1922Sim::registersReadOnlyDuringMission()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 3), SimDS1922::Model::DS1922T);
    Wire wire(chip);
    QVERIFY(wire.startMission(0x01, 1, false));
    QVERIFY(!wire.writeMemory(0x0206, QByteArray(26, '\0')));
    QVERIFY(!wire.writeMemory(0x0227, passwordTail(true)));
    QVERIFY(wire.writeMemory(0x01E0, QByteArray(32, 'm')));  // general memory stays writable
    wire.command(0x33);
    QVERIFY(!(quint8(chip.memory().at(0x0215)) & 0x02));
    QVERIFY(wire.writeMemory(0x0206, QByteArray(26, '\0')));
}

void TestDS1922Sim::clearAndStartConditions()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 4), SimDS1922::Model::DS1922E);
    Wire wire(chip);
    auto status = [&] { return quint8(chip.memory().at(0x0215)); };
    wire.command(0xCC);  // memory not cleared: no mission
    QCOMPARE(status() & 0x0A, 0x00);
    QVERIFY(!wire.startMission(0x00, 1, true));  // nothing to log: no mission either
    QCOMPARE(status() & 0x0A, 0x08);
    QVERIFY(wire.startMission(0x01, 1, true));
    QCOMPARE(status() & 0x0A, 0x02);  // MIP, MEMCLR gone
    guard.clock.advanceMs(5500);
    wire.command(0x96);  // no clear during a mission
    QCOMPARE(chip.memory().at(0x0220), char(6));
    wire.command(0x33);
    wire.command(0x96);
    const QByteArray mem = chip.memory();
    QCOMPARE(quint8(mem.at(0x0215)) & 0x0A, 0x08);
    QCOMPARE(mem.mid(0x0219, 9), QByteArray(9, '\0'));  // time stamp and mission counter
    QCOMPARE(mem.at(0x0223), char(6));                   // the device counter stays
}

void TestDS1922Sim::startDelayTimeStampAndAlarms()
{
    ClockGuard guard(origin);
    // The DS1922E: its sensor reads without calibration error.
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 5), SimDS1922::Model::DS1922E);
    chip.setEnvironment(sim::SimEnvironment::constant(30, 50));
    Wire wire(chip);
    // High alarm at 25 °C (code (25 - 14) × 2), both alarms enabled.
    QByteArray tail(26, '\0');
    tail[0] = char(1);  // one minute
    tail[0x08 - 0x06] = char(2);
    tail[0x09 - 0x06] = char(22);
    tail[0x10 - 0x06] = char(0x03);
    tail[0x12 - 0x06] = char(0x01);
    tail[0x13 - 0x06] = char(0x01);
    tail[0x16 - 0x06] = char(2);  // start delay in minutes
    wire.command(0x96);
    QVERIFY(wire.writeMemory(0x0206, tail));
    wire.command(0xCC);
    guard.clock.advanceMs(2 * 60000 - 1000);
    QCOMPARE(chip.memory().at(0x0220), char(0));
    QCOMPARE(quint8(chip.memory().at(0x0214)) & 0x03, 0);
    guard.clock.advanceMs(1000);
    const QByteArray mem = chip.memory();
    QCOMPARE(mem.at(0x0220), char(1));
    QCOMPARE(mem.mid(0x0219, 6), QByteArray::fromHex("001709040526"));  // 09:17:00 4.5.26
    QCOMPARE(quint8(mem.at(0x0214)) & 0x03, 0x02);                      // high alarm only
    QCOMPARE(quint8(mem.at(0x1000)), quint8(32));                        // (30 - 14) × 2
}

void TestDS1922Sim::savedStateContinuesTheMission()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 6), SimDS1922::Model::DS1923);
    Wire wire(chip);
    QVERIFY(wire.writeMemory(0x0227, passwordTail(true)));
    QVERIFY(wire.startMission(0x03, 10, true, 0, fullPw));
    guard.clock.advanceMs(95 * 1000);
    const QJsonObject state = chip.saveState();

    SimDS1922 restored(chip.rom(), SimDS1922::Model::DS1923);
    restored.loadState(state);
    QCOMPARE(restored.fullPassword(), fullPw);
    QCOMPARE(restored.memory().mid(0x0200, 0x40), chip.memory().mid(0x0200, 0x40));
    guard.clock.advanceMs(10 * 1000);
    QCOMPARE(restored.memory().at(0x0220), char(11));
}

void TestDS1922Sim::commandsRunOnTheDummyByte()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 7), SimDS1922::Model::DS1922L);
    Wire wire(chip);
    wire.select();
    wire.exchange(QByteArray(1, char(0x96)) + Wire::blank());  // the password, no FFh yet
    QCOMPARE(quint8(chip.memory().at(0x0215)) & 0x08, 0);
    wire.exchange(QByteArray(1, char(0xFF)));
    QCOMPARE(quint8(chip.memory().at(0x0215)) & 0x08, 0x08);
}

void TestDS1922Sim::startDelayCountsDown()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 8), SimDS1922::Model::DS1922L);
    Wire wire(chip);
    QVERIFY(wire.startMission(0x01, 1, false, 5));
    auto delay = [&] { return int(quint8(chip.memory().at(0x0216))); };
    QCOMPARE(delay(), 5);
    guard.clock.advanceMs(150 * 1000);
    QCOMPARE(delay(), 3);
    QCOMPARE(chip.memory().at(0x0220), char(0));
    guard.clock.advanceMs(150 * 1000);
    QCOMPARE(delay(), 0);  // and the first sample with it
    QCOMPARE(chip.memory().at(0x0220), char(1));
    QCOMPARE(chip.memory().mid(0x0219, 3), QByteArray::fromHex("002009"));  // 09:20:00
}

void TestDS1922Sim::forcedConversion()
{
    ClockGuard guard(origin);
    SimDS1922 chip(sim::SimDevice::makeRom(0x41, 9), SimDS1922::Model::DS1922E);
    chip.setEnvironment(sim::SimEnvironment::constant(30, 50));
    Wire wire(chip);
    auto latest = [&] { return int(quint8(chip.memory().at(0x020D))); };
    const int before = latest();
    wire.select();
    wire.exchange(QByteArray(1, char(0x55)));
    guard.clock.advanceMs(1000);
    QCOMPARE(latest(), before);  // nothing without the FFh byte
    wire.select();
    wire.exchange(QByteArray::fromHex("55FF"));
    QByteArray page;
    QVERIFY(!wire.readMemory(0x0200, 32, &page));  // the line is blocked while converting
    guard.clock.advanceMs(600);
    QCOMPARE(latest(), 32);  // (30 - 14) × 2
    QVERIFY(wire.readMemory(0x0200, 32, &page));

    // With the oscillator stopped a conversion leaves the chip deaf.
    QVERIFY(wire.writeMemory(0x0212, QByteArray(14, '\0')));
    wire.select();
    wire.exchange(QByteArray::fromHex("55FF"));
    guard.clock.advanceMs(1000);
    QVERIFY(!wire.readMemory(0x0200, 32, &page));
}

QTEST_GUILESS_MAIN(TestDS1922Sim)
#include "test_ds1922sim.moc"
