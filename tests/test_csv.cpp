// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"
#include "core/unitformat.h"
#include "data/tabletdevice_data.h"
#include "report/csvexport.h"
#include "report/csvformat.h"
#include "tests/fakelogger.h"

#include <QtTest>

#include <memory>

namespace
{

const QDateTime Now(QDate(2024, 3, 6), QTime(8, 0, 0));
const QDateTime Start(QDate(2024, 3, 4), QTime(10, 0, 0));

std::unique_ptr<FakeLogger> baseLogger()
{
    auto f = std::make_unique<FakeLogger>();
    f->clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    f->start = Start;
    f->end = Start.addSecs(1800);
    f->logInfo = true;
    f->statistics = true;
    f->seriesStart = Start;
    f->firstSample = Start;
    f->totalSamples = 9000;
    f->delay = 120;
    return f;
}

// A temperature logger with every statistics row filled, a Cyrillic comment.
FakeLogger* temperatureLogger()
{
    auto f = baseLogger();
    f->commentPresent = true;
    f->commentText = QStringLiteral("Склад №3");
    f->temperature = true;
    f->temperatureRangeValue = FakeLogger::linearRange(-40, 85, 0.5, -40, 0);
    f->temperatureLimits = { 60, 130 };
    f->capacity = 2048;
    f->missionSamples = 4;
    f->interval = f->seriesStep = 600;
    f->lastSample = Start.addSecs(1800);
    f->seriesList = { FakeLogger::makeSeries(1, { 20, 26, 27, -12 }, -10, 25) };
    return f.release();
}

// Humidity only: its series sits at index 0; one sample gives 0.0 percentages.
FakeLogger* humidityLogger()
{
    auto f = baseLogger();
    f->humidity = true;
    f->humidityRangeValue = FakeLogger::linearRange(0, 100, 0.6, 0, 0);
    f->humidityLimits = { 10, 150 };
    f->capacity = 100;
    f->missionSamples = 1;
    f->rollover = true;
    f->interval = f->seriesStep = 60;
    f->lastSample = Start;
    f->seriesList = { FakeLogger::makeSeries(2, { 50 }, 6, 90) };
    return f.release();
}

// Both quantities: humidity results come from index 1; an empty temperature
// series writes the bare labels; °F with one decimal.
FakeLogger* bothLogger()
{
    auto f = baseLogger();
    f->temperature = f->humidity = true;
    f->temperatureRangeValue = FakeLogger::linearRange(-40, 85, 0.5, -40, 0);
    f->temperatureLimits = { 60, 130 };
    f->humidityRangeValue = FakeLogger::linearRange(0, 100, 0.6, 0, 0);
    f->humidityLimits = { 10, 150 };
    f->capacity = 10;
    f->missionSamples = 2;
    f->interval = f->seriesStep = 60;
    f->lastSample = Start.addSecs(60);
    f->seriesList = { FakeLogger::makeSeries(1, {}, -10, 25), FakeLogger::makeSeries(2, { 95, 96 }, 6, 90) };
    return f.release();
}

// A running mission without log information, series or quantities.
FakeLogger* bareLogger()
{
    auto f = std::make_unique<FakeLogger>();
    f->state = QStringLiteral("Идёт выполнение миссии");
    f->running = true;
    f->start = Start;
    f->missionSamples = 5;
    return f.release();
}

const char* const TemperatureCsv = R"(// Информация о файле \
Создано программой;LX Zelkor
Версия программы;v1.16
Дата сохранения;06.03.2024 08:00:00

// Регистратор \
Тип регистратора;VE-9X (DS9999X)
Серийный номер;'B95634120000007E'
Время регистратора;05.03.2024 14:07:09
Комментарий;'Склад №3'

// Миссия \
Состояние миссии;Миссия остановлена
Начало миссии;04.03.2024 10:00:00
Конец миссии;04.03.2024 10:30:00

// Информация о журнале \
Задержка запуска;02м 00с
Режим измерений;Однократный
Общее число замеров;9000
Ёмкость буфера измерений;2048
Количество замеров в миссии;4
Интервал измерений;10м 00с
Продолжительность измерений;30м 00с
Начало измерений;04.03.2024 10:00:00
Конец измерений;04.03.2024 10:30:00

// Результаты измерения температуры \
Точность измерений;0.5000 °C
Температурный диапазон;-40.0000 / 85.0000 °C
Температурные пороги;-10.0000 / 25.0000 °C
Предельные зафиксированные значения;-12.0000 / 27.0000 °C
Средняя температура;15.2500 °C
Нарушение порога;Да / Да
Максимальное время нарушения;10м 00с / 20м 00с
Общее время нарушений;10м 00с (33.3 %)/ 20м 00с (66.7 %)

// Графические данные \
Имя графика;Температурные замеры
Тип графика;Температура
---Время---;---Значение[°C]---
04.03.2024 10:00:00;20,0000
04.03.2024 10:10:00;26,0000
04.03.2024 10:20:00;27,0000
04.03.2024 10:30:00;-12,0000

)";

