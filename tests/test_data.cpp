// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"
#include "data/autofilename.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "data/tabletdevice_data.h"
#include "onewire/tabletdevicefactory.h"
#include "tests/fakelogger.h"

#include <QtTest>

#include <memory>

namespace
{

// A "driver" of the test family that decodes an image the simplest way: the
// first 8 bytes name the model (none when they are zero), every further byte
// is a temperature sample in whole degrees.
class ImageLogger : public FakeLogger
{
public:
    // This is the constructor the factory uses for a live device. The adapter session is ignored
    // and nothing is decoded.
    ImageLogger(const RomCode& rom, AdapterSession*)
        : FakeLogger(rom)
    {
    }
    // This is the constructor for a stored image: it keeps the bytes as memory and decodes the
    // model name and samples from them.
    ImageLogger(const RomCode& rom, const QByteArray& image)
        : FakeLogger(rom)
    {
        memory = image;
        // "VE-9T\0\0\0" becomes "VE-9T". Eight zero bytes become an empty model, which the loaders
        // then refuse.
        model = QString::fromLatin1(image.left(8)).remove(QChar(0));
        temperature = logInfo = statistics = true;
        QVector<double> values;
        // Each byte after the 8-byte header is read as unsigned, so the sample range is 0..255.
        for (int i = 8; i < image.size(); ++i)
            values.append(double(quint8(image[i])));
        // One series of quantity 1 with thresholds 10 and 200, the quantity the curve tests treat
        // as temperature.
        seriesList = { makeSeries(1, values, 10, 200) };
    }
};

// Registering under FakeLogger::Family lets fromImage and loadFile build an ImageLogger for ROM
// codes of that family.
const RegisterTabletDeviceFactory<ImageLogger> registration(FakeLogger::Family);

using Image = std::unique_ptr<TabletDevice_Data>;

// The pointer owns what fromDevice returns. It is null when the source is refused.
Image imageOf(const TabletDevice& source)
{
    return Image(TabletDevice_Data::fromDevice(&source));
}

// A source that answers every group, with values unlike the defaults.
std::unique_ptr<FakeLogger> fullSource()
{
    auto f = std::make_unique<FakeLogger>();
    // 100 bytes is not a size an image keeps as is; imageIsPaddedAndOutlivesItsSource checks how
    // it grows.
    f->memory = QByteArray(100, 'm');
    f->clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    f->state = QStringLiteral("Идёт выполнение миссии");
    f->running = true;
    f->start = f->clock.addDays(-1);
    f->end = f->clock.addSecs(-60);
    f->temperature = f->humidity = true;
    // The image must keep the conversion: convert(2) gives -40 + 2 × 0.5 = -39, as
    // copiesEveryGroup checks.
    f->temperatureRangeValue = FakeLogger::linearRange(-40, 85, 0.5, -40, 0);
    f->temperatureLimits = { 20, 200 };
    f->temperatureHigh = true;
    f->humidityRangeValue = FakeLogger::linearRange(0, 100, 0.6, 0, 0);
    f->humidityLimits = { 5, 150 };
    f->humidityLow = true;
    f->logInfo = true;
    f->overflowed = true;
    f->capacity = 2048;
    f->missionSamples = 3000;
    f->totalSamples = 9000;
    f->interval = 600;
    f->delay = 120;
    f->rollover = true;
    f->firstSample = f->start;
    f->lastSample = f->end;
    f->statistics = true;
    f->seriesStart = f->start;
    f->seriesStep = 600;
    // Samples 1, 2, 3 against limits 1.5 and 2.5 give the single low run (the lone 1) that
    // copiesEveryGroup expects.
    f->seriesList
        = { FakeLogger::makeSeries(1, { 1, 2, 3 }, 1.5, 2.5), FakeLogger::makeSeries(2, { 50 }, 10, 90) };
    f->histogram = true;
    f->histogramName = QStringLiteral("Температура");
    f->histogramKind = 1;
    f->counts = { 1, 2 };
    // Each bin is a [from, to] pair matching one entry in counts.
    f->bins = { { -40, -38 }, { -38, -36 } };
    f->alarms = true;
    f->alarmTable
        = { { QStringLiteral("Выход за порог"), QStringLiteral("Начало"), QStringLiteral("Конец") } };
    f->commentPresent = true;
    f->commentText = QStringLiteral("Склад №3");
    return f;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, so a failed read cannot pass for a file that was
    // written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncating lets rewriting the same path replace its earlier content, which readFileResults
    // does on every row.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A memory image the test family decodes to the model "VE-9T" and samples 20, 21, 22.
QByteArray testFamilyImage()
{
    // The explicit length 8 keeps the trailing NUL bytes that the string literal would otherwise
    // stop at.
    return QByteArray("VE-9T\0\0\0", 8) + QByteArray::fromHex("141516");
}

} // namespace

class TestData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void copiesEveryGroup();
    void closedGatesKeepDefaults();
    void incompleteGroupsClearTheirFlags();
    void imageIsPaddedAndOutlivesItsSource();
    void refusesDeviceAndProgrammingOperations();
    void needsAModelName();

