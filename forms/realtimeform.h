// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QWidget>

namespace Ui {
class RealTimeForm;
}

class TabletDevice;

/// The logger clock window: the logger's time as read, carried forward on
/// the PC clock while the logger's clock runs, beside the PC time and the
/// difference. Keeps no pointer to the logger; refreshes once a second while
/// shown.
class RealTimeForm : public QWidget
{
    Q_OBJECT

public:
    explicit RealTimeForm(QWidget* parent = nullptr);
    ~RealTimeForm() override;

    /// Shows the clock of `logger` as last read; null closes the window.
    void open(TabletDevice* logger);
    /// Recomputes the three fields from the project clock.
    void refresh();
    bool isTicking() const { return timerId != 0; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_bt_close_clicked();

private:
    void stopTimer();

    Ui::RealTimeForm* ui;
    QDateTime loggerTime;
    QDateTime readTime;
    bool clockRuns = true;
    int timerId = 0;
};
