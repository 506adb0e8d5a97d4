// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The TMEX layer over the simulated line: search, selection, byte exchange
// and line level, driven through the same calls the program makes.
#include "core/clock.h"
#include "onewire/lineportregistry.h"
#include "onewire/tmex.h"
#include "sim/simdevice.h"
#include "tests/support/simtestline.h"

#include <QSet>
#include <QtTest>

namespace {

/// Answers each byte with its complement and records the pull-up changes, so
/// a test sees what reached the chip and what came back.
class EchoChip : public sim::SimDevice
{
public:
    using SimDevice::SimDevice;
    QString typeName() const override { return QStringLiteral("Echo"); }
    void onSelected() override { ++selections; }
    uint8_t touchByte(uint8_t master) override
    {
        received.append(char(master));
        return uint8_t(~master);
    }
    void onStrongPullup(bool on) override { pullups.append(on ? '1' : '0'); }

    int selections = 0;
    QByteArray received;
    QByteArray pullups;
};

struct Session {
    TMHandle handle = 0;
    QByteArray state = QByteArray(TMStateBufferSize, '\0');
    Session()
    {
        int16_t num = 0, type = 0;
        if (TMReadDefaultPort(&num, &type) > 0)
            handle = TMExtendedStartSession(num, type, nullptr);
    }
    ~Session()
    {
        if (handle > 0)
            TMEndSession(handle);
    }
    void* buffer() { return state.data(); }
    QByteArray currentRom()
    {
        int16_t rom[8] = {};
        if (TMRom(handle, buffer(), rom) <= 0)
            return QByteArray();
        QByteArray bytes;
        for (int16_t v : rom)
            bytes.append(char(v));
        return bytes;
    }
    QList<QByteArray> searchAll()
    {
        QList<QByteArray> found;
        for (int16_t r = TMFirst(handle, buffer()); r > 0 && found.size() < 100; r = TMNext(handle, buffer()))
            found.append(currentRom());
        return found;
    }
    bool selectRom(const QByteArray& rom)
    {
        int16_t code[8];
        for (int i = 0; i < 8; ++i)
            code[i] = int16_t(uint8_t(rom[i]));
        return TMRom(handle, buffer(), code) > 0 && TMStrongAccess(handle, buffer()) > 0;
    }
};

/// A clock that runs on by itself in small steps, as a real one does while
/// a wait spins: every look at it and every idle moves it on.
class RunningClock : public Clock
{
public:
    explicit RunningClock(qint64 startUs) : us(startUs) {}
    qint64 elapsedMs() const override { return us / 1000; }
    qint64 elapsedMicroseconds() const override { return us; }
    QDateTime now() const override { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addMSecs(us / 1000); }
    void idle(qint64) override { us += 50; }
    qint64 us;
};

}  // namespace

class TestOneWire : public QObject
{
    Q_OBJECT

private slots:
    void searchFindsEachDeviceOnce_data();
    void searchFindsEachDeviceOnce();
    void strongAccessNeedsTheDevice();
    void functionPhaseIsWiredAnd();
    void pullupPrimedAfterNextByte();
    void deviceLeavesAndJoinsMidTransfer();
    void corruptionIsSeededAndRated();
    void shortAndMissingAdapter();
    void timeMovesOnlyWhenAsked();
    void fixtureRestoresClockAndPort();
    void waitsNeverComeOutShort();
};

void TestOneWire::searchFindsEachDeviceOnce_data()
{
    QTest::addColumn<QList<QByteArray>>("roms");
    auto roms = [](int count) {
        QList<QByteArray> list;
        // Serials that share long prefixes and differ late, across two families.
        for (int i = 0; i < count; ++i)
            list.append(sim::SimDevice::makeRom(i % 2 ? 0x41 : 0x21,
                                                quint64(i / 2) << 40 | quint64(i % 3) << 3 | 0x5A5A00));
        return list;
    };
    QTest::newRow("one") << roms(1);
    QTest::newRow("two") << roms(2);
    QTest::newRow("twenty") << roms(20);
    QTest::newRow("differ in the last bit") << QList<QByteArray>{
        sim::SimDevice::makeRom(0x21, 0x800000000000), sim::SimDevice::makeRom(0x21, 0x000000000000)};
}

void TestOneWire::searchFindsEachDeviceOnce()
{
    QFETCH(QList<QByteArray>, roms);
    SimTestLine bus(false);
    for (const QByteArray& rom : roms)
        bus.addIdChip(rom);
    Session s;
    QVERIFY(s.handle > 0);
    const QList<QByteArray> found = s.searchAll();
    QCOMPARE(found.size(), roms.size());
    QCOMPARE(QSet<QByteArray>(found.begin(), found.end()), QSet<QByteArray>(roms.begin(), roms.end()));
    // A second search starts over and finds the same.
    QCOMPARE(s.searchAll(), found);
}

