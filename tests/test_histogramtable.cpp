// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The histogram and alarm-table pages on a DS1921 image whose bins and alarm
// periods are known, and on loggers that lack them.
#include "core/checksum.h"
#include "data/tabletdevice_data.h"
#include "forms/histogramaxiscaption.h"
#include "forms/histogramform.h"
#include "forms/tableform.h"
#include "core/units.h"
#include "tests/fakelogger.h"

#include <qwt_plot.h>
#include <qwt_plot_histogram.h>
#include <qwt_text.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace
{

/// A stored DS1921G: a stopped 1-minute mission of 500 samples from
/// 2026-03-14 09:26; bin 5 counted 300 times, bin 6 twelve times; low alarms
/// over samples 10–305 and 400–403, high ones over 100–105 and 400–402.
std::unique_ptr<TabletDevice_Data> ds1921Image()
{
    // Builds an 8-byte 1-Wire ROM with family code 0x21 in byte 0 and serial bytes after it. Byte
    // 7 holds the CRC-8 of the first seven bytes, so the ROM passes its check.
    QByteArray rom(8, '\0');
    rom[0] = 0x21;
    rom[1] = 0x5A;
    rom[7] = char(Checksum::crc8(rom.left(7)));
    // The whole 0x2000-byte memory starts zeroed, so every register, counter and alarm byte that
    // is not set below reads as zero.
    QByteArray memory(0x2000, '\0');
    // Writes the listed values to consecutive bytes starting at address. Each value is cut to one
    // byte by the char cast, so 300 has to be given as 0x2C, 0x01.
    auto set = [&](int address, std::initializer_list<int> values) {
        for (int v : values)
            memory[address++] = char(v);
    };
    set(0x0200, { 0x15, 0x30, 0x11, 0x06, 0x20, 0x03, 0x26 }); // clock 2026-03-20 11:30:15
    set(0x020B, { 60, 180, 1, 0x10 }); // thresholds, 1 minute, no rollover
    set(0x0214, { 0x80, 0x26, 0x09, 0x14, 0x03, 0x26 }); // mission stamp 2026-03-14 09:26
    set(0x021A, { 0xF4, 0x01, 0 }); // 500 samples in the mission
    set(0x021D, { 0xF4, 0x01, 0 });
    set(0x0800 + 2 * 5, { 0x2C, 0x01 });
    set(0x0800 + 2 * 6, { 12, 0 });
    set(0x0220, { 10, 0, 0, 255, 9, 1, 0, 40, 0x90, 1, 0, 3 }); // low: (10, 255) (265, 40) (400, 3)
    set(0x0250, { 100, 0, 0, 5, 0x90, 1, 0, 2 }); // high: (100, 5) (400, 2)
    // fromImage may return null. Every caller checks it with QVERIFY, so a parse failure shows up
    // as a test failure rather than a crash.
    return std::unique_ptr<TabletDevice_Data>(TabletDevice_Data::fromImage(Rom::fromBytes(rom), memory));
}

// A FakeLogger whose isDevice answer can be switched. No test here changes it from true.
struct Logger : FakeLogger {
    bool device = true;
    bool isDevice() const override { return device; }
};

// Looks up a widget by object name among all of the form's descendants. On a missing name, qFatal
// ends the whole run, so a renamed widget stops the tests at once instead of leading to a null
// dereference.
template <typename T> T* child(QWidget& form, const char* name)
{
    T* widget = form.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QString text(QWidget& form, const char* edit)
{
    return child<QLineEdit>(form, edit)->text();
}

// isHidden is true only for a widget hidden explicitly. The check therefore works on forms that
// are never shown, as all forms here are.
bool updateShown(QWidget& form)
{
    return !child<QPushButton>(form, "bt_update")->isHidden();
}

bool barsShown(QWidget& form)
{
    // Bars count as shown only while the plot holds a histogram item. A form with nothing to draw
    // must remove the item, not just empty it.
    return !child<QwtPlot>(form, "plot")->itemList(QwtPlotItem::Rtti_PlotHistogram).isEmpty();
}

QStringList row(QTableWidget* table, int r)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells.append(table->item(r, c) ? table->item(r, c)->text() : QStringLiteral("<none>"));
    return cells;
}

} // namespace

