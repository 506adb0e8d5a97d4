// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Overdrive reads: the simulated line's speed model, reads at overdrive that
// match standard-speed reads byte for byte, and the fall-back to standard
// speed when a logger or its cable cannot keep up.
#include "core/lineoptions.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "onewire/seriallineport.h"
#include "onewire/usblineport.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "sim/simds2480.h"
#include "sim/simds2490.h"
#include "sim/simidchip.h"
#include "tests/support/simtestline.h"

#include <QtTest>

#include <memory>

namespace {

using Speed = LinePort::Speed;

constexpr uint8_t ReadRom = 0x33;
constexpr uint8_t OverdriveSkipRom = 0x3C;
constexpr uint8_t OverdriveMatchRom = 0x69;

enum class Fault { CorruptAtOverdrive, NoOverdriveAnswer, AdapterWithoutOverdrive };
enum class Adapter { None, Ds2490, Ds2480 };
/// Serial rate changes that do not work: the chip's, or the host port's.
enum class BaudFault { None, ChipIgnores, HostFixed };

/// A logger of `type` with a mission of some 150 samples behind it, on a line
/// that also carries another overdrive-capable chip.
struct Rig
{
    SimTestLine bus;
    sim::SimDevice* chip = nullptr;
    TabletDevice* logger = nullptr;
    sim::SimDS2480* serial = nullptr;
    std::shared_ptr<LinePort> port;

    /// The line straight, or reached through an emulated adapter.
    explicit Rig(const QString& type, Adapter adapter = Adapter::None)
    {
        if (adapter == Adapter::Ds2490)
            port = std::make_shared<UsbLinePort>(
                std::make_unique<sim::SimDS2490>(bus.linePointer(), &bus.clock()), QString());
        if (adapter == Adapter::Ds2480) {
            auto transport = std::make_unique<sim::SimDS2480>(bus.linePointer(), &bus.clock());
            serial = transport.get();
            port = std::make_shared<SerialLinePort>(std::move(transport), QStringLiteral("/dev/ttyUSB0"));
            // Wire time lets the emulation see bytes sent faster than the line takes them.
            bus.enableWireTime();
        }
        if (port)
            LinePortRegistry::setTestPort(port);
        bus.addIdChip(0x01, 77);
        chip = bus.add(sim::SimDeviceRegistry::createNew(type, 42));
        logger = bus.logger(chip);
    }

    bool startMission()
    {
        if (!logger || !logger->readState() || !logger->prepareWriteAccess())
            return false;
        logger->setNewSampleInterval(60);
        logger->setClockToSet(bus.clock().now());
        if (!logger->startMission())
            return false;
        bus.advanceMs(150 * 60 * 1000);
        return true;
    }

    QByteArray read(bool overdrive)
    {
        logger->setOverdrive(overdrive);
        logger->clearData();
        bool finished = false;
        while (!finished)
            if (!logger->readMemoryStep(&finished, nullptr))
                return QByteArray();
        return logger->memoryImage();
    }
};

/// Where two memory images part ("" when they are the same): a mismatch
/// then names the address instead of dumping kilobytes. The real-time clock
/// (seven bytes from 0x200 in every family here) ticks on while the pull-up
/// pulses and retry pauses of one read pass, so it is left out.
QString difference(const QByteArray& got, const QByteArray& expected)
{
    constexpr int ClockFrom = 0x200;
    constexpr int ClockTo = 0x207;
    if (got.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(got.size()).arg(expected.size());
    for (int i = 0; i < got.size(); ++i)
        if (got[i] != expected[i] && (i < ClockFrom || i >= ClockTo))
            return QStringLiteral("0x%1: %2, expected %3")
                .arg(i, 4, 16, QLatin1Char('0'))
                .arg(uint8_t(got[i]), 2, 16, QLatin1Char('0'))
                .arg(uint8_t(expected[i]), 2, 16, QLatin1Char('0'));
    return QString();
}

/// Counts the log lines that announce a fall-back to standard speed.
int fallBacks = 0;
void countFallBacks(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.contains(QStringLiteral("the rest of the read runs at standard speed")))
        ++fallBacks;
}

/// The 8 bytes a Read ROM returns at the line's current speed after a reset.
QByteArray readRom(sim::SimLine& line)
{
    QByteArray rom;
    if (line.reset() != LinePort::ResetResult::Presence)
        return rom;
    line.touchByte(ReadRom);
    for (int i = 0; i < 8; ++i)
        rom.append(char(line.touchByte(0xFF)));
    return rom;
}

}  // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Adapter)
Q_DECLARE_METATYPE(BaudFault)