    void saveAndLoadRoundTrip();
    void rewritesAreByteIdentical();
    void readFileResults_data();
    void readFileResults();
    void loadRefusesUnknownFamilyAndNamelessModel();
    void saveReportsFailures_data();
    void saveReportsFailures();
    void keyFileReplacesDefaultKey();
    void malformedKeyFileStopsReadingAndWriting();
    void automaticFileNamesNeverOverwrite();

private:
    // home is the folder HOME points at for the whole run; dir receives the files each test
    // writes.
    QTemporaryDir home;
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

void TestData::initTestCase()
{
    // The key-file tests write and delete HOME/Zelkor/lxl.key: never the user's own.
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
}

void TestData::init()
{
    // Each test starts without a key file, so the default key applies unless the test writes its
    // own.
    QFile::remove(LxlKey::filePath());
}

void TestData::copiesEveryGroup()
{
    const auto source = fullSource();
    const Image image = imageOf(*source);
    QVERIFY(image);
    QCOMPARE(image->romCode(), source->romCode());
    QCOMPARE(image->familyName(), source->family);
    QCOMPARE(image->modelName(), source->model);
    QCOMPARE(image->loggerClock(), source->clock);
    QCOMPARE(image->missionStateText(), source->state);
    QVERIFY(image->isMissionRunning());
    QCOMPARE(image->missionStartTime(), source->start);
    QCOMPARE(image->missionEndTime(), source->end);

    QVERIFY(image->isTemperatureLogged());
    QCOMPARE(image->temperatureRange().resolution, 0.5);
    // The range is copied with its conversion function, so raw value 2 still maps to -40 + 2 × 0.5
    // = -39.
    QCOMPARE(image->temperatureRange().convert(2), -39.0);
    QCOMPARE(image->temperatureThresholds(), source->temperatureLimits);
    QVERIFY(image->temperatureHighAlarm() && !image->temperatureLowAlarm());
    QVERIFY(image->isHumidityLogged());
    QCOMPARE(image->humidityRange().maxValue, 100.0);
    QCOMPARE(image->humidityThresholds(), source->humidityLimits);
    QVERIFY(!image->humidityHighAlarm() && image->humidityLowAlarm());

    QVERIFY(image->hasLogInfo());
    QVERIFY(image->isLogOverflowed());
    QCOMPARE(image->logCapacity(), 2048);
    QCOMPARE(image->missionSampleCount(), 3000);
    QCOMPARE(image->totalSampleCount(), 9000);
    QCOMPARE(image->sampleInterval(), 600);
    QCOMPARE(image->startDelay(), 120);
    QVERIFY(image->isRollover());
    QCOMPARE(image->firstSampleTime(), source->firstSample);
    QCOMPARE(image->lastSampleTime(), source->lastSample);
    // An image has no next mission of its own: it answers the current one.
    QCOMPARE(image->newSampleInterval(), 600);
    QCOMPARE(image->newStartDelay(), 120);
    QCOMPARE(image->newLogCapacity(), 2048);
    QVERIFY(image->newRollover());
    QCOMPARE(image->newTemperatureThresholds(), source->temperatureLimits);
    QCOMPARE(image->newHumidityRange().maxValue, 100.0);

    QVERIFY(image->hasSeries());
    QCOMPARE(image->seriesStartTime(), source->seriesStart);
    QCOMPARE(image->seriesInterval(), 600);
    QCOMPARE(image->seriesCount(), 2);
    QCOMPARE(image->series(0)->values, source->seriesList[0].values);
    QCOMPARE(image->series(0)->lowRuns, 1u);
    QCOMPARE(image->series(1)->quantity, 2);
    // Indices -1 and seriesCount fall outside the list and give null.
    QVERIFY(!image->series(-1));
    QVERIFY(!image->series(2));

    QVERIFY(image->hasHistogram());
    QCOMPARE(image->histogramTitle(), source->histogramName);
    QCOMPARE(image->histogramQuantity(), 1);
    QCOMPARE(*image->histogramCounts(), source->counts);
    QCOMPARE(*image->histogramBins(), source->bins);
    QVERIFY(image->hasAlarmLog());
    QCOMPARE(*image->alarmLog(), source->alarmTable);
    QVERIFY(image->hasComment());
    QCOMPARE(image->comment(), source->commentText);
    QVERIFY(image->isStoredImage());
}

void TestData::closedGatesKeepDefaults()
{
    auto source = fullSource();
    // With every gate flag off, none of these groups is copied and the image keeps its defaults.
    source->temperature = source->humidity = source->logInfo = false;
    source->statistics = source->histogram = source->alarms = source->commentPresent = false;
    const Image image = imageOf(*source);
    QVERIFY(image);

    QVERIFY(!image->isTemperatureLogged() && !image->isHumidityLogged());
    for (const TabletDevice::Range* range : { &image->temperatureRange(), &image->humidityRange() }) {
        QVERIFY(!range->func_convert);
        QCOMPARE(range->resolution, 0.0);
    }
    // Both quantities fall back to thresholds 0..100 when their group is not copied.
    QCOMPARE(image->temperatureThresholds(), TabletDevice::Thresholds(0, 100));
    QCOMPARE(image->humidityThresholds(), TabletDevice::Thresholds(0, 100));
    QVERIFY(!image->temperatureHighAlarm() && !image->humidityLowAlarm());
    QVERIFY(!image->hasLogInfo() && !image->isLogOverflowed() && !image->isRollover());
    QCOMPARE(image->logCapacity() + image->missionSampleCount() + image->sampleInterval(), 0);
    QVERIFY(!image->firstSampleTime().isValid());
    QVERIFY(!image->hasSeries());
    QCOMPARE(image->seriesCount(), 0);
    QVERIFY(!image->seriesStartTime().isValid());
    QVERIFY(!image->hasHistogram() && !image->histogramCounts() && image->histogramTitle().isEmpty());
    QVERIFY(!image->hasAlarmLog() && !image->alarmLog());
    QVERIFY(!image->hasComment() && image->comment().isEmpty());
}

void TestData::incompleteGroupsClearTheirFlags()
{
    auto source = fullSource();
    // The null flags make the source hand out null records for the series, histogram and alarm
    // groups.
    source->nullSeries = true;
    source->nullHistogram = true;
    source->nullAlarms = true;
    const Image image = imageOf(*source);
    // A null group clears its has-flag, so no reader meets a flag set without data behind it.
    QVERIFY(!image->hasSeries());
    QCOMPARE(image->seriesCount(), 0);
    QVERIFY(!image->series(0));
    QVERIFY(!image->hasHistogram());
    QVERIFY(!image->histogramCounts() && !image->histogramBins());
    QVERIFY(!image->hasAlarmLog() && !image->alarmLog());

    // A count larger than what the source hands out keeps only real series.
    source = fullSource();
    // The source claims five series but hands out two, and the image keeps only the two it
    // received.
    source->seriesCountValue = 5;
    QCOMPARE(imageOf(*source)->seriesCount(), 2);
}

void TestData::imageIsPaddedAndOutlivesItsSource()
{
    auto source = fullSource();
    Image image = imageOf(*source);
    // The source is destroyed before anything is read, so the image must hold its own copies of
    // memory, series and alarms.
    source.reset();
    // In these tests images grow to the next multiple of 16 with zero bytes: 100 becomes 112, 11
    // becomes 16, and 32 stays 32.
    QCOMPARE(image->memoryImage().size(), 112);
    QCOMPARE(image->memoryImage().left(100), QByteArray(100, 'm'));
    QCOMPARE(image->memoryImage().mid(100), QByteArray(12, '\0'));
    QCOMPARE(image->series(0)->values.size(), 3);
    QCOMPARE(image->alarmLog()->first().size(), 3);

    FakeLogger whole;
    whole.memory = QByteArray(32, 'x');
    QCOMPARE(imageOf(whole)->memoryImage(), whole.memory);
}

void TestData::refusesDeviceAndProgrammingOperations()
{
    const Image image = imageOf(*fullSource());
    bool finished = false;
    int percent = -1;
    QVERIFY(!image->isDevice());
    // An image refuses every device operation with false, an invalid time or a zero voltage.
    QVERIFY(!image->identify());
    QVERIFY(!image->readMemoryStep(&finished, &percent));
    QVERIFY(!finished);
    QVERIFY(!image->readState());
    QVERIFY(!image->isMemoryRead());
    QVERIFY(!image->prepareWriteAccess());
    QVERIFY(!image->readTime().isValid());
    QVERIFY(!image->startMission());
    QVERIFY(!image->stopMission());
    QVERIFY(!image->setClockToSet(QDateTime::currentDateTime()));
    QVERIFY(!image->clockToSet().isValid());
    QVERIFY(!image->setClockStopped(true));
    QVERIFY(!image->setNewRollover(false));
    QVERIFY(!image->supportsClockControl() && !image->supportsPasswords() && !image->supportsVoltage());

    // These setters return empty strings, and the checks after the calls show none of them changed
    // the copied values.
    QVERIFY(image->setNewTemperatureThresholds({ 1, 2 }).isEmpty());
    QVERIFY(image->setNewHumidityThresholds({ 1, 2 }).isEmpty());
    QVERIFY(image->setNewSampleInterval(1).isEmpty());
    QVERIFY(image->setNewStartDelay(1).isEmpty());
    QVERIFY(image->setComment(QStringLiteral("x")).isEmpty());
    // setNewLoggingMode, clearData and decode must leave the copied data and the padded memory
    // exactly as they were.
    image->setNewLoggingMode(2);
    image->clearData();
    image->decode();
    QCOMPARE(image->newTemperatureThresholds(), TabletDevice::Thresholds(20, 200));
    QCOMPARE(image->newSampleInterval(), 600);
    QCOMPARE(image->comment(), QStringLiteral("Склад №3"));
    QCOMPARE(image->seriesCount(), 2);
    QCOMPARE(image->memoryImage().size(), 112);
    QString error;
    QCOMPARE(image->readVoltage(&error), 0.0);
}

void TestData::needsAModelName()
{
    FakeLogger nameless;
    nameless.model.clear();
    QVERIFY(!TabletDevice_Data::fromDevice(&nameless));
    QVERIFY(!TabletDevice_Data::fromDevice(nullptr));
}

void TestData::saveAndLoadRoundTrip()
{
    const RomCode rom = Rom::fromBytes(QByteArray::fromHex("7E000000123456B9"));
    const Image original(TabletDevice_Data::fromImage(rom, testFamilyImage()));
    QVERIFY(original);
    QCOMPARE(original->modelName(), QStringLiteral("VE-9T"));
    // saveFile returns an empty string on success and the error text on failure.
    QCOMPARE(original->saveFile(path("a.lxl")), QString());

    RomCode readRom;
    QByteArray memory;
    // readFile returns 1 for a file it accepts, 0 for one it opens but rejects, and -1 for one it
    // cannot or will not open.
    QCOMPARE(TabletDevice_Data::readFile(path("a.lxl"), &readRom, &memory), 1);
    QCOMPARE(readRom, rom);
    // The memory read back is padded: 11 bytes plus 5 zero bytes make 16.
    QCOMPARE(memory, testFamilyImage() + QByteArray(5, '\0'));

    const Image loaded(TabletDevice_Data::loadFile(path("a.lxl")));
    QVERIFY(loaded);
    QCOMPARE(loaded->modelName(), QStringLiteral("VE-9T"));
    QCOMPARE(loaded->romCode(), rom);
    QCOMPARE(loaded->memoryImage(), original->memoryImage());
    // The padding decodes as samples of 0 in this toy format; the real values survive.
    QCOMPARE(loaded->series(0)->values.mid(0, 3), QVector<double>({ 20, 21, 22 }));
}

// Two saves of one image and a save of its reloaded copy must match byte for byte, so nothing in
// the output varies between saves of the same data.
void TestData::rewritesAreByteIdentical()
{
    const RomCode rom = Rom::fromBytes(QByteArray::fromHex("7E000000123456B9"));
    const Image image(TabletDevice_Data::fromImage(rom, testFamilyImage()));
    QCOMPARE(image->saveFile(path("one.lxl")), QString());
    QCOMPARE(image->saveFile(path("two.lxl")), QString());
    const Image reloaded(TabletDevice_Data::loadFile(path("one.lxl")));
    QCOMPARE(reloaded->saveFile(path("three.lxl")), QString());
    QCOMPARE(fileBytes(path("one.lxl")), fileBytes(path("two.lxl")));
    QCOMPARE(fileBytes(path("one.lxl")), fileBytes(path("three.lxl")));
}

void TestData::readFileResults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    // A missing path or a folder gives -1. An empty file, or one 16 bytes over MaxFileSize, gives
    // 0.
    QTest::newRow("missing") << path("missing.lxl") << -1;
    QTest::newRow("folder") << dir.path() << -1;
    QTest::newRow("empty") << path("empty.lxl") << 0;
    QTest::newRow("too large") << path("large.lxl") << 0;
    // A character device reports size 0 and never ends: refused unread.
    QTest::newRow("endless device") << QStringLiteral("/dev/zero") << -1;
    QTest::newRow("golden") << QStringLiteral(ZELKOR_TEST_DATA "/lxl/golden-small.lxl") << 1;
}