class TestHistogramTable : public QObject
{
    Q_OBJECT

private slots:
    // The stored DS1921 brings its own bins. They are little-endian counters at 0x0800 + 2·bin:
    // bin 5 reads 0x012C = 300 and bin 6 reads 12.
    void histogramOfAStoredDs1921()
    {
        const auto image = ds1921Image();
        QVERIFY(image);
        HistogramForm form;
        form.setDevice(image.get());
        QVERIFY(barsShown(form));
        // A stored image draws its bars but offers no update button.
        QVERIFY(!updateShown(form));
        auto* plot = child<QwtPlot>(form, "plot");
        QCOMPARE(plot->axisInterval(QwtPlot::yLeft), QwtInterval(0, 310));
        // The axis start is taken before the second fill, so the two fills can be compared.
        const double firstStart = plot->axisInterval(QwtPlot::xBottom).minValue();
        QCOMPARE(plot->axisInterval(QwtPlot::xBottom).maxValue(), 64.5);
        auto* caption = static_cast<const HistogramAxisCaption*>(plot->axisScaleDraw(QwtPlot::xBottom));
        // Bin 1 covers -38.00 to -36.50, so bin n starts at -40 + 2n and is 1.5 °C wide. A
        // fractional position such as 1.9 still names bin 1. Positions 64 and -1 lie outside the
        // bins and get no label.
        QCOMPARE(caption->label(1).text(), QStringLiteral("от -38.00\nдо -36.50"));
        QCOMPARE(caption->label(1.9).text(), QStringLiteral("от -38.00\nдо -36.50"));
        QCOMPARE(caption->label(64).text(), QString());
        QCOMPARE(caption->label(-1).text(), QString());

        const struct {
            double x;
            const char* range;
            const char* count;
        } picks[] = { { 5.2, "от -30.00 до -28.50 °C", "300" }, { 6.49, "от -28.00 до -26.50 °C", "12" },
            { -1.4, "от -40.00 до -38.50 °C", "0" }, { -1.5, "", "---" }, { 64.5, "", "---" },
            { 1e300, "", "---" } };
        // Each pick writes the clicked bin's range and count into the two fields. x = 5.2 lands in
        // bin 5 (-40 + 2·5 = -30) with its 300, and -1.4 still lands in bin 0 with 0. The
        // positions -1.5, 64.5 and 1e300 fall outside, leaving the range empty and the count as
        // dashes.
        for (const auto& p : picks) {
            form.do_pickerClick(QPointF(p.x, 50));
            QCOMPARE(text(form, "ed_info_range"), QString::fromUtf8(p.range));
            QCOMPARE(text(form, "ed_info_value"), QString::fromUtf8(p.count));
        }

        // Each fill moves the axis start between its two places, so the new labels are laid out.
        form.setDevice(image.get());
        const double secondStart = plot->axisInterval(QwtPlot::xBottom).minValue();
        // The two fills must produce starts that add to -3.05. The check holds whichever of the
        // pair the first fill used, so it only demands that the second fill took the other one.
        QVERIFY(qFuzzyCompare(firstStart + secondStart, -3.05));
    }

    void histogramOfOtherLoggers()
    {
        // Has histogram counts {3, 7} of kind 1 but no bin ranges. Its picks report a count and
        // leave the range empty.
        Logger withoutRanges;
        withoutRanges.histogram = true;
        withoutRanges.histogramKind = 1;
        withoutRanges.counts = { 3, 7 };
        Logger nullCounts;
        nullCounts.histogram = true;
        nullCounts.nullHistogram = true;
        Logger noHistogram; // a DS1922 and its kind
        noHistogram.counts = { 1, 2 };

        HistogramForm form;
        // The spy counts the update requests the form emits.
        QSignalSpy update(&form, &HistogramForm::sg_updateDevice);
        form.setDevice(&withoutRanges);
        QVERIFY(barsShown(form));
        QVERIFY(updateShown(form));
        // A click on the visible update button must emit sg_updateDevice exactly once.
        QTest::mouseClick(child<QPushButton>(form, "bt_update"), Qt::LeftButton);
        QCOMPARE(update.count(), 1);
        // x = 1 selects the second counter, 7.
        form.do_pickerClick(QPointF(1, 0));
        QCOMPARE(text(form, "ed_info_range"), QString());
        QCOMPARE(text(form, "ed_info_value"), QStringLiteral("7"));

        // Null counts, no histogram and no logger at all each leave no bars and an empty count
        // after a pick. Only the null-counts logger, which still claims a histogram, keeps the
        // update button.
        for (TabletDevice* logger : { static_cast<TabletDevice*>(&nullCounts),
                 static_cast<TabletDevice*>(&noHistogram), static_cast<TabletDevice*>(nullptr) }) {
            form.setDevice(logger);
            QVERIFY(!barsShown(form));
            QCOMPARE(updateShown(form), logger == &nullCounts);
            form.do_pickerClick(QPointF(1, 0));
            QCOMPARE(text(form, "ed_info_value"), QString());
        }
    }

