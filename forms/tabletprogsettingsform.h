// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tabletprogsettings.h"

#include <QHash>
#include <QWidget>

class CalendarForm;
class QGridLayout;
class QLabel;
class QLineEdit;
class UnitFormat;
class QTimer;
class TabletProgSettingsPoolForm;

namespace Ui {
class TabletProgSettingsForm;
}

/// Editor of the programming preset that automatic processing applies to
/// every logger. Its working preset starts from the stored one with the mode
/// "nothing", so after a program start no logger is touched until the
/// operator applies a mode again.
class TabletProgSettingsForm : public QWidget
{
    Q_OBJECT

public:
    explicit TabletProgSettingsForm(QWidget* parent = nullptr);
    ~TabletProgSettingsForm() override;

    /// Loads the working preset into the widgets and shows the window.
    void open();
    /// What automatic processing applies.
    const TabletProgSettings& workingPreset() const { return working; }
    /// The widgets read into a preset.
    TabletProgSettings readPreset() const;
    /// The first refusal of apply for `preset` ("" when it passes the checks
    /// that need no question).
    static QString presetError(const TabletProgSettings& preset);

signals:
    void sg_settingsDone();

public slots:
    void sl_calendarAnswer(const QDate& date);
    void sl_settingsPoolAnswer(const TabletProgSettings* preset);

private slots:
    void on_cb_progMode_activated(int mode);
    void on_cb_hEnable_clicked();
    void on_cb_mStartDtDisable_clicked();
    void on_cb_cMode_activated(int mode);
    void on_ed_mPcTz_valueChanged(int value);
    void on_ed_tLow_editingFinished();
    void on_ed_tHigh_editingFinished();
    void on_ed_hLow_editingFinished();
    void on_ed_hHigh_editingFinished();
    void on_bt_apply_clicked();
    void on_bt_cancel_clicked();
    void on_bt_mCalendar_clicked();
    void on_bt_save_clicked();
    void on_bt_load_clicked();
    void refreshPcTime();

private:
    void loadPreset(const TabletProgSettings& preset);
    void applyEnabling();
    void redrawThresholds();
    /// Takes an edit's text as a threshold, or keeps the old value and notes
    /// why the text was refused.
    void readThreshold(QLineEdit* edit, double& value, bool temperature);
    /// The notes beside the thresholds: refusals, and the humidity band a
    /// DS1923 will hold.
    void showThresholdInfo();
    QString refusalLine(QLineEdit* edit, const QString& name, const UnitFormat& format, double* value) const;
    /// The humidity band a DS1923 holds for a preset's thresholds, or why it
    /// cannot hold one.
    QString humidityHeld(double low, double high) const;
    QLabel* addInfoLabel(QGridLayout* grid, int row, const QString& name, const QString& accessible);
    int intervalSeconds() const;

    Ui::TabletProgSettingsForm* ui;
    CalendarForm* calendar;
    TabletProgSettingsPoolForm* pool;
    QTimer* pcTimeTimer;
    TabletProgSettings working;
    double tLow = 0;
    double tHigh = 0;
    double hLow = 0;
    double hHigh = 0;
    QString presetName;
    QLabel* tInfo = nullptr;
    QLabel* hInfo = nullptr;
    /// Edits whose last text was refused, with the reason.
    QHash<QLineEdit*, QString> refusals;
    /// A refusal the operator may not have seen yet (apply waits once).
    bool refusalUnseen = false;
};