void TestData::readFileResults()
{
    QFETCH(QString, file);
    QFETCH(int, result);
    // Both files are rewritten before every row; the preset rom below shows that failures leave it
    // untouched.
    writeFile(path("empty.lxl"), QByteArray());
    writeFile(path("large.lxl"), QByteArray(LxlFile::MaxFileSize + 16, '\0'));
    RomCode rom { 1, 2, 3 };
    QCOMPARE(TabletDevice_Data::readFile(file, &rom, nullptr), result);
    if (result != 1)
        QCOMPARE(rom, RomCode({ 1, 2, 3 }));
}

void TestData::loadRefusesUnknownFamilyAndNamelessModel()
{
    // Well-formed files whose content no driver turns into a logger.
    const QByteArray key = LxlKey::defaultKey();
    // The first file carries a family no driver is registered for. The second carries the test
    // family with 16 zero bytes, whose model name comes out empty.
    writeFile(
        path("family.lxl"), LxlFile::encode(QByteArray::fromHex("7F00000012345684"), testFamilyImage(), key));
    writeFile(path("nameless.lxl"),
        LxlFile::encode(QByteArray::fromHex("7E000000123456B9"), QByteArray(16, '\0'), key));
    for (const char* name : { "family.lxl", "nameless.lxl" }) {
        // readFile accepts both files, since the encoding is valid, yet loadFile still returns
        // null for each.
        QCOMPARE(TabletDevice_Data::readFile(path(name)), 1);
        QVERIFY(!TabletDevice_Data::loadFile(path(name)));
    }
    QVERIFY(!TabletDevice_Data::loadFile(path("missing.lxl")));
}

