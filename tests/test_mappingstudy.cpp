// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Temperature-mapping studies: per-position figures, labels files, the three
// documents, and the command line over an archive.
#include "archive/archivestore.h"
#include "report/mappingstudy.h"
#include "report/studylabels.h"
#include "report/studyreport.h"
#include "tests/pdfcheck.h"
#include "tests/support/archivefixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using Log = MappingStudy::Log;

namespace
{

const QDateTime Base(QDate(2026, 3, 2), QTime(10, 0), Qt::LocalTime);

// Builds a DS1922L log whose first sample lies startMinutes from Base and whose following samples
// come every interval seconds; for example, -10 and 600 with nine values give samples from 09:50
// to 11:10.
Log makeLog(const QString& rom, int startMinutes, int interval, QVector<double> values)
{
    Log log;
    log.rom = rom;
    log.model = QStringLiteral("DS1922L");
    log.start = Base.addSecs(qint64(startMinutes) * 60);
    log.interval = interval;
    log.values = std::move(values);
    return log;
}

// Sets the study window in minutes from Base and leaves every other option at its default;
// window(0, 60) is 10:00 to 11:00, and both ends are inclusive, as the sample counts in the tests
// show.
MappingStudy::Options window(int fromMinutes, int toMinutes)
{
    MappingStudy::Options o;
    o.from = Base.addSecs(qint64(fromMinutes) * 60);
    o.to = Base.addSecs(qint64(toMinutes) * 60);
    return o;
}

/// Three positions over 10:00–11:00: A with hand-checked figures, B warmer
/// and covering, C a logger started half an hour late.
MappingStudy threePositions(bool studyLimits)
{
    // A: 09:50 .. 11:10 every 10 min; the first and last samples lie outside the window.
    Log a = makeLog(QStringLiteral("AA00000000000001"), -10, 600, { 100, 4, 5, 9, 3, 6, 2.5, 7, 100 });
    // A's own limits are 2 to 10; none of its in-window values reaches either, so only the study
    // limits flag anything.
    a.hasThresholds = true;
    a.low = 2;
    a.high = 10;
    // B samples at 10:00, 10:20, 10:40 and 11:00, so it spans the window exactly and its 11 is the
    // highest value of the study.
    Log b = makeLog(QStringLiteral("BB00000000000002"), 0, 1200, { 6, 11, 7, 8 });
    // C's four samples run from 10:30 to 11:00, so its coverage is StartsLate.
    Log c = makeLog(QStringLiteral("CC00000000000003"), 30, 600, { 5, 5, 5, 5 });
    // Every value of C is 5, above its own high of 4, so C is outside its limits whichever limits
    // apply.
    c.hasThresholds = true;
    c.low = 0;
    c.high = 4;
    MappingStudy::Options o = window(0, 60);
    // Study limits of 3 to 8 replace each logger's thresholds and also give B limits, although B
    // has none of its own.
    if (studyLimits) {
        o.studyLimits = true;
        o.low = 3;
        o.high = 8;
    }
    // Only two places are given for three logs, so C gets none. The semicolon in the first label
    // and the quotes in the second test CSV quoting.
    MappingStudy::Place door;
    door.label = QStringLiteral("Дверь; север");
    door.x = 0;
    door.y = 0;
    MappingStudy::Place shelf;
    shelf.label = QStringLiteral("Shelf \"2\"");
    shelf.x = 4;
    shelf.y = 3;
    // Positions keep the order of the logs, and the tests index them by that order: 0 is A, 1 is
    // B, 2 is C.
    return MappingStudy::compute({ a, b, c }, { door, shelf }, o);
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestMappingStudy : public QObject
{
    Q_OBJECT

private slots:
    void positionFiguresOverTheWindow();
    void intervalsAndStartsDecideCoverage_data();
    void intervalsAndStartsDecideCoverage();
    void studyNamesSpotsAndOutsiders();
    void labelsFile_data();
    void labelsFile();
    void documentsCarryTheStudy();
    void pdfInBothLanguages_data();
    void pdfInBothLanguages();
    void commandLineOverTheArchive();
};

void TestMappingStudy::positionFiguresOverTheWindow()
{
    const MappingStudy study = threePositions(true);
    const MappingStudy::Position& a = study.positions().at(0);
    // Inside 10:00..11:00: 4, 5, 9, 3, 6, 2.5, 7 (10:00 .. 11:00).
    QCOMPARE(a.samples, 7);
    // The first and last in-window samples fall exactly on the window ends, so both ends count as
    // inside.
    QCOMPARE(a.firstSample, Base);
    QCOMPARE(a.lastSample, Base.addSecs(3600));
    QCOMPARE(a.minimum, 2.5);
    // The 2.5 is the sixth in-window sample, taken 50 minutes after 10:00.
    QCOMPARE(a.minimumTime, Base.addSecs(50 * 60));
    QCOMPARE(a.maximum, 9.0);
    QCOMPARE(a.maximumTime, Base.addSecs(20 * 60));
    // 4+5+9+3+6+2.5+7 = 36.5 over seven samples; a tolerance is used because the mean is not exact
    // in binary.
    QVERIFY(qAbs(a.mean - 36.5 / 7) < 1e-12);
    // exp-mean at ΔH/R = 10000 K, worked out by hand for these seven values.
    QVERIFY2(qAbs(a.mkt - 5.4991935) < 1e-6, qPrintable(QString::number(a.mkt, 'f', 8)));
    // The study's limits replace the logger's own (2 and 10): 3 and 2.5 at or
    // below 3, 9 at or above 8.
    QVERIFY(a.hasLimits);
    QCOMPARE(a.low, 3.0);
    // Two samples (3 at 10:30 and 2.5 at 10:50) each count one 600-second interval, which gives
    // 1200; the single 9 at 10:20 gives 600.
    QCOMPARE(a.secondsBelow, qint64(1200));
    QCOMPARE(a.secondsAbove, qint64(600));
    QVERIFY(a.coversWindow());

    // With each logger's own thresholds A is inside 2..10 all window long,
    // and B, without thresholds, has no limits at all.
    const MappingStudy own = threePositions(false);
    // Without study limits A keeps its logger thresholds of 2 and 10.
    QCOMPARE(own.positions().at(0).low, 2.0);
    QCOMPARE(own.positions().at(0).secondsBelow, qint64(0));
    QCOMPARE(own.positions().at(0).secondsAbove, qint64(0));
    QVERIFY(!own.positions().at(0).outsideLimits());
    // B has neither its own thresholds nor study limits, so hasLimits is false and outsideLimits
    // reports false rather than failing.
    QVERIFY(!own.positions().at(1).hasLimits);
    QVERIFY(!own.positions().at(1).outsideLimits());
}

// Each row gives the logger's start in minutes from 10:00, its interval in seconds and sample
// count, then the expected in-window sample count, the first in-window minute and the coverage
// flags.
void TestMappingStudy::intervalsAndStartsDecideCoverage_data()
{
    QTest::addColumn<int>("startMinutes");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("firstMinute");
    QTest::addColumn<int>("coverage");
    // Window 10:00 .. 11:00 throughout.
    QTest::newRow("1 min from 9:00") << -60 << 60 << 181 << 61 << 0 << int(MappingStudy::Covers);
    // The log starts at 9:57 every 5 minutes, so the in-window samples are 10:02 to 10:57, twelve
    // of them; gaps shorter than an interval at either end still count as Covers.
    QTest::newRow("5 min, out of step") << -3 << 300 << 20 << 12 << 2 << int(MappingStudy::Covers);
    // Samples fall at 10:10, 10:25, 10:40 and 10:55; each gap at the ends is under 15 minutes, so
    // the log covers the window.
    QTest::newRow("15 min, first after 10 min") << -5 << 900 << 8 << 4 << 10 << int(MappingStudy::Covers);
    QTest::newRow("started 30 min late") << 30 << 600 << 10 << 4 << 30 << int(MappingStudy::StartsLate);
    // Eleven samples from 9:00 every 10 minutes end at 10:40, which leaves five inside and a
    // 20-minute gap before 11:00.
    QTest::newRow("stopped at 10:40") << -60 << 600 << 11 << 5 << 0 << int(MappingStudy::EndsEarly);
    // Samples run from 10:10 to 10:50; a gap of exactly one interval at each end still counts as
    // Covers, while the 30-minute gap in the late row does not.
    QTest::newRow("gap of one interval at each end") << 10 << 600 << 5 << 5 << 10 << int(MappingStudy::Covers);
    // Ten one-minute samples from 10:20 to 10:29 miss both ends, so both flags are set together.
    QTest::newRow("inside, short") << 20 << 60 << 10 << 10 << 20
                                   << int(MappingStudy::StartsLate | MappingStudy::EndsEarly);
    // The first sample comes at 11:10, after the window, so there are no samples and the
    // first-minute column is ignored.
    QTest::newRow("after the window") << 70 << 600 << 5 << 0 << 0 << int(MappingStudy::NoSamples);
}

void TestMappingStudy::intervalsAndStartsDecideCoverage()
{
    QFETCH(int, startMinutes);
    QFETCH(int, interval);
    QFETCH(int, count);
    QFETCH(int, samples);
    QFETCH(int, firstMinute);
    QFETCH(int, coverage);
    QVector<double> values;
    // The values cycle from 20 to 26; this test checks only timing and coverage, so what they are
    // does not matter.
    for (int k = 0; k < count; ++k)
        values.append(20 + k % 7);
    const MappingStudy study
        = MappingStudy::compute({ makeLog(QStringLiteral("0100000000000001"), startMinutes, interval, values) },
            {}, window(0, 60));
    const MappingStudy::Position& p = study.positions().first();
    QCOMPARE(p.samples, samples);
    QCOMPARE(p.coverage, coverage);
    QCOMPARE(p.coversWindow(), coverage == MappingStudy::Covers);
    // notCovering lists the single position exactly when any coverage flag is set.
    QCOMPARE(study.notCovering().size(), coverage == MappingStudy::Covers ? 0 : 1);
    if (samples > 0) {
        QCOMPARE(p.firstSample, Base.addSecs(firstMinute * 60));
        // The in-window values start at index 0, so the index samples - 1 gives the last in-window
        // sample time.
        QCOMPARE(p.lastSample, p.sampleTime(samples - 1));
        QCOMPARE(p.values.size(), samples);
    } else {
        // With no samples the mean is NaN, not 0, and with no sample anywhere there is no hot
        // spot, which hotSpot reports as -1.
        QVERIFY(std::isnan(p.mean));
        QCOMPARE(study.hotSpot(), -1);
    }
}

void TestMappingStudy::studyNamesSpotsAndOutsiders()
{
    const MappingStudy study = threePositions(false);
    const auto& p = study.positions();
    // Labels from the places by index; the third has none and shows its ROM code.
    QCOMPARE(p.at(0).place.label, QStringLiteral("Дверь; север"));
    QCOMPARE(p.at(2).place.label, QStringLiteral("CC00000000000003"));
    // The hot spot is chosen by highest maximum and the cold spot by lowest minimum, not by mean.
    QCOMPARE(study.hotSpot(), 1);  // B reached 11
    QCOMPARE(study.coldSpot(), 0);  // A fell to 2.5
    // Means: A 36.5/7, B (6+11+7+8)/4 = 8, C 5.
    QCOMPARE(study.meanSpread(), 3.0);
    // C's own thresholds are 0..4 and it logged 5 throughout.
    QCOMPARE(study.outsideLimits(), QVector<int> { 2 });
    // C has four samples at 5 but only 1800 seconds above, so its sample at 11:00, the window's
    // end, adds no time.
    QCOMPARE(p.at(2).secondsAbove, qint64(3 * 600));
    QCOMPARE(study.notCovering(), QVector<int> { 2 });
    QVERIFY(study.hasPlan());

    // Log 1 runs from 9:50 to 11:10 and log 2 from 10:05 to 10:34; the overlap is the later start
    // up to the earlier end.
    const auto overlap = MappingStudy::overlap(
        { makeLog(QStringLiteral("1"), -10, 600, QVector<double>(9, 1)), makeLog(QStringLiteral("2"), 5, 60, QVector<double>(30, 1)) });
    QCOMPARE(overlap.first, Base.addSecs(5 * 60));
    QCOMPARE(overlap.second, Base.addSecs(34 * 60));
    // One-minute logs from 10:00 to 10:01 and from 10:10 to 10:11 do not meet, so the overlap
    // comes back with an invalid start.
    QVERIFY(!MappingStudy::overlap({ makeLog(QStringLiteral("1"), 0, 60, { 1, 2 }),
                                       makeLog(QStringLiteral("2"), 10, 60, { 1, 2 }) })
                 .first.isValid());
}

void TestMappingStudy::labelsFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");  // the start of the message after the file name; empty: read
    // The first row mixes a UTF-8 BOM, a header, a decimal comma in x next to a decimal point in
    // z, CRLF, a blank line and a lowercase code without coordinates.
    QTest::newRow("header, BOM, decimal comma") << QByteArray("\xEF\xBB\xBFrom;label;x;y;z\n"
                                                              "AA00000000000001;Дверь;1,5;2;0.3\r\n"
                                                              "\n"
                                                              "bb00000000000002;Shelf\n")
                                                << QString();
    QTest::newRow("a mistyped code is no header") << QByteArray("12345;Door\nAA00000000000001;x\n")
                                                  << QStringLiteral(":1:");
    // The third line's code has fifteen hex digits instead of sixteen.
    QTest::newRow("bad code on line 3") << QByteArray("rom;label\nAA00000000000001;a\nAA0000000000001;b\n")
                                        << QStringLiteral(":3:");
    QTest::newRow("no label") << QByteArray("AA00000000000001\n") << QStringLiteral(":1:");
    QTest::newRow("empty label") << QByteArray("rom;label\n\nAA00000000000001; ;1;2\n")
                                 << QStringLiteral(":3:");
    QTest::newRow("not a number") << QByteArray("AA00000000000001;a;1;north\n") << QStringLiteral(":1:");
    // Six fields are one more than rom, label, x, y and z.
    QTest::newRow("too many fields") << QByteArray("AA00000000000001;a;1;2;3;4\n") << QStringLiteral(":1:");
    QTest::newRow("same logger reversed") << QByteArray("AA00000000000001;a\n01000000000000AA;b\n")
                                          << QStringLiteral(":2:");
}

void TestMappingStudy::labelsFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("labels.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    StudyLabels labels;
    QString why;
    const bool read = labels.load(path, &why);
    if (!error.isEmpty()) {
        QVERIFY(!read);
        // The message starts with the file path followed by ":N:", and a failed load keeps no
        // entries.
        QVERIFY2(why.startsWith(path + error), qPrintable(why));
        QCOMPARE(labels.size(), 0);
        return;
    }
    QVERIFY2(read, qPrintable(why));
    // The header and the blank line are not entries, so two lines give two labels.
    QCOMPARE(labels.size(), 2);
    const MappingStudy::Place door = labels.place(QStringLiteral("AA00000000000001"));
    QCOMPARE(door.label, QStringLiteral("Дверь"));
    QCOMPARE(door.x, 1.5);
    QCOMPARE(door.z, 0.3);
    // Found in the other byte order; no place given.
    const MappingStudy::Place shelf = labels.place(QStringLiteral("02000000000000BB"));
    QCOMPARE(shelf.label, QStringLiteral("Shelf"));
    QVERIFY(!shelf.hasPlan());
    // An unknown code returns a place whose label is empty.
    QVERIFY(labels.place(QStringLiteral("0300000000000000")).label.isEmpty());

    // Not a regular file, or one far larger than any study's labels.
    QVERIFY(!labels.load(dir.path(), &why));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Opening WriteOnly truncates the file, so it now holds exactly one byte over the limit.
    file.write(QByteArray(StudyLabels::MaxFileSize + 1, 'A'));
    file.close();
    QVERIFY(!labels.load(path, &why));
    QVERIFY(why.startsWith(path));
}

void TestMappingStudy::documentsCarryTheStudy()
{
    const MappingStudy study = threePositions(true);
    // Base is in local time, so the times in the JSON carry no zone suffix.
    const QJsonObject root = QJsonDocument::fromJson(StudyReport::json(study)).object();
    QCOMPARE(root.value(QStringLiteral("format")).toString(), QStringLiteral("zelkor-study/1"));
    QCOMPARE(root.value(QStringLiteral("from")).toString(), QStringLiteral("2026-03-02T10:00:00"));
    // The limits block reports the study limits of 3 to 8, not the loggers' own.
    QCOMPARE(root.value(QStringLiteral("limits")).toObject().value(QStringLiteral("high")).toDouble(), 8.0);
    const QJsonArray positions = root.value(QStringLiteral("positions")).toArray();
    QCOMPARE(positions.size(), 3);
    const QJsonObject a = positions.at(0).toObject();
    QCOMPARE(a.value(QStringLiteral("label")).toString(), QStringLiteral("Дверь; север"));
    QCOMPARE(a.value(QStringLiteral("samples")).toInt(), 7);
    QCOMPARE(a.value(QStringLiteral("minTime")).toString(), QStringLiteral("2026-03-02T10:50:00"));
    QCOMPARE(a.value(QStringLiteral("secondsBelow")).toInt(), 1200);
    QVERIFY(a.value(QStringLiteral("coversWindow")).toBool());
    const QJsonObject c = positions.at(2).toObject();
    QVERIFY(!c.value(QStringLiteral("coversWindow")).toBool());
    // Coverage is written as an array of flag names; for C it starts with "startsLate".
    QCOMPARE(c.value(QStringLiteral("coverage")).toArray().first().toString(), QStringLiteral("startsLate"));
    // z was never set on any place, so it is written as JSON null.
    QVERIFY(c.value(QStringLiteral("z")).isNull());
    QCOMPARE(root.value(QStringLiteral("hotSpot")).toObject().value(QStringLiteral("rom")).toString(),
        QStringLiteral("BB00000000000002"));
    // The hot spot is given by ROM code and the cold spot by position index.
    QCOMPARE(root.value(QStringLiteral("coldSpot")).toObject().value(QStringLiteral("position")).toInt(), 0);
    QCOMPARE(root.value(QStringLiteral("notCovering")).toArray(), QJsonArray { 2 });

    // CSV: a header and one line per position; a label with the separator is quoted.
    const QStringList lines = QString::fromUtf8(StudyReport::csv(study)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("label;rom;")));
    // After the label come rom, model, x, y, an empty z, the interval, the first and last sample
    // times, the sample count and the minimum.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("\"Дверь; север\";AA00000000000001;DS1922L;0;0;;600;"
                                                   "2026-03-02T10:00:00;2026-03-02T11:00:00;7;2.5;")),
        qPrintable(lines.at(1)));
    // Each line ends with seconds below, seconds above, whether the window is covered, and "cold"
    // or "hot" for the spot.
    QVERIFY(lines.at(1).endsWith(QStringLiteral(";1200;600;true;cold")));
    // Quotes inside a label are doubled inside the quoted field.
    QVERIFY(lines.at(2).startsWith(QStringLiteral("\"Shelf \"\"2\"\"\";")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral(";true;hot")));
    // C is neither hot nor cold, so its last field is empty.
    QVERIFY(lines.at(3).endsWith(QStringLiteral(";false;")));

    // Written aside: a failed write leaves no file behind and says so.
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("study.json"));
    // An empty string means the write succeeded, and the bytes on disk match json() exactly.
    QCOMPARE(StudyReport::writeJson(study, json), QString());
    QFile back(json);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QCOMPARE(back.readAll(), StudyReport::json(study));
    QVERIFY(!StudyReport::writeCsv(study, dir.filePath(QStringLiteral("missing/study.csv"))).isEmpty());
    // Hidden files are listed too, so no leftover temporary file from either write can go unseen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("study.json") });
}

