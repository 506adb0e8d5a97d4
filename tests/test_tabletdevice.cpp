// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/clock.h"
#include "core/settings.h"
#include "loggers/tabletdevice.h"

#include <QtTest>

#include <climits>
#include <cmath>

// Registers Excursion with the meta-type system so that excursions_data can use QVector<Excursion>
// as a QTest data column.
Q_DECLARE_METATYPE(Excursion)

namespace {

// The smallest logger: what the base class leaves pure, plus threshold
// setters over an 8-bit Range as the drivers build them.
class FakeLogger : public TabletDevice
{
public:
    // The null session makes every line operation fail, as lineOperationsWithoutSession and
    // selectRetryWaitsEightTimes expect. The range maps raw codes 0..255 to −40..85 °C in
    // half-degree steps: raw 130 gives 130 / 2 − 40 = 25, and 25 °C gives back (25 + 40) × 2 =
    // 130.
    explicit FakeLogger(const RomCode& rom = RomCode(8, 0))
        : TabletDevice(rom, nullptr),
          range(-40, 85, 0.5, 0, 255, 0, true, [](int raw) { return raw / 2.0 - 40; },
                [](double v) { return Range::roundHalfAway((v + 40) * 2); })
    {
    }

    // The pure overrides return members of the base or fixed answers, so no call here ever reaches
    // a device.
    const QByteArray& memoryImage() const override { return image; }
    QString familyName() const override { return chipFamily; }
    QString modelName() const override { return QString(); }
    QDateTime loggerClock() const override { return loggerClockValue; }
    QDateTime clockToSet() const override { return clockToSetValue; }
    // Accepts any time without checking it and always reports success.
    bool setClockToSet(const QDateTime& time) override
    {
        clockToSetValue = time;
        return true;
    }
    // The mission always reads as stopped, and starting or stopping it always fails.
    QString missionStateText() const override { return missionStateName(MissionState::Stopped); }
    bool isMissionRunning() const override { return false; }
    bool startMission() override { return false; }
    bool stopMission() override { return false; }
    QDateTime missionStartTime() const override { return QDateTime(); }
    QDateTime missionEndTime() const override { return QDateTime(); }

    // Temperature and humidity share the one 8-bit range. The last argument to applyThresholds
    // only picks the humidity wording of the messages, as thresholdSetters_data shows.
    const Range& newTemperatureRange() const override { return range; }
    Thresholds newTemperatureThresholds() const override { return temperature; }
    QString setNewTemperatureThresholds(const Thresholds& t) override
    {
        // applyThresholds writes into the stored thresholds even when it returns an error text.
        return applyThresholds(range, t, &temperature, false);
    }
    Thresholds newHumidityThresholds() const override { return humidity; }
    QString setNewHumidityThresholds(const Thresholds& t) override
    {
        return applyThresholds(range, t, &humidity, true);
    }

    // This is public so that rangeConversion can test the same Range the setters clamp against.
    Range range;
    // The new thresholds start at 0..100 until a setter replaces them.
    Thresholds temperature{0, 100};
    Thresholds humidity{0, 100};
};

// Time moves only when something waits.
class ManualClock : public Clock
{
public:
    // idle adds the whole requested wait at once and never sleeps, so ms is the total time a test
    // has waited. now() counts from a fixed midnight.
    qint64 elapsedMs() const override { return ms; }
    QDateTime now() const override { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addMSecs(ms); }
    void idle(qint64 remainingMs) override { ms += remainingMs; }
    qint64 ms = 0;
};

using Values = QVector<double>;
using Counts = QVector<uint>;  // lowRuns, highRuns, longestLowRun, longestHighRun, lowSamples, highSamples

}  // namespace

class TestTabletDevice : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each slot once per newRow of its _data slot. Slots without a _data companion run
    // once.
    void statistics_data();
    void statistics();
    void excursions_data();
    void excursions();
    void excursionTimes();
    void meanKineticTemperature_data();
    void meanKineticTemperature();
    void displayRange_data();
    void displayRange();
    void thresholdSetters_data();
    void thresholdSetters();
    void roundHalfAway_data();
    void roundHalfAway();
    void rangeConversion();
    void rangeWithoutFunctions();
    void passwordBytes_data();
    void passwordBytes();
    void romText_data();
    void romText();
    void sharedTexts();
    void baseAnswers();
    void lineOperationsWithoutSession();
    void selectRetryWaitsEightTimes();
};