class TestOverdrive : public QObject
{
    Q_OBJECT

private slots:
    void lineModelsSpeeds();
    void readsSameImageAtOverdrive_data();
    void readsSameImageAtOverdrive();
    void readsAtOverdriveThroughAdapters_data();
    void readsAtOverdriveThroughAdapters();
    void fallsBackToStandardSpeed_data();
    void fallsBackToStandardSpeed();
    void loggerFoundAgainAfterAnOverdriveRead_data();
    void loggerFoundAgainAfterAnOverdriveRead();
    void loggerLeftInOverdriveIsFoundAndNamed_data();
    void loggerLeftInOverdriveIsFoundAndNamed();
};

void TestOverdrive::lineModelsSpeeds()
{
    SimTestLine bus(false);
    sim::SimLine& line = bus.line();
    auto* first = bus.addIdChip(0x01, 1);
    auto* second = bus.addIdChip(0x01, 2);
    auto* slow = bus.addIdChip(0x01, 3);
    slow->setAnswersOverdrive(false);
    QVERIFY(line.open());

    // Overdrive Match ROM: the code goes at overdrive, only that chip follows.
    QCOMPARE(line.reset(), LinePort::ResetResult::Presence);
    line.touchByte(OverdriveMatchRom);
    QVERIFY(line.setSpeed(Speed::Overdrive));
    for (char b : second->rom())
        line.touchByte(uint8_t(b));
    QVERIFY(!first->inOverdrive());
    QVERIFY(second->inOverdrive());
    QCOMPARE(readRom(line), second->rom());  // overdrive reset: only the chip in overdrive answers

    QVERIFY(line.setSpeed(Speed::Standard));
    QCOMPARE(line.reset(), LinePort::ResetResult::Presence);
    QVERIFY(!second->inOverdrive());  // a standard reset brings it back

    // Overdrive Skip ROM takes every chip that can; a standard Read ROM then
    // reaches nobody, and a standard reset frees them all.
    line.touchByte(OverdriveSkipRom);
    QVERIFY(first->inOverdrive() && second->inOverdrive() && !slow->inOverdrive());
    line.touchByte(ReadRom);
    // Nobody answers at standard speed, but the last write-0 of 33h was a
    // reset to the chips in overdrive: their presence holds the next slot low.
    QCOMPARE(line.touchByte(0xFF), 0xFE);
    line.setOverdrivePresence(sim::SimLine::OverdrivePresence::OverBeforeNextSlot);
    line.touchByte(ReadRom);
    QCOMPARE(line.touchByte(0xFF), 0xFF);
    QVERIFY(line.setSpeed(Speed::Overdrive));
    line.reset();
    QVERIFY(line.setSpeed(Speed::Standard));
    QCOMPARE(readRom(line).size(), 8);
    QVERIFY(!first->inOverdrive() && !second->inOverdrive());

    // Wire time: a byte and a reset cost about a seventh at overdrive.
    line.setLineTime(&bus.clock());
    const qint64 t0 = bus.clock().elapsedMicroseconds();
    line.reset();
    line.touchByte(0xFF);
    const qint64 standard = bus.clock().elapsedMicroseconds() - t0;
    QVERIFY(line.setSpeed(Speed::Overdrive));
    const qint64 t1 = bus.clock().elapsedMicroseconds();
    line.reset();
    line.touchByte(0xFF);
    const qint64 overdrive = bus.clock().elapsedMicroseconds() - t1;
    QCOMPARE(standard, qint64(960 + 560));
    QCOMPARE(overdrive, qint64(120 + 80));

    line.setOverdriveSupported(false);
    QVERIFY(!line.setSpeed(Speed::Overdrive));
    line.close();
}

void TestOverdrive::readsSameImageAtOverdrive_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("DS1921G") << QStringLiteral("DS1921G");
    QTest::newRow("DS1923") << QStringLiteral("DS1923");
    QTest::newRow("DS1925L") << QStringLiteral("DS1925L");
}