void TestMappingStudy::pdfInBothLanguages_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("ru") << false
                        << QStringList { QStringLiteral("Отчёт о картировании температуры"),
                               QStringLiteral("Горячая точка: Shelf \"2\""), QStringLiteral("Не покрывает период"),
                               QStringLiteral("План") };
    QTest::newRow("en") << true
                        << QStringList { QStringLiteral("Temperature mapping report"),
                               QStringLiteral("Hot spot: Shelf \"2\""), QStringLiteral("Does not cover the window"),
                               QStringLiteral("Plan") };
}

void TestMappingStudy::pdfInBothLanguages()
{
    QFETCH(bool, english);
    QFETCH(QStringList, texts);
    const MappingStudy study = threePositions(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("study.pdf"));
    StudyReport::Options options;
    options.english = english;
    // The PDF is checked with qpdf, pdfinfo and pdftotext, and the test needs all three on the
    // PATH.
    QCOMPARE(StudyReport::writePdf(study, path, options), QString());
    const pdfcheck::ToolResult check = pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path });
    QVERIFY2(check.exitCode == 0, qPrintable(check.out));
    const pdfcheck::ToolResult info = pdfcheck::run(QStringLiteral("pdfinfo"), { path });
    // The page count pdfinfo reads must equal what pageCount predicts.
    QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(StudyReport::pageCount(study)))),
        qPrintable(info.out));
    // A4 measures about 595.3 by 841.9 points; either rounding pdfinfo may print is accepted.
    QVERIFY(info.out.contains(QStringLiteral("595.3 x 841.9")) || info.out.contains(QStringLiteral("595 x 842")));
    // Summary, plan, the overview and the position tables.
    QCOMPARE(StudyReport::pageCount(study), 4);
    const pdfcheck::ToolResult text
        = pdfcheck::run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") });
    for (const QString& t : texts)
        QVERIFY2(text.out.contains(t), qPrintable(t));
}

