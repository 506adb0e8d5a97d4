// Zelkor: the logger PDF report read back with qpdf and poppler. SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcheck.h"
#include "pdffakelogger.h"

#include "report/cp1251.h"
#include "report/dynamicpdf.h"
#include "report/pdfchart.h"
#include "report/pdfreport.h"
#include "report/vtdatetime.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// Fixed identity of one fake logger family. makeLogger copies every field onto a FakeLogger, and
// test rows refer to families by their index in the table below.
struct Family {
    const char* model;
    RomCode rom;
    int capacity;
    bool temperature;
    bool humidity;
};

// Identity and log sizes of each logger family; the values come from the fake.
const Family families[] = {
    { "VE-1G (DS1921G-F5)", { 0x21, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xC5 }, 2048, true, false },
    { "VE-2L (DS1922L-F5)", { 0x41, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07 }, 8192, true, false },
    { "VE-3 (DS1923-F5)", { 0x41, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17 }, 4096, true, true },
    { "VE-3 (DS1923-F5)", { 0x41, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27 }, 8192, false, true },
    { "VE-5L (DS1925L-F5)", { 0x53, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37 }, 125440, true, false },
};

// Builds a fake logger of the given family with `samples` readings logged. Its comment mixes
// Cyrillic, a number sign and brackets, and familyReports looks for it verbatim on the first page.
std::unique_ptr<FakeLogger> makeLogger(int family, int samples)
{
    const Family& f = families[family];
    auto logger = std::make_unique<FakeLogger>(f.rom);
    logger->model = QString::fromUtf8(f.model);
    logger->capacity = f.capacity;
    logger->temperature = f.temperature;
    logger->humidity = f.humidity;
    logger->commentText = QStringLiteral("Склад №3 (холод)");
    logger->log(samples);
    return logger;
}

// Everything read back from one saved report. pageCount stays −1 when pdfinfo prints no Pages
// line, so a count comparison then fails.
struct Report {
    QString error;
    QByteArray pdf;
    QStringList pages; // text of each page
    int pageCount = -1;
    QString check; // qpdf --check output
    int checkExit = -1;
};

// Saves the report into a temporary directory and reads it back four ways: raw bytes, qpdf
// --check, pdftotext -layout to stdout, and pdfinfo. All reads happen before return because
// QTemporaryDir deletes the directory when it goes out of scope.
Report render(const TabletDevice& logger, PdfReport::Options options)
{
    Report r;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("report.pdf"));
    r.error = PdfReport::save(logger, name, options);
    QFile f(name);
    if (f.open(QIODevice::ReadOnly))
        r.pdf = f.readAll();
    const auto check = pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), name });
    r.check = check.out;
    r.checkExit = check.exitCode;
    const auto text = pdfcheck::run(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), name, QStringLiteral("-") });
    if (text.exitCode == 0) {
        // pdftotext ends each page with a form feed, so the split leaves one empty piece after the
        // last page. That piece is removed to keep one entry per page.
        r.pages = text.out.split(QLatin1Char('\f'));
        if (!r.pages.isEmpty() && r.pages.last().trimmed().isEmpty())
            r.pages.removeLast();
    }
    const auto info = pdfcheck::run(QStringLiteral("pdfinfo"), { name });
    for (const QString& line : info.out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            r.pageCount = line.mid(6).trimmed().toInt();
    return r;
}

// Content streams of the n-th page (1-based), inflated.
QByteArray pageContent(const QByteArray& pdf, int page)
{
    // Object 3 is taken as the page tree whose /Kids lists the page objects in order. A page
    // beyond that list yields an empty array, so contains() checks on it fail.
    const auto objs = pdfcheck::objects(pdf);
    const QList<int> kids = pdfcheck::refs(objs.value(3), "/Kids");
    return page <= kids.size() ? pdfcheck::pageContent(objs, kids.at(page - 1)) : QByteArray();
}

