// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/processingfileform.h"

#include "forms/accessibletext.h"
#include "forms/checkfileform.h"
#include "forms/folderrun.h"
#include "forms/messages.h"
#include "ui_processingfileform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QUrl>

namespace
{
constexpr Qt::Alignment CellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

ProcessingFileForm::ProcessingFileForm(QWidget* parent)
    : QWidget(parent)
    , defaultOutput(defaultOutputPath())
    , ui(new Ui::ProcessingFileForm)
{
    ui->setupUi(this);
    AccessibleText::followRows(ui->tb_table, tr("Обработанные файлы"));
    // The widths below are where the columns start; the last one takes the
    // rest of the table, so no verdict or result is cut short.
    ui->tb_table->horizontalHeader()->setStretchLastSection(true);
    run = new FolderRun(ui->w_progress, ui->pb_progress, ui->lb_progress, ui->bt_stop, this);
    connect(run, &FolderRun::sg_finished, this, [this] {
        setBusy(false);
        emit sg_finished();
    });
    on_bt_clear_clicked();
    settings = Settings::instance().fileProcessing();
    if (settings.outputPath.isEmpty() || !QFileInfo(settings.outputPath).isDir())
        settings.outputPath = defaultOutput;
    ui->cb_pdfFlag->setChecked(settings.toPdf);
    ui->cb_csvFlag->setChecked(settings.toCsv);
    ui->ed_outPath->setText(settings.outputPath);
}

ProcessingFileForm::~ProcessingFileForm()
{
    delete ui;
}

QString ProcessingFileForm::defaultOutputPath()
{
    return QDir::homePath() + QStringLiteral("/Zelkor/Autosave");
}

FileConversion::Conflict ProcessingFileForm::askConflict(const QString& target)
{
    // "… все" answers every later question of this run the same way.
    if (conflictForAll)
        return *conflictForAll;
    const int answer = askChoice(tr("Файл %1 уже существует!").arg(target),
        { tr("Заменить"), tr("Заменить все"), tr("Пропустить"), tr("Пропустить все"), tr("Прервать") }, 0, 4);
    switch (answer) {
    case 0: return FileConversion::Conflict::Replace;
    case 1: conflictForAll = FileConversion::Conflict::Replace; return *conflictForAll;
    case 2: return FileConversion::Conflict::Skip;
    case 3: conflictForAll = FileConversion::Conflict::Skip; return *conflictForAll;
    default: return FileConversion::Conflict::Abort;
    }
}

bool ProcessingFileForm::isRunning() const
{
    return run->isRunning();
}

void ProcessingFileForm::storeSettings()
{
    settings.toPdf = ui->cb_pdfFlag->isChecked();
    settings.toCsv = ui->cb_csvFlag->isChecked();
    settings.outputPath = ui->ed_outPath->text();
    Settings::instance().setFileProcessing(settings);
}

bool ProcessingFileForm::checkOutputFolder()
{
    const QString path = ui->ed_outPath->text();
    // An empty field would mean the working folder, which nobody chose.
    if (path.trimmed().isEmpty()) {
        ui->ed_outPath->setText(defaultOutput);
        return true;
    }
    if (path == defaultOutput || QFileInfo(path).isDir())
        return true;
    if (!askQuestion(tr("Путь для формирования файлов `%1` не существует.\nСоздать?").arg(path)))
        return false;
    if (QDir().mkpath(path)) {
        ui->ed_outPath->setText(QDir(path).absolutePath());
        return true;
    }
    if (!askQuestion(tr("Не удалось создать путь!\nВернуть путь по умолчанию?")))
        return false;
    ui->ed_outPath->setText(defaultOutput);
    return true;
}

bool ProcessingFileForm::makeOutputFolder()
{
    // The default folder passes the check without existing; on a first run
    // it must be made here, or every file would end in "(ошибка)".
    const QString path = ui->ed_outPath->text();
    if (QFileInfo(path).isDir() || QDir().mkpath(path))
        return true;
    showMessage(tr("Ошибка: Путь `%1` недоступен!").arg(path), 3);
    return false;
}

void ProcessingFileForm::on_bt_changePath_clicked()
{
    const QString path = askExistingFolder(tr("Выбор папки"), ui->ed_outPath->text());
    if (path.isEmpty())
        return;
    ui->ed_outPath->setText(path);
    storeSettings();
}

void ProcessingFileForm::on_bt_openPath_clicked()
{
    if (!checkOutputFolder())
        return;
    storeSettings();
    if (!makeOutputFolder())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(ui->ed_outPath->text()));
}

