// Zelkor: reports of simulated loggers of every family, end to end. SPDX-License-Identifier: GPL-3.0-or-later
//
// A mission is programmed through the real driver on a simulated chip, the
// virtual clock lets the chip log, the driver reads and decodes the memory,
// and the logger image writes its report, which qpdf and poppler read back.
// The log's extent and violation shares are checked in the state page, the
// CSV table and the PDF report alike.
#include "pdfcheck.h"
#include "support/simtestline.h"
#include "tests/support/ds1922wire.h"

#include "core/settings.h"
#include "data/tabletdevice_data.h"
#include "forms/stateform.h"
#include "loggers/tabletdevice.h"
#include "loggers/tabletdevice_ds1922.h"
#include "report/csvexport.h"
#include "report/pdfreport.h"
#include "sim/simds1922.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

QStringList pdfPages(const QString& file)
{
    const auto text = pdfcheck::run(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    QStringList pages = text.out.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace

class TestReportLoggers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void missionReport_data();
    void missionReport();
    void violationShares_data();
    void violationShares();
};

void TestReportLoggers::initTestCase()
{
    for (const char* tool : { "qpdf", "pdftotext" })
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP("qpdf and poppler-utils are needed to read reports back");
}

void TestReportLoggers::missionReport_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("mode"); // DS1922/DS1923 logging mode, -1 to keep the default
    QTest::addColumn<int>("interval"); // seconds
    QTest::addColumn<bool>("sampleAtStart"); // the first sample is taken at the start
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("humidity");
    QTest::newRow("DS1921G, 700 samples") << "DS1921G" << -1 << 60 << false << 700 << 4 << false;
    QTest::newRow("DS1922L, 341 samples") << "DS1922L" << -1 << 60 << true << 341 << 3 << false;
    QTest::newRow("DS1923 T+H, 249 samples") << "DS1923" << 0 << 60 << true << 249 << 3 << true;
    QTest::newRow("DS1925L, 700 samples") << "DS1925L" << -1 << 180 << true << 700 << 4 << false;
}

void TestReportLoggers::missionReport()
{
    QFETCH(QString, chip);
    QFETCH(int, mode);
    QFETCH(int, interval);
    QFETCH(bool, sampleAtStart);
    QFETCH(int, samples);
    QFETCH(int, pages);
    QFETCH(bool, humidity);

    SimTestLine bus;
    sim::SimDevice* device = bus.add(SimTestLine::makeLoggerChip(chip));
    QVERIFY(device);
    TabletDevice* logger = bus.logger(device);
    QVERIFY(logger);
    QVERIFY(SimTestLine::readAll(logger)); // programming starts from the logger's state, as in the wizard
    QVERIFY(logger->prepareWriteAccess());
    if (mode >= 0)
        logger->setNewLoggingMode(mode);
    const QString intervalError = logger->setNewSampleInterval(interval);
    QVERIFY2(intervalError.isEmpty(), qPrintable(intervalError));
    logger->setNewRollover(false);
    QVERIFY(logger->startMission());
    // Half an interval past the last sample.
    bus.advanceMs((qint64(sampleAtStart ? samples - 1 : samples) * interval + interval / 2) * 1000);
    QVERIFY(SimTestLine::readAll(logger));
    QCOMPARE(logger->missionSampleCount(), samples);

    std::unique_ptr<TabletDevice> image(TabletDevice_Data::fromDevice(logger));
    QVERIFY(image);
    QTemporaryDir dir;
    for (const bool english : { false, true }) {
        const QString file = dir.filePath(english ? QStringLiteral("en.pdf") : QStringLiteral("ru.pdf"));
        const QString error = PdfReport::save(*image, file, { english, true });
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const auto check = pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), file });
        QCOMPARE(check.exitCode, 0);
        QVERIFY2(!check.out.contains(QStringLiteral("WARNING")), qPrintable(check.out));

        const QStringList text = pdfPages(file);
        QCOMPARE(text.size(), pages);
        const QString title
            = (english ? QStringLiteral("Report from registrator ") : QStringLiteral("Отчёт с регистратора "))
            + image->modelName() + QStringLiteral(" [") + image->romText() + QLatin1Char(']');
        for (int p = 0; p < pages; ++p) {
            QVERIFY2(text.at(p).contains(title), qPrintable(text.at(p).left(200)));
            QVERIFY(text.at(p).contains(
                QRegularExpression(QStringLiteral("\\b%1 ?/ ?%2\\s*$").arg(p + 1).arg(pages))));
        }
        const QString first = text.first();
        QVERIFY(
            first.contains(english ? QStringLiteral("Serial number:") : QStringLiteral("Серийный номер:")));
        QVERIFY(first.contains(image->romText()));
        QVERIFY(first.contains(english ? QStringLiteral("Temperature measurement result")
                                       : QStringLiteral("Результаты измерений температуры")));
        QVERIFY(first.contains(
            english ? QStringLiteral("Average temperature:") : QStringLiteral("Средняя температура:")));
        if (humidity)
            QVERIFY(text.at(1).contains(english ? QStringLiteral("Humidity measurement result")
                                                : QStringLiteral("Результаты измерений влажности")));
        const QString lastTime = logger->lastSampleTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        QVERIFY(text.last().contains(QRegularExpression(
            QStringLiteral("\\b%1\\s+%2").arg(samples).arg(QRegularExpression::escape(lastTime)))));
    }

    // The image's own writer gives the report in the language of the settings.
    auto* data = static_cast<TabletDevice_Data*>(image.get());
    const QString file = dir.filePath(QStringLiteral("own.pdf"));
    QCOMPARE(data->savePdf(file), QString());
    QCOMPARE(pdfPages(file).size(), pages);
    QCOMPARE(data->savePdf(file), QString()); // a second report from the same image
    const auto check = pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), file });
    QCOMPARE(check.exitCode, 0);
    QVERIFY(!check.out.contains(QStringLiteral("WARNING")));
}