bool toolsMissing()
{
    // Any one tool being absent is enough to skip, since render runs all three.
    for (const char* tool : { "qpdf", "pdftotext", "pdfinfo" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return true;
    return false;
}

PdfReport::Options options(bool english, bool colour = true)
{
    // A fixed build date keeps the footer, and so the saved-report bytes, the same whatever day
    // the code was built. Default Options() show the program's own date instead, as
    // loggerWithoutLogGetsOnePage checks.
    PdfReport::Options o;
    o.english = english;
    o.colour = colour;
    o.buildDate = QStringLiteral("2024-03-06"); // saved reports stay the same whenever built
    return o;
}

} // namespace

// Report tests that read each PDF back with external tools. The slots are defined below in
// declaration order.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void familyReports_data();
    void familyReports();
    void loggerWithoutLogGetsOnePage();
    void waitingMissionShowsExpectedStart();
    void chartColours();
    void chartGeometry();
    void seriesWithoutValues();
    void pagesAreA4();
    void sameBytesAsSaved_data();
    void sameBytesAsSaved();
    void excursionPage_data();
    void excursionPage();
    void absurdValuesStayBounded();
    void unwritableFile();
    void durationText_data();
    void durationText();
    void axisSteps_data();
    void axisSteps();
};

void TestReport::initTestCase()
{
    // Skipping in initTestCase skips every test function of the class.
    if (toolsMissing())
        QSKIP("qpdf and poppler-utils are needed to read reports back");
}

void TestReport::familyReports_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("pages");
    // One results page per quantity, each followed by its excursion page (the
    // fake's sine crosses both thresholds), then 332 rows a page for one
    // series, 249 for two (below the title every page has).
    QTest::newRow("DS1921G ru, 700 samples") << 0 << 700 << false << 5;
    // 700 rows at 332 a page need three table pages after the results and excursion pages: 2 + 3 =
    // 5.
    QTest::newRow("DS1921G en, 700 samples") << 0 << 700 << true << 5;
    // 333 one-series rows spill one row onto a second table page: 2 + 2 = 4.
    QTest::newRow("DS1922L ru, one row over a page") << 1 << 333 << false << 4;
    // With two quantities there are four results and excursion pages. 249 rows fill one table page
    // (5 pages in all), and 250 spill onto a second (6).
    QTest::newRow("DS1923 T+H ru, 249 samples") << 2 << 249 << false << 5;
    QTest::newRow("DS1923 T+H en, 250 samples") << 2 << 250 << true << 6;
    // One humidity series of 332 rows exactly fills one table page: 2 + 1 = 3.
    QTest::newRow("DS1923 humidity only en") << 3 << 332 << true << 3;
    // 1000 rows need four table pages at 332 a page: 2 + 4 = 6.
    QTest::newRow("DS1925 ru, 1000 samples") << 4 << 1000 << false << 6;
}