void TestData::saveReportsFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    // saveFile and saveCsv must report the same error text for each path.
    QTest::newRow("no folder") << path("no/such/folder/x.lxl")
                               << QStringLiteral("Ошибка при записи файла: не удаётся создать файл");
    // A device is refused, never renamed over (as root that would replace the
    // device node); a full disk is shown by the save step's own tests.
    QTest::newRow("device") << QStringLiteral("/dev/full")
                            << QStringLiteral("Файл не записан: /dev/full — не обычный файл.");
}

void TestData::saveReportsFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    const Image image = imageOf(*fullSource());
    QCOMPARE(image->saveFile(file), error);
    QCOMPARE(image->saveCsv(file), error);

    // Data a reader would refuse is not written at all.
    FakeLogger badRom(Rom::fromBytes(QByteArray(8, '\0')));
    QVERIFY(!imageOf(badRom)->saveFile(path("bad-rom.lxl")).isEmpty());
    QVERIFY(!QFile::exists(path("bad-rom.lxl")));
    FakeLogger huge;
    huge.memory = QByteArray(LxlFile::MaxImageSize + 1, 'h');
    QVERIFY(!imageOf(huge)->saveFile(path("huge.lxl")).isEmpty());
    QVERIFY(!QFile::exists(path("huge.lxl")));
}

