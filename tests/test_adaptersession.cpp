// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The adapter session end to end on the simulated line: adapter states and
// their transitions, the logger list as loggers come and go, selection with
// retries in virtual time, the driver factory and the ROM text.
#include "core/logging.h"
#include "core/settings.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/tabletdevicefactory.h"
#include "sim/simdeviceregistry.h"
#include "tests/support/simtestline.h"

#include <QtTest>

namespace {

/// Family code no real chip uses; the test driver below answers it.
constexpr uint8_t TestFamily = 0x7E;

// A logger driver with fixed stub answers, so the session and factory can be tested without a real
// chip. The session constructor leaves the memory image empty. The memory constructor has no
// session, which makes it a file logger with no line.
class TestLogger : public TabletDevice
{
public:
    TestLogger(const RomCode& rom, AdapterSession* session) : TabletDevice(rom, session) {}
    // The session pointer is nullptr here, so select, reselect and touchByte have no line to use.
    // memoryImage returns this copy of the given bytes.
    TestLogger(const RomCode& rom, const QByteArray& memory) : TabletDevice(rom, nullptr) { image = memory; }
    const QByteArray& memoryImage() const override { return image; }
    QString familyName() const override { return QStringLiteral("Test"); }
    QString modelName() const override { return QStringLiteral("Test"); }
    QDateTime loggerClock() const override { return {}; }
    QDateTime clockToSet() const override { return {}; }
    bool setClockToSet(const QDateTime&) override { return false; }
    QString missionStateText() const override { return {}; }
    bool isMissionRunning() const override { return false; }
    bool startMission() override { return false; }
    bool stopMission() override { return false; }
    QDateTime missionStartTime() const override { return {}; }
    QDateTime missionEndTime() const override { return {}; }
};

// Registers TestLogger for TestFamily while the program starts, before any test runs. From then
// on, a chip of this family found on the line becomes a TestLogger. Families with no registration,
// such as 0x81 and 0x01 in factory_data, yield no object.
RegisterTabletDeviceFactory<TestLogger> registration(TestFamily);

QByteArray loggerRom(quint64 serial)
{
    // Builds the 8-byte ROM for TestFamily and the given serial. The tests use raw bytes where the
    // simulated line wants them and Rom::fromBytes where a RomCode is needed.
    return sim::SimDevice::makeRom(TestFamily, serial);
}

// Reads byte 1 of each ROM in list order. For the small serials used here, that byte equals the
// serial, which is why the tests compare the result with the serials they added.
QList<quint64> serialsOf(const AdapterSession& session)
{
    QList<quint64> serials;
    for (const TabletDevice* logger : session.loggers())
        serials.append(quint64(logger->romCode()[1]));
    return serials;
}

}  // namespace

// QtTest runs each private slot as one test. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestAdapterSession : public QObject
{
    Q_OBJECT

private slots:
    void unconfiguredPortIsNoAdapter();
    void adapterStates_data();
    void adapterStates();
    void traceIsSilentUnlessEnabled();
    void stateTransitions();
    void loggersComeAndGo();
    void newLoggersInSearchOrder();
    void knownLoggersSurviveAdapterTrouble_data();
    void knownLoggersSurviveAdapterTrouble();
    void badCrcNeverListed();
    void selectRetryOnDepartedLogger();
    void fileLoggerHasNoLine();
    void factory_data();
    void factory();
    void duplicateRegistrationKeepsFirst();
    void demoLineListsEveryLogger();
    void romText_data();
    void romText();
};

// With no port, poll reports no change, the state is NotFound and no session handle is held.
void TestAdapterSession::unconfiguredPortIsNoAdapter()
{
    // No test port, ZELKOR_PORT empty and no port file in the test's home.
    AdapterSession session;
    QVERIFY(!session.poll());
    QCOMPARE(session.state(), AdapterSession::NotFound);
    QCOMPARE(session.handle(), 0);
}

// Chooses the failure that adapterStates injects. Values go into the data table as int because the
// columns are int.
enum Fault { NoFault, NoAdapter, SetupFails, Short, NoAdapterId, EmptyLine };

