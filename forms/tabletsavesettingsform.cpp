// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tabletsavesettingsform.h"

#include "forms/messages.h"

#include "ui_tabletsavesettingsform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

TabletSaveSettingsForm::TabletSaveSettingsForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::TabletSaveSettingsForm)
    , working(Settings::instance().autoSave())
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    if (working.path.isEmpty() || !QFileInfo(working.path).isDir())
        working.path = defaultFolder();
}

TabletSaveSettingsForm::~TabletSaveSettingsForm()
{
    delete ui;
}

QString TabletSaveSettingsForm::defaultFolder()
{
    return QDir::homePath() + QStringLiteral("/Zelkor/Autosave");
}

void TabletSaveSettingsForm::open()
{
    ui->cb_lxlFlag->setChecked(working.saveLxl);
    ui->cb_pdfFlag->setChecked(working.savePdf);
    ui->cb_csvFlag->setChecked(working.saveCsv);
    ui->ed_path->setText(working.path);
    show();
}

bool TabletSaveSettingsForm::checkPath()
{
    const QString path = ui->ed_path->text();
    // The default folder passes even when it does not exist yet.
    if (path == defaultFolder() || QFileInfo(path).isDir())
        return true;
    if (!askQuestion(tr("Путь `%1` не существует.\nСоздать?").arg(path)))
        return false;
    // An empty path cannot be created and falls through to the offer of the default; a created
    // path is written back as an absolute path.
    if (!path.isEmpty() && QDir().mkpath(path)) {
        ui->ed_path->setText(QFileInfo(path).absoluteFilePath());
        return true;
    }
    if (!askQuestion(tr("Не удалось создать путь!\nВернуть путь по умолчанию?")))
        return false;
    ui->ed_path->setText(defaultFolder());
    return true;
}

void TabletSaveSettingsForm::on_bt_changePath_clicked()
{
    const QString chosen = askExistingFolder(tr("Выбор папки"), ui->ed_path->text());
    if (!chosen.isEmpty())
        ui->ed_path->setText(chosen);
}

void TabletSaveSettingsForm::on_bt_openPath_clicked()
{
    if (!checkPath())
        return;
    const QString path = ui->ed_path->text();
    // mkpath also creates the default folder, which checkPath passes without creating; it succeeds
    // when the folder already exists.
    if (!QDir().mkpath(path)) {
        showMessage(tr("Ошибка: Путь `%1` недоступен!").arg(path), 3);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TabletSaveSettingsForm::on_bt_apply_clicked()
{
    if (!checkPath())
        return;
    // Nothing is stored unless the path passed; the window is hidden before sg_settingsDone is
    // emitted.
    working.saveLxl = ui->cb_lxlFlag->isChecked();
    working.savePdf = ui->cb_pdfFlag->isChecked();
    working.saveCsv = ui->cb_csvFlag->isChecked();
    working.path = ui->ed_path->text();
    Settings::instance().setAutoSave(working);
    hide();
    emit sg_settingsDone();
}

void TabletSaveSettingsForm::on_bt_cancel_clicked()
{
    hide();
}
