// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/livereadingform.h"

#include "core/units.h"
#include "forms/accessibletext.h"
#include "forms/messages.h"
#include "forms/plotframe.h"
#include "loggers/tabletdevice.h"
#include "ui_livereadingform.h"

#include <QCloseEvent>
#include <QPen>
#include <QTimerEvent>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

// Builds the plot through PlotFrame, so it starts on that frame's fixed 0..100 axes, and attaches
// one curve for temperature and one for humidity; neither curve has data until updatePlot() runs.
LiveReadingForm::LiveReadingForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::LiveReadingForm)
{
    ui->setupUi(this);
    plot = PlotFrame::makePlot(this, ui->plotLayout);
    plot->setMinimumSize(PlotFrame::MinimumPlotSize);
    plot->setAccessibleName(tr("График текущих показаний"));
    plot->setAccessibleDescription(tr("График: нет данных"));
    temperatureCurve = new QwtPlotCurve(tr("Температура"));
    temperatureCurve->setPen(QPen(QColor(0xC0, 0x30, 0x30), 2));
    temperatureCurve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(QColor(0xC0, 0x30, 0x30)),
                                              QPen(Qt::NoPen), QSize(7, 7)));
    temperatureCurve->attach(plot);
    humidityCurve = new QwtPlotCurve(tr("Влажность"));
    humidityCurve->setPen(QPen(QColor(0x30, 0x60, 0xC0), 2));
    // Humidity is drawn against the right axis, which open() shows only for loggers that can
    // convert humidity.
    humidityCurve->setYAxis(QwtPlot::yRight);
    humidityCurve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(QColor(0x30, 0x60, 0xC0)),
                                           QPen(Qt::NoPen), QSize(7, 7)));
    humidityCurve->attach(plot);
    // A new interval takes effect at once, but only while readings run: with timerId at 0, before
    // open() or after stop() or a close, a change starts no timer.
    connect(ui->sb_interval, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        if (timerId != 0)
            restartTimer();
    });
}

LiveReadingForm::~LiveReadingForm()
{
    // The timer is killed while the object still exists, so no timer event reaches a
    // half-destroyed form.
    stopTimer();
    delete ui;
}

void LiveReadingForm::open(TabletDevice* device)
{
    logger = device;
    // Each open starts a new series: earlier readings are dropped even before the null check, so a
    // null device leaves an empty list behind.
    taken.clear();
    if (!logger) {
        // close() runs closeEvent(), which stops the timer and emits sg_closed, so the caller
        // still hears that the logger is free.
        close();
        return;
    }
    ui->ed_logger->setText(QStringLiteral("%1 %2").arg(logger->modelName(), logger->romText()));
    ui->ed_logger->setCursorPosition(0);
    for (QLineEdit* edit : {ui->ed_time, ui->ed_temperature, ui->ed_humidity, ui->ed_counter, ui->ed_status})
        edit->clear();
    // Humidity counts as present only when the logger's humidity range has a conversion function;
    // the label, the field and the right axis follow that.
    const bool humidity = logger->humidityRange().func_convert != nullptr;
    ui->lb_humidity->setVisible(humidity);
    ui->ed_humidity->setVisible(humidity);
    plot->enableAxis(QwtPlot::yRight, humidity);
    plot->setAxisTitle(QwtPlot::xBottom, tr("Время от начала, с"));
    plot->setAxisTitle(QwtPlot::yLeft, unitSymbol(QuantityTemperature));
    if (humidity)
        plot->setAxisTitle(QwtPlot::yRight, unitSymbol(QuantityHumidity));
    // With the list just emptied, this clears both curves and resets the accessible description
    // before the window is shown.
    updatePlot();
    show();
    // The first reading is taken before the timer starts, so the second one comes a full interval
    // after the first has finished.
    takeReading();
    restartTimer();
}

void LiveReadingForm::stop()
{
    stopTimer();
    logger = nullptr;
    // close() is called only for a shown window.
    if (isVisible())
        close();
}

int LiveReadingForm::intervalSeconds() const { return ui->sb_interval->value(); }