// Each row gives the fault, the expected state, the one debug line the session must print, and how
// many loggers end up listed.
void TestAdapterSession::adapterStates_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("debugLine");
    QTest::addColumn<int>("loggers");
    QTest::newRow("found") << int(NoFault) << int(AdapterSession::Found) << "Info: OverDrive off" << 2;
    QTest::newRow("no adapter") << int(NoAdapter) << int(AdapterSession::NotFound)
                                << "Error setup driver port" << 0;
    QTest::newRow("setup fails") << int(SetupFails) << int(AdapterSession::NotFound) << "Adapter not found"
                                 << 0;
    QTest::newRow("short") << int(Short) << int(AdapterSession::LineShort) << "Device not found" << 0;
    QTest::newRow("unknown adapter") << int(NoAdapterId) << int(AdapterSession::UnknownAdapter)
                                     << "Info: OverDrive off" << 0;
    // Nothing answers the reset (a line file without devices): no logger, not a short.
    QTest::newRow("empty line") << int(EmptyLine) << int(AdapterSession::NoLogger) << "Device not found" << 0;
}

void TestAdapterSession::adapterStates()
{
    QFETCH(int, fault);
    QFETCH(int, state);
    QFETCH(QString, debugLine);
    QFETCH(int, loggers);
    // The constructor flag is cleared for the unknown-adapter and empty-line rows. Every row
    // except the empty line gets two loggers, serials 1 and 2.
    SimTestLine bus(fault != NoAdapterId && fault != EmptyLine);
    if (fault != EmptyLine) {
        bus.add(new sim::SimIdChip(loggerRom(1)));
        bus.add(new sim::SimIdChip(loggerRom(2)));
    }
    bus.line().setAdapterPresent(fault != NoAdapter);
    bus.line().setSetupFails(fault == SetupFails);
    bus.line().setShorted(fault == Short);
    // These two rows get past adapter setup, so they print the OverDrive line too, before the
    // reset finds nothing.
    if (fault == Short || fault == EmptyLine)
        QTest::ignoreMessage(QtDebugMsg, "Info: OverDrive off");
    QTest::ignoreMessage(QtDebugMsg, debugLine.toUtf8().constData());
    AdapterSession session;
    // The expected result is true when loggers were listed. It is also true for the unknown
    // adapter, even though that list stays empty.
    QCOMPARE(session.poll(), loggers > 0 || fault == NoAdapterId);
    QCOMPARE(int(session.state()), state);
    QCOMPARE(session.loggers().size(), loggers);
    // Only a working line keeps its session open between polls.
    QCOMPARE(session.handle() > 0, fault == NoFault || fault == NoAdapterId);
    // The adapter's ROM is known only in the fully working case. A missing adapter ID chip also
    // leaves it empty.
    QCOMPARE(session.adapterRom().isEmpty(), fault != NoFault);
}

void TestAdapterSession::traceIsSilentUnlessEnabled()
{
    // The programs set no rules: the libraries' lines ("Info: OverDrive off")
    // must not reach their standard output or error.
    static QStringList caught;
    caught.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { caught.append(text); });
    // The first pass runs with no filter rules and the second with zelkor enabled. Exactly one
    // caught line overall means only the enabled pass printed.
    for (const bool enabled : { false, true }) {
        QLoggingCategory::setFilterRules(enabled ? QStringLiteral("zelkor=true") : QString());
        SimTestLine bus;
        bus.add(new sim::SimIdChip(loggerRom(1)));
        AdapterSession session;
        session.poll();
    }
    // The handler and the rules are restored before the comparison, so a failing QCOMPARE, which
    // returns at once, cannot leave them changed. zelkor=true is the setting the other tests'
    // ignoreMessage calls rely on.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("zelkor=true"));
    QCOMPARE(caught, QStringList { QStringLiteral("Info: OverDrive off") });
}

void TestAdapterSession::stateTransitions()
{
    SimTestLine bus;
    bus.add(new sim::SimIdChip(loggerRom(1)));
    AdapterSession session;
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::Found);
    TabletDevice* first = session.loggers().value(0);
    // openCount counts line opens. It stays at 1 while the session is held and reaches 2 only
    // after the short closed it.
    QCOMPARE(bus.line().openCount(), 1);

    // The session stays open across polls.
    QVERIFY(!session.poll());
    QCOMPARE(bus.line().openCount(), 1);

    // A short keeps the list but ends the session; the next poll reopens.
    bus.line().setShorted(true);
    // The poll reports no change because the list is kept; only the state and the handle change.
    QVERIFY(!session.poll());
    QCOMPARE(session.state(), AdapterSession::LineShort);
    QCOMPARE(session.loggers().value(0), first);
    QCOMPARE(session.handle(), 0);
    bus.line().setShorted(false);
    QVERIFY(!session.poll());
    QCOMPARE(session.state(), AdapterSession::Found);
    QCOMPARE(session.loggers().value(0), first);
    QCOMPARE(bus.line().openCount(), 2);

    // The adapter's ID chip gone: unknown adapter, no loggers, session kept.
    bus.adapterId()->setAttached(false);
    // This poll reports a change because the one logger is dropped from the list, yet the handle
    // stays open.
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::UnknownAdapter);
    QVERIFY(session.loggers().isEmpty());
    QVERIFY(session.handle() > 0);
    bus.adapterId()->setAttached(true);
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::Found);
    QCOMPARE(session.loggers().size(), 1);

    // The adapter unplugged while the session is open: every poll tries again.
    bus.line().setAdapterPresent(false);
    // The first failing poll reports a change because it clears the list. The second has nothing
    // left to clear and reports none.
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::NotFound);
    QVERIFY(!session.poll());
    QCOMPARE(session.state(), AdapterSession::NotFound);
    QVERIFY(session.loggers().isEmpty());
    bus.line().setAdapterPresent(true);
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::Found);
}

