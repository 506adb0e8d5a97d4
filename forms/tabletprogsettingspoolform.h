// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/tabletprogsettings.h"

#include <QWidget>

class QListWidgetItem;

namespace Ui {
class TabletProgSettingsPoolForm;
}

/// The named presets kept in the settings store: save one under a name,
/// load one, reorder and delete them.
class TabletProgSettingsPoolForm : public QWidget
{
    Q_OBJECT

public:
    explicit TabletProgSettingsPoolForm(QWidget* parent = nullptr);
    ~TabletProgSettingsPoolForm() override;

    /// Null opens the window for loading; a preset opens it for saving a copy
    /// of that preset.
    void open(const TabletProgSettings* preset);

signals:
    /// The preset loaded or saved (valid during the emission only).
    void sg_done(const TabletProgSettings* preset);

private slots:
    void on_list_settingsList_itemClicked(QListWidgetItem* item);
    void on_bt_up_clicked();
    void on_bt_down_clicked();
    void on_bt_del_clicked();
    void on_bt_load_clicked();
    void on_bt_save_clicked();
    void on_bt_cancel_clicked();

private:
    void fillList();
    void move(bool down);

    Ui::TabletProgSettingsPoolForm* ui;
    TabletProgSettings kept;
};
