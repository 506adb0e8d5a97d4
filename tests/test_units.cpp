// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/units.h"

#include <QDateTime>
#include <QTranslator>
#include <QtTest>

#include <climits>

class TestUnits : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();
    void temperatureText_data();
    void temperatureText();
    void enteredValueBackToCelsius();
    void byKind_data();
    void byKind();
    void duration_data();
    void duration();
    void dateTimeFormats();
    void statusColours();
    void fileName_data();
    void fileName();
    void englishTranslation();
};

void TestUnits::init()
{
    temperatureFormat.unit = 0;
    temperatureFormat.precision = 2;
    humidityFormat.unit = 0;
    humidityFormat.precision = 2;
}

void TestUnits::cleanupTestCase()
{
    init();
}

void TestUnits::temperatureText_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("celsius");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("difference");  // the same number read as a step
    QTest::addColumn<QString>("symbol");

    QTest::newRow("°F: 25 °C") << 1 << 1 << 25.0 << "77.0" << "45.0" << "°F";
    QTest::newRow("°F: step of 0.5 °C") << 1 << 1 << 0.5 << "32.9" << "0.9" << "°F";
    QTest::newRow("°F: -40 meets Celsius") << 1 << 0 << -40.0 << "-40" << "-72" << "°F";
    QTest::newRow("K: absolute zero") << 2 << 2 << -273.15 << "0.00" << "-273.15" << "K";
    QTest::newRow("K: a step is not offset") << 2 << 3 << 0.5 << "273.650" << "0.500" << "K";
    QTest::newRow("°C, 4 decimals") << 0 << 4 << -10.0625 << "-10.0625" << "-10.0625" << "°C";
    QTest::newRow("unknown unit shows °C") << 7 << 1 << 21.26 << "21.3" << "21.3" << "°C";
}

void TestUnits::temperatureText()
{
    QFETCH(int, unit);
    QFETCH(int, precision);
    QFETCH(double, celsius);
    temperatureFormat.unit = unit;
    temperatureFormat.precision = precision;
    QTEST(temperatureFormat.text(celsius), "text");
    QTEST(temperatureFormat.differenceText(celsius), "difference");
    QTEST(temperatureFormat.symbol(), "symbol");
}

void TestUnits::enteredValueBackToCelsius()
{
    temperatureFormat.unit = 1;
    QCOMPARE(temperatureFormat.toCelsius(77.0), 25.0);
    QCOMPARE(temperatureFormat.toCelsius(temperatureFormat.fromCelsius(-12.5)), -12.5);
    temperatureFormat.unit = 2;
    QCOMPARE(temperatureFormat.toCelsius(0.0), -273.15);
    humidityFormat.unit = 1;  // humidity has no second unit: never converted
    QCOMPARE(humidityFormat.toCelsius(55.5), 55.5);
    QCOMPARE(humidityFormat.text(55.5), QStringLiteral("55.50"));
}

// Temperature in °F with 1 decimal, humidity with 3: every helper must pick
// the format of its kind, and a generic kind keeps 2 decimals and no unit.
void TestUnits::byKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<double>("convertedNumber");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("name");

    // Input: value 10, already-converted value 50, difference 5.
    QTest::newRow("temperature") << 1 << "50.0" << "50.0" << "9.0" << 50.0 << "°F" << "Температура";
    QTest::newRow("humidity") << 2 << "10.000" << "50.000" << "5.000" << 10.0 << "%" << "Влажность";
    QTest::newRow("generic 0") << 0 << "10.00" << "50.00" << "5.00" << 10.0 << "" << "Единицы";
    QTest::newRow("generic 7") << 7 << "10.00" << "50.00" << "5.00" << 10.0 << "" << "Единицы";
}

void TestUnits::byKind()
{
    QFETCH(int, kind);
    temperatureFormat.unit = 1;
    temperatureFormat.precision = 1;
    humidityFormat.precision = 3;
    QTEST(formatValue(10.0, kind), "value");
    QTEST(formatConverted(50.0, kind), "converted");
    QTEST(formatDifference(5.0, kind), "difference");
    QTEST(convertValue(10.0, kind), "convertedNumber");
    QTEST(unitSymbol(kind), "symbol");
    QTEST(quantityName(kind), "name");
}