void TestAdapterSession::loggersComeAndGo()
{
    SimTestLine bus;
    QList<sim::SimDevice*> chips;
    for (quint64 serial : {1, 2, 3})
        chips.append(bus.add(new sim::SimIdChip(loggerRom(serial))));
    AdapterSession session;
    QVERIFY(session.poll());
    QCOMPARE(session.loggers().size(), 3);
    // Moves the delivered mark past every listed logger, so nextNewLogger has nothing to hand out.
    session.markAllDelivered();
    QCOMPARE(session.nextNewLogger(), nullptr);
    TabletDevice* second = session.loggers().at(1);
    const QList<quint64> order = serialsOf(session);

    // Off and back on between two polls: the same object, with its data.
    chips[1]->setAttached(false);
    chips[1]->setAttached(true);
    QVERIFY(!session.poll());
    QCOMPARE(session.loggers().at(1), second);
    QCOMPARE(session.indexOf(second), 1);
    QCOMPARE(session.indexOfRom(second->romCode()), 1);

    // Gone at a poll: deleted, and the delivered mark moves down with the list.
    bus.line().deviceByRom(loggerRom(order[0]))->setAttached(false);
    // The list shrinks from 3 to 2. The mark drops with it, so the two remaining loggers still
    // count as delivered.
    QVERIFY(session.poll());
    QCOMPARE(session.loggers().size(), 2);
    QCOMPARE(session.indexOf(second), 0);
    QCOMPARE(session.nextNewLogger(), nullptr);

    // Back after a poll without it: a new object at the end, handed out as new.
    bus.line().deviceByRom(loggerRom(order[0]))->setAttached(true);
    QVERIFY(session.poll());
    QCOMPARE(serialsOf(session).last(), order[0]);
    QCOMPARE(session.nextNewLogger(), session.loggers().last());
    QCOMPARE(session.nextNewLogger(), nullptr);

    // Lookups for a pointer or a ROM that is not listed give -1.
    QCOMPARE(session.indexOf(nullptr), -1);
    QCOMPARE(session.indexOfRom(RomCode(7, 0)), -1);
    // Clearing empties the list and leaves no new logger to hand out.
    session.clearLoggers();
    QVERIFY(session.loggers().isEmpty());
    QCOMPARE(session.nextNewLogger(), nullptr);
}

void TestAdapterSession::newLoggersInSearchOrder()
{
    SimTestLine bus;
    AdapterSession session;
    // The line holds no loggers yet, so the mark stays at zero.
    session.poll();
    session.markAllDelivered();
    // Serial 1 has bit 0 set, serial 2 clear: the search, taking 0 first at
    // the discrepancy, finds serial 2 first, whatever order they joined in.
    bus.add(new sim::SimIdChip(loggerRom(1)));
    bus.add(new sim::SimIdChip(loggerRom(2)));
    QVERIFY(session.poll());
    // The session lists serial 2 before serial 1, in search order, even though serial 1 was added
    // first. nextNewLogger then hands both out in that order.
    QCOMPARE(serialsOf(session), (QList<quint64>{2, 1}));
    QCOMPARE(session.nextNewLogger(), session.loggers().at(0));
    QCOMPARE(session.nextNewLogger(), session.loggers().at(1));
    QCOMPARE(session.nextNewLogger(), nullptr);

    // A logger that leaves after the delivered mark does not move it.
    auto* third = bus.add(new sim::SimIdChip(loggerRom(3)));
    // Serial 3 is listed after 2 and 1 but is never handed out. Its removal on the next poll
    // leaves the mark at 2.
    QVERIFY(session.poll());
    bus.line().removeDevice(third);
    QVERIFY(session.poll());
    bus.add(new sim::SimIdChip(loggerRom(4)));
    QVERIFY(session.poll());
    // Serial 4 takes the place serial 3 had. Being past the mark, it is the one new logger.
    QCOMPARE(serialsOf(session), (QList<quint64>{2, 1, 4}));
    QCOMPARE(session.nextNewLogger(), session.loggers().at(2));
}

