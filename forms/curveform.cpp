// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/curveform.h"

#include "core/resourcelocator.h"
#include "core/units.h"
#include "forms/accessibletext.h"
#include "forms/curveaxiscaption.h"
#include "forms/plotframe.h"
#include "forms/reducedcurve.h"
#include "loggers/tabletdevice.h"

#include "ui_curveform.h"

#include <qwt_picker_machine.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_picker.h>
#include <qwt_scale_widget.h>

#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace
{

// The caller attaches the new curve; the form's destructor deletes it.
QwtPlotCurve* makeLine(const QColor& color, int width)
{
    auto* line = new QwtPlotCurve();
    line->setPen(QPen(color, width, Qt::SolidLine));
    return line;
}

/// The buttons carry their icon in their style sheet, so a theme can replace it.
QString iconStyleSheet(const QString& relative)
{
    // A themed copy of the icon is used when found; otherwise the relative path is used as it
    // stands.
    const QString found = ResourceLocator::find(relative);
    return QStringLiteral("QPushButton { image: url(\"%1\"); }").arg(found.isEmpty() ? relative : found);
}

// Draws a horizontal two-point line at height y from x = 0 to xEnd.
void setLine(QwtPlotCurve* line, double y, double xEnd)
{
    const double x[2] = { 0.0, xEnd };
    const double yy[2] = { y, y };
    line->setSamples(x, yy, 2);
}

} // namespace

CurveForm::CurveForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CurveForm)
{
    ui->setupUi(this);
    plot = PlotFrame::makePlot(this, ui->vLay_plot);
    picker = PlotFrame::makePicker(plot);
    // Both a click and a drag feed the same readout, so the time and value follow the pointer.
    connect(
        picker, QOverload<const QPointF&>::of(&QwtPlotPicker::appended), this, &CurveForm::do_pickerClick);
    connect(picker, QOverload<const QPointF&>::of(&QwtPlotPicker::moved), this, &CurveForm::do_pickerClick);

    // The zero line is attached from the start; the data curve and the alarm lines are attached
    // only once a series is selected.
    zeroLine = makeLine(Qt::black, 1);
    setLine(zeroLine, 0.0, 1.0);
    zeroLine->attach(plot);
    dataCurve = new ReducedCurve();
    dataCurve->setPen(QPen(Qt::black, 2, Qt::SolidLine));
    lowLine = makeLine(QColor(0, 0, 255), 2);
    highLine = makeLine(QColor(255, 0, 0), 2);

    // QwtPlot takes ownership of the scale draw; the form keeps the pointer to set log times and
    // compute picked times.
    caption = new CurveAxisCaption();
    plot->setAxisScaleDraw(QwtPlot::xBottom, caption);

    ui->bt_view_in->setStyleSheet(iconStyleSheet(QStringLiteral("Icons/magnifier_zoom_in_32.png")));
    ui->bt_view_out->setStyleSheet(iconStyleSheet(QStringLiteral("Icons/magnifier_zoom_out_32.png")));
    ui->bt_view_update->hide();
    // In place of the plot while there is nothing to plot: no bare 0–100 axes.
    emptyNote = new QLabel(this);
    emptyNote->setObjectName(QStringLiteral("lb_note"));
    emptyNote->setAccessibleName(tr("Пояснение к графику"));
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setWordWrap(true);
    // The controls keep their room while hidden: a log that arrives does not
    // grow the window.
    for (QWidget* control : { static_cast<QWidget*>(ui->cb_select), static_cast<QWidget*>(ui->sb_view),
             static_cast<QWidget*>(ui->bt_view_in), static_cast<QWidget*>(ui->bt_view_out),
             static_cast<QWidget*>(ui->bt_view_all) }) {
        QSizePolicy policy = control->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        control->setSizePolicy(policy);
    }
    ui->vLay_plot->insertWidget(0, emptyNote);
    // This one-second timer drives sl_refreshView, which recentres the view and replots only after
    // a change.
    startTimer(1000, Qt::CoarseTimer);
    clear();
}

void CurveForm::setEmptyText(const QString& text)
{
    // The text is shown at once only while no logger is set; otherwise it waits for the next
    // clear().
    emptyText = text;
    if (!logger)
        clear();
}

CurveForm::~CurveForm()
{
    // Each curve is detached before deletion so the plot holds no pointer to a deleted item.
    for (QwtPlotCurve* curve : { zeroLine, static_cast<QwtPlotCurve*>(dataCurve), lowLine, highLine }) {
        curve->detach();
        delete curve;
    }
    delete ui;
}

void CurveForm::setDevice(TabletDevice* device)
{
    // A logger without series still shows the empty plot; only a null logger shows the note.
    logger = device;
    if (logger && logger->hasSeries())
        fill();
    else
        clear();
}

