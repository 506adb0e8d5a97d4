// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/realtimeform.h"

#include "core/clock.h"
#include "core/units.h"
#include "forms/messages.h"
#include "loggers/tabletdevice.h"
#include "ui_realtimeform.h"

#include <QCloseEvent>
#include <QTimerEvent>

RealTimeForm::RealTimeForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::RealTimeForm)
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
}

RealTimeForm::~RealTimeForm()
{
    stopTimer();
    delete ui;
}

void RealTimeForm::open(TabletDevice* logger)
{
    if (!logger) {
        close();
        return;
    }
    loggerTime = logger->loggerClock();
    readTime = logger->readTime();
    clockRuns = !logger->supportsClockControl() || !logger->isClockStopped();
    if (!loggerTime.isValid()) {
        showMessage(tr("Ошибка чтения времени"), 3);
        close();
        return;
    }
    refresh();
    if (timerId == 0)
        timerId = startTimer(1000, Qt::CoarseTimer);
    show();
}

void RealTimeForm::refresh()
{
    QDateTime pcTime = Clock::instance().now();
    pcTime = pcTime.addMSecs(-pcTime.time().msec());
    // The read time keeps its milliseconds; the PC time shown must not fall
    // before it, or a running clock would appear to go back.
    if (pcTime < readTime)
        pcTime = pcTime.addMSecs(999);
    const QDateTime shown = clockRuns ? loggerTime.addMSecs(readTime.msecsTo(pcTime)) : loggerTime;
    ui->ed_currDT_deviceDT->setText(shown.toString(dateTimeFormatSec()));
    ui->ed_currDT_pcDT->setText(pcTime.toString(dateTimeFormatSec()));
    ui->ed_currDT_diffTime->setText(durationText(int(shown.msecsTo(pcTime) / 1000)));
}

void RealTimeForm::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId)
        refresh();
    else
        QWidget::timerEvent(event);
}

void RealTimeForm::stopTimer()
{
    if (timerId != 0)
        killTimer(timerId);
    timerId = 0;
}

void RealTimeForm::on_bt_close_clicked()
{
    close();
}

void RealTimeForm::closeEvent(QCloseEvent* event)
{
    stopTimer();
    event->accept();
}

void RealTimeForm::hideEvent(QHideEvent* event)
{
    stopTimer();
    QWidget::hideEvent(event);
}