LiveReading LiveReadingForm::takeReading()
{
    if (!logger)
        return LiveReading();
    // The checkbox state goes with every reading, and showReading() reports when a reading says
    // the clock was started.
    const LiveReading reading = logger->forcedConversion(ui->cb_startClock->isChecked());
    // Failed readings are shown but never stored, so the plot and readings() hold only good ones.
    if (reading.ok())
        taken.append(reading);
    showReading(reading);
    return reading;
}

void LiveReadingForm::showReading(const LiveReading& reading)
{
    // On failure only the status line changes; the last good values and the plot stay as they
    // were.
    if (!reading.ok()) {
        ui->ed_status->setText(reading.error);
        ui->ed_status->setStyleSheet(statusStyleSheet(3));
        ui->ed_status->setCursorPosition(0);
        return;
    }
    ui->ed_status->setText(reading.clockStarted ? tr("Часы регистратора запущены; измерение выполнено")
                                                : tr("Измерение выполнено"));
    ui->ed_status->setStyleSheet(statusStyleSheet(1));
    ui->ed_time->setText(reading.time.toString(dateTimeFormatSec()));
    ui->ed_temperature->setText(formatValue(reading.temperature, QuantityTemperature) + QLatin1Char(' ')
                                + unitSymbol(QuantityTemperature));
    // Without humidity the field is left alone; open() cleared it and hid it for loggers that have
    // none.
    if (reading.hasHumidity)
        ui->ed_humidity->setText(formatValue(reading.humidity, QuantityHumidity) + QLatin1Char(' ')
                                 + unitSymbol(QuantityHumidity));
    ui->ed_counter->setText(QString::number(reading.deviceSamples));
    updatePlot();
}

void LiveReadingForm::updatePlot()
{
    QVector<QPointF> temperatures;
    QVector<QPointF> humidities;
    QVector<double> shown;
    for (const LiveReading& r : taken) {
        // X is seconds from the first stored reading: one taken 10.5 s after the first gets x =
        // 10.5, and the first always gets 0.
        const double x = taken.first().time.msecsTo(r.time) / 1000.0;
        // Temperatures are plotted in the display unit given by convertValue(), and the same
        // values feed the accessible description; humidity is plotted as the reading holds it.
        temperatures.append(QPointF(x, convertValue(r.temperature, QuantityTemperature)));
        shown.append(convertValue(r.temperature, QuantityTemperature));
        if (r.hasHumidity)
            humidities.append(QPointF(x, r.humidity));
    }
    // The whole series is rebuilt and replaced on each call, so the work grows with the number of
    // readings.
    temperatureCurve->setSamples(temperatures);
    humidityCurve->setSamples(humidities);
    // The frame's fixed scale until data arrives; the readings' own range after.
    if (!taken.isEmpty())
        for (const int axis : {int(QwtPlot::xBottom), int(QwtPlot::yLeft), int(QwtPlot::yRight)})
            plot->setAxisAutoScale(axis);
    plot->setAccessibleDescription(taken.isEmpty()
                                       ? tr("График: нет данных")
                                       : AccessibleText::series(tr("Температура"), QuantityTemperature, shown));
    plot->replot();
}

void LiveReadingForm::restartTimer()
{
    stopTimer();
    // Without a logger no timer is started; seconds become milliseconds, so 10 gives 10000.
    if (logger)
        timerId = startTimer(intervalSeconds() * 1000);
}

void LiveReadingForm::stopTimer()
{
    if (timerId != 0)
        killTimer(timerId);
    // 0 stands for "no timer", which is what isTicking() and the spin-box handler test.
    timerId = 0;
}

void LiveReadingForm::timerEvent(QTimerEvent* event)
{
    // Only this form's own timer takes readings; any other timer goes to the base class.
    if (event->timerId() == timerId)
        takeReading();
    else
        QWidget::timerEvent(event);
}

void LiveReadingForm::closeEvent(QCloseEvent* event)
{
    stopTimer();
    // The logger is forgotten before sg_closed is emitted, so the receiver gets it back no longer
    // in use here.
    logger = nullptr;
    QWidget::closeEvent(event);
    emit sg_closed();
}

void LiveReadingForm::on_bt_close_clicked()
{
    // Goes through close(), so the button takes the same path as the title bar.
    close();
}
