// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class CheckFileForm;
class CurveForm;
class HistogramForm;
class ProcessingFileForm;
class StateForm;
class TableForm;
class TabletDevice_Data;

namespace Ui
{
class FileForm;
}

/// The main window's page of stored files: opens one LXL file at a time into
/// a logger image, shows it through the same views as a connected logger,
/// exports it as PDF or CSV, and hosts batch conversion and verification.
class FileForm : public QWidget
{
    Q_OBJECT

public:
    explicit FileForm(QWidget* parent = nullptr);
    ~FileForm() override;

    /// 2 full state, 3 plot, 4 histogram, 5 table, 6 batch conversion,
    /// 7 verification; 0 shows the current view again.
    void showView(int number);
    int currentView() const { return view; }
    /// Opens the LXL file at `path` in place of the open one; on a file that
    /// does not load, says so and keeps the open one. False then.
    bool openFile(const QString& path);
    /// Saves the opened file as PDF or CSV.
    void exportFile();
    /// The opened image; null while no file is open.
    TabletDevice_Data* image() const { return opened; }

    /// Where an export goes and in which format: a name ending in .pdf or
    /// .csv (any case) keeps it; any other name gets the format of the filter
    /// the operator had chosen, and its extension.
    struct ExportTarget {
        QString path;
        bool pdf = false;
    };
    static ExportTarget exportTarget(const QString& name, const QString& selectedFilter);

    StateForm* stateForm() const { return statePage; }
    CurveForm* curveForm() const { return curvePage; }
    HistogramForm* histogramForm() const { return histogramPage; }
    TableForm* tableForm() const { return tablePage; }
    ProcessingFileForm* processingForm() const { return processingPage; }
    CheckFileForm* checkForm() const { return checkPage; }

public slots:
    /// Asks for an LXL file and opens it.
    void on_bt_open_clicked();

private:
    /// Hands `logger` to the logger view of `number` (the tools take none).
    void setDeviceOfView(int number, TabletDevice_Data* logger);

    int view = 2;
    StateForm* statePage;
    CurveForm* curvePage;
    HistogramForm* histogramPage;
    TableForm* tablePage;
    ProcessingFileForm* processingPage;
    CheckFileForm* checkPage;
    TabletDevice_Data* opened = nullptr;
    Ui::FileForm* ui;
};
