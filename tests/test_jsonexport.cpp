// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// The JSON document of a logger of every family, parsed back and checked
// field by field against the logger image it was written from. A mission is
// programmed through the real driver on a simulated chip whose surroundings
// cross both thresholds, so every series has excursions of both kinds.
#include "fakelogger.h"
#include "support/simtestline.h"

#include "data/tabletdevice_data.h"
#include "loggers/tabletdevice.h"
#include "report/jsonexport.h"
#include "sim/simenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <memory>

namespace
{

// Hour by hour -3, 3, 7, 11 °C and 40, 60, 80 %RH: below, inside and above
// thresholds of 0/8 °C and 50/70 %RH.
sim::SimEnvironment crossingEnvironment(const QDateTime& start)
{
    // The whole hours since start, taken modulo 4 and 3, make temperature repeat every four hours
    // in 4 °C steps up from -3. Humidity repeats every three hours in 20 %RH steps up from 40.
    return sim::SimEnvironment(
        [start](const QDateTime& t) { return -3.0 + 4.0 * double((start.secsTo(t) / 3600) % 4); },
        [start](const QDateTime& t) { return 40.0 + 20.0 * double((start.secsTo(t) / 3600) % 3); });
}

// An invalid time becomes JSON null. A valid one is written to the second, with no zone and no
// milliseconds, which is the text the export must match.
QJsonValue timeValue(const QDateTime& t)
{
    return t.isValid() ? QJsonValue(t.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))) : QJsonValue();
}

} // namespace

class TestJsonExport : public QObject
{
    Q_OBJECT

private slots:
    void family_data();
    void family();
    void textAndOddValues();
};

void TestJsonExport::family_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("mode");  // DS1922/DS1923 logging mode, -1 to keep the default
    QTest::addColumn<int>("samples");  // 0: no mission is started
    // Each mission row takes 30 samples. The last row reads a logger that was never started.
    QTest::newRow("DS1921G") << "DS1921G" << -1 << 30;
    QTest::newRow("DS1922L") << "DS1922L" << -1 << 30;
    QTest::newRow("DS1923 temperature and humidity") << "DS1923" << 0 << 30;
    QTest::newRow("DS1923 humidity only") << "DS1923" << 2 << 30;
    QTest::newRow("DS1925L") << "DS1925L" << -1 << 30;
    QTest::newRow("DS1922L without a mission") << "DS1922L" << -1 << 0;
}

