// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class CommentProgForm;
class LoadingForm;
class MsgForm;
class QSoundEffect;
class TabletDevice;
class TabletProgSettingsForm;
class TabletSaveSettingsForm;

namespace Ui {
class AutoProgForm;
}

/// Handles every logger put on the line while the page is shown: reads it,
/// saves it under numbered names, programs it from the working preset,
/// writes a status line per event and plays a good or a bad sound.
class AutoProgForm : public QWidget
{
    Q_OBJECT

public:
    explicit AutoProgForm(QWidget* parent = nullptr);
    ~AutoProgForm() override;

    /// True when no logger is being handled and no settings window is open;
    /// the device panel polls only then.
    bool isIdle() const;
    /// Handles one logger: `manual` for a row the operator clicked, false for
    /// a logger the poll found newly connected.
    void processLogger(TabletDevice* logger, bool manual);

    /// The owned windows, for the device panel and tests.
    TabletProgSettingsForm* presetEditor() const { return editor; }
    TabletSaveSettingsForm* saveSettings() const { return saveWindow; }
    CommentProgForm* commentWindow() const { return comment; }
    LoadingForm* loadingWindow() const { return loading; }
    /// Outcome of the last logger handled: 1 good, 2 bad (the sound played).
    int lastResult() const { return lastOutcome; }
    /// The status texts of the table, newest first.
    QStringList statusLines() const;
    /// The run log beside the saved files.
    static QString runLogName() { return QStringLiteral("processing-log.csv"); }

public slots:
    void sl_refreshHeadMsg();
    void sl_executeProgramming();
    void sl_cancelProgramming();

private slots:
    void on_bt_progSettings_clicked();
    void on_bt_saveSettings_clicked();
    void on_bt_clearTable_clicked();

private:
    bool readLogger();
    bool saveFiles();
    /// True when the logger is finished; false while the comment window is open.
    bool programLogger();
    void startNewMission(const QString& commentText);
    void finishLogger();
    void addStatusRow(const QString& text);
    void setResult(bool good, const QString& status);

    Ui::AutoProgForm* ui;
    LoadingForm* loading;
    TabletProgSettingsForm* editor;
    TabletSaveSettingsForm* saveWindow;
    CommentProgForm* comment;
    MsgForm* note;
    std::unique_ptr<QSoundEffect> soundGood;
    std::unique_ptr<QSoundEffect> soundBad;
    TabletDevice* currentLogger = nullptr;
    /// Set from the entry of processLogger on, so that no poll runs while the
    /// repeat question is open.
    bool handling = false;
    QStringList processedRoms;
    int processResult = 0;
    int lastOutcome = 0;
    QStringList filesWritten;
};