void TestReport::familyReports()
{
    QFETCH(int, family);
    QFETCH(int, samples);
    QFETCH(bool, english);
    QFETCH(int, pages);
    const auto logger = makeLogger(family, samples);
    // pageTotal must predict what is rendered, so a count computed before drawing agrees with
    // pdfinfo and with the pages pdftotext splits out.
    QCOMPARE(PdfReport::pageTotal(*logger), pages);
    const Report r = render(*logger, options(english));

    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.checkExit, 0);
    // Beyond the exit code, no warning may appear in qpdf's output.
    QVERIFY2(!r.check.contains(QStringLiteral("WARNING")), qPrintable(r.check));
    QCOMPARE(r.pageCount, pages);
    QCOMPARE(r.pages.size(), pages);

    const QString title
        = english ? QStringLiteral("Report from registrator") : QStringLiteral("Отчёт с регистратора");
    const QString head = title + QLatin1Char(' ') + logger->modelName() + QStringLiteral(" [")
        + logger->romText() + QLatin1Char(']');
    // The same header and footer on every page, sample pages included.
    const QString footer = english ? QStringLiteral("LX Zelkor v1.16 [Build:2024-03-06]")
                                   : QStringLiteral("LX Zelkor v1.16 [Дата сборки:2024-03-06]");
    for (int p = 0; p < pages; ++p) {
        QVERIFY2(r.pages.at(p).trimmed().startsWith(head), qPrintable(r.pages.at(p).left(300)));
        QVERIFY2(r.pages.at(p).contains(footer), qPrintable(r.pages.at(p).right(300)));
        // Text extraction may drop the blanks around the slash.
        QVERIFY(r.pages.at(p).contains(
            QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\s*$").arg(p + 1).arg(pages))));
        // The page counter is also checked in the raw content stream, as a single literal shown
        // with Tj, which pdftotext's spacing cannot blur.
        QVERIFY(pageContent(r.pdf, p + 1)
                    .contains(QStringLiteral("(%1 / %2) Tj").arg(p + 1).arg(pages).toLatin1()));
    }

    const QStringList labels = english
        ? QStringList { QStringLiteral("Registrator description"), QStringLiteral("Serial number:"),
              QStringLiteral("Mission status:"), QStringLiteral("Comment: Склад №3 (холод)"),
              QStringLiteral("Alarm total time:") }
        : QStringList { QStringLiteral("Информация по регистратору"), QStringLiteral("Серийный номер:"),
              QStringLiteral("Состояние миссии:"), QStringLiteral("Комментарий: Склад №3 (холод)"),
              QStringLiteral("Общая длительность нарушений:") };
    for (const QString& label : labels)
        QVERIFY2(r.pages.first().contains(label), qPrintable(label));

    // The last sample row closes the last table page.
    const QString lastTime = logger->lastSampleTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // The last table row carries the sample count as its number, followed by the last sample's
    // time, so the table ends with the final sample.
    QVERIFY(r.pages.last().contains(QRegularExpression(
        QStringLiteral("\\b%1\\s+%2").arg(samples).arg(QRegularExpression::escape(lastTime)))));
    const QString dateHead = english ? QStringLiteral("Date and time") : QStringLiteral("Дата и время");
    QVERIFY(r.pages.last().contains(QStringLiteral("№")));
    QVERIFY(r.pages.last().contains(dateHead));
}

void TestReport::loggerWithoutLogGetsOnePage()
{
    // Family 0 with no samples and the temperature flag cleared. pageTotal gives 0, yet the saved
    // report still has one page: the description alone, with no results section.
    auto logger = makeLogger(0, 0);
    logger->temperature = false;
    logger->commentText.clear();
    QCOMPARE(PdfReport::pageTotal(*logger), 0);
    // Default options are used here, so the footer must carry programVersion() and
    // programBuildDate() rather than the fixed date used elsewhere.
    const Report r = render(*logger, PdfReport::Options());
    QCOMPARE(r.checkExit, 0);
    QCOMPARE(r.pageCount, 1);
    QVERIFY(pageContent(r.pdf, 1).contains("(1 / 1) Tj"));
    // The build "О программе" shows, not a date of its own.
    QVERIFY(!programBuildDate().isEmpty());
    QVERIFY2(r.pages.first().contains(
                 QStringLiteral("LX Zelkor v%1 [Дата сборки:%2]").arg(programVersion(), programBuildDate())),
        qPrintable(r.pages.first()));
    QVERIFY(r.pages.first().contains(QStringLiteral("Количество измерений:")));
    QVERIFY(r.pages.first().contains(QStringLiteral("Комментарий:")));
    QVERIFY(!r.pages.first().contains(QStringLiteral("Результаты")));
}

void TestReport::waitingMissionShowsExpectedStart()
{
    // A running mission whose start equals the fake's clock, with 3600 s of delay still pending.
    // The report must show the waiting state and the expected start time.
    auto logger = makeLogger(1, 0);
    logger->running = true;
    logger->delay = 3600;
    logger->missionStart = logger->clock; // the delay is still counting
    const Report r = render(*logger, options(false));
    QCOMPARE(r.checkExit, 0);
    QCOMPARE(r.pageCount, 1);
    QVERIFY(r.pages.first().contains(QStringLiteral("Ожидание")));
    QVERIFY(r.pages.first().contains(QStringLiteral("05.03.2024 15:07")));
    // Without samples the results keep their alarm rows but have no chart.
    QVERIFY(r.pages.first().contains(QStringLiteral("Нарушение порога:")));
    QVERIFY(!r.pages.first().contains(QStringLiteral("Средняя температура:")));
}

void TestReport::chartColours()
{
    // Family 2 has both quantities, so the colour run has temperature results on page 1 and
    // humidity results on page 3, with the temperature excursions between them.
    const auto logger = makeLogger(2, 100);
    const Report colour = render(*logger, options(false, true));
    const Report mono = render(*logger, options(false, false));
    // Temperature results, its excursions, then the humidity results.
    const QByteArray page1 = pageContent(colour.pdf, 1);
    const QByteArray page2 = pageContent(colour.pdf, 3);
    // In these content streams "10 w" sets the line width and "r g b RG" the stroke colour. The
    // strokes followed by "[42] 0 d" are drawn dashed.
    QVERIFY(page1.contains("10 w\n1.00 0.50 0.00 RG\n"));
    QVERIFY(page2.contains("10 w\n0.00 0.00 1.00 RG\n"));
    QVERIFY(page1.contains("10 w\n0.00 0.00 0.50 RG\n[42] 0 d\n"));
    QVERIFY(page1.contains("10 w\n0.50 0.00 0.00 RG\n[42] 0 d\n"));
    // In monochrome, each results page has exactly three wide strokes, all black, and none of the
    // colour components used above.
    for (const int p : { 1, 3 }) {
        const QByteArray content = pageContent(mono.pdf, p);
        QCOMPARE(content.count("10 w\n0.00 0.00 0.00 RG\n"), 3);
        QVERIFY(!content.contains("0.50 RG") && !content.contains("1.00 RG"));
    }
    // Every page starts with a valid black stroke and fill.
    for (int p = 1; p <= colour.pageCount; ++p)
        QVERIFY(pageContent(colour.pdf, p).startsWith("0.1 0 0 0.1 0 0 cm\n0.00 0.00 0.00 RG\n0.00 0.00 0.00 rg\n4 w\n"));
}

void TestReport::chartGeometry()
{
    const auto logger = makeLogger(0, 700);
    // Coordinates are tenths of a point, with y negative downward. "x y w h re f" fills a
    // rectangle, so a height of −1 draws a one-unit line at the chart box's lower edge.
    const QByteArray page = pageContent(render(*logger, options(false)).pdf, 1);
    // The chart box ends at 8110; the plot from x 356 to 5134 and down to 7404.
    QVERIFY(page.contains("300 -8109 5340 -1 re\n f\n"));
    // Two fills at the plot's bottom edge, 5 and 8 units high, both 4788 wide from x 351.
    QVERIFY(page.contains("351 -7404 4788 -5 re\n f\n"));
    QVERIFY(page.contains("351 -7404 4788 -8 re\n f\n"));
    // Value axis at x 5134 with upright labels from x 5202.
    QVERIFY(page.contains("\n5134 -"));
    QVERIFY(page.contains("BT\n/F0 100 Tf\n100 TL\n1 0 0 1 5202 "));
    // Time labels a quarter turn, begun at y 7904; the caption of the value axis too.
    QVERIFY(page.contains(" -8004 Tm\n(01.03 09:00) Tj\n"));
    QVERIFY(page.contains("0 1 -1 0 5534 -7404 Tm\n(\xD2\xE5\xEC\xEF\xE5\xF0\xE0\xF2\xF3\xF0\xE0 [\xB0"
                          "C]) Tj\n"));
}

void TestReport::seriesWithoutValues()
{
    auto logger = makeLogger(1, 10);
    // Clearing the values and recomputing the statistics leaves a temperature series with nothing
    // to average or plot.
    logger->seriesList[0].values.clear();
    logger->seriesList[0].computeStatistics();
    const Report r = render(*logger, options(true));
    QCOMPARE(r.checkExit, 0);
    const QString page = r.pages.first();
    QVERIFY(page.contains(QStringLiteral("Alarm max time:")));
    QVERIFY(!page.contains(QStringLiteral("Average temperature:")));
    // No filled rectangle on page 1 means no chart was drawn.
    QVERIFY(!pageContent(r.pdf, 1).contains(" re\n f\n"));
    const int peak = page.indexOf(QStringLiteral("Measured peak:"));
    QVERIFY(peak >= 0);
    // The Measured peak line, up to its line end, must carry no percent sign.
    QVERIFY(!page.mid(peak, page.indexOf(QLatin1Char('\n'), peak) - peak).contains(QLatin1Char('%')));
}

// Tenths of a point on an A4 page: one scale opens each page's content and
// viewers show the page at its real size.
void TestReport::pagesAreA4()
{
    const auto logger = makeLogger(2, 300);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a4.pdf"));
    QCOMPARE(PdfReport::save(*logger, name, options(false)), QString());
    // With -f 1 -l 99, pdfinfo prints a size line per page, so counting the A4 lines counts the
    // pages, up to 99.
    const auto info = pdfcheck::run(QStringLiteral("pdfinfo"), { QStringLiteral("-f"), QStringLiteral("1"),
        QStringLiteral("-l"), QStringLiteral("99"), name });
    const int pages = info.out.count(QStringLiteral(" 595.3 x 841.9 pts (A4)"));
    QVERIFY2(pages == PdfReport::pageTotal(*logger), qPrintable(info.out));
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The MediaBox height is negative, so the box spans y from −841.9 to 0, and the negative y
    // values in the content streams fall on the page.
    QCOMPARE(pdf.count("/MediaBox [0 0 595.3 -841.9]"), pages);
    for (int p = 1; p <= pages; ++p)
        QCOMPARE(pageContent(pdf, p).count("0.1 0 0 0.1 0 0 cm\n"), 1);
    // The texts read as they should.
    const QString first = render(*logger, options(false)).pages.first();
    QVERIFY(first.contains(QStringLiteral("Состояние миссии:")));
    QVERIFY(first.contains(QStringLiteral("Начало измерений:")));
    // Guards against a doubled-letter spelling of that label.
    QVERIFY(!first.contains(QStringLiteral("изммерений")));
}

void TestReport::sameBytesAsSaved_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("golden");
    // Every kind of page: results with chart, excursions, sample tables of one and two series.
    QTest::newRow("DS1925 ru") << 4 << 1000 << false << QStringLiteral("ds1925-1000-ru.pdf");
    QTest::newRow("DS1923 T+H en") << 2 << 300 << true << QStringLiteral("ds1923-300-en.pdf");
}

