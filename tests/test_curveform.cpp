// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The plot page on loggers with known samples, the per-column reduction
// behind its data curve, and every simulated logger type in the three views.
#include "core/units.h"
#include "data/tabletdevice_data.h"
#include "forms/columnreduction.h"
#include "forms/curveaxiscaption.h"
#include "forms/curveform.h"
#include "forms/histogramform.h"
#include "forms/tableform.h"
#include "sim/simdeviceregistry.h"
#include "tests/fakelogger.h"
#include "tests/support/simtestline.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_text.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <memory>

namespace
{

// Start is the time of sample 0. Every expected time label and readout below counts from it in
// steps of 10 minutes.
const QDateTime Start(QDate(2026, 3, 14), QTime(9, 26));

/// A logger whose answers the test sets; `device` tells a driver from an image.
struct Logger : FakeLogger {
    // False makes the logger answer as a file image. Tests set it true to act as a connected
    // driver, which the page shows with an update button.
    bool device = false;
    bool isDevice() const override { return device; }

    /// Temperature (thresholds 2 and 8 °C) and humidity (none), every 10 minutes from Start.
    static std::unique_ptr<Logger> make(QVector<double> temperatures = { 4, 5, 6, 5, 4, 5, 6, 5, 4, 5 })
    {
        auto logger = std::make_unique<Logger>();
        logger->statistics = true;
        logger->seriesStart = Start;
        // A step of 600 s puts sample 6 at 10:26, since 09:26 plus 6 × 10 min is 10:26.
        logger->seriesStep = 600;
        logger->seriesList.append(makeSeries(QuantityTemperature, temperatures, 2, 8));
        // Humidity gets one 55.5 sample per temperature sample, so both series have the same
        // length. Its 0, 0 limits are then switched off through hasThresholds.
        TabletDevice::Series humidity
            = makeSeries(QuantityHumidity, QVector<double>(temperatures.size(), 55.5), 0, 0);
        humidity.hasThresholds = false;
        logger->seriesList.append(humidity);
        return logger;
    }
};

// Looks a widget up by object name and aborts the whole run through qFatal when none is found, so
// a renamed widget stops the test instead of crashing on a null pointer.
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

// Returns the series names offered in the cb_select combo box, in list order.
QStringList items(QWidget& form)
{
    auto* box = child<QComboBox>(form, "cb_select");
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// Returns the plot's current interval on the given axis, which is the visible range after zoom,
// pan or show-all.
QwtInterval span(QWidget& form, int axis)
{
    return child<QwtPlot>(form, "plot")->axisInterval(axis);
}

/// Whether a curve drawn with this pen is on the plot (the data curve: black, 2 px).
bool curveShown(QWidget& form, const QColor& color, int width = 2)
{
    // Matches curves on pen colour and width only. The zero line is also black but 1 px wide, so
    // the width is what tells it from the data curve.
    for (QwtPlotItem* item : child<QwtPlot>(form, "plot")->itemList(QwtPlotItem::Rtti_PlotCurve)) {
        const QPen pen = static_cast<QwtPlotCurve*>(item)->pen();
        if (pen.color() == color && pen.width() == width)
            return true;
    }
    return false;
}

/// Every column's lowest and highest sample, worked out the slow way.
void checkColumnsKept(
    const QVector<double>& values, double from, double to, int columns, const QPolygonF& points)
{
    // Point x values are sample indices, so this set holds the indices that survived the
    // reduction.
    QSet<int> kept;
    for (const QPointF& p : points)
        kept.insert(int(p.x()));
    QHash<int, int> low, high;
    for (int i = 0; i < values.size(); ++i) {
        // Samples outside [from, to] belong to no column and are not checked.
        if (i < from || i > to)
            continue;
        // Column of sample i: with from 0, to 10 and 100 columns, sample 3 falls in column floor(3
        // × 100 / 10) = 30.
        const int c = int(std::floor((i - from) * columns / (to - from)));
        if (!low.contains(c) || values[i] < values[low[c]])
            low[c] = i;
        if (!high.contains(c) || values[i] > values[high[c]])
            high[c] = i;
    }
    // Every column that met a sample has entries in both low and high, so high[it.key()] always
    // finds one.
    for (auto it = low.cbegin(); it != low.cend(); ++it) {
        QVERIFY2(kept.contains(it.value()),
            qPrintable(QStringLiteral("column %1 lost its minimum").arg(it.key())));
        QVERIFY2(kept.contains(high[it.key()]),
            qPrintable(QStringLiteral("column %1 lost its maximum").arg(it.key())));
    }
}

} // namespace

class TestCurveForm : public QObject
{
    Q_OBJECT

private slots:
    // Restores the global temperature format after each test, because thresholdsInTheDisplayUnit
    // switches it to unit 1 and the other tests expect °C with two decimals.
    void cleanup() { temperatureFormat = UnitFormat(UnitFormat::Temperature, 0, 2); }