void TestOneWire::strongAccessNeedsTheDevice()
{
    SimTestLine bus;
    auto* chip = bus.add(new EchoChip(sim::SimDevice::makeRom(0x21, 42)));
    Session s;
    QVERIFY(s.selectRom(chip->rom()));
    QCOMPARE(chip->selections, 1);
    QVERIFY(!s.selectRom(sim::SimDevice::makeRom(0x21, 43)));
    chip->setAttached(false);
    QVERIFY(!s.selectRom(chip->rom()));
    QCOMPARE(TMAccess(s.handle, s.buffer()), int16_t(1));  // the adapter ID chip still answers the reset
    QCOMPARE(chip->selections, 1);
}

void TestOneWire::functionPhaseIsWiredAnd()
{
    SimTestLine bus;
    auto* chip = bus.add(new EchoChip(sim::SimDevice::makeRom(0x21, 1)));
    Session s;
    QVERIFY(s.selectRom(chip->rom()));
    QCOMPARE(TMTouchReset(s.handle), int16_t(1));
    QCOMPARE(TMAccess(s.handle, s.buffer()), int16_t(1));
    QCOMPARE(TMTouchByte(s.handle, 0xFF), int16_t(0x00));  // the chip pulls every bit low
    QCOMPARE(TMTouchByte(s.handle, 0x0F), int16_t(0x00));  // master's zeros and chip's zeros
    QCOMPARE(chip->received, QByteArray("\xFF\x0F", 2));
    // After a reset nobody is selected: reads float high.
    QCOMPARE(TMTouchReset(s.handle), int16_t(1));
    QCOMPARE(TMTouchByte(s.handle, 0xCC), int16_t(0xCC));  // Skip ROM: all devices selected
    QCOMPARE(TMTouchByte(s.handle, 0xFF), int16_t(0x00));
}

void TestOneWire::pullupPrimedAfterNextByte()
{
    SimTestLine bus;
    auto* chip = bus.add(new EchoChip(sim::SimDevice::makeRom(0x53, 9)));
    Session s;
    QVERIFY(s.selectRom(chip->rom()));
    QVERIFY(TMOneWireLevel(s.handle, TMLevelSet, TMLevelStrongPullup, TMPrimeAfterByte) >= 0);
    QVERIFY(chip->pullups.isEmpty());
    QVERIFY(!bus.line().strongPullup());
    QVERIFY(TMTouchByte(s.handle, 0xFF) >= 0);
    QCOMPARE(chip->pullups, QByteArray("1"));
    QVERIFY(TMOneWireLevel(s.handle, TMLevelSet, TMLevelNormal, TMPrimeAfterByte) >= 0);
    QCOMPARE(chip->pullups, QByteArray("10"));  // back to normal at once
    QCOMPARE(TMOneWireLevel(s.handle, TMLevelRead, 0, 0), TMLevelNormal);
}

void TestOneWire::deviceLeavesAndJoinsMidTransfer()
{
    SimTestLine bus;
    auto* chip = bus.add(new EchoChip(sim::SimDevice::makeRom(0x21, 5)));
    Session s;
    QVERIFY(s.selectRom(chip->rom()));
    bus.line().detachAfterBytes(chip, 2);
    QCOMPARE(TMTouchByte(s.handle, 0xFF), int16_t(0x00));
    QCOMPARE(TMTouchByte(s.handle, 0xFF), int16_t(0x00));
    QCOMPARE(TMTouchByte(s.handle, 0xFF), int16_t(0xFF));  // gone: the line floats high
    QVERIFY(!s.selectRom(chip->rom()));
    QCOMPARE(s.searchAll().size(), 1);  // the adapter ID chip alone

    // Joining takes effect after the stated bytes, in time for the next search.
    bus.line().attachAfterBytes(chip, 3);
    QCOMPARE(TMTouchReset(s.handle), int16_t(1));
    QVERIFY(!chip->isAttached());
    for (int i = 0; i < 3; ++i)
        TMTouchByte(s.handle, 0xFF);
    QVERIFY(chip->isAttached());
    QCOMPARE(s.searchAll().size(), 2);
}