void TestOverdrive::readsSameImageAtOverdrive()
{
    QFETCH(QString, type);
    Rig rig(type);
    QVERIFY(rig.logger);
    QVERIFY(!rig.logger->overdrive());  // off unless the operator turns it on
    LineOptions::setOverdrive(true);
    QVERIFY(rig.logger->overdrive());
    LineOptions::setOverdrive(false);
    QVERIFY(rig.startMission());

    const QByteArray standard = rig.read(false);
    QVERIFY(!standard.isEmpty());
    QVERIFY(!rig.chip->inOverdrive());

    const QByteArray overdrive = rig.read(true);
    QVERIFY(rig.chip->inOverdrive());  // the read really ran at overdrive...
    QVERIFY(!rig.logger->overdriveDropped());
    QCOMPARE(difference(overdrive, standard), QString());  // ...and got the very same memory

    // Left in overdrive, the logger is brought back by the standard reset of
    // the next standard-speed read, which gets the same memory again.
    QCOMPARE(difference(rig.read(false), standard), QString());
    QVERIFY(!rig.chip->inOverdrive());
}

void TestOverdrive::readsAtOverdriveThroughAdapters_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Adapter>("adapter");
    QTest::addColumn<BaudFault>("baudFault");
    QTest::newRow("DS2490 DS1925L") << QStringLiteral("DS1925L") << Adapter::Ds2490 << BaudFault::None;
    for (const char* type : {"DS1921G", "DS1923", "DS1925L"})
        QTest::addRow("DS2480B %s", type) << QString::fromLatin1(type) << Adapter::Ds2480 << BaudFault::None;
    // A rate change that does not take leaves overdrive at 9600 baud: slower, still right.
    QTest::newRow("DS2480B DS1925L rate change ignored")
        << QStringLiteral("DS1925L") << Adapter::Ds2480 << BaudFault::ChipIgnores;
    QTest::newRow("DS2480B DS1923 port held at 9600")
        << QStringLiteral("DS1923") << Adapter::Ds2480 << BaudFault::HostFixed;
}

void TestOverdrive::readsAtOverdriveThroughAdapters()
{
    QFETCH(QString, type);
    QFETCH(Adapter, adapter);
    QFETCH(BaudFault, baudFault);
    Rig rig(type, adapter);
    QVERIFY(rig.logger);
    // Resets long enough to end overdrive: what a logger does on a shorter
    // one is loggerFoundAgainAfterAnOverdriveRead's matter.
    rig.bus.line().setResetLowUs(960);
    QVERIFY(rig.startMission());
    const QByteArray standard = rig.read(false);
    QVERIFY(!standard.isEmpty());
    if (rig.serial) {
        QCOMPARE(rig.serial->hostBaud(), 9600);
        rig.serial->setBaudChangeIgnored(baudFault == BaudFault::ChipIgnores);
        rig.serial->setHostBaudFixed(baudFault == BaudFault::HostFixed);
        rig.serial->clearSent();
    }
    QCOMPARE(difference(rig.read(true), standard), QString());
    QVERIFY(rig.chip->inOverdrive());
    QVERIFY(!rig.logger->overdriveDropped());
    if (!rig.serial)
        return;

    const int overdriveBaud = baudFault == BaudFault::None ? 115200 : 9600;
    QCOMPARE(rig.serial->hostBaud(), overdriveBaud);
    QCOMPARE(rig.serial->chipBaud(), overdriveBaud);
    QCOMPARE(rig.port->speed(), Speed::Overdrive);
    if (baudFault == BaudFault::None)
        QCOMPARE(rig.serial->protocolErrors(), 0);  // no byte at a wrong rate, no overrun
    else
        QCOMPARE(rig.serial->sent().count("<break>"), 1);  // one failed change, not one per select

    // The next standard read brings the line, the adapter and the port back
    // to standard speed and 9600 baud, and reads the same memory.
    const int errors = rig.serial->protocolErrors();
    QCOMPARE(difference(rig.read(false), standard), QString());
    QVERIFY(!rig.chip->inOverdrive());
    QCOMPARE(rig.port->speed(), Speed::Standard);
    QCOMPARE(rig.serial->hostBaud(), 9600);
    QCOMPARE(rig.serial->chipBaud(), 9600);
    QCOMPARE(rig.serial->protocolErrors(), errors);

    // Closed at overdrive, the port leaves the adapter at 9600 for whoever opens it next.
    QVERIFY(rig.read(true).size() == standard.size());
    rig.bus.session().endSession();
    QCOMPARE(rig.serial->chipBaud(), 9600);
}