    // Each row gives the samples, the range resolution, the expected bar counts, the label of bar
    // 0 and the step text the note must contain.
    void histogramCountedFromTheSamples_data()
    {
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<QVector<double>>("counts");
        QTest::addColumn<QString>("firstBin");
        QTest::addColumn<QString>("step"); // in the note
        // At 0.5 °C per bar from 20.0, the samples 20, 20, 20.5, 21.5, 21.5, 21.5 give the bars
        // 20.0 (2), 20.5 (1), 21.0 (0) and 21.5 (3).
        QTest::newRow("0.5 °C codes, one bin each")
            << QVector<double>{ 20.0, 20.0, 20.5, 21.5, 21.5, 21.5 } << 0.5 << QVector<double>{ 2, 1, 0, 3 }
            << "от 20.00\nдо 20.50" << "0.50 °C";
        // 0.0625 °C would need 161 bins over 10 °C: the width doubles to 0.25.
        QTest::newRow("fine codes, wider bins")
            << QVector<double>{ -5.0, -4.9375, 4.9375, 5.0 } << 0.0625 << QVector<double>{ 2 } + QVector<double>(38, 0) + QVector<double>{ 1, 1 }
            << "от -5.00\nдо -4.75" << "0.25 °C";
        // -0.5 and -0.5 fill the bar from -0.50 to 0.00. The 0.0 that sits on that bar's upper
        // edge counts in the next bar.
        QTest::newRow("negative codes on an edge")
            << QVector<double>{ -0.5, -0.5, 0.0 } << 0.5 << QVector<double>{ 2, 1 } << "от -0.50\nдо 0.00" << "0.50 °C";
    }

    void histogramCountedFromTheSamples()
    {
        QFETCH(QVector<double>, values);
        QFETCH(double, resolution);
        QFETCH(QVector<double>, counts);
        QFETCH(QString, firstBin);
        QFETCH(QString, step);
        // No histogram of its own, so the form has to count the samples itself, within ranges
        // built from the row's resolution.
        Logger logger; // a DS1922: no histogram of its own
        logger.statistics = true;
        logger.temperature = true;
        logger.temperatureRangeValue = FakeLogger::linearRange(-40, 85, resolution, -40, 0);
        logger.humidityRangeValue = FakeLogger::linearRange(0, 100, 1, 0, 0);
        // Humidity (quantity 2) with 50 and 51 comes first in the list. The temperature series
        // (quantity 1) with the row's values comes second.
        logger.seriesList = { FakeLogger::makeSeries(2, { 50, 51 }, 0, 100),
                              FakeLogger::makeSeries(1, values, -100, 100) };
        HistogramForm form;
        form.setDevice(&logger);
        QVERIFY(barsShown(form));
        auto* plot = child<QwtPlot>(form, "plot");
        // The first histogram item is kept and read again after the switch to humidity. A switch
        // must refill this same item, not replace it.
        auto* bars = static_cast<QwtPlotHistogram*>(plot->itemList(QwtPlotItem::Rtti_PlotHistogram).first());
        // With 0.25 °C bars the fine-codes row gives 41 bars from -5. -5.0 and -4.9375 share bar
        // 0, 4.9375 lands in bar 39 (4.75 to 5.00) and 5.0 in bar 40.
        QVector<double> shown;
        for (size_t i = 0; i < bars->dataSize(); ++i)
            shown.append(bars->sample(int(i)).value);
        QCOMPARE(shown, counts);
        auto* caption = static_cast<const HistogramAxisCaption*>(plot->axisScaleDraw(QwtPlot::xBottom));
        QCOMPARE(caption->label(0).text(), firstBin);
        // Marked as the program's count, not the logger's.
        const QString note = child<QLabel>(form, "lb_note")->text();
        // The note puts a non-breaking space between the step's number and its unit. The expected
        // step has its space swapped before the search.
        QVERIFY2(note.contains(QStringLiteral("Построена программой по %1 замерам").arg(values.size()))
                     && note.contains(QString(step).replace(QLatin1Char(' '), QChar(QChar::Nbsp))),
                 qPrintable(note));

        // The humidity the logger also logged is one choice away, temperature first.
        auto* selector = child<QComboBox>(form, "cb_select");
        // isVisibleTo tells whether the selector would appear with the form, without showing the
        // form.
        QVERIFY(selector->isVisibleTo(&form));
        QCOMPARE(selector->count(), 2);
        // Temperature is offered first even though the humidity series comes first in seriesList.
        QCOMPARE(selector->itemText(0), logger.seriesList.at(1).name);
        selector->setCurrentIndex(1);
        // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so the test
        // emits it to reach the form's handler.
        emit selector->activated(1);
        const QString humidity = child<QLabel>(form, "lb_note")->text();
        QVERIFY2(humidity.contains(QStringLiteral("по 2 замерам")) && humidity.contains(QStringLiteral("%")),
                 qPrintable(humidity));
        shown.clear();
        for (size_t i = 0; i < bars->dataSize(); ++i)
            shown.append(bars->sample(int(i)).value);
        // At 1 %RH resolution, 50 and 51 fall into two bars of one sample each.
        QCOMPARE(shown, (QVector<double>{ 1, 1 }));
    }