// Worked example from "runs of both kinds": the low runs are samples 0..2 and 6, and the high run
// is 3..4. That gives 2 low runs and 1 high run, longest 3 and 2, a low total of 3 + 1 = 4 and a
// high total of 2. The average is 45 / 7.
void TestTabletDevice::statistics_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("average");
    QTest::addColumn<Counts>("counts");

    // With no samples every statistic, including the minimum, maximum and average, is zero.
    QTest::newRow("empty") << Values{} << 0.0 << 10.0 << 0.0 << 0.0 << 0.0 << Counts{0, 0, 0, 0, 0, 0};
    // One sample: the run is counted, but no duration may exceed the span (0).
    QTest::newRow("one value below low") << Values{-3} << 0.0 << 10.0 << -3.0 << -3.0 << -3.0
                                         << Counts{1, 0, 0, 0, 0, 0};
    QTest::newRow("one value above high") << Values{12} << 0.0 << 10.0 << 12.0 << 12.0 << 12.0
                                          << Counts{0, 1, 0, 0, 0, 0};
    // All four samples are at or below 1, forming one run over the whole log. It counts 3, the
    // log's span, for both its length and its total.
    QTest::newRow("all at or below low") << Values{1, 0, -1, 1} << 1.0 << 10.0 << -1.0 << 1.0 << 0.25
                                         << Counts{1, 0, 3, 0, 3, 0};
    // A value equal to low counts as low and a value equal to high counts as high. Samples 0 and 2
    // form two separate low runs, and sample 1 forms one high run.
    QTest::newRow("equal to a threshold violates it") << Values{5, 10, 5} << 5.0 << 10.0 << 5.0 << 10.0
                                                      << 20.0 / 3 << Counts{2, 1, 1, 1, 2, 1};
    QTest::newRow("runs of both kinds") << Values{0, 0, 0, 20, 20, 5, 0} << 1.0 << 15.0 << 0.0 << 20.0
                                        << 45.0 / 7 << Counts{2, 1, 3, 2, 4, 2};
    QTest::newRow("run still open at the end") << Values{5, 20, 20, 20} << 1.0 << 15.0 << 5.0 << 20.0
                                               << 65.0 / 4 << Counts{0, 1, 0, 3, 0, 3};
    QTest::newRow("no violation") << Values{2, 3, 4} << 1.0 << 15.0 << 2.0 << 4.0 << 3.0
                                  << Counts{0, 0, 0, 0, 0, 0};
    // Thresholds the wrong way round: every value violates both.
    QTest::newRow("low above high") << Values{5, 6} << 10.0 << 0.0 << 5.0 << 6.0 << 5.5
                                    << Counts{1, 1, 1, 1, 1, 1};
}

// Checks the computed statistics and the excursion list against the same expected counts.
void TestTabletDevice::statistics()
{
    QFETCH(Values, values);
    QFETCH(Counts, counts);
    TabletDevice::Series s;
    s.values = values;
    QFETCH(double, low);
    QFETCH(double, high);
    s.lowThreshold = low;
    s.highThreshold = high;
    // Left-over statistics from an earlier decode must not leak into this one.
    s.minimum = s.maximum = s.average = 99;
    s.lowRuns = s.highRuns = s.longestLowRun = s.longestHighRun = s.lowSamples = s.highSamples = 77;
    s.computeStatistics();
    QTEST(s.minimum, "minimum");
    QTEST(s.maximum, "maximum");
    QTEST(s.average, "average");
    // Packs the six counters in the order the Counts alias lists them.
    const Counts actual{s.lowRuns, s.highRuns, s.longestLowRun, s.longestHighRun, s.lowSamples, s.highSamples};
    QCOMPARE(actual, counts);

    // The excursion list is the same runs: per side as many, the longest and
    // the sum giving the longest and total violation.
    Counts fromExcursions(6, 0);
    for (const Excursion& e : s.excursions) {
        const bool low = e.side == Excursion::Side::Low;
        fromExcursions[low ? 0 : 1] += 1;
        // The cast matches the uint elements of Counts, so std::max compares two values of one
        // type.
        fromExcursions[low ? 2 : 3] = std::max(fromExcursions[low ? 2 : 3], uint32_t(e.intervals));
        fromExcursions[low ? 4 : 5] += uint32_t(e.intervals);
    }
    QCOMPARE(fromExcursions, counts);
}

