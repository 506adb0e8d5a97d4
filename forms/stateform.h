// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace Ui {
class StateForm;
}

class LiveReadingForm;
class LoggerCommandHost;
class MsgForm;
class StateForm_SetComment;
class QLabel;
class QLineEdit;
class QTableWidget;
class UnitFormat;

/// The full state page of a logger: the logger, its mission, its log and the
/// statistics of each logged quantity, with the commands that act on a
/// connected logger at once (supply voltage, comment, clock stop and start).
/// A stored file shows the same page without the device-only controls.
class StateForm : public QWidget
{
    Q_OBJECT

public:
    explicit StateForm(QWidget* parent = nullptr);
    ~StateForm() override;

    /// Borrowed; refills the page; null empties it. Another logger (or none)
    /// closes the comment window.
    void setDevice(TabletDevice* logger);
    TabletDevice* device() const { return logger; }
    /// The panel that owns the line (borrowed): its commands hold polling off
    /// and find the logger again after each question. None for stored files.
    void setCommandHost(LoggerCommandHost* host) { commandHost = host; }
    /// What the empty page says ("Регистратор не выбран" unless set).
    void setEmptyText(const QString& text);

    StateForm_SetComment* commentWindow() const { return commentForm; }
    LiveReadingForm* liveReadingWindow() const { return liveForm; }

    /// The excursions of a series as the page lists them: threshold side,
    /// first and last sample time, duration, extreme value with unit.
    static QList<QStringList> excursionRows(const TabletDevice& logger, const TabletDevice::Series& series,
                                            const UnitFormat& unit);
    MsgForm* noteWindow() const { return note; }

signals:
    void sg_showRealTime();
    void sg_startSequenceNewMission();
    void sg_stopCurrentDevice();
    void sg_updateDevice();
    /// The logger was changed and must be read again.
    void sg_unselectDevice();

public slots:
    void on_bt_state_getVoltage_clicked();
    void on_bt_state_setComment_clicked();
    void sl_commentComplite(const QString& text);
    void on_bt_hibernate_off_clicked();
    void on_bt_hibernate_on_clicked();
    void on_bt_state_liveReading_clicked();

private:
    void fill();
    void fillFields();
    void fillEmpty();
    void fillLog();
    /// One of the two quantity groups; `prefix` "temperature" or "humidity".
    void fillQuantity(const QString& prefix, int kind);
    void fillExcursions(QTableWidget* table, const QList<QStringList>& rows);
    void setClock(bool stop);
    void commentWindowClosed();
    void liveWindowClosed();
    QLineEdit* field(const QString& group, const QString& name) const;
    QLabel* label(const QString& group, const QString& name) const;

    Ui::StateForm* ui;
    TabletDevice* logger = nullptr;
    LoggerCommandHost* commandHost = nullptr;
    StateForm_SetComment* commentForm = nullptr;
    MsgForm* note = nullptr;
    QString emptyText;
    /// The comment window holds a command open while it is shown.
    bool commentCommandOpen = false;
    LiveReadingForm* liveForm = nullptr;
    bool liveCommandOpen = false;
};
