// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/loggercommandhost.h"

#include <QList>
#include <QWidget>

#include <memory>

namespace Ui {
class DeviceForm;
}

class AdapterSession;
class AutoProgForm;
class CurveForm;
class HistogramForm;
class LoadingForm;
class QLabel;
class QModelIndex;
class QResizeEvent;
class QTimer;
class RealTimeForm;
class SequenceForm;
class ShortForm;
class StateForm;
class TableForm;
class TabletDevice;

/// The page of connected loggers: polls the adapter session every 4 s, shows
/// the adapter state and the loggers on the line (optionally of one family),
/// reads the logger the operator clicks and hosts the views of the current
/// logger. Every action on the current logger starts here.
///
/// The panel owns the session; the current logger is borrowed from it and
/// found again by ROM code after each poll. No poll runs while the page is
/// hidden, while a read or a command runs, while the wizard is open or while
/// automatic processing is not idle.
class DeviceForm : public QWidget, public LoggerCommandHost
{
    Q_OBJECT

public:
    enum ViewMode { Hidden = 1, Short = 2, State = 3, Curve = 4, Histogram = 5, Table = 6, AutoProg = 7 };

    explicit DeviceForm(QWidget* parent = nullptr);
    ~DeviceForm() override;

    /// Under the adapter state while the demo line is in use.
    static QString demoLineNote();

    int viewMode() const { return mode; }
    TabletDevice* currentDevice() const { return current; }
    /// A read is running.
    bool isBusy() const { return busy; }
    /// A command of the panel or of its pages is running (the comment window
    /// open included).
    bool isCommandRunning() const { return commandDepth > 0; }

    AdapterSession& adapterSession() { return *session; }
    LoadingForm* loadingForm() const { return loading; }
    RealTimeForm* realTimeForm() const { return realTime; }
    SequenceForm* sequenceForm() const { return sequence; }
    ShortForm* shortForm() const { return shortView; }
    StateForm* stateForm() const { return stateView; }
    AutoProgForm* autoProgForm() const { return autoView; }

    void beginCommand() override;
    void endCommand() override;
    TabletDevice* confirmLogger(TabletDevice* logger) override;

    /// "Выбранный регистратор был отключен".
    static QString disconnectedText();

signals:
    /// The short summary asked for the full state view.
    void sg_showStateForm();

public slots:
    /// 0 keeps the mode and refreshes the page; another value becomes the mode.
    void sl_updateInfoDevice(int mode);
    void sl_startSequenceNewMission();
    void sl_stopCurrentDevice();
    void sl_saveCurrentDevice();
    /// A full new read of the current logger.
    void sl_reloadDevice();
    void sl_unselectDevice();
    void sl_showRealTime();
    /// One tick of the poll timer (skipped when polling is suspended).
    void sl_poll();

private slots:
    void on_list_deviceList_clicked(const QModelIndex& index);
    void on_cb_nameFilter_activated(int index);

protected:
    /// Gives the list back the width it had (or the operator dragged it to)
    /// wherever the window leaves the views room enough.
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Reads `logger` and makes it current; null unselects.
    void selectDevice(TabletDevice* logger);
    /// Makes the logger of the highlighted row current (reading it when
    /// needed); no highlighted row unselects.
    void followListSelection();
    /// The logger of the highlighted row; null when no row is highlighted.
    TabletDevice* highlightedLogger() const;
    void refreshFamilyFilter();
    void refreshDeviceList();
    void syncListSelection();
    bool pollSuspended() const;
    /// Polls the session, shows the adapter state and, when the list changed,
    /// refreshes it and finds the current logger again (unselecting it, with
    /// the message outside automatic processing, when it left).
    void pollLine();
    void showAdapterState();
    /// Gives the view of `viewMode` the logger (none for automatic processing).
    void giveView(int viewMode, TabletDevice* logger);
    QString saveFilter() const;

    Ui::DeviceForm* ui;
    std::unique_ptr<AdapterSession> session;
    ShortForm* shortView = nullptr;
    StateForm* stateView = nullptr;
    CurveForm* curveView = nullptr;
    HistogramForm* histogramView = nullptr;
    TableForm* tableView = nullptr;
    AutoProgForm* autoView = nullptr;
    SequenceForm* sequence = nullptr;
    LoadingForm* loading = nullptr;
    RealTimeForm* realTime = nullptr;
    QTimer* pollTimer = nullptr;
    QLabel* adapterDetail = nullptr;

    int mode = Short;
    TabletDevice* current = nullptr;
    bool busy = false;
    bool polling = false;
    /// The list is being rebuilt or re-highlighted by the panel itself.
    bool listSyncing = false;
    int commandDepth = 0;
    /// For each row of the list, the index of its logger in the session list.
    QList<int> rowMap;
    /// The list's width the splitter returns to.
    int panelWidth = 0;
};
