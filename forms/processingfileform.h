// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings.h"
#include "data/fileconversion.h"

#include <QWidget>

#include <optional>

class FolderRun;

namespace Ui
{
class ProcessingFileForm;
}

/// Converts stored LXL files to PDF reports and/or CSV tables without
/// showing them: one chosen file or every file of a folder, one result row
/// per file. The operator decides per existing target to replace it, skip it
/// or stop the run.
class ProcessingFileForm : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessingFileForm(QWidget* parent = nullptr);
    ~ProcessingFileForm() override;

    /// HOME + "/Zelkor/Autosave".
    static QString defaultOutputPath();
    /// The operator's answer for an existing target (relative to the output folder).
    /// Asks what to do with an existing target; "Заменить все" and
    /// "Пропустить все" answer the rest of the run.
    FileConversion::Conflict askConflict(const QString& target);
    /// True while a folder is being converted.
    bool isRunning() const;

signals:
    /// A folder run has ended (finished, aborted or stopped).
    void sg_finished();

private slots:
    void on_bt_changePath_clicked();
    void on_bt_openPath_clicked();
    void on_bt_procFile_clicked();
    void on_bt_procFolder_clicked();
    void on_bt_clear_clicked();

private:
    void storeSettings();
    bool checkOutputFolder();
    bool makeOutputFolder();
    bool convert(const QString& path, bool reportUnrecognised);
    void addRow(const FileConversion::Result& result);
    void setBusy(bool busy);

    Settings::FileProcessing settings;
    const QString defaultOutput;
    Ui::ProcessingFileForm* ui;
    FolderRun* run;
    /// The answer "… все" gave for the run in hand.
    std::optional<FileConversion::Conflict> conflictForAll;
};