void TestOneWire::corruptionIsSeededAndRated()
{
    auto run = [](double rate, uint32_t seed) {
        SimTestLine bus;
        auto* chip = bus.add(new EchoChip(sim::SimDevice::makeRom(0x21, 5)));
        Session s;
        s.selectRom(chip->rom());
        bus.line().setCorruption(rate, seed);
        QByteArray read;
        for (int i = 0; i < 1000; ++i)
            read.append(char(TMTouchByte(s.handle, 0xFF)));
        return read;
    };
    const QByteArray clean(1000, '\0');
    QCOMPARE(run(0.0, 7), clean);
    const QByteArray faulty = run(0.1, 7);
    QCOMPARE(run(0.1, 7), faulty);
    QVERIFY(run(0.1, 8) != faulty);
    int wrong = 0;
    for (char c : faulty) {
        wrong += c != 0;
        QCOMPARE(qPopulationCount(quint32(uint8_t(c))) <= 1, true);  // one bit flipped at most
    }
    QVERIFY2(wrong > 60 && wrong < 140, qPrintable(QString::number(wrong)));
}

void TestOneWire::shortAndMissingAdapter()
{
    SimTestLine bus;
    Session s;
    QVERIFY(s.handle > 0);
    bus.line().setShorted(true);
    QCOMPARE(TMTouchReset(s.handle), int16_t(3));
    QCOMPARE(TMFirst(s.handle, s.buffer()), int16_t(0));
    QCOMPARE(TMTouchByte(s.handle, 0xFF), int16_t(0));
    bus.line().setShorted(false);
    QCOMPARE(TMFirst(s.handle, s.buffer()), int16_t(1));

    bus.line().setAdapterPresent(false);
    QVERIFY(TMTouchByte(s.handle, 0xFF) < 0);
    QCOMPARE(TMTouchReset(s.handle), int16_t(0));
    QVERIFY(TMOneWireLevel(s.handle, TMLevelSet, TMLevelStrongPullup, 0) < 0);
    Session none;
    QCOMPARE(none.handle, 0);

    // Handles of ended sessions are refused.
    bus.line().setAdapterPresent(true);
    const TMHandle old = s.handle;
    TMEndSession(old);
    s.handle = 0;
    QCOMPARE(TMValidSession(old), int16_t(0));
    QVERIFY(TMTouchByte(old, 0xFF) < 0);
}

void TestOneWire::timeMovesOnlyWhenAsked()
{
    SimTestLine bus;
    auto* chip = bus.add(new EchoChip(sim::SimDevice::makeRom(0x21, 5)));
    Session s;
    const QDateTime start = bus.clock().now();
    QVERIFY(s.selectRom(chip->rom()));
    QCOMPARE(bus.clock().now(), start);
    Clock::delayMs(100);
    QCOMPARE(bus.clock().elapsedMs(), qint64(100));
    bus.enableWireTime();
    const qint64 before = bus.clock().elapsedMicroseconds();
    TMAccess(s.handle, s.buffer());  // reset + 9 bytes
    QCOMPARE(bus.clock().elapsedMicroseconds() - before, qint64(960 + 9 * 560));
    QCOMPARE(bus.clock().now(), start.addMSecs(100 + (960 + 9 * 560) / 1000));
}

void TestOneWire::waitsNeverComeOutShort()
{
    // Begun just before a millisecond ticks over, a wait counted in whole
    // milliseconds ends almost one early: a 5 ms pull-up would last 4.05 ms.
    for (const qint64 startUs : {0, 999, 4321}) {
        RunningClock clock(startUs);
        Clock::install(&clock);
        Clock::delayMs(5);
        const qint64 waited = clock.us - startUs;
        Clock::install(nullptr);
        QVERIFY2(waited >= 5000 && waited < 5100, qPrintable(QString::number(waited)));
    }
}

void TestOneWire::fixtureRestoresClockAndPort()
{
    const Clock* real = &Clock::instance();
    TMHandle stillOpen = 0;
    {
        SimTestLine bus;
        bus.enableWireTime();
        QCOMPARE(&Clock::instance(), static_cast<Clock*>(&bus.clock()));
        QVERIFY(LinePortRegistry::testPort());
        Session s;
        stillOpen = s.handle;
        s.handle = 0;  // not ended here: the session outlives the fixture
    }
    // The session keeps its line alive; ending it later is safe.
    QCOMPARE(TMTouchReset(stillOpen), int16_t(1));
    QCOMPARE(TMEndSession(stillOpen), int16_t(1));
    QCOMPARE(&Clock::instance(), real);
    QVERIFY(!LinePortRegistry::testPort());
    Session none;  // ZELKOR_PORT is empty in tests: no adapter
    QCOMPARE(none.handle, 0);
}

QTEST_GUILESS_MAIN(TestOneWire)
#include "test_onewire.moc"
