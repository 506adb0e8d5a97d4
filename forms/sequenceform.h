// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"

#include <QDateTime>
#include <QWidget>

class CalendarForm;
class QGridLayout;
class QLabel;
class MsgForm;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace Ui
{
class SequenceForm;
}

/// The new-mission wizard: page by page the operator chooses the clock,
/// logged quantities, thresholds, start, interval, buffer mode, comment and
/// passwords of the next mission; each page hands its values to the logger's
/// new-mission settings when it is left, and "Запуск" writes them.
///
/// The pages a logger lacks are skipped. Nothing reaches the logger before
/// "Запуск"; cancelling (or closing the window) writes nothing.
class SequenceForm : public QWidget
{
    Q_OBJECT

public:
    enum Page {
        PageClock,
        PageMode,
        PageTemperature,
        PageHumidity,
        PageDelay,
        PageInterval,
        PageRollover,
        PagePreview,
        PageComment,
        PageWritePassword,
        PageReadPassword,
        PageFinish,
        PageCount
    };

    explicit SequenceForm(QWidget* parent = nullptr);
    ~SequenceForm() override;

    /// Opens the wizard on `logger` at its first page; null hides it.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }

    int currentPage() const { return pageIndex; }
    /// The message of the last page check; empty when the page passed.
    QString errorText() const { return pageError; }
    /// The logger's time now as the mission will be programmed: the PC time
    /// in the chosen zone, or the logger's own clock when not synchronised.
    QDateTime baseTime() const;
    /// The start chosen on the delay page (seconds 0).
    QDateTime chosenStart() const { return startTime; }
    /// Checks the current page the way "Вперёд ->" does (questions included).
    bool checkPage();
    /// The text a threshold edit shows for raw threshold code `code`.
    static QString thresholdText(const TabletDevice::Range& range, int code, int quantity);
    /// The raw threshold code an edit's text asks for (decimal comma or
    /// point, display unit), for the `low` or the high threshold; false with
    /// the reason when it is no number.
    static bool thresholdCode(const TabletDevice::Range& range, const QString& text, int quantity, bool low,
                              int* code, QString* reason = nullptr);

signals:
    /// A mission was started: the panel shows the logger anew.
    void sg_updateDataDevice();
    /// A write failed: the panel drops its selection.
    void sg_unselectDevice();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_bt_com_close_clicked();
    void on_bt_com_pref_clicked();
    void on_bt_com_next_clicked();
    void on_bt_com_start_clicked();
    void on_ed_currDT_pcTZ_valueChanged(int value);
    void on_cb_mMode_activated(int index);
    void on_cb_tMode_activated(int index);
    void on_cb_hMode_activated(int index);
    void on_sb_tAlarm_low_valueChanged(int value);
    void on_sb_tAlarm_high_valueChanged(int value);
    void on_ed_tAlarm_low_editingFinished();
    void on_ed_tAlarm_high_editingFinished();
    void on_sb_hAlarm_low_valueChanged(int value);
    void on_sb_hAlarm_high_valueChanged(int value);
    void on_ed_hAlarm_low_editingFinished();
    void on_ed_hAlarm_high_editingFinished();
    void on_cb_delay_without_toggled(bool checked);
    void on_bt_showCalendar_clicked();
    void on_sb_interval_val_dd_editingFinished();
    void on_sb_interval_val_dd_valueChanged(int value);
    void on_sb_interval_val_hh_editingFinished();
    void on_sb_interval_val_hh_valueChanged(int value);
    void on_sb_interval_val_mm_editingFinished();
    void on_sb_interval_val_mm_valueChanged(int value);
    void on_sb_interval_val_ss_editingFinished();
    void on_sb_interval_val_ss_valueChanged(int value);
    void on_cb_roll_type_currentIndexChanged(int index);
    void on_cb_passwordW_enable_toggled(bool on);
    void on_cb_passwordR_enable_toggled(bool on);
    void refreshPage();

private:
    bool enterPage(int index);
    void showPage();
    void recomputeInterval();
    void redrawThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity);
    void takeThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity);
    enum class Typed { Refused, Clamped, Taken };
    /// The code the logger would hold for an edit's text, and the line that
    /// says so (or why the text is refused).
    Typed heldThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity, int* code, QString* info) const;
    void previewThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity);
    /// Takes text still pending in the page's threshold edits; false once
    /// after a text was refused.
    bool thresholdsTaken(bool humidity);
    void addThresholdInfo(QGridLayout* grid, QScrollBar* bar, QLineEdit* edit, int row, bool humidity);
    QLabel* thresholdInfo(QLineEdit* edit) const;
    void showThresholdInfo(QLineEdit* edit, const QString& text, bool refusal);
    QDateTime startOfEdits() const;
    /// Waits `ms` on the program's clock while the event loop runs; false
    /// when the wizard was closed or the program is quitting meanwhile.
    bool waitOnClock(int ms);
    /// The start sequence once the wait is over; returns with the note hidden.
    void writeMission();
    void failWrite(TabletDevice* device, const QString& message);
    void forgetLogger();
    void setBusy(bool on);

    MsgForm* note;
    CalendarForm* calendar;
    int pageIndex = 0;
    QString pageError;
    QDateTime startTime;
    Ui::SequenceForm* ui;
    TabletDevice* logger = nullptr;
    QTimer* refreshTimer;
    QLabel* startNote = nullptr; ///< on the preview page: why the start is a minute on
    int firstZone = 0; ///< the zone field's value when the wizard opened
    bool busy = false; ///< the start sequence runs
};