void TestJsonExport::family()
{
    QFETCH(QString, chip);
    QFETCH(int, mode);
    QFETCH(int, samples);
    // At 600 s per sample, 30 samples span five hours, which passes through every step of both
    // cycles.
    const int interval = 600;

    SimTestLine bus;
    sim::SimDevice* device = bus.add(SimTestLine::makeLoggerChip(chip));
    QVERIFY(device);
    // The cycles are anchored at the bus clock's current time, so hour 0 is when the mission is
    // programmed.
    device->setEnvironment(crossingEnvironment(bus.clock().now()));
    TabletDevice* logger = bus.logger(device);
    QVERIFY(logger);
    QVERIFY(SimTestLine::readAll(logger));
    if (samples > 0) {
        QVERIFY(logger->prepareWriteAccess());
        if (mode >= 0)
            logger->setNewLoggingMode(mode);
        // An empty string means the interval was accepted.
        QCOMPARE(logger->setNewSampleInterval(interval), QString());
        const TabletDevice::Range& t = logger->newTemperatureRange();
        // Thresholds are set as raw codes: the °C value converted back by the range and shifted
        // right by its thresholdShift.
        logger->setNewTemperatureThresholds({t.convertBack(0) >> t.thresholdShift, t.convertBack(8) >> t.thresholdShift});
        // Humidity thresholds are set only when the new mission logs humidity.
        if (logger->newHumidityLogged()) {
            const TabletDevice::Range& h = logger->newHumidityRange();
            logger->setNewHumidityThresholds({h.convertBack(50) >> h.thresholdShift, h.convertBack(70) >> h.thresholdShift});
        }
        logger->setNewRollover(false);
        QVERIFY(logger->startMission());
        // 30 × 600 × 1000 = 18,000,000 ms of simulated time passes.
        bus.advanceMs(qint64(samples) * interval * 1000);
        QVERIFY(SimTestLine::readAll(logger));
        // One sample fewer than the elapsed time allows is accepted.
        QVERIFY(logger->missionSampleCount() >= samples - 1);
    }
    // The export reads a data image of the logger. The unique_ptr owns what fromDevice returns.
    std::unique_ptr<TabletDevice> image(TabletDevice_Data::fromDevice(logger));
    QVERIFY(image);

    // The same energy goes to the export and to meanKineticTemperature, so the two mkt values can
    // be compared exactly.
    const double energy = 100.0;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(JsonExport::document(*image, energy), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    const QJsonObject root = doc.object();
    // Exactly seven keys: format, rom, model, comment, loggerClock, mission and series. Any extra
    // key fails the test.
    QCOMPARE(root.keys().size(), 7);
    QCOMPARE(root.value("format").toString(), QStringLiteral("zelkor-logger/1"));
    QCOMPARE(root.value("rom").toString(), image->romText());
    QCOMPARE(root.value("model").toString(), image->modelName());
    // Without a comment the key is still present, holding null.
    QCOMPARE(root.value("comment"), image->hasComment() ? QJsonValue(image->comment()) : QJsonValue());
    QCOMPARE(root.value("loggerClock"), timeValue(image->loggerClock()));

    const QJsonObject mission = root.value("mission").toObject();
    // Eleven keys, one for each value compared below.
    QCOMPARE(mission.keys().size(), 11);
    QCOMPARE(mission.value("state").toString(),
             samples > 0 ? QStringLiteral("running") : QStringLiteral("stopped"));
    QCOMPARE(mission.value("running").toBool(), image->isMissionRunning());
    QCOMPARE(mission.value("start"), timeValue(image->missionStartTime()));
    QCOMPARE(mission.value("end"), timeValue(image->missionEndTime()));
    QCOMPARE(mission.value("firstSample"), timeValue(image->firstSampleTime()));
    QCOMPARE(mission.value("lastSample"), timeValue(image->lastSampleTime()));
    QCOMPARE(mission.value("interval").toInt(), image->sampleInterval());
    QCOMPARE(mission.value("delay").toInt(), image->startDelay());
    QCOMPARE(mission.value("rollover").toBool(), image->isRollover());
    QCOMPARE(mission.value("samplesCounted").toInt(), image->missionSampleCount());
    QCOMPARE(mission.value("totalSamples").toInt(), image->totalSampleCount());

    const QJsonArray series = root.value("series").toArray();
    QCOMPARE(series.size(), image->seriesCount());
    const QDateTime start = image->seriesStartTime();
    const int step = image->seriesInterval();
    for (int i = 0; i < series.size(); ++i) {
        const TabletDevice::Series& s = *image->series(i);
        const QJsonObject o = series.at(i).toObject();
        // The five keys are quantity, unit, thresholds, samples and statistics.
        QCOMPARE(o.keys().size(), 5);
        const bool humidity = s.quantity == 2;
        QCOMPARE(o.value("quantity").toString(), humidity ? QStringLiteral("humidity") : QStringLiteral("temperature"));
        QCOMPARE(o.value("unit").toString(), humidity ? QStringLiteral("%RH") : QStringLiteral("°C"));
        QCOMPARE(o.value("thresholds").toObject().value("low").toDouble(), s.lowThreshold);
        QCOMPARE(o.value("thresholds").toObject().value("high").toDouble(), s.highThreshold);
        const QJsonArray values = o.value("samples").toArray();
        QCOMPARE(values.size(), s.values.size());
        for (int k = 0; k < values.size(); ++k) {
            const QJsonArray sample = values.at(k).toArray();
            // Sample k is stamped at start + k·step. For k = 3 and step 600 that is start + 1800
            // s.
            QCOMPARE(sample.at(0), timeValue(start.addSecs(qint64(k) * step)));
            QCOMPARE(sample.at(1).toDouble(), s.values.at(k));  // exact: read back to the same double
        }
        const QJsonValue statistics = o.value("statistics");
        // A series without samples has null statistics and no excursion checks.
        if (s.values.isEmpty()) {
            QVERIFY(statistics.isNull());
            continue;
        }
        const QJsonObject st = statistics.toObject();
        QCOMPARE(st.keys().size(), 7);
        QCOMPARE(st.value("min").toDouble(), s.minimum);
        QCOMPARE(st.value("max").toDouble(), s.maximum);
        QCOMPARE(st.value("mean").toDouble(), s.average);
        // Mean kinetic temperature applies only to temperature. A humidity series writes null.
        if (humidity)
            QVERIFY(st.value("mkt").isNull());
        else
            QCOMPARE(st.value("mkt").toDouble(), s.meanKineticTemperature(energy));
        // Time out of range is the sample count times the step; 4 samples below at 600 s give 2400
        // s.
        QCOMPARE(qint64(st.value("secondsBelow").toDouble()), qint64(s.lowSamples) * step);
        QCOMPARE(qint64(st.value("secondsAbove").toDouble()), qint64(s.highSamples) * step);
        const QJsonArray excursions = st.value("excursions").toArray();
        QCOMPARE(excursions.size(), s.excursions.size());
        bool low = false, high = false;
        for (int k = 0; k < excursions.size(); ++k) {
            const Excursion& e = s.excursions.at(k);
            const QJsonObject x = excursions.at(k).toObject();
            QCOMPARE(x.keys().size(), 5);
            QCOMPARE(x.value("side").toString(),
                     e.side == Excursion::Side::Low ? QStringLiteral("low") : QStringLiteral("high"));
            // Excursion times come from the series start and step, like the sample stamps.
            QCOMPARE(x.value("start"), timeValue(e.start(start, step)));
            QCOMPARE(x.value("end"), timeValue(e.end(start, step)));
            QCOMPARE(qint64(x.value("seconds").toDouble()), e.seconds(step));
            // One rule for the times: the end is the start plus the duration.
            QCOMPARE(QDateTime::fromString(x.value("start").toString(), Qt::ISODate)
                         .secsTo(QDateTime::fromString(x.value("end").toString(), Qt::ISODate)),
                     e.seconds(step));
            QCOMPARE(x.value("extreme").toDouble(), e.extreme);
            (e.side == Excursion::Side::Low ? low : high) = true;
        }
        // The surroundings crossed both thresholds: the fixture did its job.
        QVERIFY(low && high);
    }
    // Without a mission, the series list is either empty or its first series holds no samples.
    if (samples == 0)
        QVERIFY(series.isEmpty() || series.at(0).toObject().value("samples").toArray().isEmpty());
}

// Text from the logger reaches other programs unchanged, whatever it holds;
// a value that is not a number (a damaged sample) is null, never bare "nan".
void TestJsonExport::textAndOddValues()
{
    // Every text field carries characters that JSON must escape.
    FakeLogger logger;
    logger.model = QStringLiteral("VE-2 \"Холод\"");
    logger.commentPresent = true;
    // The comment holds a backslash, quotes, a newline, a tab, Cyrillic and control code 0x01.
    logger.commentText = QStringLiteral("a\\b \"c\"\n\tд\x01");
    logger.statistics = true;
    // The leap day is written as is.
    logger.seriesStart = QDateTime(QDate(2024, 2, 29), QTime(12, 0));
    logger.seriesStep = 60;
    // The middle sample is NaN.
    logger.seriesList.append(FakeLogger::makeSeries(1, {5.0, std::nan(""), 0.1}, 0, 8));
    const QByteArray bytes = JsonExport::document(logger, 83.144);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(bytes, &error).object();
    // The raw bytes are appended to the failure message, so malformed output can be seen.
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + QString::fromUtf8(bytes)));
    QCOMPARE(root.value("model").toString(), logger.model);
    QCOMPARE(root.value("comment").toString(), logger.commentText);
    const QJsonArray samples = root.value("series").toArray().at(0).toObject().value("samples").toArray();
    QCOMPARE(samples.at(0).toArray().at(0).toString(), QStringLiteral("2024-02-29T12:00:00"));
    // The NaN sample is written as null.
    QVERIFY(samples.at(1).toArray().at(1).isNull());
    QCOMPARE(samples.at(2).toArray().at(1).toDouble(), 0.1);
    // The value is the last element of its [time, value] pair, so ']' follows it directly.
    QVERIFY(bytes.contains("0.1]"));  // the shortest text, not 0.10000000000000001
    QVERIFY(root.value("series").toArray().at(0).toObject().value("thresholds").isObject());
}

QTEST_GUILESS_MAIN(TestJsonExport)
#include "test_jsonexport.moc"