// The report's bytes are fixed for a given logger: a faster writer must
// write exactly what the stored reports hold.
void TestReport::sameBytesAsSaved()
{
    QFETCH(int, family);
    QFETCH(int, samples);
    QFETCH(bool, english);
    QFETCH(QString, golden);
    const auto logger = makeLogger(family, samples);
    // A local Document subclass that builds the report pages through PdfReport, with the report
    // font added in its constructor. It is written into memory rather than to a file.
    class Doc : public DynamicPdf::Document
    {
    public:
        Doc(const TabletDevice& logger, PdfReport::Options options)
            : m_logger(logger)
            , m_options(options)
        {
            PdfReport::addFont(*this);
        }

    protected:
        // Pages come from a full PdfReport build on the stored logger and options.
        void buildPages() override { PdfReport(*this, m_logger, m_options).build(); }

    private:
        // The logger is held by reference, so it must outlive doc, which it does within this
        // function.
        const TabletDevice& m_logger;
        PdfReport::Options m_options;
    } doc(*logger, options(english));
    // The creation date is fixed so that it cannot make the bytes differ between runs.
    doc.fileCreated = QDateTime(QDate(2024, 3, 6), QTime(8, 0));
    pdfcheck::MemoryStream out;
    doc.write(&out, 10240);

    QFile file(QStringLiteral(ZELKOR_TEST_DATA "/pdf/") + golden);
    // With no golden file, the fresh output is written to the working directory and the test
    // fails, naming the file to inspect and store.
    if (!file.open(QIODevice::ReadOnly)) {
        QFile actual(QDir::current().filePath(golden));
        QVERIFY(actual.open(QIODevice::WriteOnly) && actual.write(out.bytes) == out.bytes.size());
        QFAIL(qPrintable(QStringLiteral("no saved report; this one is in %1").arg(actual.fileName())));
    }
    const QByteArray saved = file.readAll();
    // Sizes are compared first, so a mismatch reports two numbers before the plain byte check.
    QCOMPARE(out.bytes.size(), saved.size());
    QVERIFY(out.bytes == saved);
}