// Every row runs against low 2 and high 8, which the excursions slot sets.
void TestTabletDevice::excursions_data()
{
    using Side = Excursion::Side;
    QTest::addColumn<Values>("values");
    QTest::addColumn<QVector<Excursion>>("expected");
    // Builds an expected Excursion from its side, first and last sample, interval count and most
    // extreme value.
    auto e = [](Side side, int first, int last, int intervals, double extreme) {
        Excursion x;
        x.side = side;
        x.firstSample = first;
        x.lastSample = last;
        x.intervals = intervals;
        x.extreme = extreme;
        return x;
    };
    // Thresholds 2 and 8 in every row.
    QTest::newRow("runs at the start, the end, touching the thresholds")
        << Values{1, 2, 5, 8, 9, 7.9, 5, 2, 2.1, 8, 8.5, 9}
        << QVector<Excursion>{e(Side::Low, 0, 1, 2, 1), e(Side::High, 3, 4, 2, 9), e(Side::Low, 7, 7, 1, 2),
                              e(Side::High, 9, 11, 3, 9)};
    // 2.01 and 7.99 lie strictly between the thresholds, so no run starts.
    QTest::newRow("just inside both thresholds") << Values{2.01, 7.99, 5} << QVector<Excursion>{};
    // A run over the whole log counts for its span, as the statistics do.
    QTest::newRow("whole log beyond high")
        << Values{8, 12, 9, 8} << QVector<Excursion>{e(Side::High, 0, 3, 3, 12)};
    // A single sample spans no interval, so its excursion counts 0.
    QTest::newRow("one sample") << Values{-5} << QVector<Excursion>{e(Side::Low, 0, 0, 0, -5)};
    // A low sample directly followed by a high one gives two back-to-back excursions, one for each
    // side.
    QTest::newRow("low then high without a sample between")
        << Values{5, 0, 10, 5} << QVector<Excursion>{e(Side::Low, 1, 1, 1, 0), e(Side::High, 2, 2, 1, 10)};
    QTest::newRow("empty") << Values{} << QVector<Excursion>{};
}

// Compares the excursions field by field through operator==. On failure it prints the actual
// excursion at that index.
void TestTabletDevice::excursions()
{
    QFETCH(Values, values);
    QFETCH(QVector<Excursion>, expected);
    TabletDevice::Series s;
    s.values = values;
    s.lowThreshold = 2;
    s.highThreshold = 8;
    s.excursions = {Excursion()};  // left over from an earlier decode
    s.computeStatistics();
    QCOMPARE(s.excursions.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const Excursion& a = s.excursions.at(i);
        const Excursion& b = expected.at(i);
        QVERIFY2(a == b, qPrintable(QStringLiteral("excursion %1: side %2, samples %3..%4, %5 intervals, extreme %6")
                                        .arg(i).arg(int(a.side)).arg(a.firstSample).arg(a.lastSample)
                                        .arg(a.intervals).arg(a.extreme)));
    }
}