void ProcessingFileForm::on_bt_procFile_clicked()
{
    if (!checkOutputFolder())
        return;
    const QString path = askOpenFileName(tr("Открыть файл"), settings.inputPath, CheckFileForm::openFilter());
    if (path.isEmpty())
        return;
    storeSettings();
    settings.inputPath = QFileInfo(path).absolutePath();
    Settings::instance().setFileProcessing(settings);
    if (!settings.toPdf && !settings.toCsv) {
        showMessage(tr("Ошибка: Не выбран целевой формат преобразования файла."), 3);
        return;
    }
    conflictForAll.reset();
    if (makeOutputFolder())
        convert(path, true);
}

void ProcessingFileForm::on_bt_procFolder_clicked()
{
    if (!checkOutputFolder())
        return;
    const QString folder = askExistingFolder(tr("Выбор папки"), settings.inputPath);
    if (folder.isEmpty())
        return;
    storeSettings();
    settings.inputPath = folder;
    Settings::instance().setFileProcessing(settings);
    if (!settings.toPdf && !settings.toCsv) {
        showMessage(tr("Ошибка: Не выбран целевой формат преобразования файлов."), 3);
        return;
    }
    if (!makeOutputFolder())
        return;
    setBusy(true);
    conflictForAll.reset();
    run->start(FileConversion::plainFiles(folder), tr("Обработано файлов: %1 из %2"),
        [this](const QString& file) { return convert(file, false); });
}

void ProcessingFileForm::on_bt_clear_clicked()
{
    QTableWidget* table = ui->tb_table;
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(2);
    const QStringList headers { tr("Файл"), tr("Преобразован в") };
    for (int column = 0; column < headers.size(); ++column) {
        auto* item = new QTableWidgetItem(headers.at(column));
        item->setTextAlignment(CellAlignment);
        table->setHorizontalHeaderItem(column, item);
    }
    // The result, with a damaged file's reason, needs the room more than the
    // file name does; the last column takes what is left.
    table->setColumnWidth(0, 240);
}

bool ProcessingFileForm::convert(const QString& path, bool reportUnrecognised)
{
    // The settings of this run, taken when it began: the fields are locked
    // while it runs.
    FileConversion::Options options;
    options.toPdf = settings.toPdf;
    options.toCsv = settings.toCsv;
    options.inputPath = settings.inputPath;
    options.outputPath = settings.outputPath;
    FileConversion::Result result
        = FileConversion::convert(path, options, [this](const QString& target) { return askConflict(target); });
    // A file named as an LXL file that cannot be read is a failed input, not
    // a stranger to pass over: it gets its row, with the reason.
    if (result.foreign() && !reportUnrecognised)
        return !result.aborted;
    if (!result.recognised && !result.reason.isEmpty())
        result.text += QLatin1Char(' ') + result.reason;
    addRow(result);
    return !result.aborted;
}

void ProcessingFileForm::addRow(const FileConversion::Result& result)
{
    QTableWidget* table = ui->tb_table;
    const int row = table->rowCount();
    table->insertRow(row);
    const QStringList cells { result.source, result.text };
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells.at(column));
        item->setTextAlignment(CellAlignment);
        if (!result.errors.isEmpty())
            item->setToolTip(result.errors.join(QLatin1Char('\n')));
        table->setItem(row, column, item);
    }
    table->scrollToBottom();
}

void ProcessingFileForm::setBusy(bool busy)
{
    ui->gb_settings->setEnabled(!busy);
    ui->bt_clear->setEnabled(!busy);
}