const char* const HumidityCsv = R"(// Информация о файле \
Создано программой;LX Zelkor
Версия программы;v1.16
Дата сохранения;06.03.2024 08:00:00

// Регистратор \
Тип регистратора;VE-9X (DS9999X)
Серийный номер;'7E000000123456B9'
Время регистратора;05.03.2024 14:07:09

// Миссия \
Состояние миссии;Миссия остановлена
Начало миссии;04.03.2024 10:00:00
Конец миссии;04.03.2024 10:30:00

// Информация о журнале \
Задержка запуска;02м 00с
Режим измерений;Циклический
Общее число замеров;9000
Ёмкость буфера измерений;100
Количество замеров в миссии;1
Интервал измерений;01м 00с
Продолжительность измерений;00с
Начало измерений;04.03.2024 10:00:00
Конец измерений;04.03.2024 10:00:00

// Результаты измерения влажности \
Точность измерений;0.6000 %
Диапазон влажности;0.0000 / 100.0000 %
Пороги влажности;6.0000 / 90.0000 %
Предельные зафиксированные значения;50.0000 / 50.0000 %
Средняя влажность;50.0000 %
Нарушение порога;Нет / Нет
Максимальное время нарушения;00с / 00с
Общее время нарушений;00с (0.0 %)/ 00с (0.0 %)

// Графические данные \
Имя графика;Замеры влажности
Тип графика;Влажность
---Время---;---Значение[%]---
04.03.2024 10:00:00;50,0000

)";

const char* const BothCsv = R"(// Информация о файле \
Создано программой;LX Zelkor
Версия программы;v1.16
Дата сохранения;06.03.2024 08:00:00

// Регистратор \
Тип регистратора;VE-9X (DS9999X)
Серийный номер;'B95634120000007E'
Время регистратора;05.03.2024 14:07:09

// Миссия \
Состояние миссии;Миссия остановлена
Начало миссии;04.03.2024 10:00:00
Конец миссии;04.03.2024 10:30:00

// Информация о журнале \
Задержка запуска;02м 00с
Режим измерений;Однократный
Общее число замеров;9000
Ёмкость буфера измерений;10
Количество замеров в миссии;2
Интервал измерений;01м 00с
Продолжительность измерений;01м 00с
Начало измерений;04.03.2024 10:00:00
Конец измерений;04.03.2024 10:01:00

// Результаты измерения температуры \
Точность измерений;0.9 °F
Температурный диапазон;-40.0 / 185.0 °F
Температурные пороги;14.0 / 77.0 °F
Средняя температура;
Предельные зафиксированные значения;
Нарушение порога;Нет / Нет
Максимальное время нарушения;00с / 00с
Общее время нарушений;00с (0.0 %)/ 00с (0.0 %)

// Результаты измерения влажности \
Точность измерений;0.6000 %
Диапазон влажности;0.0000 / 100.0000 %
Пороги влажности;6.0000 / 90.0000 %
Предельные зафиксированные значения;95.0000 / 96.0000 %
Средняя влажность;95.5000 %
Нарушение порога;Нет / Да
Максимальное время нарушения;00с / 01м 00с
Общее время нарушений;00с (0.0 %)/ 01м 00с (100.0 %)

// Графические данные \
Имя графика;Температурные замеры
Тип графика;Температура
---Время---;---Значение[°F]---

// Графические данные \
Имя графика;Замеры влажности
Тип графика;Влажность
---Время---;---Значение[%]---
04.03.2024 10:00:00;95,0000
04.03.2024 10:01:00;96,0000

)";

const char* const BareCsv = R"(// Информация о файле \
Создано программой;LX Zelkor
Версия программы;v1.16
Дата сохранения;06.03.2024 08:00:00

// Регистратор \
Тип регистратора;VE-9X (DS9999X)
Серийный номер;'B95634120000007E'
Время регистратора;

// Миссия \
Состояние миссии;Идёт выполнение миссии
Начало миссии;04.03.2024 10:00:00
Конец миссии;

)";

using LoggerPtr = std::shared_ptr<FakeLogger>;

} // namespace

Q_DECLARE_METATYPE(LoggerPtr)

class TestCsv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sections_data();
    void sections();
    void mismatchedSeriesKindDropsStatistics();
    void writesUtf8WhateverTheLocale();
    void hugeDurationsSaturate();
    void sampleTimesMatchQtAcrossDaylightSaving_data();
    void sampleTimesMatchQtAcrossDaylightSaving();

private:
    QTemporaryDir home;
};

void TestCsv::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toUtf8());
    // A zone with daylight saving, so local sample times meet its jumps.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    humidityFormat.precision = 4;
}