void TestReport::excursionPage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<int>("excursions");
    QTest::addColumn<QString>("more");
    // With 43 excursions fitting the page, 100 excursions leave 100 − 43 = 57 reported as more.
    QTest::newRow("ru, more than a page") << false << 100 << QStringLiteral("и ещё 57");
    QTest::newRow("en, more than a page") << true << 100 << QStringLiteral("and 57 more");
    // 43 excursions fill the page exactly, so no remainder text appears.
    QTest::newRow("ru, exactly a page") << false << 43 << QString();
}

// The excursions follow the results page: as many as fit on one page, then
// how many more there are.
void TestReport::excursionPage()
{
    QFETCH(bool, english);
    QFETCH(int, excursions);
    QFETCH(QString, more);
    auto logger = makeLogger(1, 0);
    // Above 30 °C, inside, below -3 °C, inside: one excursion every two samples.
    TabletDevice::Series& s = logger->seriesList[0];
    s.values.clear();
    // Each pass appends two values: a peak (40, or −10 on odd i) and 10 inside the band.
    // Excursions therefore alternate up and down, and 100 excursions give 200 values.
    for (int i = 0; i < excursions; ++i)
        s.values << (i % 2 ? -10.0 : 40.0) << 10.0;
    s.computeStatistics();
    QCOMPARE(s.excursions.size(), excursions);
    // missionCount follows the rebuilt values so the table covers them. 200 rows fit one table
    // page, giving results, excursions and samples: 3 pages.
    logger->missionCount = s.values.size();
    QCOMPARE(PdfReport::pageTotal(*logger), 3);
    const Report r = render(*logger, options(english));
    QCOMPARE(r.checkExit, 0);
    QCOMPARE(r.pageCount, 3);

    const QString mkt = english ? QStringLiteral("Mean kinetic temperature:")
                                : QStringLiteral("Средняя кинетическая температура:");
    // The value is formatted with four decimals, as the report prints it, next to the activation
    // energy 83.144.
    const double value = s.meanKineticTemperature(83.144);
    QVERIFY2(r.pages.at(0).contains(QRegularExpression(
                 QRegularExpression::escape(mkt) + QStringLiteral("\\s+%1°C \\(Ea 83.144 %2\\)")
                     .arg(QString::number(value, 'f', 4), english ? QStringLiteral("kJ/mol") : QStringLiteral("кДж/моль")))),
             qPrintable(r.pages.at(0)));

    const QString page = r.pages.at(1);
    QVERIFY(page.contains(english ? QStringLiteral("Temperature excursions") : QStringLiteral("Выходы температуры за пороги")));
    const QString up = english ? QStringLiteral("Up") : QStringLiteral("Верхний");
    const QString down = english ? QStringLiteral("Down") : QStringLiteral("Нижний");
    // First excursion: up, from 08:00 to 08:10, lasting 10 minutes 00 seconds, with a peak of
    // 40.0000 °C. The unit letters depend on the language.
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("\\b1\\s+%1\\s+01.03.2024 08:00\\s+01.03.2024 08:10\\s+10%2 00%3\\s+40.0000°C")
                                              .arg(up, english ? QStringLiteral("m") : QStringLiteral("м"), english ? QStringLiteral("s") : QStringLiteral("с")))),
             qPrintable(page));
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("\\b2\\s+%1\\s+01.03.2024 08:20\\s+01.03.2024 08:30\\s+10\\S+ 00\\S+\\s+-10.0000°C").arg(down))));
    // Row 43 exists and row 44 does not, whatever the total, so 43 rows is the page's limit.
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("\\b43\\s+%1\\s").arg(up))));
    QVERIFY(!page.contains(QRegularExpression(QStringLiteral("\\b44\\s+(%1|%2)\\s").arg(up, down))));
    if (more.isEmpty())
        QVERIFY(!page.contains(english ? QStringLiteral("more") : QStringLiteral("ещё")));
    else
        QVERIFY2(page.contains(more), qPrintable(page));
    QVERIFY(r.pages.at(2).contains(english ? QStringLiteral("Date and time") : QStringLiteral("Дата и время")));
}

