// Zelkor: reports of simulated loggers of every family, end to end. SPDX-License-Identifier: GPL-3.0-or-later
//
// A mission is programmed through the real driver on a simulated chip, the
// virtual clock lets the chip log, the driver reads and decodes the memory,
// and the logger image writes its report, which qpdf and poppler read back.
#include "pdfcheck.h"
#include "support/simtestline.h"

#include "core/settings.h"
#include "data/tabletdevice_data.h"
#include "loggers/tabletdevice.h"
#include "report/pdfreport.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace
{

sim::SimDevice* makeChip(const QString& type)
{
    if (type == QLatin1String("DS1921G"))
        return new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x1234));
    if (type == QLatin1String("DS1925L"))
        return new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x5678));
    sim::SimDS1922::Model model;
    if (!sim::SimDS1922::modelFromName(type, &model))
        return nullptr;
    return new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x9ABC), model);
}

// Reads the whole memory and decodes it, as the read window does.
bool readLogger(TabletDevice* logger)
{
    logger->clearData();
    if (!logger->identify())
        return false;
    bool finished = false;
    for (int step = 0; !finished && step < 100000; ++step)
        if (!logger->readMemoryStep(&finished, nullptr))
            return false;
    logger->decode();
    return finished;
}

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
    QTest::newRow("DS1923 T+H, 255 samples") << "DS1923" << 0 << 60 << true << 255 << 3 << true;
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
    sim::SimDevice* device = bus.add(makeChip(chip));
    QVERIFY(device);
    TabletDevice* logger = bus.logger(device);
    QVERIFY(logger);
    QVERIFY(readLogger(logger)); // programming starts from the logger's state, as in the wizard
    QVERIFY(logger->prepareWriteAccess());
    if (mode >= 0)
        logger->setNewLoggingMode(mode);
    const QString intervalError = logger->setNewSampleInterval(interval);
    QVERIFY2(intervalError.isEmpty(), qPrintable(intervalError));
    logger->setNewRollover(false);
    QVERIFY(logger->startMission());
    // Half an interval past the last sample.
    bus.advanceMs((qint64(sampleAtStart ? samples - 1 : samples) * interval + interval / 2) * 1000);
    QVERIFY(readLogger(logger));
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

QTEST_GUILESS_MAIN(TestReportLoggers)
#include "test_report_loggers.moc"