void TestReportLoggers::violationShares_data()
{
    // Mission control bits as the data sheets name them.
    constexpr int ETL = 0x01, EHL = 0x02, SUTA = 0x20;
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("warmFor"); // seconds above the high threshold once the alarm has come
    QTest::addColumn<int>("entries"); // in the log after 400 s
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("violated"); // total time above the high threshold
    QTest::addColumn<QString>("share"); // of the duration, in percent
    // The alarming entry is logged uncounted: 301 entries for a counter of 300.
    QTest::newRow("DS1922L start upon alarm, every entry violates")
        << "DS1922L" << (ETL | SUTA) << 1000 << 301 << "05м 00с"
        << "05м 00с"
        << "100.0";
    QTest::newRow("DS1923 start upon alarm, half the entries violate")
        << "DS1923" << (ETL | EHL | SUTA) << 150 << 301 << "05м 00с"
        << "02м 30с"
        << "50.0";
    // One interval per violating sample, one fewer for the span: 100 % at most.
    QTest::newRow("DS1922L plain mission, every entry violates")
        << "DS1922L" << ETL << 1000 << 401 << "06м 40с"
        << "06м 40с"
        << "100.0";
}

void TestReportLoggers::violationShares()
{
    QFETCH(QString, chip);
    QFETCH(int, control);
    QFETCH(int, warmFor);
    QFETCH(int, entries);
    QFETCH(QString, duration);
    QFETCH(QString, violated);
    QFETCH(QString, share);

    // One-second samples, high alarm from 15 °C; from 100 s on it is 30 °C for `warmFor` seconds.
    const QDateTime origin(QDate(2026, 3, 1), QTime(10, 0, 0));
    ds1922test::ClockGuard guard(origin);
    const QDateTime warmFrom = origin.addSecs(control & 0x20 ? 100 : 0);
    std::unique_ptr<sim::SimDS1922> device(static_cast<sim::SimDS1922*>(SimTestLine::makeLoggerChip(chip)));
    device->setEnvironment(sim::SimEnvironment(
        [=](const QDateTime& t) {
            const qint64 since = warmFrom.secsTo(t);
            return since >= 0 && since < warmFor ? 30.0 : 5.0;
        },
        [](const QDateTime&) { return 50.0; }));
    ds1922test::Wire wire(*device);
    QByteArray tail(0x20 - 0x06, '\0');
    tail[0] = 1; // sample rate: one second
    tail[0x09 - 0x06] = char(112); // high temperature threshold 15 °C
    tail[0x0B - 0x06] = char(0xFF); // high humidity threshold out of reach
    tail[0x10 - 0x06] = char(0x02); // high temperature alarm enabled
    tail[0x12 - 0x06] = char(0x03); // oscillator on, seconds sampling
    tail[0x13 - 0x06] = char(control);
    wire.command(0x96);
    QVERIFY(wire.writeMemory(0x0206, tail));
    wire.command(0xCC);
    Clock::delayMs(400 * 1000 + 500);
    TabletDevice_DS1922 logger(Rom::fromBytes(device->rom()), device->memory());
    QCOMPARE(logger.series(0)->values.size(), entries);
    std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(&logger));
    QVERIFY(image);

    StateForm form;
    form.setDevice(image.get());
    auto field
        = [&form](const char* name) { return form.findChild<QLineEdit*>(QLatin1String(name))->text(); };
    QCOMPARE(field("ed_measurement_logSamples"),
        QStringLiteral("%1 из %2").arg(entries).arg(logger.logCapacity()));
    QCOMPARE(field("ed_measurement_timeLen"), duration);
    QCOMPARE(
        field("ed_temperature_commonTime"), QStringLiteral("00с (0.0 %)/ %1 (%2 %)").arg(violated, share));

    const QString csv = CsvExport::text(*image, origin);
    QVERIFY2(
        csv.contains(QStringLiteral("\nПродолжительность измерений;%1\n").arg(duration)), qPrintable(csv));
    QVERIFY2(
        csv.contains(QStringLiteral("\nОбщее время нарушений;00с (0.0 %)/ %1 (%2 %)\n").arg(violated, share)),
        qPrintable(csv));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QCOMPARE(PdfReport::save(*image, file, { false, true }), QString());
    const QString pdf = pdfPages(file).join(QLatin1Char('\n'));
    auto escaped = [](const QString& text) { return QRegularExpression::escape(text); };
    QVERIFY2(pdf.contains(QRegularExpression(
                 QStringLiteral("Длительность измерений:\\s+%1\\s").arg(escaped(duration)))),
        qPrintable(pdf.left(3000)));
    QVERIFY2(pdf.contains(QRegularExpression(
                 QStringLiteral("Общая длительность нарушений:\\s+00с \\(0\\.0%\\)\\s+%1 \\(%2%\\)")
                     .arg(escaped(violated), escaped(share)))),
        qPrintable(pdf.left(3000)));
}

QTEST_MAIN(TestReportLoggers)
#include "test_report_loggers.moc"