    void seriesListAndUpdateButton_data()
    {
        QTest::addColumn<int>("which"); // 0 none, 1 no log, 2 image, 3 device, 4 null records
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("curve");
        const QStringList both { "Температурные замеры", "Замеры влажности" };
        // "which" picks the logger state, "button" says whether the update button shows, and
        // "curve" says whether the data and threshold texts appear.
        QTest::newRow("no logger") << 0 << QStringList() << false << false;
        QTest::newRow("connected, not read") << 1 << QStringList() << false << false;
        QTest::newRow("file image") << 2 << both << false << true;
        QTest::newRow("connected logger") << 3 << both << true << true;
        // With null series records the combo still lists one entry per series under error names,
        // but no curve is drawn.
        QTest::newRow("null records")
            << 4 << QStringList { "Ошибочное поле 0", "Ошибочное поле 1" } << true << false;
    }

    void seriesListAndUpdateButton()
    {
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        QFETCH(bool, button);
        QFETCH(bool, curve);
        auto logger = Logger::make();
        // Every case except 2 (file image) acts as a connected device. Case 1 withholds
        // statistics, and case 4 makes the series records null.
        logger->device = which != 2;
        logger->statistics = which != 1;
        logger->nullSeries = which == 4;
        CurveForm form;
        // A page that showed a log before must lose all of it.
        auto earlier = Logger::make();
        // Loading a full log first makes every check below also prove that the earlier names,
        // curves and labels were cleared.
        form.setDevice(earlier.get());
        form.setDevice(which == 0 ? nullptr : logger.get());
        QCOMPARE(items(form), expected);
        // This uses isHidden rather than isVisible because the form is never shown here, so
        // isVisible would be false for every widget.
        QCOMPARE(!child<QPushButton>(form, "bt_view_update")->isHidden(), button);
        QCOMPARE(curveShown(form, Qt::black), curve);
        QCOMPARE(curveShown(form, QColor(255, 0, 0)), curve);
        QVERIFY(curveShown(form, Qt::black, 1)); // the zero line stays
        auto* plot = child<QwtPlot>(form, "plot");
        // Cases 0 and 1 give the page no series, so the first bottom-axis label must come out
        // empty.
        if (which <= 1) // no times of the earlier log linger on the axis
            QCOMPARE(plot->axisScaleDraw(QwtPlot::xBottom)->label(0).text(), QString());
        // The high-threshold text is filled only when a series with thresholds is drawn.
        QCOMPARE(text(form, "ed_info_lim_h").isEmpty(), !curve);

        // The spy counts sg_updateDevice emissions. Only the update-button click below may raise
        // one.
        QSignalSpy update(&form, &CurveForm::sg_updateDevice);
        // Nothing on an empty page may fail: zoom, pan, pick, refresh.
        QTest::mouseClick(child<QPushButton>(form, "bt_view_in"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form, "bt_view_out"), Qt::LeftButton);
        form.do_pickerClick(QPointF(3, 0));
        form.sl_refreshView();
        // The value readout is filled by the pick only when there is a curve to read from.
        QCOMPARE(text(form, "ed_info_get_val").isEmpty(), !curve);
        if (button) {
            QTest::mouseClick(child<QPushButton>(form, "bt_view_update"), Qt::LeftButton);
            QCOMPARE(update.count(), 1);
        }
    }

