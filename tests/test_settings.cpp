// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checksum.h"
#include "core/settings.h"
#include "loggers/tabletdevice.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Builds the expected file byte by byte from the layout of Settings.bin, with
// no help from QDataStream: little-endian integers, UTF-16 strings with a byte
// length, 64-bit doubles, bools as one byte, date-times as Julian day,
// milliseconds of the day and the time-zone kind.
class Bytes
{
public:
    // Appends the low eight bits of v as one byte, so a negative int such as -1 becomes one byte
    // 0xFF.
    Bytes& i8(int v)
    {
        data.append(char(v));
        return *this;
    }
    // Takes qint64 so that both negative ints and unsigned patterns such as 0xFFFFFFFF fit; the
    // value is cast to quint64 and its low four bytes are written lowest first, e.g. -7 gives F9
    // FF FF FF.
    Bytes& i32(qint64 v)
    {
        for (int i = 0; i < 4; ++i)
            data.append(char((quint64(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes all eight bytes lowest first; used for Julian days, for the invalid date-time marker
    // and for the raw bits of doubles.
    Bytes& i64(quint64 v)
    {
        for (int i = 0; i < 8; ++i)
            data.append(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    // Copies the IEEE-754 bit pattern through memcpy, so the expected bytes of a double are its
    // exact bits and not a formatted value.
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return i64(bits);
    }
    // A null string and an empty one differ on disk: null writes the length 0xFFFFFFFF with no
    // data, while empty writes length 0.
    Bytes& str(const QString& s)
    {
        if (s.isNull())
            return i32(0xFFFFFFFF);
        // The length counts bytes, not characters: "Склад №1" has 8 UTF-16 units, so its length
        // field is 16.
        i32(s.size() * 2);
        for (QChar c : s)
            data.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return *this;
    }
    /// A local date-time; julianDay 0 stands for the invalid one.
    Bytes& localDateTime(qint64 julianDay, quint32 msecsOfDay)
    {
        // The invalid date-time is written as the lowest 64-bit day value, an all-ones
        // milliseconds field and kind 0, all 13 bytes as for a valid one.
        if (julianDay == 0)
            return i64(0x8000000000000000ULL).i32(0xFFFFFFFF).i8(0);
        // The caller supplies the day number and milliseconds by hand, so the expected bytes never
        // depend on QDate arithmetic.
        return i64(quint64(julianDay)).i32(msecsOfDay).i8(0);
    }
    // Appends the CRC-16/Modbus of everything written so far, low byte first; the CRC over the
    // whole result is then 0, which writesTheLayoutByteForByte checks.
    Bytes& withChecksum()
    {
        const quint16 crc = Checksum::crc16Modbus(data);
        return i8(crc & 0xFF).i8(crc >> 8);
    }
    // Public so tests can seed it with a slice of another file and then call withChecksum on the
    // edited bytes.
    QByteArray data;
};

// Pairs a preset with the on-disk form of its start time, because Bytes takes the day and
// milliseconds as plain numbers.
struct Preset
{
    TabletProgSettings value;
    qint64 julianDay = 0;  // of value.mStartDt, written out by hand
    // With julianDay left at 0, appendPreset writes the invalid date-time, matching a default
    // mStartDt.
    quint32 msecs = 0;
};

// Field order here must match the reader and the writer in Settings: three mode and limit groups,
// the interval, the UTC offset, three one-byte bools, the start time, then the comment mode, its
// value and the name last.
void appendPreset(Bytes& b, const Preset& p)
{
    const TabletProgSettings& v = p.value;
    b.i32(v.progMode).i32(v.tMode).f64(v.tHigh).f64(v.tLow).i32(v.hMode).f64(v.hHigh).f64(v.hLow);
    b.i32(v.mInterval).i32(v.mPcTz).i8(v.mRollover).i8(v.mSyncDt).i8(v.mStartDtDisable);
    b.localDateTime(p.julianDay, p.msecs).i32(v.cMode).str(v.cValue).str(v.name);
}

// Three presets that differ in every field kind; the second has a start time.
QList<Preset> samplePool()
{
    // Non-Cyrillic and Cyrillic names, negative and fractional limits, both signs of UTC offset
    // and all three bools set away from their defaults, so a field read in the wrong order or
    // width shows up.
    Preset a;
    a.value.name = QStringLiteral("Склад №1");
    a.value.progMode = 1;
    a.value.tLow = -20.5;
    // A value that is exact in binary, so equality after a round trip through the file does not
    // suffer from rounding.
    a.value.tHigh = 4.0625;
    a.value.mPcTz = 3;
    Preset b;
    b.value.name = QStringLiteral("Transport");
    b.value.progMode = 3;
    b.value.tMode = 2;
    b.value.hMode = 2;
    b.value.hLow = 10;
    b.value.hHigh = 95.5;
    b.value.mInterval = 59;
    b.value.mPcTz = -11;
    b.value.mRollover = true;
    b.value.mSyncDt = false;
    b.value.mStartDtDisable = false;
    b.value.mStartDt = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    b.julianDay = 2460375;  // 2024-03-05
    // (14 × 3600 + 7 × 60 + 9) × 1000 = 50 829 000 milliseconds since midnight.
    b.msecs = (14 * 3600 + 7 * 60 + 9) * 1000;
    b.value.cMode = 1;
    b.value.cValue = QStringLiteral("Камера 2");
    Preset c;
    c.value.name = QStringLiteral("");  // empty, not null: its length is 0
    c.value.progMode = 2;
    c.value.mPcTz = 0;
    c.value.cMode = 2;
    return {a, b, c};
}

// The file lives in a Zelkor folder under the home directory; every test removes it first, so
// tests rely on that shared path.
QString settingsPath()
{
    return QDir::homePath() + QStringLiteral("/Zelkor/Settings.bin");
}

// An unreadable or missing file gives an empty array, which lets tests compare content without
// checking existence first.
QByteArray fileContent()
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QByteArray& content)
{
    // The folder may be absent after earlier tests, so it is created before the file is opened.
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Zelkor"));
    QFile file(settingsPath());
    // QVERIFY in a void helper only returns from the helper on failure; the calling test keeps
    // running.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The file of a store with every default but the given current preset (the
// preset's UTC offset depends on the machine, so tests pass their own).
Bytes defaultsFile(const Preset& current)
{
    Bytes b;
    // Version string, then the seven ints in stored order: language, temperature unit, the two
    // precisions, reserved, add-comment flag and lxFamily, with lxFamily's default 1 last.
    b.str(QStringLiteral("1.16")).i32(0).i32(0).i32(3).i32(3).i32(0).i32(0).i32(1);
    // Three null folders (open, save, check), pdfColour 1 and a pool count of 0, so no presets
    // follow before the current one.
    b.str(QString()).str(QString()).str(QString()).i32(1).i32(0);
    appendPreset(b, current);
    // Auto-save as three ints and a null path, then file processing with toPdf 1, the other flag 0
    // and two null folders.
    b.i32(0).i32(0).i32(0).str(QString()).i32(1).i32(0).str(QString()).str(QString());
    return b.withChecksum();
}

// Checks every accessor against the defaults that defaultsFile writes, so a test can prove that no
// earlier value survived a load.
void verifyDefaults(const Settings& s)
{
    QCOMPARE(s.language(), 0);
    QCOMPARE(s.lxFamily(), 1);
    QCOMPARE(s.temperatureUnit(), 0);
    QCOMPARE(s.temperaturePrecision(), 3);
    QCOMPARE(s.humidityPrecision(), 3);
    QCOMPARE(s.reserved(), 0);
    QCOMPARE(s.addCommentToFileName(), 0);
    QVERIFY(s.openFilePath().isEmpty());
    QVERIFY(s.saveFilePath().isEmpty());
    QVERIFY(s.checkFilePath().isEmpty());
    QCOMPARE(s.pdfColour(), 1);
    QCOMPARE(s.presetCount(), 0);
    QVERIFY(s.currentPreset() == TabletProgSettings());
    QVERIFY(s.autoSave() == Settings::AutoSave());
    QVERIFY(s.fileProcessing() == Settings::FileProcessing());
    QCOMPARE(s.fileProcessing().toPdf, true);
    // englishReports is static, so it is read from the class; after a language-1 file it reads
    // true, here it must be false.
    QCOMPARE(Settings::englishReports(), false);
}

/// Another program's store on the same Settings.bin.
class OtherProgram : public Settings
{
};

// Builds a preset that differs from the default only in name and interval, for the tests where
// name identity matters.
TabletProgSettings presetNamed(const QString& name, int interval = 600)
{
    TabletProgSettings p;
    p.name = name;
    p.mInterval = interval;
    return p;
}

// Returns the pool names in index order, for comparing whole pools at once.
QStringList presetNames(const Settings& s)
{
    QStringList names;
    for (int i = 0; i < s.presetCount(); ++i)
        names.append(s.preset(i).name);
    return names;
}

using Setter = std::function<void(Settings&, bool change)>;
using PresetChange = std::function<void(TabletProgSettings&)>;

}  // namespace

// QTest data columns need these std::function types registered as metatypes before QFETCH can read
// them.
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(PresetChange)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void missingFileGivesDefaults();
    void writesTheLayoutByteForByte();
    void readsTheLayoutWrittenByHand();
    void badFileIsDeleted_data();
    void badFileIsDeleted();
    void settersWriteOnlyOnChange_data();
    void settersWriteOnlyOnChange();
    void languageReportsChange();
    void passwordStaysInMemory();
    void presetPool();
    void presetEquality_data();
    void presetEquality();
    void twoProgramsShareTheFile();
    void activationEnergy_data();
    void activationEnergy();
};

// Each test starts from no file and the defaults.
void TestSettings::init()
{
    // Statistics.ini is removed too because activationEnergy keeps its value there and would
    // otherwise leak between tests.
    QFile::remove(settingsPath());
    QFile::remove(QDir::homePath() + QStringLiteral("/Zelkor/Statistics.ini"));
    Settings::instance().load();
    // load does not reset the password, as passwordStaysInMemory shows, so it is cleared by hand
    // to keep each test independent.
    Settings::instance().setPassword(nullptr);
    Settings::instance().setPasswordEnabled(false);
}

void TestSettings::cleanupTestCase()
{
    QFile::remove(settingsPath());
}

void TestSettings::activationEnergy_data()
{
    // setActivationEnergy keeps values in [40, 150] and falls back to 83.144 for NaN; given is the
    // input and kept what the store must hold.
    QTest::addColumn<double>("given");
    QTest::addColumn<double>("kept");
    QTest::newRow("inside") << 100.5 << 100.5;
    QTest::newRow("lowest") << 40.0 << 40.0;
    QTest::newRow("below") << 12.0 << 40.0;
    QTest::newRow("above") << 1000.0 << 150.0;
    QTest::newRow("not a number") << std::nan("") << 83.144;
}

// Kept apart from Settings.bin, whose layout stays as other programs read it.
void TestSettings::activationEnergy()
{
    QFETCH(double, given);
    QFETCH(double, kept);
    Settings& s = Settings::instance();
    QCOMPARE(s.activationEnergy(), 83.144);
    // A save first makes Settings.bin exist, so its bytes can be compared before and after the
    // energy changes.
    s.save();
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The setter returns the value it actually kept, after the clamp or the NaN fallback.
    QCOMPARE(s.setActivationEnergy(given), kept);
    QCOMPARE(s.activationEnergy(), kept);
    s.load();
    QCOMPARE(s.activationEnergy(), kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Settings.bin is byte for byte the same, so the energy went only to Statistics.ini.
    QCOMPARE(file.readAll(), before);
    QFile::remove(QDir::homePath() + QStringLiteral("/Zelkor/Statistics.ini"));
    // With Statistics.ini gone, a load brings back the 83.144 default, which shows where the value
    // was kept.
    s.load();
    QCOMPARE(s.activationEnergy(), 83.144);
}

void TestSettings::missingFileGivesDefaults()
{
    verifyDefaults(Settings::instance());
    // With no password set, the store reports eight bytes of 0xFF.
    QCOMPARE(Settings::instance().password(), QByteArray(8, char(0xFF)));
    QVERIFY(!Settings::instance().passwordEnabled());
    QVERIFY(!QFile::exists(settingsPath()));  // nothing is written until a change
}

void TestSettings::writesTheLayoutByteForByte()
{
    Settings& s = Settings::instance();
    const QList<Preset> pool = samplePool();
    // The current preset copies the second pool entry, start time and hand-written day included,
    // under another name so the reader can tell it from the pool copy.
    Preset current = pool.at(1);
    current.value.name = QStringLiteral("current");
    for (const Preset& p : pool)
        s.storePreset(p.value);
    s.setCurrentPreset(current.value);
    s.setLanguage(1);
    s.setLxFamily(0);
    s.setTemperatureUnit(2);
    s.setTemperaturePrecision(1);
    s.setHumidityPrecision(0);
    s.setReserved(-7);
    s.setAddCommentToFileName(1);
    s.setOpenFilePath(QStringLiteral("/home/ivan/Регистраторы"));
    s.setCheckFilePath(QStringLiteral("C:/data"));  // save folder stays untouched (null)
    s.setPdfColour(0);
    s.setAutoSave({true, false, true, QStringLiteral("/tmp/авто")});
    s.setFileProcessing({false, true, QStringLiteral("/in"), QString()});

    Bytes b;
    b.str(QStringLiteral("1.16"));
    // Written values in stored order: language 1, unit 2, precisions 1 and 0, reserved -7,
    // add-comment 1, lxFamily 0.
    b.i32(1).i32(2).i32(1).i32(0).i32(-7).i32(1).i32(0);  // lxFamily last of the seven
    b.str(QStringLiteral("/home/ivan/Регистраторы")).str(QString()).str(QStringLiteral("C:/data"));
    // pdfColour 0 and the pool count 3 come right before the three presets.
    b.i32(0).i32(3);
    for (const Preset& p : pool)
        appendPreset(b, p);
    appendPreset(b, current);
    b.i32(1).i32(0).i32(1).str(QStringLiteral("/tmp/авто"));
    b.i32(0).i32(1).str(QStringLiteral("/in")).str(QString());
    b.withChecksum();

    const QByteArray actual = fileContent();
    QCOMPARE(actual.size(), b.data.size());
    // Checked byte by byte so that a failure names the first offset that differs, not just that
    // the arrays differ.
    for (int i = 0; i < actual.size(); ++i)
        if (actual.at(i) != b.data.at(i))
            QFAIL(qPrintable(QStringLiteral("first difference at byte %1").arg(i)));
    QCOMPARE(Checksum::crc16Modbus(actual), quint16(0));
}

void TestSettings::readsTheLayoutWrittenByHand()
{
    const QList<Preset> pool = samplePool();
    Bytes b;
    b.str(QStringLiteral("1.16"));
    // Stored order again: language 1, unit 1, precisions 2 and 7, reserved 42, add-comment 5,
    // lxFamily 0.
    b.i32(1).i32(1).i32(2).i32(7).i32(42).i32(5).i32(0);
    // The save folder is an empty, not null, string; both read back as empty.
    b.str(QString()).str(QStringLiteral("")).str(QStringLiteral("/проверка"));
    b.i32(0).i32(pool.size());
    for (const Preset& p : pool)
        appendPreset(b, p);
    appendPreset(b, pool.at(1));
    // Any positive value counts as true; 0 and negative as false.
    b.i32(2).i32(-1).i32(1).str(QStringLiteral("/auto"));
    // For file processing 0 reads as false and 9 as true, with the first folder null and the
    // second set.
    b.i32(0).i32(9).str(QString()).str(QStringLiteral("/out"));
    writeFile(b.withChecksum().data);

    Settings& s = Settings::instance();
    s.load();
    QCOMPARE(s.language(), 1);
    QCOMPARE(s.temperatureUnit(), 1);
    QCOMPARE(s.temperaturePrecision(), 2);
    QCOMPARE(s.humidityPrecision(), 7);  // taken as read: no range check here
    QCOMPARE(s.reserved(), 42);
    QCOMPARE(s.addCommentToFileName(), 5);
    QCOMPARE(s.lxFamily(), 0);
    QVERIFY(s.openFilePath().isEmpty());
    QVERIFY(s.saveFilePath().isEmpty());
    QCOMPARE(s.checkFilePath(), QStringLiteral("/проверка"));
    QCOMPARE(s.pdfColour(), 0);
    QCOMPARE(s.presetCount(), pool.size());
    for (int i = 0; i < pool.size(); ++i)
        QVERIFY2(s.preset(i) == pool.at(i).value, qPrintable(pool.at(i).value.name));
    QCOMPARE(s.preset(1).mStartDt, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QVERIFY(s.currentPreset() == pool.at(1).value);
    QVERIFY(s.autoSave() == Settings::AutoSave({true, false, true, QStringLiteral("/auto")}));
    QVERIFY(s.fileProcessing() == Settings::FileProcessing({false, true, QString(), QStringLiteral("/out")}));
    // The language 1 read above turns englishReports on.
    QVERIFY(Settings::englishReports());
    // A valid file is kept after loading, unlike the rejected files in badFileIsDeleted.
    QVERIFY(QFile::exists(settingsPath()));
}

// Every file the store cannot trust is deleted and leaves the defaults, even
// when the store held other values before.
void TestSettings::badFileIsDeleted_data()
{
    QTest::addColumn<QByteArray>("content");

    Preset current;
    current.value.mPcTz = 2;
    const QByteArray good = defaultsFile(current).data;
    QByteArray lastByte = good;
    // Flipping the lowest bit of the CRC's high byte leaves the data intact but breaks the
    // checksum.
    lastByte[lastByte.size() - 1] = char(lastByte.at(lastByte.size() - 1) ^ 0x01);
    QByteArray firstByte = good;
    // Flips the top bit of the first byte of the version's length field, so the CRC no longer
    // matches.
    firstByte[0] = char(firstByte.at(0) ^ 0x80);

    Bytes otherVersion;
    otherVersion.data = good.left(good.size() - 2);
    // Replaces one UTF-16 unit of the version string and then recomputes the CRC, so only the
    // version check can reject the file.
    otherVersion.data.replace(8, 2, QByteArray("5\0", 2));  // "1.15"
    otherVersion.withChecksum();
    Bytes cutShort;  // passes its CRC, ends inside the pool
    cutShort.data = good.left(40);
    // The first 40 bytes are the version (12) and the seven ints (28); a fresh CRC leaves only the
    // length checks to reject it.
    cutShort.withChecksum();
    Bytes hugePool;  // a pool count far beyond the data
    hugePool.str(QStringLiteral("1.16")).i32(0).i32(0).i32(3).i32(3).i32(0).i32(0).i32(1);
    hugePool.str(QString()).str(QString()).str(QString()).i32(1).i32(0x7FFFFFFF);
    // Nothing follows the count but the CRC, so a reader must check the count against the bytes
    // left before reading presets.
    hugePool.withChecksum();
    Bytes negativePool;  // the count sits after the version (12), 7 ints (28), 3 null folders (12), pdfColour (4)
    negativePool.data = good.left(good.size() - 2);
    // Offset 12 + 28 + 12 + 4 = 56; the four 0xFF bytes make the count -1 and the CRC is then
    // recomputed.
    negativePool.data.replace(56, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
    negativePool.withChecksum();

    QTest::newRow("last byte altered") << lastByte;
    QTest::newRow("first byte altered") << firstByte;
    QTest::newRow("one byte short") << good.left(good.size() - 1);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("other version") << otherVersion.data;
    QTest::newRow("cut short with a valid CRC") << cutShort.data;
    QTest::newRow("pool count beyond the data") << hugePool.data;
    QTest::newRow("negative pool count") << negativePool.data;
}

void TestSettings::badFileIsDeleted()
{
    QFETCH(QByteArray, content);
    Settings& s = Settings::instance();
    // These setters write a file with non-default values, which writeFile then overwrites with the
    // bad content.
    s.setTemperatureUnit(2);  // values from before must not survive
    s.setLanguage(1);
    s.storePreset(samplePool().at(0).value);
    writeFile(content);
    s.load();
    // The bad file is removed, not rewritten with defaults: load deletes it and writes nothing.
    QVERIFY(!QFile::exists(settingsPath()));
    verifyDefaults(s);
}

// Setting the value already held writes nothing; a new value rewrites the file.
void TestSettings::settersWriteOnlyOnChange_data()
{
    QTest::addColumn<Setter>("setter");

    // Each setter sets the default with c false and a different value with c true.
    QTest::newRow("language") << Setter([](Settings& s, bool c) { s.setLanguage(c ? 1 : 0); });
    QTest::newRow("lxFamily") << Setter([](Settings& s, bool c) { s.setLxFamily(c ? 0 : 1); });
    QTest::newRow("temperatureUnit") << Setter([](Settings& s, bool c) { s.setTemperatureUnit(c ? 1 : 0); });
    QTest::newRow("temperaturePrecision")
        << Setter([](Settings& s, bool c) { s.setTemperaturePrecision(c ? 0 : 3); });
    QTest::newRow("humidityPrecision") << Setter([](Settings& s, bool c) { s.setHumidityPrecision(c ? 0 : 3); });
    QTest::newRow("reserved") << Setter([](Settings& s, bool c) { s.setReserved(c ? 1 : 0); });
    QTest::newRow("addComment") << Setter([](Settings& s, bool c) { s.setAddCommentToFileName(c ? 1 : 0); });
    QTest::newRow("openFilePath")
        << Setter([](Settings& s, bool c) { s.setOpenFilePath(c ? QStringLiteral("/x") : QString()); });
    QTest::newRow("saveFilePath")
        << Setter([](Settings& s, bool c) { s.setSaveFilePath(c ? QStringLiteral("/x") : QString()); });
    QTest::newRow("checkFilePath")
        << Setter([](Settings& s, bool c) { s.setCheckFilePath(c ? QStringLiteral("/x") : QString()); });
    QTest::newRow("pdfColour") << Setter([](Settings& s, bool c) { s.setPdfColour(c ? 0 : 1); });
    // The current preset changes only in its start time, which tests that the date-time takes part
    // in the change check.
    QTest::newRow("currentPreset") << Setter([](Settings& s, bool c) {
        TabletProgSettings p = s.currentPreset();
        if (c)
            p.mStartDt = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
        s.setCurrentPreset(p);
    });
    QTest::newRow("autoSave path") << Setter([](Settings& s, bool c) {
        Settings::AutoSave a = s.autoSave();
        if (c)
            a.path = QStringLiteral("/auto");
        s.setAutoSave(a);
    });
    QTest::newRow("autoSave csv") << Setter([](Settings& s, bool c) {
        Settings::AutoSave a = s.autoSave();
        a.saveCsv = c;
        s.setAutoSave(a);
    });
    QTest::newRow("fileProcessing") << Setter([](Settings& s, bool c) {
        Settings::FileProcessing f = s.fileProcessing();
        // toPdf defaults to true, so the same value is !false and the new one is false.
        f.toPdf = !c;
        s.setFileProcessing(f);
    });
    // Storing preset 0 unchanged must count as no change, while a new tLow overwrites it under the
    // same name.
    QTest::newRow("store an equal preset") << Setter([](Settings& s, bool c) {
        TabletProgSettings p = s.preset(0);
        if (c)
            p.tLow = 1.5;
        s.storePreset(p);
    });
}

void TestSettings::settersWriteOnlyOnChange()
{
    QFETCH(Setter, setter);
    Settings& s = Settings::instance();
    TabletProgSettings named;
    named.name = QStringLiteral("first");
    // Storing writes the file, so the file is removed right after; from here its existence alone
    // shows whether a setter wrote.
    s.storePreset(named);  // gives the pool test a preset to rewrite
    QFile::remove(settingsPath());

    setter(s, false);
    QVERIFY2(!QFile::exists(settingsPath()), "the same value rewrote the file");
    setter(s, true);
    QVERIFY2(QFile::exists(settingsPath()), "a new value was not written");
    // After a reload the store holds the value from the file, so setting the new value again must
    // write nothing if the file kept it exactly.
    s.load();  // the new value survives a reload
    QFile::remove(settingsPath());
    setter(s, true);
    QVERIFY2(!QFile::exists(settingsPath()), "the reloaded value differs from the one written");
}

void TestSettings::languageReportsChange()
{
    Settings& s = Settings::instance();
    // setLanguage returns true only when the value changed; 0 is already the default.
    QVERIFY(!s.setLanguage(0));
    QVERIFY(s.setLanguage(1));
    QVERIFY(!s.setLanguage(1));
    QVERIFY(s.setLanguage(0));
}

void TestSettings::passwordStaysInMemory()
{
    Settings& s = Settings::instance();
    // A change here makes the file exist, so there is content to compare after the password calls.
    s.setPdfColour(0);
    const QByteArray before = fileContent();
    const uint8_t secret[8] = {'s', 'e', 'c', 'r', 'e', 't', '4', '2'};
    s.setPassword(secret);
    s.setPasswordEnabled(true);
    QCOMPARE(fileContent(), before);  // setting it wrote nothing
    s.save();
    QCOMPARE(fileContent(), before);  // and a full save leaves it out
    // Neither the password bytes nor the enabled flag reach the file at any point.
    QVERIFY(!fileContent().contains(QByteArray("secret42")));
    QCOMPARE(s.password(), QByteArray("secret42"));
    QVERIFY(s.passwordEnabled());
    s.load();  // loading the file does not touch the password either
    QCOMPARE(s.password(), QByteArray("secret42"));
    s.setPassword(nullptr);
    QCOMPARE(s.password(), QByteArray(8, char(0xFF)));
    // The typed-password rule gives the bytes the store keeps.
    const QByteArray typed = TabletDevice::passwordBytes(QStringLiteral("абв"));
    s.setPassword(reinterpret_cast<const uint8_t*>(typed.constData()));
    QCOMPARE(s.password(), QByteArray("\xE0\xE1\xE2\0\0\0\0\0", 8));
}

void TestSettings::presetPool()
{
    Settings& s = Settings::instance();
    const QList<Preset> pool = samplePool();
    for (const Preset& p : pool)
        s.storePreset(p.value);
    auto names = [&s] {
        QStringList list;
        for (int i = 0; i < s.presetCount(); ++i)
            list << s.preset(i).name;
        return list.join(QLatin1Char('|'));
    };
    // The third name is empty, so the joined list ends with a separator.
    QCOMPARE(names(), QStringLiteral("Склад №1|Transport|"));
    QCOMPARE(s.presetIndex(QStringLiteral("Transport")), 1);
    // A name not in the pool gives the pool size, 3 here, not -1.
    QCOMPARE(s.presetIndex(QStringLiteral("none")), 3);
    // Out-of-range indexes give a default preset instead of failing.
    QVERIFY(s.preset(-1) == TabletProgSettings());
    QVERIFY(s.preset(3) == TabletProgSettings());

    // Presets are matched by name, so storing this one replaces index 1 and keeps the count at 3.
    TabletProgSettings changed = pool.at(1).value;  // same name: overwritten in place
    changed.mInterval = 600;
    s.storePreset(changed);
    QCOMPARE(s.presetCount(), 3);
    QCOMPARE(s.preset(1).mInterval, 600);

    // The second argument true moves toward the end; moves past either end or from outside the
    // pool return false and change nothing.
    QVERIFY(!s.movePreset(0, false));  // first up
    QVERIFY(!s.movePreset(2, true));   // last down
    QVERIFY(!s.movePreset(3, false));  // outside
    QVERIFY(!s.movePreset(-1, true));
    QCOMPARE(names(), QStringLiteral("Склад №1|Transport|"));
    QVERIFY(s.movePreset(0, true));
    QCOMPARE(names(), QStringLiteral("Transport|Склад №1|"));
    // Moving the last preset up swaps it with the one before it.
    QVERIFY(s.movePreset(2, false));
    QCOMPARE(names(), QStringLiteral("Transport||Склад №1"));

    QVERIFY(!s.removePreset(3));
    QVERIFY(!s.removePreset(-1));
    // Removal shifts the later presets down by one.
    QVERIFY(s.removePreset(1));
    QCOMPARE(names(), QStringLiteral("Transport|Склад №1"));

    s.load();  // every change reached the file
    QCOMPARE(names(), QStringLiteral("Transport|Склад №1"));
    QCOMPARE(s.preset(0).mInterval, 600);
}

// Equality decides whether the store writes: every field must take part.
void TestSettings::presetEquality_data()
{
    using Change = PresetChange;
    QTest::addColumn<Change>("change");

    QTest::newRow("progMode") << Change([](TabletProgSettings& p) { p.progMode = 2; });
    QTest::newRow("tMode") << Change([](TabletProgSettings& p) { p.tMode = 2; });
    QTest::newRow("tHigh") << Change([](TabletProgSettings& p) { p.tHigh += 0.0625; });
    QTest::newRow("tLow") << Change([](TabletProgSettings& p) { p.tLow -= 1; });
    QTest::newRow("hMode") << Change([](TabletProgSettings& p) { p.hMode = 1; });
    QTest::newRow("hHigh") << Change([](TabletProgSettings& p) { p.hHigh = 81; });
    QTest::newRow("hLow") << Change([](TabletProgSettings& p) { p.hLow = 21; });
    QTest::newRow("mInterval") << Change([](TabletProgSettings& p) { p.mInterval = 1; });
    QTest::newRow("mPcTz") << Change([](TabletProgSettings& p) { p.mPcTz += 1; });
    QTest::newRow("mRollover") << Change([](TabletProgSettings& p) { p.mRollover = true; });
    QTest::newRow("mSyncDt") << Change([](TabletProgSettings& p) { p.mSyncDt = false; });
    QTest::newRow("mStartDtDisable") << Change([](TabletProgSettings& p) { p.mStartDtDisable = false; });
    QTest::newRow("mStartDt") << Change([](TabletProgSettings& p) { p.mStartDt = QDate(2025, 1, 1).startOfDay(); });
    QTest::newRow("cMode") << Change([](TabletProgSettings& p) { p.cMode = 1; });
    QTest::newRow("cValue") << Change([](TabletProgSettings& p) { p.cValue = QStringLiteral("x"); });
    QTest::newRow("name") << Change([](TabletProgSettings& p) { p.name = QStringLiteral("x"); });
}

// A default preset is compared with a copy changed in one field; both == and != must see the
// difference.
void TestSettings::presetEquality()
{
    QFETCH(PresetChange, change);
    const TabletProgSettings base;
    TabletProgSettings other = base;
    QVERIFY(other == base);
    change(other);
    QVERIFY(other != base);
    QVERIFY(!(other == base));
}

// Runs every private slot without a GUI, calling init before each; the moc include is needed
// because TestSettings declares Q_OBJECT in this file.
QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"

void TestSettings::twoProgramsShareTheFile()
{
    Settings& one = Settings::instance();
    one.storePreset(presetNamed(QStringLiteral("Склад")));
    // The second store reads the file when it is built and is not told of later changes made by
    // the first.
    OtherProgram other;  // starts now: sees the file as it is

    // A preset added in one window, a folder changed in the other: both stay.
    one.storePreset(presetNamed(QStringLiteral("Аптека")));
    other.setSaveFilePath(QStringLiteral("/data/отчёты"));
    // The save-folder change by other did not write over the preset one added; other's pool now
    // holds both.
    QCOMPARE(presetNames(other), (QStringList{QStringLiteral("Склад"), QStringLiteral("Аптека")}));
    // Both add a preset of their own: neither pool is written over the other.
    other.storePreset(presetNamed(QStringLiteral("Рыба")));
    one.storePreset(presetNamed(QStringLiteral("Цветы")));
    // Each write takes in what the other store wrote before it, so one sees the folder set by
    // other.
    QCOMPARE(one.saveFilePath(), QStringLiteral("/data/отчёты"));
    // One edits a preset the other still shows with its old interval.
    one.storePreset(presetNamed(QStringLiteral("Склад"), 60));
    other.setPdfColour(0);
    // Moved in one, removed in the other by where it stood there: the right one goes.
    other.movePreset(3, false);  // Цветы before Рыба
    // One still sees Рыба at index 2, while in the file Цветы is now there; the removal must take
    // Рыба.
    QVERIFY(one.removePreset(2));  // Рыба, as one still sees the pool

    OtherProgram fresh;
    QCOMPARE(presetNames(fresh),
             (QStringList{QStringLiteral("Склад"), QStringLiteral("Аптека"), QStringLiteral("Цветы")}));
    QCOMPARE(fresh.preset(0).mInterval, 60);
    QCOMPARE(fresh.saveFilePath(), QStringLiteral("/data/отчёты"));
    QCOMPARE(fresh.pdfColour(), 0);
    // No lock file is left beside Settings.bin once the writes finish.
    QVERIFY(!QFile::exists(settingsPath() + QStringLiteral(".lock")));
}
