// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The register rules shared by the DS1922/DS1923 and DS1925 drivers.
#include "core/settings.h"
#include "loggers/ds1922rules.h"

#include <QtTest>

namespace {

// DS1925 limits in the same shape as ds1922Intervals(); as its messages show, intervals run from
// 180 s, or from 3 whole minutes.
const DS1922Rules::IntervalLimits ds1925Intervals{180, 16383, 180, 982980, true};
// DS1925 delay limit in minutes; with it a delay is cut to whole minutes and no minute is added.
const DS1922Rules::DelayLimits ds1925Delay{16777214, false};

// Expected messages, compared character for character with what the rules return.
const QString secondsRange = QStringLiteral("Интервал измерений должен быть в промежутке [1..16383] секунд или, в целых минутах, [1..16383] минут");
const QString minutesRange = QStringLiteral("Интервал измерений должен быть в промежутке [1..16383] минут");
const QString wholeMinutes = QStringLiteral("Интервал измерений не должен содержать секунды");
const QString delayRange = QStringLiteral("Задержка запуска миссии должна быть в промежутке [0..16777214] минут");

// Turns a hex literal into the bytes expected in registers and passwords.
QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

}  // namespace

class TestDS1922Rules : public QObject
{
    Q_OBJECT

private slots:
    void sampleInterval_data();
    void sampleInterval();
    void secondsSampling_data();
    void secondsSampling();
    void startDelay_data();
    void startDelay();
    void passwordRegister_data();
    void passwordRegister();
    void passwordsInUseFollowTheNewMission();
    void identifyTriesBlankThenAccessPassword_data();
    void identifyTriesBlankThenAccessPassword();
};

void TestDS1922Rules::sampleInterval_data()
{
    QTest::addColumn<bool>("ds1925");
    QTest::addColumn<bool>("seconds");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    // Out-of-range intervals are clamped and the clamped value is stored along with the message: 0
    // s becomes 1 and 20000 s becomes 16383.
    QTest::newRow("seconds 0") << false << true << 0 << 1 << secondsRange;
    QTest::newRow("seconds 1") << false << true << 1 << 1 << QString();
    QTest::newRow("seconds max") << false << true << 16383 << 16383 << QString();
    QTest::newRow("seconds 20000") << false << true << 20000 << 16383 << secondsRange;
    // In minute mode 30 s is raised to 60, and 90 s drops to 60 with the whole-minutes message;
    // 982980 s is 16383 minutes.
    QTest::newRow("minutes 30") << false << false << 30 << 60 << minutesRange;
    QTest::newRow("minutes 90") << false << false << 90 << 60 << wholeMinutes;
    QTest::newRow("minutes 120") << false << false << 120 << 120 << QString();
    QTest::newRow("minutes max") << false << false << 982980 << 982980 << QString();
    QTest::newRow("minutes above") << false << false << 1000000 << 982980 << minutesRange;
    // The DS1925 minimum of 180 s replaces shorter intervals in both modes, and 200 s drops to
    // 180.
    QTest::newRow("ds1925 seconds 100") << true << true << 100 << 180
        << QStringLiteral("Интервал измерений должен быть в промежутке [180..16383] секунд или, в целых минутах, [3..16383] минут");
    QTest::newRow("ds1925 minutes 60") << true << false << 60 << 180
        << QStringLiteral("Интервал измерений должен быть в промежутке [3..16383] минут");
    QTest::newRow("ds1925 minutes 200") << true << false << 200 << 180 << wholeMinutes;
}

void TestDS1922Rules::sampleInterval()
{
    QFETCH(bool, ds1925);
    QFETCH(bool, seconds);
    QFETCH(int, given);
    QFETCH(int, stored);
    QFETCH(QString, message);
    // Starts at −1, so a call that never writes the interval fails the comparison.
    int interval = -1;
    const QString text = DS1922Rules::applySampleInterval(
        given, seconds, ds1925 ? ds1925Intervals : DS1922Rules::ds1922Intervals(), &interval);
    QCOMPARE(interval, stored);
    QCOMPARE(text, message);
}

void TestDS1922Rules::secondsSampling_data()
{
    QTest::addColumn<bool>("from");
    QTest::addColumn<bool>("to");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("expected");
    // Switching to minutes raises intervals below 60 s but does not round 90 s; switching to
    // seconds caps at 16383; staying in one mode changes nothing, even above the cap.
    QTest::newRow("to minutes raises 30 s") << true << false << 30 << 60;
    QTest::newRow("to minutes keeps 90 s") << true << false << 90 << 90;
    QTest::newRow("to seconds caps") << false << true << 20000 << 16383;
    QTest::newRow("to seconds keeps") << false << true << 120 << 120;
    QTest::newRow("same mode untouched") << true << true << 20000 << 20000;
}

void TestDS1922Rules::secondsSampling()
{
    QFETCH(bool, from);
    QFETCH(bool, to);
    QFETCH(int, interval);
    QFETCH(int, expected);
    bool flag = from;
    DS1922Rules::applySecondsSampling(to, DS1922Rules::ds1922Intervals(), &flag, &interval);
    QCOMPARE(flag, to);
    QCOMPARE(interval, expected);
}

