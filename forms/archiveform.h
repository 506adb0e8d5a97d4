// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"
#include "archive/archivemission.h"

#include <QPointF>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class ArchiveStore;
class CurveForm;
class HistogramForm;
class QwtPlot;
class StateForm;
class TableForm;
class TabletDevice;
class TabletDevice_Data;

namespace Ui
{
class ArchiveForm;
}

/// The page "Архив": the missions of the archive in a table (newest first)
/// with filters; one mission opens with the views of a file and saves as
/// PDF, CSV, JSON or LXL; up to ten missions share one plot on the real time axis.
/// It asks the store for rows and files and never sees SQL.
class ArchiveForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCompared = 10;
    /// Points per mission on the comparison plot: more would add nothing a
    /// screen can show.
    static constexpr int ComparePoints = 2000;
    /// The mean kinetic temperature column of the mission table.
    static constexpr int MktColumn = 11;

    explicit ArchiveForm(QWidget* parent = nullptr);
    ~ArchiveForm() override;

    /// Browses `location` from now on (the password, if any, in memory only);
    /// a hidden page reads it when it is shown.
    void setLocation(const ArchiveLocation& location);
    /// Opens the archive if needed and fills the table with the filter of the controls.
    void refresh();
    /// The filter the controls describe.
    ArchiveFilter filter() const;

    static QStringList headerTexts();
    /// The cells of one mission's row, in the current display units.
    static QStringList rowTexts(const ArchiveMission& mission);
    /// A series on the real time axis (x in ms since the epoch), reduced to
    /// the first, lowest, highest and last value of each of about
    /// `maxPoints / 4` spans so no spike is lost.
    static QVector<QPointF> timePoints(const TabletDevice& logger, int seriesIndex, int maxPoints);

    const QVector<ArchiveMission>& shownMissions() const { return missions; }
    TabletDevice_Data* openedImage() const { return opened.get(); }
    QwtPlot* comparePlot() const { return plot; }
    /// Why the archive could not be read; empty when it could.
    QString problem() const { return problemText; }

signals:
    /// "Выбор архива…": the main window opens the archive settings.
    void sg_chooseArchive();

public slots:
    void on_bt_open_clicked();
    void on_bt_compare_clicked();
    /// "Картирование…": the selected missions as one mapping study (StudyForm).
    void on_bt_study_clicked();
    void on_bt_back_clicked();
    void on_bt_backFromCompare_clicked();
    void on_bt_refresh_clicked();
    void on_bt_settings_clicked();
    void on_bt_savePdf_clicked();
    void on_bt_signPdf_clicked();
    void on_bt_saveCsv_clicked();
    void on_bt_saveJson_clicked();
    void on_bt_saveLxl_clicked();
    void on_tb_missions_cellDoubleClicked(int row, int column);
    /// Shows the background import's state under the table.
    void sl_feederStateChanged();

private:
    QVector<int> selectedRows() const;
    void setOpened(TabletDevice_Data* image);
    void showState();
    QString saveTarget(const QString& filter, const QString& extension);
    /// Asks where, writes the opened mission there with `write`, and says how it went.
    void saveOpened(const QString& filter, const QString& extension,
        const std::function<QString(const QString&)>& write);

    Ui::ArchiveForm* ui;
    std::unique_ptr<ArchiveStore> store;
    ArchiveLocation location;
    QVector<ArchiveMission> missions;
    std::unique_ptr<TabletDevice_Data> opened;
    ArchiveMission openedMission;
    StateForm* statePage;
    CurveForm* curvePage;
    HistogramForm* histogramPage;
    TableForm* tablePage;
    QwtPlot* plot;
    QString problemText;
};
