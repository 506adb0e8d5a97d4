// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class FolderRun;

namespace Ui
{
class CheckFileForm;
}

/// Checks LXL files for authenticity and integrity, one file or every plain
/// file of a folder, one row each. The check is the LXL reader: a file passes
/// when it deciphers under the file key and its checksum and ROM code hold.
class CheckFileForm : public QWidget
{
    Q_OBJECT

public:
    explicit CheckFileForm(QWidget* parent = nullptr);
    ~CheckFileForm() override;

    /// The verdict column for a result of TabletDevice_Data::readFile: a
    /// file that cannot be opened is invalid too, with the reason added.
    static QString verdictText(int readResult);
    /// The verdict for `path`: a file that is not read and not named as an
    /// LXL file is "Не файл LXL" (a report or table beside the LXL files),
    /// not a forgery; an unreadable LXL file says why.
    static QString verdictText(const QString& path, int readResult);
    /// Why the LXL reader refuses `path` (a sentence); empty when it reads it.
    static QString unreadableReason(const QString& path);
    /// The file starts as a PDF does: its verdict is that of its signature.
    static bool isPdf(const QString& path);
    /// The name ends in ".lxl", in any case.
    static bool isNamedLxl(const QString& path);
    /// The open dialog's filter: LXL files, then all files.
    static QString openFilter();
    /// This page's filter: LXL files, signed reports, then all files.
    static QString checkFilter();
    /// True while a folder is being checked.
    bool isRunning() const;

signals:
    /// A folder check has ended (finished or stopped).
    void sg_finished();

private slots:
    void on_check_file_clicked();
    void on_check_folder_clicked();

private:
    void resetTable();
    void addRow(const QString& path, int readResult);
    void setBusy(bool busy);

    QString folder;
    Ui::CheckFileForm* ui;
    FolderRun* run;
};