void TestAdapterSession::knownLoggersSurviveAdapterTrouble_data()
{
    // What happens to the line between marking the loggers as known and the
    // next polls; the logger that stays on the line must not come back as new.
    QTest::addColumn<QString>("trouble");
    QTest::newRow("adapter unplugged") << "unplugged";
    QTest::newRow("line shorted") << "shorted";
    QTest::newRow("adapter ID chip missing") << "unknown";
}

// In stateTransitions, an unplugged adapter or a missing ID chip emptied the list. Even then,
// serial 1 must not be handed out again once the line works.
void TestAdapterSession::knownLoggersSurviveAdapterTrouble()
{
    QFETCH(QString, trouble);
    SimTestLine bus;
    bus.add(new sim::SimIdChip(loggerRom(1)));
    AdapterSession session;
    session.poll();
    session.markAllDelivered();

    if (trouble == QLatin1String("unplugged"))
        bus.line().setAdapterPresent(false);
    else if (trouble == QLatin1String("shorted"))
        bus.line().setShorted(true);
    else
        bus.adapterId()->setAttached(false);
    session.poll();
    QVERIFY(session.state() != AdapterSession::Found);
    // All three faults are cleared whichever one was set; clearing one that was never set changes
    // nothing.
    bus.line().setAdapterPresent(true);
    bus.line().setShorted(false);
    bus.adapterId()->setAttached(true);
    // A logger put on the line meanwhile is the only new one.
    bus.add(new sim::SimIdChip(loggerRom(2)));
    session.poll();
    QCOMPARE(session.state(), AdapterSession::Found);
    QCOMPARE(session.loggers().size(), 2);
    // The index of serial 2 comes from its ROM, because its position in the list is not fixed by
    // this test.
    TabletDevice* fresh = session.loggers().at(session.indexOfRom(Rom::fromBytes(loggerRom(2))));
    QCOMPARE(session.nextNewLogger(), fresh);
    QCOMPARE(session.nextNewLogger(), nullptr);
}

void TestAdapterSession::badCrcNeverListed()
{
    SimTestLine bus;
    QByteArray bad = loggerRom(5);
    // Flipping the low bit of the last byte breaks the ROM's check byte. The chip still answers on
    // the line but must never become a logger; serial 6 alone is listed.
    bad[7] = char(bad[7] ^ 0x01);
    bus.addIdChip(bad);
    bus.add(new sim::SimIdChip(loggerRom(6)));
    AdapterSession session;
    QVERIFY(session.poll());
    QCOMPARE(session.state(), AdapterSession::Found);
    QCOMPARE(serialsOf(session), QList<quint64>{6});
}