void TestReport::absurdValuesStayBounded()
{
    // A damaged image must not hang the chart or overflow its arithmetic.
    auto logger = makeLogger(0, 4);
    auto& s = logger->seriesList[0];
    // A huge value, NaN and −1e30 together. The report must still save, pass qpdf and stay under a
    // megabyte.
    s.values = { 20.0, 1e9, std::nan(""), -1e30 };
    s.computeStatistics();
    const Report r = render(*logger, options(false));
    QVERIFY(r.error.isEmpty());
    QCOMPARE(r.checkExit, 0);
    QCOMPARE(r.pageCount, 3); // results, excursions, samples
    QVERIFY(r.pdf.size() < 1000000);
}

void TestReport::unwritableFile()
{
    const auto logger = makeLogger(0, 5);
    QTemporaryDir dir;
    // The parent directory does not exist, so opening the file fails.
    const QString error
        = PdfReport::save(*logger, dir.filePath(QStringLiteral("missing/report.pdf")), options(false));
    // The save step names what failed after the common start.
    QVERIFY2(error.startsWith(QStringLiteral("Ошибка при записи файла")), qPrintable(error));
}

void TestReport::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("expected");
    // Leading zero parts are left out, but seconds always show. Days appear unpadded, while hours,
    // minutes and seconds keep two digits: 90 s is 01м 30с.
    QTest::newRow("zero") << qint64(0) << false << "00с";
    QTest::newRow("90 s") << qint64(90) << false << "01м 30с";
    QTest::newRow("one day") << qint64(86400) << false << "1д 00ч 00м 00с";
    QTest::newRow("hours") << qint64(3661) << true << "01h 01m 01s";
    QTest::newRow("negative as absolute") << qint64(-90) << true << "01m 30s";
    // 125439 intervals of 600 s is one fewer than the largest capacity in the families table.
    // 75263400 s is 871 days with 9000 s over, which is 2 h 30 m.
    QTest::newRow("many days") << qint64(125439) * 600 << true << "871d 02h 30m 00s";
}