void TestDS1922Rules::startDelay_data()
{
    QTest::addColumn<bool>("ds1925");
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("message");
    // DS1922 delays are cut to whole minutes and one minute is added: 90 s gives 1 + 1 = 2 minutes
    // = 120, and 1006632840 s = 16777214 minutes gives 16777215 minutes = 1006632900; one second
    // more is refused with the message but stored as that same maximum.
    QTest::newRow("0 adds a minute") << false << 0 << 60 << QString();
    QTest::newRow("90") << false << 90 << 120 << QString();
    QTest::newRow("negative") << false << -5 << 60 << delayRange;
    QTest::newRow("max") << false << 1006632840 << 1006632900 << QString();
    QTest::newRow("above max") << false << 1006632841 << 1006632900 << delayRange;
    // The DS1925 only truncates: 90 s gives 60, negatives give 0, and values above 16777214
    // minutes are capped at 1006632840.
    QTest::newRow("ds1925 90") << true << 90 << 60 << QString();
    QTest::newRow("ds1925 negative") << true << -5 << 0 << delayRange;
    QTest::newRow("ds1925 above") << true << 1006632900 << 1006632840 << delayRange;
}

void TestDS1922Rules::startDelay()
{
    QFETCH(bool, ds1925);
    QFETCH(int, given);
    QFETCH(int, stored);
    QFETCH(QString, message);
    // −1 shows in the comparison if the delay is never written.
    int delay = -1;
    QCOMPARE(DS1922Rules::applyStartDelay(given, ds1925 ? ds1925Delay : DS1922Rules::ds1922Delay(), &delay),
             message);
    QCOMPARE(delay, stored);
}

void TestDS1922Rules::passwordRegister_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QByteArray>("expected");
    // The register is a control byte, then the 8-byte read and 8-byte full passwords padded with
    // 00h; a blank password is all FFh, the control byte is AAh once a non-blank one is given, and
    // without setNewPasswords only the single byte 00h is produced.
    QTest::newRow("never set") << false << QString() << QString() << bytes("00");
    QTest::newRow("both blank")
        << true << QString() << QString() << bytes("00ffffffffffffffffffffffffffffffff");
    QTest::newRow("read only")
        << true << QStringLiteral("abc") << QString() << bytes("aa6162630000000000ffffffffffffffff");
    QTest::newRow("both")
        << true << QStringLiteral("r") << QStringLiteral("12345678") << bytes("aa72000000000000003132333435363738");
}

void TestDS1922Rules::passwordRegister()
{
    QFETCH(bool, set);
    QFETCH(QString, read);
    QFETCH(QString, full);
    QFETCH(QByteArray, expected);
    DS1922Rules::Passwords passwords;
    if (set)
        passwords.setNewPasswords(read, full);
    QCOMPARE(passwords.registerBytes().toHex(), expected.toHex());
}

void TestDS1922Rules::passwordsInUseFollowTheNewMission()
{
    const QByteArray access = bytes("0102030405060708");
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(access.constData()));
    DS1922Rules::Passwords passwords;
    QCOMPARE(passwords.writeBytes(), QByteArray(8, char(0xFF)));  // unset sends the blank password
    // After prepareWriteAccess the stored access password is sent for writes.
    passwords.prepareWriteAccess();
    QCOMPARE(passwords.writeBytes(), access);

    passwords.setNewPasswords(QStringLiteral("read"), QString());
    passwords.useNewPasswordsNow();  // between the passwords write and the start
    // The new read password, padded to 8 bytes with 00h, is used for reads at once, and the blank
    // full password for writes.
    QCOMPARE(passwords.readBytes(), bytes("7265616400000000"));
    QCOMPARE(passwords.writeBytes(), QByteArray(8, char(0xFF)));
    // Once adopted, reads require a password and use the stored access one, while writes go back
    // to blank.
    passwords.adoptNewPasswords();
    QVERIFY(passwords.isReadPasswordRequired());
    QCOMPARE(passwords.readBytes(), access);
    QCOMPARE(passwords.writeUse, DS1922Rules::PasswordUse::Blank);
    // Clears the stored password so later tests start without one.
    Settings::instance().setPassword(nullptr);
}

void TestDS1922Rules::identifyTriesBlankThenAccessPassword_data()
{
    // The probe succeeds on this attempt number; 0 never matches because the counter starts at 1,
    // so every attempt fails.
    QTest::addColumn<int>("succeedOnCall");  // 0: never
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("use");
    QTest::newRow("blank works") << 1 << true << int(DS1922Rules::PasswordUse::Blank);
    QTest::newRow("access works") << 2 << true << int(DS1922Rules::PasswordUse::Access);
    QTest::newRow("neither") << 0 << false << int(DS1922Rules::PasswordUse::Unset);
}

void TestDS1922Rules::identifyTriesBlankThenAccessPassword()
{
    QFETCH(int, succeedOnCall);
    QFETCH(bool, result);
    QFETCH(int, use);
    DS1922Rules::Passwords passwords;
    int calls = 0;
    // identify tries the blank password first and then the access one, and records the one that
    // worked in readUse, or Unset if neither did.
    QCOMPARE(DS1922Rules::identify(true, false, &passwords, [&] { return ++calls == succeedOnCall; }),
             result);
    QCOMPARE(int(passwords.readUse), use);
    QVERIFY(calls <= 2);

    // Without a session nothing is tried; a known model only needs a password in use.
    QVERIFY(!DS1922Rules::identify(false, false, &passwords, [&] { return ++calls > 0; }));
    DS1922Rules::Passwords fresh;
    // With a known model identify succeeds even though the probe fails, taking the blank password
    // as in use.
    QVERIFY(DS1922Rules::identify(true, true, &fresh, [] { return false; }));
    QCOMPARE(fresh.readUse, DS1922Rules::PasswordUse::Blank);
}

QTEST_GUILESS_MAIN(TestDS1922Rules)
#include "test_ds1922rules.moc"
