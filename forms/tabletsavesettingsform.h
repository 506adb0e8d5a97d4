// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings.h"

#include <QWidget>

namespace Ui {
class TabletSaveSettingsForm;
}

/// Where automatic processing saves each logger, and in which formats.
class TabletSaveSettingsForm : public QWidget
{
    Q_OBJECT

public:
    explicit TabletSaveSettingsForm(QWidget* parent = nullptr);
    ~TabletSaveSettingsForm() override;

    /// Shows the window with the stored values.
    void open();
    /// The settings automatic processing uses (the path is never empty).
    const Settings::AutoSave& settings() const { return working; }
    /// HOME + "/Zelkor/Autosave".
    static QString defaultFolder();

signals:
    void sg_settingsDone();

private slots:
    void on_bt_changePath_clicked();
    void on_bt_openPath_clicked();
    void on_bt_apply_clicked();
    void on_bt_cancel_clicked();

private:
    /// The path of the edit usable for saving, asking to create it; false
    /// when the operator gave up.
    bool checkPath();

    Ui::TabletSaveSettingsForm* ui;
    Settings::AutoSave working;
};