void TestMappingStudy::commandLineOverTheArchive()
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("archive.sqlite"));
    QString first;
    QString second;
    QDateTime from;
    QDateTime to;
    {
        // The store is scoped to this block, so it is destroyed before the command-line process
        // opens the same archive file.
        ArchiveStore store;
        QCOMPARE(store.open(ArchiveLocation::parse(archive)), ArchiveStore::OpenStatus::Open);
        QVERIFY(store.importBytes(demoMissionLxl(1, 4), QStringLiteral("one.lxl")).stored());
        QVERIFY(store.importBytes(demoMissionLxl(2, 2), QStringLiteral("two.lxl")).stored());
        const QVector<ArchiveMission> missions = store.missions({});
        // Missions come newest last sample first, so index 0 is the logger that ends later.
        QCOMPARE(missions.size(), 2);
        // The newest last sample first: logger one read after four hours.
        first = missions.at(0).rom;
        second = missions.at(1).rom;
        QVERIFY(first != second);
        QCOMPARE(missions.at(0).interval, 600);
        // Both demo missions hold a day of samples before the read: one ends
        // at 16:00 the next day, the other at 14:00.
        from = missions.at(0).lastSample.addSecs(-4 * 3600);
        to = from.addSecs(3 * 3600);
        // The second mission ends two hours into the three-hour window.
        QCOMPARE(missions.at(1).lastSample, from.addSecs(2 * 3600));
    }
    // The lambda runs "study" with the given arguments, then the archive, from and to. It returns
    // -1 if the process is still running after 120 seconds, and otherwise the exit code.
    auto cli = [&](const QStringList& arguments, QString* out, QString* err) {
        QProcess process;
        process.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"),
            QStringList { QStringLiteral("study") } + arguments
                + QStringList { QStringLiteral("--archive"), archive, QStringLiteral("--from"),
                      from.toString(Qt::ISODate), QStringLiteral("--to"), to.toString(Qt::ISODate) });
        if (!process.waitForFinished(120000))
            return -1;
        *out = QString::fromUtf8(process.readAllStandardOutput());
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    };
    QString out;
    QString err;

    // A logger the archive has no mission of is named, and nothing is written.
    const QString json = dir.filePath(QStringLiteral("study.json"));
    // Exit code 1 stops the run before any output file is created.
    QCOMPARE(cli({ first, QStringLiteral("4100000000000777"), QStringLiteral("--json"), json }, &out, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("4100000000000777")), qPrintable(err));
    QVERIFY(!QFile::exists(json));
    // The same logger twice, in the other byte order the second time.
    QString reversed;
    // Taking two-character pairs from index 14 down to 0 reverses the eight bytes of the
    // sixteen-digit code.
    for (int i = 14; i >= 0; i -= 2)
        reversed += first.mid(i, 2);
    // The error names the argument as typed, in its reversed form.
    QCOMPARE(cli({ first, reversed }, &out, &err), 1);
    QVERIFY2(err.contains(reversed), qPrintable(err));

    // A bad labels line is named by its number.
    const QString labels = dir.filePath(QStringLiteral("labels.csv"));
    QFile file(labels);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rom;label;x;y\n" + first.toLatin1() + ";Door;0;0\n" + second.toLatin1() + ";Shelf;two;1\n");
    file.close();
    QCOMPARE(cli({ first, second, QStringLiteral("--labels"), labels }, &out, &err), 1);
    QVERIFY2(err.contains(labels + QStringLiteral(":3:")) && err.contains(QStringLiteral("two")), qPrintable(err));

    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rom;label;x;y\n" + first.toLatin1() + ";Door;0;0\n" + second.toLatin1() + ";Shelf;2;1\n");
    file.close();
    const QString csv = dir.filePath(QStringLiteral("study.csv"));
    const QString pdf = dir.filePath(QStringLiteral("study.pdf"));
    // "20,5" tests that a decimal comma is accepted on the command line; it comes back as 20.5.
    const int exitCode = cli({ first, second, QStringLiteral("--labels"), labels, QStringLiteral("--low"),
                                 QStringLiteral("20,5"), QStringLiteral("--high"), QStringLiteral("30"),
                                 QStringLiteral("--json"), json, QStringLiteral("--csv"), csv, QStringLiteral("--pdf"),
                                 pdf },
        &out, &err);
    // Success also requires empty standard error, so the run may give no warnings.
    QVERIFY2(exitCode == 0 && err.isEmpty(), qPrintable(err));
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(jsonFile.readAll()).object();
    const QJsonArray positions = root.value(QStringLiteral("positions")).toArray();
    QCOMPARE(positions.size(), 2);
    // Positions follow the order of the ROM arguments, and the first takes its label from the
    // labels file.
    QCOMPARE(positions.at(0).toObject().value(QStringLiteral("label")).toString(), QStringLiteral("Door"));
    QCOMPARE(root.value(QStringLiteral("limits")).toObject().value(QStringLiteral("low")).toDouble(), 20.5);
    // Logger one covers the three hours; logger two was read after two.
    QVERIFY(positions.at(0).toObject().value(QStringLiteral("coversWindow")).toBool());
    // A three-hour window with inclusive ends at 600-second intervals holds 3 × 6 + 1 = 19
    // samples.
    QCOMPARE(positions.at(0).toObject().value(QStringLiteral("samples")).toInt(), 19);
    QCOMPARE(positions.at(1).toObject().value(QStringLiteral("coverage")).toArray(),
        QJsonArray { QStringLiteral("endsEarly") });
    QVERIFY(QFile::exists(csv));
    QVERIFY(pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }).exitCode == 0);
}

// The class is declared in this .cpp file, so its moc output is included at the end for Q_OBJECT
// to link.
QTEST_MAIN(TestMappingStudy)
#include "test_mappingstudy.moc"