void TestOverdrive::fallsBackToStandardSpeed_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Adapter>("adapter");
    for (const char* type : {"DS1921G", "DS1923", "DS1925L"}) {
        const QString name = QString::fromLatin1(type);
        QTest::addRow("%s errors at overdrive", type) << name << Fault::CorruptAtOverdrive << Adapter::None;
        QTest::addRow("%s no overdrive answer", type) << name << Fault::NoOverdriveAnswer << Adapter::None;
        QTest::addRow("%s adapter without overdrive", type)
            << name << Fault::AdapterWithoutOverdrive << Adapter::None;
    }
    // Through the serial adapter the fall-back also takes the port back to 9600 mid-read.
    QTest::newRow("DS2480B DS1921G errors at overdrive")
        << QStringLiteral("DS1921G") << Fault::CorruptAtOverdrive << Adapter::Ds2480;
    QTest::newRow("DS2480B DS1925L no overdrive answer")
        << QStringLiteral("DS1925L") << Fault::NoOverdriveAnswer << Adapter::Ds2480;
}

void TestOverdrive::fallsBackToStandardSpeed()
{
    QFETCH(QString, type);
    QFETCH(Fault, fault);
    QFETCH(Adapter, adapter);
    Rig rig(type, adapter);
    // Standard resets that end overdrive: a logger a short one leaves there
    // cannot go back to standard speed at all.
    rig.bus.line().setResetLowUs(960);
    QVERIFY(rig.startMission());
    const QByteArray standard = rig.read(false);
    QVERIFY(!standard.isEmpty());

    switch (fault) {
    case Fault::CorruptAtOverdrive: rig.bus.line().setCorruption(0.02, 7, true); break;
    case Fault::NoOverdriveAnswer: rig.chip->setAnswersOverdrive(false); break;
    case Fault::AdapterWithoutOverdrive: rig.bus.line().setOverdriveSupported(false); break;
    }
    fallBacks = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countFallBacks);
    const QByteArray image = rig.read(true);
    qInstallMessageHandler(previous);
    QCOMPARE(difference(image, standard), QString());
    QVERIFY(rig.logger->overdriveDropped());
    QCOMPARE(fallBacks, 1);  // said once, and the read stays at standard speed
    QVERIFY(!rig.chip->inOverdrive());
    if (rig.serial) {
        QCOMPARE(rig.serial->hostBaud(), 9600);
        QCOMPARE(rig.serial->protocolErrors(), 0);
    }

    // The next read tries overdrive again; with the fault gone it stays there.
    rig.bus.line().setCorruption(0);
    rig.chip->setAnswersOverdrive(true);
    rig.bus.line().setOverdriveSupported(true);
    QCOMPARE(difference(rig.read(true), standard), QString());
    QVERIFY(!rig.logger->overdriveDropped());
    QVERIFY(rig.chip->inOverdrive());
}

void TestOverdrive::loggerFoundAgainAfterAnOverdriveRead_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<Adapter>("adapter");
    QTest::addColumn<bool>("bandExits");
    // The adapters' standard resets (512 µs) fall between the 80 µs a logger
    // stays in overdrive on and the 690 µs it surely leaves it on.
    QTest::newRow("DS2490 DS1923 stays") << QStringLiteral("DS1923") << Adapter::Ds2490 << false;
    QTest::newRow("DS2490 DS1925L stays") << QStringLiteral("DS1925L") << Adapter::Ds2490 << false;
    QTest::newRow("DS2480B DS1923 stays") << QStringLiteral("DS1923") << Adapter::Ds2480 << false;
    QTest::newRow("DS2480B DS1923 leaves") << QStringLiteral("DS1923") << Adapter::Ds2480 << true;
}

void TestOverdrive::loggerFoundAgainAfterAnOverdriveRead()
{
    QFETCH(QString, type);
    QFETCH(Adapter, adapter);
    QFETCH(bool, bandExits);
    Rig rig(type, adapter);
    rig.bus.line().setResetLowUs(512, bandExits);
    QVERIFY(rig.startMission());
    const QByteArray standard = rig.read(false);
    QVERIFY(!standard.isEmpty());
    QCOMPARE(difference(rig.read(true), standard), QString());
    QVERIFY(!rig.logger->overdriveDropped());
    // The next poll searches at standard speed: the logger is still listed,
    // keeps its object, and answers a state read.
    TabletDevice* logger = rig.logger;
    rig.bus.session().poll();
    QCOMPARE(rig.bus.session().indexOf(logger), rig.bus.session().indexOfRom(logger->romCode()));
    QVERIFY(rig.bus.session().indexOf(logger) >= 0);
    QVERIFY(logger->readState());
    QCOMPARE(difference(rig.read(false), standard), QString());
}