// Start is the log start plus firstSample intervals: 23:30 + 3 × 600 s gives 00:00, crossing from
// the leap day into March.
void TestTabletDevice::excursionTimes()
{
    Excursion e;
    e.firstSample = 3;
    e.lastSample = 5;
    e.intervals = 3;
    const QDateTime start(QDate(2024, 2, 29), QTime(23, 30));
    QCOMPARE(e.start(start, 600), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // The end is the start plus the duration (three samples, three
    // intervals), not the last sample: the DS1921's own table reads so, and
    // the durations shown beside the times add up to the total.
    QCOMPARE(e.end(start, 600), QDateTime(QDate(2024, 3, 1), QTime(0, 30)));
    // The duration is intervals × interval: 3 × 600 = 1800 s.
    QCOMPARE(e.seconds(600), qint64(1800));
    // A run to the end of the log counts one interval less (the log's span):
    // it ends at the last sample.
    e.intervals = 2;
    QCOMPARE(e.end(start, 600), QDateTime(QDate(2024, 3, 1), QTime(0, 20)));
    // sampleCount comes from firstSample..lastSample and does not change with intervals.
    QCOMPARE(e.sampleCount(), 3);
}

// Reference values worked out apart from the code (ΔH/R = ΔH / 0.0083144 K).
void TestTabletDevice::meanKineticTemperature_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("activationEnergy");
    QTest::addColumn<double>("expected");
    // A constant series gives back its own value, whatever the activation energy.
    QTest::newRow("constant series is its value") << Values{5, 5, 5, 5} << 83.144 << 5.0;
    QTest::newRow("two values") << Values{0, 20} << 83.144 << 14.81608657617977;
    QTest::newRow("logger extremes -40 and +85") << Values{-40, 85} << 83.144 << 76.32428174252851;
    QTest::newRow("extremes, lowest activation energy") << Values{-40, 85} << 40.0 << 67.44377973534739;
    QTest::newRow("extremes, highest activation energy") << Values{-40, 85} << 150.0 << 80.13861834210331;
    QTest::newRow("cold chain day") << Values{2, 8, 25} << 83.144 << 17.01633858370576;
    QTest::newRow("cold chain day, 60 kJ/mol") << Values{2, 8, 25} << 60.0 << 15.594106187729494;
    QTest::newRow("largest value last") << Values{25, 25, 25, 40} << 83.144 << 31.275137127789037;
    // exp(−ΔH/RT) of every sample is below the smallest double here: only the
    // shifted sum keeps the answer.
    QTest::newRow("terms below the double range") << Values{-40, -40} << 150.0 * 80 << -40.0;
}

// The result must match within 1e-9. On failure it is printed to 17 significant digits.
void TestTabletDevice::meanKineticTemperature()
{
    QFETCH(Values, values);
    QFETCH(double, activationEnergy);
    QFETCH(double, expected);
    TabletDevice::Series s;
    s.values = values;
    const double mkt = s.meanKineticTemperature(activationEnergy);
    QVERIFY2(std::abs(mkt - expected) < 1e-9, qPrintable(QString::number(mkt, 'g', 17)));
    // A series with no samples yields NaN rather than a number.
    QVERIFY(std::isnan(TabletDevice::Series().meanKineticTemperature(83.144)));
}

// The display range is the values' span widened to include both thresholds. For "both thresholds
// below", −5..−1 with values 2..8 gives −5..8.
void TestTabletDevice::displayRange_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");

    // Values span 2..8.
    QTest::newRow("thresholds inside the values") << 3.0 << 7.0 << 2.0 << 8.0;
    QTest::newRow("thresholds outside the values") << -10.0 << 30.0 << -10.0 << 30.0;
    QTest::newRow("both thresholds below") << -5.0 << -1.0 << -5.0 << 8.0;
}

// The values are deliberately unsorted, so the span must come from the minimum and maximum, not
// from the ends.
void TestTabletDevice::displayRange()
{
    QFETCH(double, low);
    QFETCH(double, high);
    TabletDevice::Series s;
    s.values = {4, 2, 8};
    s.lowThreshold = low;
    s.highThreshold = high;
    s.computeStatistics();
    QTEST(s.displayMinimum(), "from");
    QTEST(s.displayMaximum(), "to");
}