void TestCsv::sections_data()
{
    QTest::addColumn<LoggerPtr>("logger");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("precision"); // decimals
    QTest::addColumn<int>("lxFamily");
    QTest::addColumn<QString>("expected");
    QTest::newRow("temperature") << LoggerPtr(temperatureLogger()) << 0 << 4 << 1
                                 << QString::fromUtf8(TemperatureCsv);
    QTest::newRow("humidity") << LoggerPtr(humidityLogger()) << 0 << 4 << 0 << QString::fromUtf8(HumidityCsv);
    QTest::newRow("temperature and humidity")
        << LoggerPtr(bothLogger()) << 1 << 1 << 1 << QString::fromUtf8(BothCsv);
    QTest::newRow("no log information")
        << LoggerPtr(bareLogger()) << 0 << 4 << 1 << QString::fromUtf8(BareCsv);
}

void TestCsv::sections()
{
    QFETCH(LoggerPtr, logger);
    QFETCH(int, unit);
    QFETCH(int, precision);
    QFETCH(int, lxFamily);
    QFETCH(QString, expected);
    temperatureFormat.unit = unit;
    temperatureFormat.precision = precision;
    Settings::instance().setLxFamily(lxFamily);
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(logger.get()));
    QVERIFY(image);

    const QStringList actualLines = CsvExport::text(*image, Now).split(QLatin1Char('\n'));
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < std::min(actualLines.size(), expectedLines.size()); ++i)
        QCOMPARE(actualLines[i], expectedLines[i]);
    QCOMPARE(actualLines.size(), expectedLines.size());
}

void TestCsv::mismatchedSeriesKindDropsStatistics()
{
    temperatureFormat.unit = 0;
    temperatureFormat.precision = 4;
    std::unique_ptr<FakeLogger> logger(humidityLogger());
    logger->seriesList = { FakeLogger::makeSeries(1, { 50 }, 6, 90) };
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(logger.get()));
    const QString text = CsvExport::text(*image, Now);
    QVERIFY(
        text.contains(QStringLiteral("Пороги влажности;6.0000 / 90.0000 %\n\n// Графические данные \\\n")));
    QVERIFY(!text.contains(QStringLiteral("Средняя")));
}

void TestCsv::writesUtf8WhateverTheLocale()
{
    QTextCodec* const previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    std::unique_ptr<FakeLogger> logger(temperatureLogger());
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(logger.get()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    const QString error = image->saveCsv(path);
    QTextCodec::setCodecForLocale(previous);
    QCOMPARE(error, QString());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains(QStringLiteral("Комментарий;'Склад №3'\n").toUtf8()));
    QVERIFY(!bytes.contains('\r'));
}

void TestCsv::hugeDurationsSaturate()
{
    // Counts times an interval from a damaged image pass the int range.
    std::unique_ptr<FakeLogger> logger(temperatureLogger());
    logger->interval = 2000000000;
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(logger.get()));
    const QString text = CsvExport::text(*image, Now);
    QVERIFY(text.contains(QStringLiteral("Продолжительность измерений;24855д 03ч 14м 07с\n")));
    QVERIFY(text.contains(
        QStringLiteral("Максимальное время нарушения;23148д 03ч 33м 20с / 24855д 03ч 14м 07с\n")));
}

void TestCsv::sampleTimesMatchQtAcrossDaylightSaving_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("crosses"); // the zone's offset changes within the 40 samples
    const QDate spring(2024, 3, 31), autumn(2024, 10, 27);
    QTest::newRow("local, clocks go forward") << QDateTime(spring, QTime(1, 0), Qt::LocalTime) << 600 << true;
    QTest::newRow("local, clocks go back") << QDateTime(autumn, QTime(1, 30), Qt::LocalTime) << 600 << true;
    QTest::newRow("local, days apart")
        << QDateTime(QDate(2024, 2, 28), QTime(23, 0), Qt::LocalTime) << 86399 << true;
    QTest::newRow("UTC") << QDateTime(spring, QTime(1, 0), Qt::UTC) << 600 << false;
    QTest::newRow("fixed offset") << QDateTime(spring, QTime(1, 0), Qt::OffsetFromUTC, 3 * 3600) << 600
                                  << false;
    QTest::newRow("with milliseconds")
        << QDateTime(spring, QTime(1, 0, 0, 500), Qt::LocalTime) << 600 << true;
}

void TestCsv::sampleTimesMatchQtAcrossDaylightSaving()
{
    QFETCH(QDateTime, start);
    QFETCH(int, interval);
    QFETCH(bool, crosses);
    QCOMPARE(start.offsetFromUtc() != start.addSecs(39 * qint64(interval)).offsetFromUtc(), crosses);
    const CsvFormat::SampleTimes times(start, interval);
    for (int k = 0; k < 40; ++k)
        QCOMPARE(times.text(k),
            start.addSecs(qint64(k) * interval).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
}

QTEST_GUILESS_MAIN(TestCsv)
#include "test_csv.moc"