void TestOverdrive::loggerLeftInOverdriveIsFoundAndNamed_data()
{
    QTest::addColumn<Adapter>("adapter");
    QTest::addColumn<int>("resetLowUs");
    QTest::addColumn<bool>("garbles");
    // Whether a held logger's presence pulse spoils the slot after each
    // write-0 depends on its pulse width: both. The DS2490's regular reset
    // width is in no source read here: both sides of 690 µs.
    QTest::newRow("DS2490 512 µs, next slot spoilt") << Adapter::Ds2490 << 512 << true;
    QTest::newRow("DS2490 512 µs, presence over in time") << Adapter::Ds2490 << 512 << false;
    QTest::newRow("DS2490 960 µs") << Adapter::Ds2490 << 960 << true;
    QTest::newRow("DS2480B, next slot spoilt") << Adapter::Ds2480 << 512 << true;
    QTest::newRow("DS2480B, presence over in time") << Adapter::Ds2480 << 512 << false;
}

void TestOverdrive::loggerLeftInOverdriveIsFoundAndNamed()
{
    QFETCH(Adapter, adapter);
    QFETCH(int, resetLowUs);
    QFETCH(bool, garbles);
    const QString portName = adapter == Adapter::Ds2490 ? QStringLiteral("usb:") : QStringLiteral("serial:/dev/ttyUSB0");
    LinePortRegistry::setPortName(portName);
    Rig rig(QStringLiteral("DS1923"), adapter);
    QVERIFY(rig.logger);
    sim::SimDevice* other = rig.bus.add(sim::SimDeviceRegistry::createNew(QStringLiteral("DS1921G"), 43));
    rig.bus.line().setResetLowUs(resetLowUs);
    rig.bus.line().setOverdrivePresence(garbles ? sim::SimLine::OverdrivePresence::GarblesNextSlot
                                                : sim::SimLine::OverdrivePresence::OverBeforeNextSlot);
    const RomCode rom = rig.logger->romCode();
    const RomCode otherRom = Rom::fromBytes(other->rom());
    const bool stays = resetLowUs < sim::SimLine::OverdriveExitUs;

    // An overdrive read, then the program ends: the list outlives it.
    QVERIFY(!rig.read(true).isEmpty());
    rig.bus.session().endSession();
    QCOMPARE(LineOptions::heldInOverdrive(portName), QStringList { Rom::toHex(rom) });

    // Kept in line.ini, and another program's leftover that nobody noted:
    // both are found at overdrive and named, with what to do.
    for (const bool noted : { true, false }) {
        if (!noted) {
            LineOptions::setHeldInOverdrive(portName, {});
            rig.chip->setInOverdrive(true);
        }
        AdapterSession session;
        session.poll();
        QCOMPARE(session.state(), AdapterSession::Found);
        QVERIFY(session.indexOfRom(rom) >= 0);
        QCOMPARE(session.stateDetail().contains(QStringLiteral("Снимите логгер с зонда")), stays);
        QCOMPARE(session.stateDetail().contains(Rom::toHex(rom)), stays);
        // Spoilt standard slots hide every other device until it is freed.
        QCOMPARE(session.indexOfRom(otherRom) >= 0, !stays || !garbles);
        TabletDevice* logger = session.loggers().value(session.indexOfRom(rom));
        QVERIFY(logger && logger->readState());
        QCOMPARE(rig.chip->inOverdrive(), stays);
        session.endSession();
    }

    // Taken off the probe and put back: standard speed, everyone found, the list empty.
    rig.chip->setAttached(false);
    rig.chip->setAttached(true);
    AdapterSession session;
    session.poll();
    QVERIFY(session.indexOfRom(rom) >= 0 && session.indexOfRom(otherRom) >= 0);
    QCOMPARE(session.stateDetail(), QString());
    QVERIFY(!rig.chip->inOverdrive());
    QCOMPARE(LineOptions::heldInOverdrive(portName), QStringList());
    session.endSession();
    LinePortRegistry::setPortName(QString());
}

QTEST_GUILESS_MAIN(TestOverdrive)
#include "test_overdrive.moc"