// The bounds are FakeLogger's raw range 0..255. Out-of-range values are clamped first, then the
// order is checked. A range error wins over an order error, and only the low one is reported when
// both ends are out.
void TestTabletDevice::thresholdSetters_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<bool>("humidity");
    QTest::addColumn<int>("storedLow");
    QTest::addColumn<int>("storedHigh");
    QTest::addColumn<QString>("message");

    const QString order = QStringLiteral("Нижний температурный порог должен быть меньше верхнего порога");
    const QString lowOut = QStringLiteral("Нижний температурный порог за пределами измерения");
    const QString highOut = QStringLiteral("Верхний температурный порог за пределами измерения");

    QTest::newRow("inside, in order") << 10 << 20 << false << 10 << 20 << QString();
    QTest::newRow("full range") << 0 << 255 << false << 0 << 255 << QString();
    QTest::newRow("wrong way round: swapped") << 20 << 10 << false << 10 << 20 << order;
    // Equal thresholds are rejected, and the whole range 0..255 is stored instead.
    QTest::newRow("equal: whole range") << 50 << 50 << false << 0 << 255 << order;
    QTest::newRow("low below range") << -5 << 20 << false << 0 << 20 << lowOut;
    QTest::newRow("high above range") << 10 << 300 << false << 10 << 255 << highOut;
    QTest::newRow("both outside: low reported") << -5 << 300 << false << 0 << 255 << lowOut;
    // 300 and 400 both clamp to 255, which makes them equal, so the whole range is stored. The
    // message still names the low threshold's range error.
    QTest::newRow("both above: clamped equal") << 300 << 400 << false << 0 << 255 << lowOut;
    // 300 clamps to 255, and the pair 255, 10 is then swapped to 10, 255.
    QTest::newRow("above and inside: clamped, swapped") << 300 << 10 << false << 10 << 255 << lowOut;
    QTest::newRow("humidity order") << 20 << 10 << true << 10 << 20
                                    << "Нижний порог влажности должен быть меньше верхнего порога";
    QTest::newRow("humidity low out") << -1 << 10 << true << 0 << 10
                                      << "Нижний порог влажности за пределами измерения";
    QTest::newRow("humidity high out") << 1 << 256 << true << 1 << 255
                                       << "Верхний порог влажности за пределами измерения";
}

// The message and the stored pair are checked for each row. The setter and getter are chosen by
// the humidity column.
void TestTabletDevice::thresholdSetters()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(bool, humidity);
    FakeLogger logger;
    const TabletDevice::Thresholds given{low, high};
    const QString message = humidity ? logger.setNewHumidityThresholds(given)
                                     : logger.setNewTemperatureThresholds(given);
    QTEST(message, "message");
    // Stored even when an error is reported.
    const TabletDevice::Thresholds stored
        = humidity ? logger.newHumidityThresholds() : logger.newTemperatureThresholds();
    QTEST(stored.first, "storedLow");
    QTEST(stored.second, "storedHigh");
}

// Halves round away from zero. Values beyond int saturate at INT_MAX or INT_MIN, and NaN gives 0.
void TestTabletDevice::roundHalfAway_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("code");

    QTest::newRow("half up") << 2.5 << 3;
    QTest::newRow("half down, negative") << -2.5 << -3;
    QTest::newRow("below half") << 2.49 << 2;
    QTest::newRow("small negative") << -0.4 << 0;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("far above int") << 1e20 << INT_MAX;
    QTest::newRow("far below int") << -1e20 << INT_MIN;
    QTest::newRow("not a number") << std::nan("") << 0;
}

void TestTabletDevice::roundHalfAway()
{
    QFETCH(double, value);
    QTEST(TabletDevice::Range::roundHalfAway(value), "code");
}

void TestTabletDevice::rangeConversion()
{
    FakeLogger logger;
    const TabletDevice::Range& r = logger.range;
    QCOMPARE(r.convert(0), -40.0);
    QCOMPARE(r.convert(300), 85.0);  // clamped into [minValue, maxValue]
    QCOMPARE(r.convertBack(25.0), 130);
    QCOMPARE(r.func_convert(r.convertBack(-12.5)), -12.5);
    TabletDevice::Range wide(-40, 125, 1.0 / 256, 0, 255, 8, false, [](int raw) { return raw / 256.0 - 40; },
                             [](double v) { return TabletDevice::Range::roundHalfAway((v + 40) * 256); });
    // The 8-bit threshold code is shifted left by 8 into a sample code: 0x41 becomes 0x4100, and
    // 0x4100 / 256 − 40 = 25.
    QCOMPARE(wide.thresholdValue(0x41), 0x4100 / 256.0 - 40);  // shifted to a sample code first
    // This range does not clamp, so 0xFFFF gives about 216 even though its maximum is 125.
    QCOMPARE(wide.convert(0xFFFF), 0xFFFF / 256.0 - 40);         // no clamp
}

