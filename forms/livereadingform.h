// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/livereading.h"

#include <QVector>
#include <QWidget>

namespace Ui {
class LiveReadingForm;
}

class QwtPlot;
class QwtPlotCurve;
class TabletDevice;

/// Readings on command from a connected logger without a mission, e.g. to
/// compare it with a reference thermometer: one every few seconds (10 by
/// default) while the window is open, the latest values, the device sample
/// counter each reading raises, and a small plot of the readings so far.
/// Borrows the logger; its owner keeps the line's polling off meanwhile.
class LiveReadingForm : public QWidget
{
    Q_OBJECT

public:
    explicit LiveReadingForm(QWidget* parent = nullptr);
    ~LiveReadingForm() override;

    /// Starts with `logger` (borrowed): a first reading at once, then one per interval.
    void open(TabletDevice* logger);
    /// Ends the readings and forgets the logger (its owner changed or left).
    void stop();
    /// One reading now; the timer calls it. Returns it as taken.
    LiveReading takeReading();
    /// Seconds between readings, as the spin box holds them.
    int intervalSeconds() const;
    bool isTicking() const { return timerId != 0; }
    const QVector<LiveReading>& readings() const { return taken; }

signals:
    /// The window closed: the logger is free again (and may have changed).
    void sg_closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_bt_close_clicked();

private:
    void restartTimer();
    void stopTimer();
    void showReading(const LiveReading& reading);
    void updatePlot();

    Ui::LiveReadingForm* ui;
    QwtPlot* plot = nullptr;
    QwtPlotCurve* temperatureCurve = nullptr;
    QwtPlotCurve* humidityCurve = nullptr;
    TabletDevice* logger = nullptr;
    QVector<LiveReading> taken;
    int timerId = 0;
};