void TestUnits::duration_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << "00с";
    QTest::newRow("seconds only") << 7 << "07с";
    QTest::newRow("minutes") << 187 << "03м 07с";
    QTest::newRow("hours") << 5 * 3600 + 3 * 60 + 7 << "05ч 03м 07с";
    QTest::newRow("days, unpadded") << 3 * 86400 + 5 * 3600 + 3 * 60 + 7 << "3д 05ч 03м 07с";
    QTest::newRow("whole hour keeps the zeros below") << 3600 << "01ч 00м 00с";
    QTest::newRow("whole day") << 86400 << "1д 00ч 00м 00с";
    QTest::newRow("sign dropped") << -60 << "01м 00с";
    QTest::newRow("largest int") << INT_MAX << "24855д 03ч 14м 07с";
    QTest::newRow("most negative int") << INT_MIN << "24855д 03ч 14м 08с";
}

void TestUnits::duration()
{
    QFETCH(int, seconds);
    QTEST(durationText(seconds), "text");
}

void TestUnits::dateTimeFormats()
{
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    QCOMPARE(t.toString(dateTimeFormat()), QStringLiteral("2024-03-05 14:07"));
    QCOMPARE(t.toString(dateTimeFormatSec()), QStringLiteral("2024-03-05 14:07 [09]"));
    QCOMPARE(t.toString(dateTimeFormatTwoLines()), QStringLiteral("2024-03-05\n14:07"));
    QCOMPARE(t.toString(dateTimeFormatDotted()), QStringLiteral("05.03.2024 14:07:09"));
}

void TestUnits::statusColours()
{
    QCOMPARE(statusStyleSheet(1), QStringLiteral("background-color: rgb(192, 255, 192);"));
    QCOMPARE(statusStyleSheet(2), QStringLiteral("background-color: rgb(255, 192, 128);"));
    QCOMPARE(statusStyleSheet(3), QStringLiteral("background-color: rgb(255, 192, 192);"));
    QCOMPARE(statusStyleSheet(0), QStringLiteral("background-color: rgb(255, 255, 255);"));
    QCOMPARE(statusStyleSheet(4), statusStyleSheet(0));
}

void TestUnits::fileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");

    QTest::newRow("number sign and slash") << "Склад №3 / 2" << "Склад _3 _ 2";
    QTest::newRow("allowed set untouched") << "AZaz09 -._()! АЯая Ёё" << "AZaz09 -._()! АЯая Ёё";
    QTest::newRow("path and shell characters") << "..\\a/b:c*?\"<>|;$`~" << ".._a_b_c__________";
    QTest::newRow("control characters") << "a\tb\nc\rd" << "a_b_c_d";
    QTest::newRow("letters outside the sets") << "Ä é ї Ω" << "_ _ _ _";
    // One UTF-16 unit for one: a character outside the BMP becomes two.
    QTest::newRow("outside the BMP") << QString::fromUtf8("a\xF0\x9F\x98\x80") << "a__";
    QTest::newRow("empty") << "" << "";
}

void TestUnits::fileName()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(safeFileName(text), safe);
    QCOMPARE(safeFileName(text).size(), text.size());
}

// The build's English translation carries the texts these helpers pass
// through tr(); a text left out of it, or not passed through tr(), stays Russian.
void TestUnits::englishTranslation()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ZELKOR_BIN_DIR "/Translations/translation_en")));
    QCoreApplication::installTranslator(&translator);
    const QString duration = durationText(3 * 86400 + 5 * 3600 + 3 * 60 + 7);
    const QString names = quantityName(1) + QLatin1Char('/') + quantityName(2) + QLatin1Char('/') + quantityName(0);
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(duration, QStringLiteral("3d 05h 03m 07s"));
    QCOMPARE(names, QStringLiteral("Temperature/Humidity/Units"));
}

QTEST_GUILESS_MAIN(TestUnits)
#include "test_units.moc"
