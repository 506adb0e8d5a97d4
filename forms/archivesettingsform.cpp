// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/archivesettingsform.h"

#include "archive/archivefeeder.h"
#include "archive/archiveoptions.h"
#include "archive/archivestore.h"
#include "forms/messages.h"
#include "ui_archivesettingsform.h"

#include <QFileInfo>

// Both dialog buttons go through the overridden accept and reject, so OK is checked before
// anything is stored.
ArchiveSettingsForm::ArchiveSettingsForm(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ArchiveSettingsForm)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ArchiveSettingsForm::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &ArchiveSettingsForm::reject);
    // toggled fires on both checking and unchecking, so this one connection also covers the switch
    // to the PostgreSQL button.
    connect(ui->rb_sqlite, &QRadioButton::toggled, this, &ArchiveSettingsForm::updateEnabled);
}

ArchiveSettingsForm::~ArchiveSettingsForm()
{
    delete ui;
}

void ArchiveSettingsForm::open(const ArchiveLocation& current)
{
    QString refused;
    // The stored choice fills the controls, not `current`; only `current`'s password is taken,
    // because the stored URL holds none.
    const ArchiveLocation stored = ArchiveOptions::location(&refused);
    ui->rb_sqlite->setChecked(!stored.isPostgres());
    ui->rb_postgres->setChecked(stored.isPostgres());
    // With PostgreSQL stored, the SQLite field still shows the default path, so switching back
    // offers a usable file.
    ui->ed_sqlitePath->setText(stored.isPostgres() ? ArchiveLocation::defaultSqlitePath() : stored.sqlitePath());
    ui->ed_url->setText(stored.isPostgres() ? stored.toString() : QString());
    ui->ed_password->setText(current.isPostgres() ? current.password() : QString());
    // The save-password box starts unticked on every opening, so ~/.pgpass is written only on an
    // explicit choice.
    ui->cb_savePassword->setChecked(false);
    ui->cb_autoImport->setChecked(ArchiveOptions::autoImport());
    // Entries the archive refused for good stay visible until dealt with.
    QStringList notes { refused };
    if (ArchiveFeeder* feeder = ArchiveFeeder::installed())
        notes << feeder->failedText();
    // Empty notes are dropped so the join leaves no blank lines; with nothing refused and one
    // feeder text, the label shows just that text.
    notes.removeAll(QString());
    ui->lb_result->setText(notes.join(QLatin1Char('\n')));
    // Called directly because setChecked emits nothing when the state is already the same.
    updateEnabled();
    QDialog::open();
}

void ArchiveSettingsForm::updateEnabled()
{
    const bool sqlite = ui->rb_sqlite->isChecked();
    ui->ed_sqlitePath->setEnabled(sqlite);
    ui->bt_browse->setEnabled(sqlite);
    ui->ed_url->setEnabled(!sqlite);
    ui->ed_password->setEnabled(!sqlite);
    ui->cb_savePassword->setEnabled(!sqlite);
}

ArchiveLocation ArchiveSettingsForm::chosenLocation(QString* error) const
{
    // Cleared first so callers can test `error` for emptiness; on success it stays empty.
    error->clear();
    if (ui->rb_sqlite->isChecked()) {
        const QString path = ui->ed_sqlitePath->text().trimmed();
        // A blank path falls back to the default file rather than failing.
        return ArchiveLocation::parse(path.isEmpty() ? ArchiveLocation::defaultSqlitePath() : path, error);
    }
    const QString url = ui->ed_url->text().trimmed();
    if (!url.startsWith(QLatin1String("postgres"))) {
        *error = tr("Адрес сервера должен начинаться с postgresql://");
        return {};
    }
    ArchiveLocation location = ArchiveLocation::parse(url, error);
    // A password typed in its own field wins over one written in the URL.
    if (!ui->ed_password->text().isEmpty())
        location.setPassword(ui->ed_password->text());
    return location;
}

void ArchiveSettingsForm::on_bt_check_clicked()
{
    QString error;
    const ArchiveLocation location = chosenLocation(&error);
    if (!error.isEmpty()) {
        ui->lb_result->setText(error);
        return;
    }
    // A throwaway store, used only to test the connection and count the missions an empty filter
    // returns; the stored choice is left untouched.
    ArchiveStore store;
    const ArchiveStore::OpenStatus status = store.open(location);
    ui->lb_result->setText(status == ArchiveStore::OpenStatus::Open
            ? tr("Подключение установлено, миссий в архиве: %1").arg(store.missions({}).size())
            : store.openProblemText(status));
}

void ArchiveSettingsForm::on_bt_browse_clicked()
{
    const QString path = askSaveFileName(tr("Файл архива"), ui->ed_sqlitePath->text(),
        tr("Архив") + QStringLiteral(" (*.sqlite)"), nullptr);
    if (!path.isEmpty())
        ui->ed_sqlitePath->setText(path);
}

void ArchiveSettingsForm::accept()
{
    QString error;
    const ArchiveLocation location = chosenLocation(&error);
    // Returning without QDialog::accept keeps the dialog open for correction.
    if (!error.isEmpty()) {
        showMessage(tr("Неверный адрес архива: %1").arg(error), 2);
        return;
    }
    // Written to ~/.pgpass only for PostgreSQL, with the box ticked and a password present; a
    // failed write keeps the dialog open and stores nothing.
    if (location.isPostgres() && ui->cb_savePassword->isChecked() && !location.password().isEmpty()) {
        const QString problem = ArchiveOptions::savePassword(location);
        if (!problem.isEmpty()) {
            showMessage(tr("Пароль не сохранён в %1: %2").arg(ArchiveOptions::pgpassPath(), problem), 3);
            return;
        }
    }
    // Stored before the signal, so receivers that read the options see the new choice.
    ArchiveOptions::setLocation(location);
    ArchiveOptions::setAutoImport(ui->cb_autoImport->isChecked());
    emit sg_archiveChosen(location);
    QDialog::accept();
}
