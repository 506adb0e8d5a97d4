// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/checkfileform.h"

#include "core/settings.h"
#include "data/fileconversion.h"
#include "data/tabletdevice_data.h"
#include "forms/accessibletext.h"
#include "forms/folderrun.h"
#include "forms/messages.h"
#include "report/pdfsignaturecheck.h"
#include "ui_checkfileform.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

namespace
{
constexpr Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

CheckFileForm::CheckFileForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CheckFileForm)
{
    ui->setupUi(this);
    AccessibleText::followRows(ui->tb_table, tr("Проверенные файлы"));
    // The widths below are where the columns start; the last one takes the
    // rest of the table, so no verdict or result is cut short.
    ui->tb_table->horizontalHeader()->setStretchLastSection(true);
    run = new FolderRun(ui->w_progress, ui->pb_progress, ui->lb_progress, ui->bt_stop, this);
    connect(run, &FolderRun::sg_finished, this, [this] {
        setBusy(false);
        emit sg_finished();
    });
    resetTable();
}

CheckFileForm::~CheckFileForm()
{
    delete ui;
}

QString CheckFileForm::verdictText(int readResult)
{
    if (readResult > 0)
        return tr("Подпись подтверждена");
    // Still "invalid", as every listing of this page has always read; the
    // reason tells a file that could not be opened at all (no access rights,
    // removed during a long folder check) from a forged or damaged one.
    if (readResult < 0)
        return tr("Подпись недействительна: файл не удаётся открыть");
    return tr("Подпись недействительна");
}

bool CheckFileForm::isPdf(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
        && PdfSignatureCheck::looksLikePdf(file.read(5));
}

bool CheckFileForm::isNamedLxl(const QString& path)
{
    return path.endsWith(QLatin1String(".lxl"), Qt::CaseInsensitive);
}

QString CheckFileForm::unreadableReason(const QString& path)
{
    QString reason;
    // The reader's own words, as the command-line tool gives them.
    delete TabletDevice_Data::loadFile(path, &reason);
    return reason;
}

QString CheckFileForm::verdictText(const QString& path, int readResult)
{
    if (readResult != 0)
        return verdictText(readResult);
    // A signed report beside the LXL files: its PDF signature is checked.
    if (isPdf(path))
        return PdfSignatureCheck::checkFile(path).text();
    if (!isNamedLxl(path))
        return tr("Не файл LXL");
    return tr("Подпись недействительна. %1").arg(unreadableReason(path));
}

QString CheckFileForm::openFilter()
{
    return tr("Бинарный") + QStringLiteral(" (*.lxl);;") + tr("Все файлы") + QStringLiteral(" (*.*)");
}

QString CheckFileForm::checkFilter()
{
    return tr("Бинарный") + QStringLiteral(" (*.lxl);;") + tr("Подписанный отчёт") + QStringLiteral(" (*.pdf);;")
        + tr("Все файлы") + QStringLiteral(" (*.*)");
}

bool CheckFileForm::isRunning() const
{
    return run->isRunning();
}

void CheckFileForm::on_check_file_clicked()
{
    const QString path
        = askOpenFileName(tr("Открыть файл"), Settings::instance().checkFilePath(), checkFilter());
    if (path.isEmpty())
        return;
    resetTable();
    folder = QFileInfo(path).absolutePath();
    Settings::instance().setCheckFilePath(folder);
    addRow(path, TabletDevice_Data::readFile(path));
}

void CheckFileForm::on_check_folder_clicked()
{
    const QString chosen = askExistingFolder(tr("Выбор папки"), Settings::instance().checkFilePath());
    if (chosen.isEmpty())
        return;
    resetTable();
    folder = chosen;
    Settings::instance().setCheckFilePath(folder);
    setBusy(true);
    run->start(
        FileConversion::plainFiles(folder), tr("Проверено файлов: %1 из %2"), [this](const QString& file) {
            addRow(file, TabletDevice_Data::readFile(file));
            return true;
        });
}

void CheckFileForm::resetTable()
{
    QTableWidget* table = ui->tb_table;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(3);
    const QStringList headers { QString(), tr("Файл"), tr("Подпись") };
    for (int column = 0; column < headers.size(); ++column) {
        auto* item = new QTableWidgetItem(headers.at(column));
        item->setTextAlignment(CellAlignment);
        table->setHorizontalHeaderItem(column, item);
    }
    // The verdict, with a damaged file's reason, needs the room more than
    // the file name does; the last column takes what is left.
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 280);
}

void CheckFileForm::addRow(const QString& path, int readResult)
{
    QTableWidget* table = ui->tb_table;
    const int row = table->rowCount();
    table->insertRow(row);
    const QStringList cells { QString::number(row + 1), FileConversion::relativePath(path, folder),
        verdictText(path, readResult) };
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells.at(column));
        item->setTextAlignment(CellAlignment);
        table->setItem(row, column, item);
    }
}

void CheckFileForm::setBusy(bool busy)
{
    ui->check_file->setEnabled(!busy);
    ui->check_folder->setEnabled(!busy);
}