void CurveForm::fill()
{
    showPlot(true);
    ui->cb_select->clear();
    // Nothing of the log shown before may stay, should no series of this one be readable.
    forgetSeries();
    setLogTimes(logger->seriesStartTime(), logger->seriesInterval());
    // Refreshing from the device is offered only for a connected device, not for a log read from a
    // file.
    ui->bt_view_update->setVisible(logger->isDevice());
    // The first item added becomes current and so selects series 0.
    const int count = logger->seriesCount();
    for (int i = 0; i < count; ++i) {
        const TabletDevice::Series* series = logger->series(i);
        // An unreadable series still gets a row, so combo indexes stay equal to series indexes;
        // selecting it shows nothing.
        ui->cb_select->addItem(series ? series->name : tr("Ошибочное поле %1").arg(i));
    }
    // Fits the new log in view and resets the slider, whatever zoom the previous log had.
    on_bt_view_all_clicked();
}

void CurveForm::clear()
{
    ui->cb_select->clear();
    forgetSeries();
    // No times of a log that is gone on the axis either.
    setLogTimes(QDateTime(), 0);
    // The empty state gets a fixed 0–100 scale; showPlot hides those axes when no logger is set.
    plot->setAxisScale(QwtPlot::yLeft, 0, 100);
    plot->setAxisScale(QwtPlot::xBottom, 0, 100);
    plot->updateAxes();
    replot();
    ui->bt_view_update->setVisible(logger && logger->isDevice() && logger->hasSeries());
    if (!logger)
        emptyNote->setText(emptyText.isEmpty() ? tr("Регистратор не выбран") : emptyText);
    showPlot(logger != nullptr);
}

void CurveForm::showPlot(bool shown)
{
    emptyNote->setVisible(!shown);
    // No bare 0–100 axes under the note.
    plot->enableAxis(QwtPlot::xBottom, shown);
    plot->enableAxis(QwtPlot::yLeft, shown);
    for (QWidget* widget : { static_cast<QWidget*>(ui->cb_select),
             static_cast<QWidget*>(ui->sb_view), static_cast<QWidget*>(ui->bt_view_in),
             static_cast<QWidget*>(ui->bt_view_out), static_cast<QWidget*>(ui->bt_view_all) })
        widget->setVisible(shown);
}

void CurveForm::setLogTimes(const QDateTime& start, int interval)
{
    caption->setLog(start, interval);
    // Another log of the same length keeps the same scale, which Qwt would not
    // repaint: the axis must redraw its labels itself.
    plot->axisWidget(QwtPlot::xBottom)->update();
}

void CurveForm::forgetSeries()
{
    dataCurve->detach();
    lowLine->detach();
    highLine->detach();
    yValues.clear();
    dataCurve->setValues(yValues);
    plot->setAccessibleDescription(tr("График: нет данных"));
    unitText.clear();
    ui->ed_info_get_dt->clear();
    ui->ed_info_get_val->clear();
    ui->ed_info_lim_h->clear();
    ui->ed_info_lim_l->clear();
    // Setting viewChanged makes the next timer tick replot, so the emptied curve disappears from
    // the screen.
    viewChanged = true;
}

void CurveForm::on_cb_select_currentIndexChanged(int index)
{
    // Index -1 arrives when the list is cleared; it and any index past the log's series are
    // ignored.
    if (!logger || !logger->hasSeries() || index < 0 || index >= logger->seriesCount())
        return;
    const TabletDevice::Series* series = logger->series(index);
    if (!series)
        return;
    kind = series->quantity;
    unitText = unitSymbol(kind);
    yValues.clear();
    yValues.reserve(series->values.size());
    for (double v : series->values)
        yValues.append(convertValue(v, kind));
    dataCurve->setValues(yValues);
    dataCurve->attach(plot);

    const int n = yValues.size();
    // Lines run to the last sample; with fewer than three samples they run to x = 1, so they never
    // have zero length.
    const double xEnd = n > 2 ? n - 1 : 1.0;
    setLine(zeroLine, 0.0, xEnd);
    double dataMin = 0.0, dataMax = 0.0;
    if (n > 0) {
        const QRectF bounds = dataCurve->boundingRect();
        dataMin = bounds.top();
        // The bounding rect gives the data's minimum (top) and maximum (top + height).
        dataMax = bounds.top() + bounds.height();
    }
    if (series->hasThresholds) {
        const double low = convertValue(series->lowThreshold, kind);
        const double high = convertValue(series->highThreshold, kind);
        setThresholdLines(true, low, high, xEnd);
        dataMin = std::min({ dataMin, low, high });
        // Alarm limits widen the range so both lines stay in view.
        dataMax = std::max({ dataMax, low, high });
    } else {
        // A series without alarms must not show the lines of the one before.
        setThresholdLines(false, 0.0, 0.0, xEnd);
    }
    // A margin of 2 display units on each side: data 18..25 with limits 10 and 30 gives a scale of
    // 8..32.
    plot->setAxisScale(QwtPlot::yLeft, dataMin - 2.0, dataMax + 2.0);
    plot->setAccessibleDescription(AccessibleText::series(series->name, kind, yValues));
    plot->updateAxes();
    viewChanged = true;
}

