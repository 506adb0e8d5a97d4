// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"

#include <QDialog>

namespace Ui
{
class ArchiveSettingsForm;
}

/// "Параметры" > "Архив…": where the archive is (this computer's SQLite file
/// or a shared PostgreSQL server) and whether every read, saved and opened
/// file goes into it. The URL is stored without its password; the password
/// stays in memory, or goes to ~/.pgpass when the operator asks.
class ArchiveSettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit ArchiveSettingsForm(QWidget* parent = nullptr);
    ~ArchiveSettingsForm() override;

    /// Fills the controls from the stored choice (and `current`'s password) and shows the dialog.
    void open(const ArchiveLocation& current);
    /// The archive the controls name, password included; `error` set for a malformed URL.
    ArchiveLocation chosenLocation(QString* error) const;

signals:
    /// Accepted: the archive to use from now on, password included.
    void sg_archiveChosen(const ArchiveLocation& location);

public slots:
    void accept() override;
    void on_bt_check_clicked();
    void on_bt_browse_clicked();

private:
    void updateEnabled();

    Ui::ArchiveSettingsForm* ui;
};