void TestReport::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(bool, english);
    QFETCH(QString, expected);
    // durationText returns single-byte text, so it is converted to Unicode before comparing.
    QCOMPARE(Cp1251::toUnicode(PdfReport::durationText(seconds, english)), expected);
}

void TestReport::axisSteps_data()
{
    QTest::addColumn<bool>("time");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<qint64>("label");
    QTest::addColumn<qint64>("tick");
    // Time axis of 4778 units: at most 45 labels.
    QTest::newRow("two seconds") << true << qint64(2) << qint64(1) << qint64(1);
    // 440000 s / 10800 ≈ 40.7 labels, within the limit of 45; ticks then fall every 3600 s.
    QTest::newRow("five days") << true << qint64(440000) << qint64(10800) << qint64(3600);
    QTest::newRow("one second") << true << qint64(1) << qint64(1) << qint64(1);
    // Beyond the table the largest step stays, rather than a tick per second.
    QTest::newRow("centuries") << true << qint64(86400000LL * 50) << qint64(86400000) << qint64(43200000);
    // 420000 / 10000 = 42 labels on the value axis.
    QTest::newRow("values, 42 units") << false << qint64(420000) << qint64(10000) << qint64(5000);
}

void TestReport::axisSteps()
{
    QFETCH(bool, time);
    QFETCH(qint64, span);
    QFETCH(qint64, label);
    QFETCH(qint64, tick);
    const int* steps = time ? VTDDMMhhmm().steps() : VTDec(0, 1, 1).steps();
    // The label step comes from the span and the width; the tick step is derived from the label
    // step alone.
    const qint64 chosen = PdfChart::chooseLabelStep(steps, span, 4778);
    QCOMPARE(chosen, label);
    QCOMPARE(PdfChart::chooseTickStep(steps, chosen), tick);
}

QTEST_GUILESS_MAIN(TestReport)
#include "test_report.moc"