void TestData::keyFileReplacesDefaultKey()
{
    const Image image = imageOf(*fullSource());
    QCOMPARE(image->saveFile(path("default.lxl")), QString());
    QVERIFY(QDir().mkpath(QFileInfo(LxlKey::filePath()).path()));
    // The key file holds the same hex twice, in lower and upper case with surrounding spaces, and
    // is accepted as a key.
    writeFile(LxlKey::filePath(),
        QByteArray(" 00112233445566778899aabbccddeeff\n"
                   "00112233445566778899AABBCCDDEEFF \n"));
    QCOMPARE(image->saveFile(path("own.lxl")), QString());
    QCOMPARE(TabletDevice_Data::readFile(path("own.lxl")), 1);
    // While the key file exists, files saved with the default key no longer read. Removing it
    // swaps both results.
    QCOMPARE(TabletDevice_Data::readFile(path("default.lxl")), 0);
    QFile::remove(LxlKey::filePath());
    QCOMPARE(TabletDevice_Data::readFile(path("own.lxl")), 0);
    QCOMPARE(TabletDevice_Data::readFile(path("default.lxl")), 1);
}

void TestData::malformedKeyFileStopsReadingAndWriting()
{
    const Image image = imageOf(*fullSource());
    QCOMPARE(image->saveFile(path("default.lxl")), QString());
    QVERIFY(QDir().mkpath(QFileInfo(LxlKey::filePath()).path()));
    // Too short, non-hex and empty texts each log a warning naming lxl.key and stop both reading
    // and writing.
    for (const QByteArray& text : { QByteArray("0011"), QByteArray(64, 'g'), QByteArray() }) {
        writeFile(LxlKey::filePath(), text);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lxl.key"));
        QCOMPARE(TabletDevice_Data::readFile(path("default.lxl")), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lxl.key"));
        QVERIFY(!image->saveFile(path("other.lxl")).isEmpty());
    }
}

void TestData::automaticFileNamesNeverOverwrite()
{
    FakeLogger logger;
    logger.commentPresent = true;
    logger.commentText = QStringLiteral("Склад №3 / 2");
    // Settings::instance is shared across tests, so both options are set explicitly here and the
    // comment option is switched off again below.
    Settings::instance().setLxFamily(0);
    Settings::instance().setAddCommentToFileName(0);
    QCOMPARE(AutoFileName::baseName(logger), QStringLiteral("7E000000123456B9"));
    Settings::instance().setAddCommentToFileName(1);
    // '№' and '/' in the comment become '_' in the file name: "Склад №3 / 2" turns into "Склад _3
    // _ 2".
    QCOMPARE(AutoFileName::baseName(logger), QStringLiteral("7E000000123456B9_Склад _3 _ 2"));
    logger.commentPresent = false;
    // Without a comment the name is the bare base even while the option is on.
    QCOMPARE(AutoFileName::baseName(logger), QStringLiteral("7E000000123456B9"));
    Settings::instance().setAddCommentToFileName(0);

    QTemporaryDir folder;
    const QString base = QStringLiteral("B9563412000000 7E");
    QCOMPARE(
        AutoFileName::unique(folder.path(), base, QStringLiteral(".csv")), base + QStringLiteral(".csv"));
    writeFile(folder.filePath(base + QStringLiteral(".csv")), "x");
    writeFile(folder.filePath(base + QStringLiteral("_2.csv")), "x");
    // A dangling link still holds its name.
    QVERIFY(QFile::link(
        folder.filePath(QStringLiteral("gone")), folder.filePath(base + QStringLiteral("_3.csv"))));
    // The base name and _2 are taken, and _3 is held by the dangling link, so the first free name
    // is _4. Numbering starts at _2 after the bare name.
    QCOMPARE(
        AutoFileName::unique(folder.path(), base, QStringLiteral(".csv")), base + QStringLiteral("_4.csv"));
    // Taken names block only their own extension, so .pdf is still free under the bare base.
    QCOMPARE(
        AutoFileName::unique(folder.path(), base, QStringLiteral(".pdf")), base + QStringLiteral(".pdf"));
}

// A GUI-less main is enough, because these tests create no widgets.
QTEST_GUILESS_MAIN(TestData)
#include "test_data.moc"