void TestTabletDevice::rangeWithoutFunctions()
{
    // A missing decoder is reported through a debug message, and convert then answers 0.
    QTest::ignoreMessage(QtDebugMsg, "ProgError: TabletDevice::Range: func_convert is nullptr");
    const TabletDevice::Range r(0, 1, 1, 0, 1, 0, true, nullptr, [](double) { return 0; });
    QCOMPARE(r.convert(5), 0.0);  // answers, does not crash
    // A default-built Range has no conversion functions and a maxRaw of 0.
    const TabletDevice::Range none;
    QVERIFY(!none.func_convert && !none.convertBack);
    QCOMPARE(none.maxRaw, 0);
}

// The password is always eight bytes. Empty text gives eight 0xFF bytes, shorter text is padded
// with zero bytes, and longer text is cut after eight.
void TestTabletDevice::passwordBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty: no password") << "" << QByteArray(8, char(0xFF));
    QTest::newRow("3 characters") << "abc" << QByteArray("abc\0\0\0\0\0", 8);
    QTest::newRow("7 characters keep their zero") << "1234567" << QByteArray("1234567\0", 8);
    QTest::newRow("8 characters exactly") << "12345678" << QByteArray("12345678");
    QTest::newRow("9 characters cut") << "123456789" << QByteArray("12345678");
    // Non-Latin text is encoded to single bytes before padding, per the row's name.
    QTest::newRow("Windows-1251") << "Пароль" << QByteArray("\xCF\xE0\xF0\xEE\xEB\xFC\0\0", 8);
}

void TestTabletDevice::passwordBytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const QByteArray actual = TabletDevice::passwordBytes(text);
    // Compares spaced hex so a failure prints readable byte lists.
    QCOMPARE(actual.toHex(' '), bytes.toHex(' '));
    // Only the empty password's bytes are all 0xFF; every non-empty row must give false.
    QCOMPARE(TabletDevice::isAllFF(actual), text.isEmpty());
}

// Each byte becomes two upper-case hex digits. Any positive lxFamily reverses the byte order,
// while zero or a negative value keeps the family byte first.
void TestTabletDevice::romText_data()
{
    QTest::addColumn<RomCode>("rom");
    QTest::addColumn<int>("lxFamily");
    QTest::addColumn<QString>("text");

    const RomCode rom{0x21, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xC5};
    const RomCode small{0x41, 0x00, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x0F};
    QTest::newRow("family first") << rom << 0 << "21123456789ABCC5";
    QTest::newRow("LX family: reversed") << rom << 1 << "C5BC9A7856341221";
    QTest::newRow("any positive value reverses") << rom << 5 << "C5BC9A7856341221";
    QTest::newRow("negative does not") << rom << -1 << "21123456789ABCC5";
    QTest::newRow("zero-filled digits") << small << 0 << "41000A010000000F";
}

void TestTabletDevice::romText()
{
    QFETCH(RomCode, rom);
    QFETCH(int, lxFamily);
    // romText reads the global setting, so each row sets it before building the logger.
    Settings::instance().setLxFamily(lxFamily);
    QTEST(FakeLogger(rom).romText(), "text");
    // Puts the setting back to 1 so later tests see that value whatever the row used.
    Settings::instance().setLxFamily(1);
}