    void timeLabelsAndReadout()
    {
        // Samples 0 and 3 differ from the defaults so the readout can tell which sample was
        // picked: 4.25 at index 0, -7.25 at index 3.
        auto logger = Logger::make({ 4.25, 5, 6, -7.25, 4, 5, 6, 5, 4, 5 });
        CurveForm form;
        form.setDevice(logger.get());
        // The bottom axis uses the form's CurveAxisCaption, which turns sample positions into date
        // and time labels.
        auto* caption = static_cast<const CurveAxisCaption*>(
            child<QwtPlot>(form, "plot")->axisScaleDraw(QwtPlot::xBottom));
        const struct {
            double tick;
            const char* label;
        } ticks[] = { { 0, "2026-03-14\n09:26" }, { 6, "2026-03-14\n10:26" }, { 2.9, "2026-03-14\n09:46" },
            { -0.5, "2026-03-14\n09:26" }, { -1.5, "2026-03-14\n09:16" }, { 150, "2026-03-15\n10:26" } };
        for (const auto& t : ticks)
            QCOMPARE(caption->label(t.tick).text(), QString::fromUtf8(t.label));

        const struct {
            double x;
            const char* time;
            const char* value;
        } picks[] = { { 3.7, "2026-03-14 09:56", "-7.25 °C" }, { 0.0, "2026-03-14 09:26", "4.25 °C" },
            { -0.7, "2026-03-14 09:26", "4.25 °C" }, { 10.2, "2026-03-14 11:06", "--- °C" },
            { -1.2, "2026-03-14 09:16", "--- °C" } };
        for (const auto& p : picks) {
            form.do_pickerClick(QPointF(p.x, 0));
            QCOMPARE(text(form, "ed_info_get_dt"), QString::fromUtf8(p.time));
            QCOMPARE(text(form, "ed_info_get_val"), QString::fromUtf8(p.value));
        }
        // Far outside any log: no overflow, still the "no value" text.
        for (double x : { 1e300, -1e300, double(NAN) }) {
            form.do_pickerClick(QPointF(x, 0));
            QCOMPARE(text(form, "ed_info_get_val"), QStringLiteral("--- °C"));
            // Even at ±1e300 and NaN, the caption must still produce some label text.
            QVERIFY(!caption->label(x).text().isEmpty());
        }

        // The mouse reaches the readout through the picker on the canvas.
        form.resize(900, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* plot = child<QwtPlot>(form, "plot");
        // Position 2.5 lies between samples 2 and 3. The expected 6.00 is sample 2's value,
        // matching the truncation of positions seen above.
        const QPoint at(int(plot->transform(QwtPlot::xBottom, 2.5)), plot->canvas()->height() / 2);
        // Pressing and releasing at the same point, with no drag in between, forms the click.
        QTest::mousePress(plot->canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(plot->canvas(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(text(form, "ed_info_get_val"), QStringLiteral("6.00 °C"));
    }

    void thresholdsInTheDisplayUnit()
    {
        auto logger = Logger::make();
        CurveForm form;
        form.setDevice(logger.get());
        // The limits 2 and 8 come from Logger::make and are shown with the two decimals of the
        // current temperature format.
        QCOMPARE(text(form, "ed_info_lim_h"), QStringLiteral("8.00 °C"));
        QCOMPARE(text(form, "ed_info_lim_l"), QStringLiteral("2.00 °C"));
        // Both lines in view with 2 units to spare, though the samples stay within 4..6.
        QCOMPARE(span(form, QwtPlot::yLeft), QwtInterval(0.0, 10.0));

        // A unit change refreshes the page through setDevice.
        temperatureFormat.unit = 1;
        form.setDevice(logger.get());
        QCOMPARE(text(form, "ed_info_lim_h"), QStringLiteral("46.40 °F"));
        QCOMPARE(text(form, "ed_info_lim_l"), QStringLiteral("35.60 °F"));
        // The 2-unit margin applies in the display unit: 35.6 − 2 = 33.6 and 46.4 + 2 = 48.4.
        QCOMPARE(span(form, QwtPlot::yLeft).minValue(), 33.6);
        QCOMPARE(span(form, QwtPlot::yLeft).maxValue(), 48.4);
        form.do_pickerClick(QPointF(2, 0));
        // Sample 2 holds 6 °C, which reads as 6 × 1.8 + 32 = 42.80 °F.
        QCOMPARE(text(form, "ed_info_get_val"), QStringLiteral("42.80 °F"));

        // Humidity has no thresholds: the temperature lines and texts go.
        child<QComboBox>(form, "cb_select")->setCurrentIndex(1);
        QVERIFY(text(form, "ed_info_lim_h").isEmpty());
        QVERIFY(!curveShown(form, QColor(0, 0, 255)));
        // Without thresholds the span is the samples' own range plus 2 on each side: 55.5 ± 2.
        QCOMPARE(span(form, QwtPlot::yLeft), QwtInterval(53.5, 57.5));
        form.do_pickerClick(QPointF(2, 0));
        QCOMPARE(text(form, "ed_info_get_val"), QStringLiteral("55.50 %"));
    }

    void showAllZoomAndPan()
    {
        auto logger = Logger::make(QVector<double>(1000, 5.0));
        CurveForm form;
        form.setDevice(logger.get());
        auto* slider = child<QScrollBar>(form, "sb_view");
        // Show-all puts the slider at 1024, the middle of the 0..2048 range used in the centring
        // sum below.
        QCOMPARE(slider->value(), 1024);
        // Show-all covers samples 0..999 with 5 spare on each side, giving a width of 1010.
        QCOMPARE(span(form, QwtPlot::xBottom), QwtInterval(-5, 1005));

        QTest::mouseClick(child<QPushButton>(form, "bt_view_in"), Qt::LeftButton);
        // Zooming in scales the width from 1010 to 808 around the same centre: 500 ± 404.
        QCOMPARE(span(form, QwtPlot::xBottom), QwtInterval(96, 904));
        // The refresh centres the span on the slider: 0 + 999 × 1024 / 2048.
        form.sl_refreshView();
        QCOMPARE(span(form, QwtPlot::xBottom), QwtInterval(95.5, 903.5));
        QTest::mouseClick(child<QPushButton>(form, "bt_view_out"), Qt::LeftButton);
        // Zooming out widens 808 by a fifth, to 969.6, adding 80.8 on each side of the unchanged
        // centre.
        QCOMPARE(span(form, QwtPlot::xBottom).minValue(), 95.5 - 80.8);
        QCOMPARE(span(form, QwtPlot::xBottom).maxValue(), 903.5 + 80.8);

        // Dragging the slider to the start centres the same width on sample 0.
        const double width = span(form, QwtPlot::xBottom).width();
        // Moving the slider while it is held down acts as a user drag rather than a programmatic
        // setValue.
        slider->setSliderDown(true);
        slider->setSliderPosition(0);
        slider->setSliderDown(false);
        QCOMPARE(span(form, QwtPlot::xBottom).width(), width);
        QCOMPARE(
            (span(form, QwtPlot::xBottom).minValue() + span(form, QwtPlot::xBottom).maxValue()) / 2, 0.0);

        // Zooming out stops at ten times the whole-log span.
        for (int i = 0; i < 200; ++i)
            QTest::mouseClick(child<QPushButton>(form, "bt_view_out"), Qt::LeftButton);
        // 200 clicks are far more than enough to reach the cap, which is MaxZoomOut times the
        // show-all width of 1010.
        QCOMPARE(span(form, QwtPlot::xBottom).width(), CurveForm::MaxZoomOut * 1010);

        QTest::mouseClick(child<QPushButton>(form, "bt_view_all"), Qt::LeftButton);
        QCOMPARE(slider->value(), 1024);
        QCOMPARE(span(form, QwtPlot::xBottom), QwtInterval(-5, 1005));
    }

    void idlePageDoesNotRedraw()
    {
        auto logger = Logger::make(QVector<double>(1000, 5.0));
        CurveForm form;
        form.setDevice(logger.get());
        // A first refresh after setDevice may still redraw, so the count taken after it is the
        // settled one.
        form.sl_refreshView();
        int settled = form.replotCount();
        for (int tick = 0; tick < 10; ++tick)
            form.sl_refreshView();
        QCOMPARE(form.replotCount(), settled);

        // Each kind of change costs exactly one redraw at the next tick.
        const char* buttons[] = { "bt_view_in", "bt_view_out", "bt_view_all" };
        for (const char* button : buttons) {
            QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
            // Two ticks follow each change: the first must redraw once and the second must not
            // redraw again.
            form.sl_refreshView();
            form.sl_refreshView();
            QVERIFY2(form.replotCount() == settled + 1, button);
            settled = form.replotCount();
        }
        // Switching the shown series is a change too, and it must cost exactly one redraw.
        child<QComboBox>(form, "cb_select")->setCurrentIndex(1);
        form.sl_refreshView();
        form.sl_refreshView();
        QCOMPARE(form.replotCount(), settled + 1);
    }

    void shortLogsDrawLinesToOne_data()
    {
        QTest::addColumn<int>("samples");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("three") << 3;
    }

    // Every curve other than the data curve must be a two-point line ending at the last sample, or
    // at x = 1 when the log has fewer than three samples. A one-sample log still gets a line from
    // 0 to 1.
    void shortLogsDrawLinesToOne()
    {
        QFETCH(int, samples);
        auto logger = Logger::make(QVector<double>(samples, 5.0));
        CurveForm form;
        form.setDevice(logger.get());
        for (QwtPlotItem* item : child<QwtPlot>(form, "plot")->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            auto* curve = static_cast<QwtPlotCurve*>(item);
            if (curve->pen().width() == 2 && curve->pen().color() == Qt::black)
                continue;
            QCOMPARE(curve->dataSize(), size_t(2));
            QCOMPARE(curve->sample(1).x(), samples > 2 ? samples - 1.0 : 1.0);
        }
    }

    void everySimulatedLoggerInEveryView_data()
    {
        QTest::addColumn<QString>("type");
        // There is one row per name the simulation registry lists, so each simulated logger type
        // is covered without a change here.
        for (const QString& type : sim::SimDeviceRegistry::loggerNames())
            QTest::newRow(qPrintable(type)) << type;
    }

    /// Each logger type the program knows, read from the line and as a file image.
    void everySimulatedLoggerInEveryView()
    {
        QFETCH(QString, type);
        SimTestLine bus;
        // The chip joins a simulated line and starts a demo mission, so its memory holds a log to
        // read.
        sim::SimDevice* chip = bus.add(sim::SimDeviceRegistry::createNew(type, 0x5EED));
        chip->startDemoMission();
        TabletDevice* driver = bus.logger(chip);
        QVERIFY(driver && driver->identify());
        // readMemoryStep is called until it reports finished, and every step must succeed.
        for (bool finished = false; !finished;)
            QVERIFY(driver->readMemoryStep(&finished, nullptr));
        // Decoding fills the driver's series, histogram and alarm data, which fromDevice then
        // copies into the image.
        driver->decode();
        const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(driver));
        QVERIFY(image);
        // DS1921 types give a 3-column alarm table. The other types give a 6-column table built
        // from the samples.
        const bool ds1921 = type.startsWith(QLatin1String("DS1921"));

        CurveForm curve;
        HistogramForm histogram;
        TableForm table;
        for (TabletDevice* logger : { driver, static_cast<TabletDevice*>(image.get()) }) {
            curve.setDevice(logger);
            QCOMPARE(items(curve).size(), logger->seriesCount());
            QVERIFY(!items(curve).isEmpty());
            QVERIFY(curveShown(curve, Qt::black));
            // Only the live driver gets an update button; the file image never does.
            QCOMPARE(!child<QPushButton>(curve, "bt_view_update")->isHidden(), logger == driver);
            // Position 1 is the second sample, so each demo log must hold at least two samples
            // with a value there.
            curve.do_pickerClick(QPointF(1, 0));
            QVERIFY(!text(curve, "ed_info_get_val").startsWith(QLatin1String("---")));

            // The DS1921's own histogram and alarm table; for the others, both
            // counted by the program from the samples.
            histogram.setDevice(logger);
            // Each logger, driver or image, must give exactly one histogram item.
            QCOMPARE(histogram.findChild<QwtPlot*>()->itemList(QwtPlotItem::Rtti_PlotHistogram).size(), 1);
            table.setDevice(logger);
            QCOMPARE(table.findChild<QTableWidget*>()->columnCount(), ds1921 ? 3 : 6);
        }
        // Each view must also accept nullptr after having shown a real logger.
        curve.setDevice(nullptr);
        histogram.setDevice(nullptr);
        table.setDevice(nullptr);
    }

    void reductionKeepsEveryColumnsExtremes_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // There are 125440 samples, indices 0..125439, and show-all adds 5 on each side. The 1000x
        // row spans 125.4, about 126 samples for 1000 columns, so every sample lands in its own
        // column.
        QTest::newRow("show all") << -5.0 << 125445.0;
        QTest::newRow("10x") << 71505.0 << 84049.0;
        QTest::newRow("1000x, every sample") << 77700.0 << 77825.4;
        QTest::newRow("zoomed out past the log") << -600000.0 << 700000.0;
    }

    void reductionKeepsEveryColumnsExtremes()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        // A full DS1925L log: a slow swing with noise and one sample far above the rest.
        QVector<double> values(125440);
        for (int i = 0; i < values.size(); ++i)
            values[i] = 5 + 3 * std::sin(i / 480.0) + ((i * 7919) % 13) * 0.0625;
        const int spike = 77777;
        // At 60, the spike is each column's and the whole log's maximum, so it must survive any
        // zoom.
        values[spike] = 60;
        const int columns = 1000;
        const QPolygonF points = ColumnReduction::reduce(values, from, to, columns);
        // The bound allows four points per column plus two, the one sample before from and the one
        // after to that the edge checks below expect.
        QVERIFY(points.size() <= 4 * columns + 2);
        QVERIFY(points.contains(QPointF(spike, 60)));
        // Strictly rising x means no sample is emitted twice and all points are in sample order.
        for (int i = 1; i < points.size(); ++i)
            QVERIFY(points[i].x() > points[i - 1].x());
        // The line runs on past both edges whenever the log does.
        QCOMPARE(points.first().x(), std::max(0.0, std::floor(from) - 1));
        // To 84049 the last point is 84050, and to 77825.4 it is 77827. To 700000 it clamps to the
        // last sample, 125439.
        QCOMPARE(points.last().x(), std::min(125439.0, std::ceil(to) + 1));
        checkColumnsKept(values, from, to, columns, points);
    }

    void reductionOfNothing()
    {
        const QVector<double> values { 1, 2, 3 };
        // Four inputs each give nothing: no samples, a zero-width span, zero columns, and an
        // infinite end.
        QVERIFY(ColumnReduction::reduce({}, 0, 10, 100).isEmpty());
        QVERIFY(ColumnReduction::reduce(values, 5, 5, 100).isEmpty());
        QVERIFY(ColumnReduction::reduce(values, 0, 10, 0).isEmpty());
        QVERIFY(ColumnReduction::reduce(values, 0, double(INFINITY), 100).isEmpty());
        // A span wholly beside the log still gets the nearest sample, so nothing hangs in the air.
        QCOMPARE(ColumnReduction::reduce(values, 50, 60, 100), QPolygonF({ QPointF(2, 3) }));
    }
};

QTEST_MAIN(TestCurveForm)
#include "test_curveform.moc"