void CurveForm::setThresholdLines(bool shown, double low, double high, double xEnd)
{
    if (!shown) {
        lowLine->detach();
        highLine->detach();
        ui->ed_info_lim_h->clear();
        ui->ed_info_lim_l->clear();
        return;
    }
    setLine(highLine, high, xEnd);
    setLine(lowLine, low, xEnd);
    highLine->attach(plot);
    lowLine->attach(plot);
    const QString pattern = QStringLiteral("%1 %2");
    ui->ed_info_lim_h->setText(pattern.arg(formatConverted(high, kind), unitText));
    ui->ed_info_lim_l->setText(pattern.arg(formatConverted(low, kind), unitText));
}

void CurveForm::on_bt_view_in_clicked()
{
    // A factor of −0.1 narrows each side by a tenth of the span: 0..100 becomes 10..90; +0.1 makes
    // it −10..110.
    zoom(-0.1);
}

void CurveForm::on_bt_view_out_clicked()
{
    zoom(0.1);
}

void CurveForm::zoom(double factor)
{
    if (yValues.isEmpty())
        return;
    const QwtInterval span = plot->axisInterval(QwtPlot::xBottom);
    const double a = span.minValue(), b = span.maxValue();
    // An inverted span is left unchanged rather than zoomed.
    const double d = b >= a ? factor * (b - a) : 0.0;
    double from = a - d, to = b + d;
    // Unbounded zooming out would soon push sample indexes past what the
    // readout and the axis labels can convert.
    const double widest = MaxZoomOut * (yValues.size() + 10.0);
    // When too wide, the span is capped at the limit, centred on the old centre.
    if (to - from > widest) {
        const double centre = (a + b) / 2;
        from = centre - widest / 2;
        to = centre + widest / 2;
    }
    setTimeSpan(from, to);
}

void CurveForm::on_bt_view_all_clicked()
{
    // A slider at mid-range makes the timer keep the view centred on the data.
    ui->sb_view->setValue(ui->sb_view->maximum() / 2);
    // Five samples of margin on each side keep the first and last points off the border.
    setTimeSpan(-5.0, yValues.size() + 5.0);
}

void CurveForm::on_sb_view_sliderMoved(int value)
{
    if (yValues.isEmpty() || ui->sb_view->maximum() <= 0)
        return;
    const QwtInterval span = plot->axisInterval(QwtPlot::xBottom);
    const QRectF bounds = dataCurve->boundingRect();
    // The slider range maps onto the data's x extent: data 0..1000, maximum 100, value 25 gives
    // centre 250; the span's width is kept.
    const double centre = bounds.left() + bounds.width() * value / ui->sb_view->maximum();
    const double shift = centre - (span.minValue() + span.maxValue()) / 2;
    setTimeSpan(span.minValue() + shift, span.maxValue() + shift);
}

void CurveForm::setTimeSpan(double from, double to)
{
    const QwtInterval span = plot->axisInterval(QwtPlot::xBottom);
    // Recentring every second must not count as a change when it lands
    // where the view already is, or an idle plot would redraw forever.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(to - from));
    if (std::abs(span.minValue() - from) <= tolerance && std::abs(span.maxValue() - to) <= tolerance)
        return;
    plot->setAxisScale(QwtPlot::xBottom, from, to);
    plot->updateAxes();
    viewChanged = true;
}

void CurveForm::on_bt_view_update_clicked()
{
    emit sg_updateDevice();
}

void CurveForm::do_pickerClick(const QPointF& point)
{
    if (yValues.isEmpty())
        return;
    const double index = std::trunc(point.x());
    const QDateTime time = CurveAxisCaption::sampleTime(caption->start(), caption->interval(), index);
    ui->ed_info_get_dt->setText(time.toString(dateTimeFormat()));
    // Outside the log the time is still shown, but the value reads "---".
    if (index >= 0 && index < yValues.size())
        ui->ed_info_get_val->setText(
            QStringLiteral("%1 %2").arg(formatConverted(yValues.at(int(index)), kind), unitText));
    else
        ui->ed_info_get_val->setText(QStringLiteral("--- %1").arg(unitText));
}

void CurveForm::timerEvent(QTimerEvent* /*event*/)
{
    sl_refreshView();
}

void CurveForm::sl_refreshView()
{
    // Without series there is nothing to recentre, and the timer does nothing.
    if (!logger || !logger->hasSeries())
        return;
    on_sb_view_sliderMoved(ui->sb_view->value());
    if (viewChanged)
        replot();
}

void CurveForm::replot()
{
    plot->replot();
    viewChanged = false;
    // The counter counts actual repaints, so an idle plot that stays still leaves it unchanged.
    ++replots;
}
