// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tabletprogsettingspoolform.h"

#include "core/settings.h"
#include "forms/messages.h"

#include "ui_tabletprogsettingspoolform.h"

#include <QCoreApplication>

TabletProgSettingsPoolForm::TabletProgSettingsPoolForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::TabletProgSettingsPoolForm)
{
    ui->setupUi(this);
    // The pool is application-modal, so the settings editor behind it takes no input until the
    // pool is hidden again.
    setWindowModality(Qt::ApplicationModal);
}

TabletProgSettingsPoolForm::~TabletProgSettingsPoolForm()
{
    delete ui;
}

void TabletProgSettingsPoolForm::fillList()
{
    ui->list_settingsList->clear();
    const Settings& settings = Settings::instance();
    for (int i = 0; i < settings.presetCount(); ++i)
        ui->list_settingsList->addItem(settings.preset(i).name);
}

void TabletProgSettingsPoolForm::open(const TabletProgSettings* preset)
{
    // The window is shown and pending events are handled before the list is filled, so it appears
    // before the store is read.
    show();
    QCoreApplication::processEvents();
    // A non-null preset means saving: the name edit and the save button are shown and the load
    // button hidden; loading shows only the load button.
    const bool saving = preset != nullptr;
    setWindowTitle(saving ? tr("Сохранение настроек") : tr("Загрузка настроек"));
    fillList();
    ui->ed_settingsName->setVisible(saving);
    ui->bt_save->setVisible(saving);
    ui->bt_load->setVisible(!saving);
    if (!saving)
        return;
    // The preset is copied into kept, so the caller's object need not outlive the window; sg_done
    // later points at this copy.
    kept = *preset;
    // An empty name proposes a default; if a stored preset has exactly that name it is selected,
    // so saving it would ask to overwrite.
    const QString name = kept.name.isEmpty() ? tr("Набор настроек 1") : kept.name;
    ui->ed_settingsName->setText(name);
    const QList<QListWidgetItem*> same = ui->list_settingsList->findItems(name, Qt::MatchExactly);
    if (!same.isEmpty())
        ui->list_settingsList->setCurrentItem(same.first());
}

void TabletProgSettingsPoolForm::on_list_settingsList_itemClicked(QListWidgetItem* item)
{
    ui->ed_settingsName->setText(item->text());
}

void TabletProgSettingsPoolForm::move(bool down)
{
    const int row = ui->list_settingsList->currentRow();
    // The store moves first and the list follows only when the store reports success, so the list
    // rows keep the store's order; e.g. row 2 moved down ends at row 3 and stays selected.
    if (row < 0 || !Settings::instance().movePreset(row, down))
        return;
    const int to = down ? row + 1 : row - 1;
    ui->list_settingsList->insertItem(to, ui->list_settingsList->takeItem(row));
    ui->list_settingsList->setCurrentRow(to);
}

void TabletProgSettingsPoolForm::on_bt_up_clicked()
{
    move(false);
}

void TabletProgSettingsPoolForm::on_bt_down_clicked()
{
    move(true);
}

void TabletProgSettingsPoolForm::on_bt_del_clicked()
{
    const int row = ui->list_settingsList->currentRow();
    if (row < 0 || !askQuestion(tr("Удалить набор настроек?")))
        return;
    if (Settings::instance().removePreset(row)) {
        // takeItem hands the item over to the caller, so it must be deleted here; clearing the
        // selection keeps a neighbour from being deleted by a second click.
        delete ui->list_settingsList->takeItem(row);
        ui->list_settingsList->setCurrentRow(-1);
    }
}

void TabletProgSettingsPoolForm::on_bt_load_clicked()
{
    const int row = ui->list_settingsList->currentRow();
    if (row < 0) {
        showMessage(tr("Не выбран набор настроек для загрузки."), 1);
        return;
    }
    // A local copy: the pointer sent with sg_done is valid only while the signal is being
    // delivered, so receivers must copy it.
    const TabletProgSettings preset = Settings::instance().preset(row);
    emit sg_done(&preset);
    hide();
}

void TabletProgSettingsPoolForm::on_bt_save_clicked()
{
    const QString name = ui->ed_settingsName->text();
    if (name.isEmpty()) {
        showMessage(tr("Необходимо ввести название для сохраняемого набора настроек."), 1);
        return;
    }
    // The name is set before the overwrite question; declining leaves kept renamed but stores
    // nothing. The match is exact, so names differing only in case count as different.
    kept.name = name;
    if (!ui->list_settingsList->findItems(name, Qt::MatchExactly).isEmpty()
        && !askQuestion(tr("Набор настроек с таким названием уже существует. Перезаписать?")))
        return;
    Settings::instance().storePreset(kept);
    emit sg_done(&kept);
    hide();
}

void TabletProgSettingsPoolForm::on_bt_cancel_clicked()
{
    hide();
}