    void emptyViewsSayWhy()
    {
        // Claims statistics and temperature but has an empty series, so there is nothing to count.
        Logger noSamples;
        noSamples.statistics = true;
        noSamples.temperature = true;
        noSamples.seriesList = { FakeLogger::makeSeries(1, {}, 0, 10) };
        HistogramForm histogram;
        TableForm table;
        // Before any setDevice, both forms show the same no-logger note.
        for (QWidget* form : { static_cast<QWidget*>(&histogram), static_cast<QWidget*>(&table) })
            QCOMPARE(child<QLabel>(*form, "lb_note")->text(), QStringLiteral("Регистратор не выбран"));
        histogram.setDevice(&noSamples);
        QVERIFY(!barsShown(histogram));
        QCOMPARE(child<QLabel>(histogram, "lb_note")->text(),
                 QStringLiteral("Нечего показать: в памяти регистратора нет ни одного замера"));
        const auto image = ds1921Image();
        histogram.setDevice(image.get());
        // A logger with data clears the note.
        QCOMPARE(child<QLabel>(histogram, "lb_note")->text(), QString());
        // setEmptyText replaces the text shown for a null device.
        histogram.setEmptyText(QStringLiteral("Файл не открыт"));
        histogram.setDevice(nullptr);
        QCOMPARE(child<QLabel>(histogram, "lb_note")->text(), QStringLiteral("Файл не открыт"));

        Logger quiet;
        quiet.alarms = true;
        // A table with only a header row means the alarm log exists but holds no excursions.
        quiet.alarmTable = { { "a", "b", "c" } };
        table.setDevice(&quiet);
        QCOMPARE(child<QLabel>(table, "lb_note")->text(), QStringLiteral("Регистратор не записал ни одного выхода за пороги"));
        table.setDevice(image.get());
        QCOMPARE(child<QLabel>(table, "lb_note")->text(), QString());
    }

    void excursionsFoundInTheSamplesOfOtherLoggers()
    {
        Logger logger; // a DS1922: no alarm log of its own
        logger.statistics = true;
        // Samples come at 1-minute steps from 09:00.
        logger.seriesStart = QDateTime(QDate(2026, 3, 14), QTime(9, 0));
        logger.seriesStep = 60;
        // Against thresholds 2 and 8, samples 2–4 (9, 9.5, 9) are above: 09:02 to 09:05, 3 × 60 =
        // 180 s, extreme 9.5. Samples 6–7 (1, 0.5) are below: 09:06 to 09:08, 120 s, extreme 0.5.
        // The end is one step after the last sample out. Humidity at a constant 50 within 0..100
        // adds no row.
        logger.seriesList = { FakeLogger::makeSeries(1, { 5, 5, 9, 9.5, 9, 5, 1, 0.5, 5 }, 2, 8),
                              FakeLogger::makeSeries(2, { 50, 50, 50, 50, 50, 50, 50, 50, 50 }, 0, 100) };
        TableForm form;
        form.setDevice(&logger);
        auto* table = child<QTableWidget>(form, "tb_table");
        // The six columns are series name, side, start, end, duration and extreme.
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->rowCount(), 2);
        const QString name = QStringLiteral("Температура");
        QCOMPARE(row(table, 0), (QStringList { name, "Верхний", "2026-03-14 09:02", "2026-03-14 09:05",
                                               durationText(180), "9.50 °C" }));
        QCOMPARE(row(table, 1), (QStringList { name, "Нижний", "2026-03-14 09:06", "2026-03-14 09:08",
                                               durationText(120), "0.50 °C" }));
        QVERIFY(child<QLabel>(form, "lb_note")->text().startsWith(QStringLiteral("Выходы за пороги найдены программой")));