void TestAdapterSession::selectRetryOnDepartedLogger()
{
    SimTestLine bus;
    auto* chip = bus.add(new sim::SimIdChip(loggerRom(3)));
    // A logger built by the test line for this chip and bound to it. Its select with retries
    // succeeds while the chip is attached.
    TabletDevice* logger = bus.logger(chip);
    QVERIFY(logger);
    QVERIFY(logger->selectRetry());
    chip->setAttached(false);
    // With the chip gone, selectRetry gives up after eight failed selects, each printing this
    // warning. Together they spend 800 ms of virtual clock, 100 ms per failure.
    for (int i = 0; i < 8; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDevice::select: StrongAccess fail;");
    const qint64 start = bus.clock().elapsedMs();
    QVERIFY(!logger->selectRetry());
    QCOMPARE(bus.clock().elapsedMs() - start, qint64(800));
    chip->setAttached(true);
    // With the chip back, the first select succeeds and the virtual clock does not move.
    QVERIFY(logger->selectRetry());
    QCOMPARE(bus.clock().elapsedMs() - start, qint64(800));
}

void TestAdapterSession::fileLoggerHasNoLine()
{
    TestLogger logger(Rom::fromBytes(loggerRom(1)), QByteArray(16, '\0'));
    QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDevice::select: session nullptr;");
    QVERIFY(!logger.select());
    QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDevice::reselect: session nullptr;");
    QVERIFY(!logger.reselect());
    uint8_t in = 0x5A;
    // touchByte fails without a line and leaves the input byte as it was.
    QVERIFY(!logger.touchByte(0xFF, &in));
    QCOMPARE(in, uint8_t(0x5A));
}

void TestAdapterSession::factory_data()
{
    QTest::addColumn<RomCode>("rom");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("sizeWarning");
    // The two flags say whether an object is expected and whether a ROM-size warning is expected.
    // Only the 8-byte test-family ROM yields an object; the 7- and 9-element ROMs warn and yield
    // none.
    QTest::newRow("test family") << Rom::fromBytes(loggerRom(1)) << true << false;
    QTest::newRow("adapter ID") << Rom::fromBytes(sim::SimDevice::makeRom(0x81, 1)) << false << false;
    QTest::newRow("plain ID chip") << Rom::fromBytes(sim::SimDevice::makeRom(0x01, 1)) << false << false;
    QTest::newRow("7 elements") << Rom::fromBytes(loggerRom(1).left(7)) << false << true;
    QTest::newRow("9 elements") << Rom::fromBytes(loggerRom(1) + '\0') << false << true;
}

void TestAdapterSession::factory()
{
    QFETCH(RomCode, rom);
    QFETCH(bool, made);
    QFETCH(bool, sizeWarning);
    // The first pass uses the session overload of create and the second the memory-image overload.
    // The cast picks the session overload. Both overloads must agree on the ROM and on the
    // TestLogger type.
    for (int i = 0; i < 2; ++i) {
        if (sizeWarning)
            QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDeviceFactory::create: rom.size() != 8;");
        std::unique_ptr<TabletDevice> device(
            i == 0 ? TabletDeviceFactory::instance().create(rom, static_cast<AdapterSession*>(nullptr))
                   : TabletDeviceFactory::instance().create(rom, QByteArray(4, '\0')));
        QCOMPARE(device != nullptr, made);
        if (device) {
            QCOMPARE(device->romCode(), rom);
            QVERIFY(dynamic_cast<TestLogger*>(device.get()));
        }
    }
}

namespace {
// A distinct type, so dynamic_cast can tell which of the two registrations built a device.
class OtherLogger : public TestLogger
{
public:
    using TestLogger::TestLogger;
};
}  // namespace

void TestAdapterSession::duplicateRegistrationKeepsFirst()
{
    // A second registration for a family that is already taken prints this warning and is ignored,
    // so the device is still a TestLogger.
    QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDeviceFactory::addFactory: familyID already exists;");
    // This static local is built once, on this slot's first run, and stays registered until the
    // program ends.
    static RegisterTabletDeviceFactory<OtherLogger> second(TestFamily);
    std::unique_ptr<TabletDevice> device(
        TabletDeviceFactory::instance().create(Rom::fromBytes(loggerRom(1)), QByteArray()));
    QVERIFY(device);
    QVERIFY(!dynamic_cast<OtherLogger*>(device.get()));
}

void TestAdapterSession::demoLineListsEveryLogger()
{
    // Every simulated logger type has its driver linked in, so the demo line
    // lists one logger per type (the adapter ID chip never becomes one).
    LinePortRegistry::setPortName(QStringLiteral("sim:demo"));
    AdapterSession session;
    session.poll();
    LinePortRegistry::setPortName(QString());
    QCOMPARE(session.state(), AdapterSession::Found);
    QStringList listed;
    for (const TabletDevice* logger : session.loggers())
        listed.append(Rom::toHex(logger->romCode()).left(2));
    QStringList expected;
    for (const QString& name : sim::SimDeviceRegistry::loggerNames())
        expected.append(QStringLiteral("%1").arg(sim::SimDeviceRegistry::family(name), 2, 16, QLatin1Char('0')).toUpper());
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
}

void TestAdapterSession::romText_data()
{
    QTest::addColumn<int>("lxFamily");
    QTest::addColumn<QString>("text");
    // With lxFamily 0 the text follows the byte order. With 1 the bytes are reversed: 21 12 34 56
    // 78 9A BC C5 becomes C5 BC 9A 78 56 34 12 21.
    QTest::newRow("family first") << 0 << "21123456789ABCC5";
    QTest::newRow("reversed") << 1 << "C5BC9A7856341221";
}

void TestAdapterSession::romText()
{
    QFETCH(int, lxFamily);
    QFETCH(QString, text);
    // Settings is one shared instance. The old value is restored before the comparison, so a
    // failing row cannot change it for later tests.
    const int saved = Settings::instance().lxFamily();
    Settings::instance().setLxFamily(lxFamily);
    TestLogger logger(Rom::fromHex(QStringLiteral("21123456789ABCC5")), QByteArray());
    const QString result = logger.romText();
    Settings::instance().setLxFamily(saved);
    QCOMPARE(result, text);
}

// Creates a QCoreApplication with no GUI and runs every slot of the test class.
QTEST_GUILESS_MAIN(TestAdapterSession)
#include "test_adaptersession.moc"