void TestTabletDevice::sharedTexts()
{
    // Kind 1 formats °C with no space before the unit, and kind 2 formats % with a space.
    QCOMPARE(TabletDevice::precisionNames(1, 0.5, 0.0625),
             QStringList({"Обычная точность [0.5°C]", "Повышенная точность [0.0625°C]"}));
    QCOMPARE(TabletDevice::precisionNames(2, 0.6, 0.04),
             QStringList({"Обычная точность [0.6 %]", "Повышенная точность [0.04 %]"}));
    using S = TabletDevice::MissionState;
    QCOMPARE(TabletDevice::missionStateName(S::Stopped), QStringLiteral("Миссия остановлена"));
    QCOMPARE(TabletDevice::missionStateName(S::Running), QStringLiteral("Идёт выполнение миссии"));
    QCOMPARE(TabletDevice::missionStateName(S::WaitingDelay), QStringLiteral("Ожидание задержки запуска"));
    QCOMPARE(TabletDevice::missionStateName(S::WaitingAlarm), QStringLiteral("Ожидание нарушения порога"));
    QCOMPARE(TabletDevice::sharedLoggingModeNames().size(), 3);
    QCOMPARE(TabletDevice::sharedLoggingModeNames().at(2), QStringLiteral("Только влажность"));
    QCOMPARE(TabletDevice::sharedSamplingModeNames().at(1), QStringLiteral("Секундная дискретизация измерений"));
    QCOMPARE(TabletDevice::seriesName(1), QStringLiteral("Температурные замеры"));
    QCOMPARE(TabletDevice::seriesName(2), QStringLiteral("Замеры влажности"));
}

// What a logger without a feature answers; the logger image and the views rely on these.
void TestTabletDevice::baseAnswers()
{
    FakeLogger logger;
    const TabletDevice& base = logger;
    QVERIFY(!base.isDevice());
    QVERIFY(!base.isStoredImage());
    QCOMPARE(base.temperatureThresholds(), TabletDevice::Thresholds(0, 100));
    QCOMPARE(base.humidityThresholds(), TabletDevice::Thresholds(0, 100));
    QCOMPARE(base.temperatureRange().maxRaw, 0);
    QVERIFY(!base.humidityRange().func_convert);
    QVERIFY(base.series(0) == nullptr);
    QVERIFY(base.histogramCounts() == nullptr && base.alarmLog() == nullptr);
    QVERIFY(base.loggingModeNames().isEmpty() && base.samplingModeNames().isEmpty());
    QCOMPARE(base.maxCommentLength(), 0);
    QString error;
    // Without a voltage feature the reading is 0.0.
    QCOMPARE(logger.readVoltage(&error), 0.0);
    logger.setNewLoggingMode(2);  // no list: nothing happens
    QCOMPARE(logger.newLoggingMode(), 0);
}

// A logger built from a file has no session: every line operation fails at
// once with its debug line and touches nothing.
void TestTabletDevice::lineOperationsWithoutSession()
{
    FakeLogger logger;
    QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDevice::select: session nullptr;");
    QVERIFY(!logger.select());
    QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDevice::reselect: session nullptr;");
    QVERIFY(!logger.reselect());
    // The input is preset so the check can prove that touchByte left it unwritten.
    uint8_t in = 0x5A;
    QVERIFY(!logger.touchByte(0xFF, &in));
    QCOMPARE(int(in), 0x5A);
    QVERIFY(!logger.writeByte(0xCC));
    QVERIFY(!logger.setLineLevel(1));
}

void TestTabletDevice::selectRetryWaitsEightTimes()
{
    ManualClock clock;
    // The manual clock makes the retry waits instant and countable.
    Clock::install(&clock);
    FakeLogger logger;
    for (int i = 0; i < 8; ++i)
        QTest::ignoreMessage(QtDebugMsg, "Warning: TabletDevice::select: session nullptr;");
    const bool selected = logger.selectRetry();
    // Uninstalls before any QVERIFY can return, so the global clock never keeps pointing at this
    // stack object.
    Clock::install(nullptr);
    QVERIFY(!selected);
    // Eight failed selects with their waits add up to 800 ms of waiting in total.
    QCOMPARE(clock.ms, qint64(800));
}

// These tests create no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestTabletDevice)
#include "test_tabletdevice.moc"