        // Three samples inside 2..8 give no rows, and the refilled form switches to a different
        // note.
        logger.seriesList = { FakeLogger::makeSeries(1, { 5, 5, 5 }, 2, 8) };
        form.setDevice(&logger);
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(child<QLabel>(form, "lb_note")->text().startsWith(QStringLiteral("Программа не нашла")));
    }

    void alarmPeriodsOfAStoredDs1921()
    {
        const auto image = ds1921Image();
        QVERIFY(image);
        TableForm form;
        form.setDevice(image.get());
        auto* table = child<QTableWidget>(form, "tb_table");
        QVERIFY(!updateShown(form));
        // The logger's own alarm log has three columns, against six for excursions the program
        // finds.
        QCOMPARE(table->columnCount(), 3);
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Выход за порог"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Конец"));
        QCOMPARE(table->rowCount(), 4);
        // The mission starts at 09:26 with 1-minute steps. The low entries (10, 255) and (265, 40)
        // touch, so they become one row from 09:26 + 10 min = 09:36 to 09:26 + 305 min = 14:31.
        // The high entry (100, 5) runs 11:06 to 11:11. Both 400 entries start at 16:06, and the
        // high one is listed first.
        QCOMPARE(row(table, 0), (QStringList { "Нижний", "2026-03-14 09:36", "2026-03-14 14:31" }));
        QCOMPARE(row(table, 1), (QStringList { "Верхний", "2026-03-14 11:06", "2026-03-14 11:11" }));
        QCOMPARE(row(table, 2), (QStringList { "Верхний", "2026-03-14 16:06", "2026-03-14 16:08" }));
        QCOMPARE(row(table, 3), (QStringList { "Нижний", "2026-03-14 16:06", "2026-03-14 16:09" }));
        QCOMPARE(table->item(0, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QVERIFY(table->editTriggers() == QAbstractItemView::NoEditTriggers);

        // A null device clears the table to zero rows and zero columns.
        form.setDevice(nullptr);
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(table->columnCount(), 0);
    }

    void tableRowsOfAnyShape_data()
    {
        QTest::addColumn<int>("shape"); // 0 ragged, 1 header only, 2 null, 3 no table
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("button");
        QTest::newRow("short and long rows") << 0 << 2 << 3 << true;
        QTest::newRow("header only") << 1 << 0 << 3 << true;
        QTest::newRow("null rows") << 2 << 0 << 0 << true;
        QTest::newRow("no table") << 3 << 0 << 0 << false;
    }

    void tableRowsOfAnyShape()
    {
        QFETCH(int, shape);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, button);
        Logger logger;
        // Shape 3 has no alarm log at all. Shape 2 claims one but returns a null table.
        logger.alarms = shape != 3;
        logger.nullAlarms = shape == 2;
        logger.alarmTable = { { "a", "b", "c" } };
        // The header row fixes three columns; "x" is short and the next row is one cell too long.
        if (shape == 0)
            logger.alarmTable << QStringList { "x" } << QStringList { "1", "2", "3", "4" };
        TableForm form;
        const auto image = ds1921Image();
        form.setDevice(image.get()); // something shown before, which must go
        form.setDevice(&logger);
        auto* table = child<QTableWidget>(form, "tb_table");
        QCOMPARE(table->rowCount(), rows);
        QCOMPARE(table->columnCount(), columns);
        QCOMPARE(updateShown(form), button);
        if (shape == 0) {
            // The short row is padded with item-less cells, and the long row is cut to the
            // header's three columns.
            QCOMPARE(row(table, 0), (QStringList { "x", "<none>", "<none>" }));
            QCOMPARE(row(table, 1), (QStringList { "1", "2", "3" }));
        }
    }
};

QTEST_MAIN(TestHistogramTable)
#include "test_histogramtable.moc"
