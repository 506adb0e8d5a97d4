// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/fileform.h"

#include "archive/archivefeeder.h"
#include "core/settings.h"
#include "data/saveaside.h"
#include "data/autofilename.h"
#include "data/signedpdf.h"
#include "data/tabletdevice_data.h"
#include "forms/checkfileform.h"
#include "forms/curveform.h"
#include "forms/histogramform.h"
#include "forms/messages.h"
#include "forms/processingfileform.h"
#include "forms/reportsigning.h"
#include "forms/stateform.h"
#include "forms/tableform.h"
#include "report/pdfsigner.h"
#include "ui_fileform.h"

#include <QDir>
#include <QFileInfo>

FileForm::FileForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::FileForm)
{
    ui->setupUi(this);
    statePage = new StateForm(this);
    curvePage = new CurveForm(this);
    histogramPage = new HistogramForm(this);
    tablePage = new TableForm(this);
    // All four logger views get the same text to show while no file is open.
    statePage->setEmptyText(tr("Файл не открыт"));
    curvePage->setEmptyText(tr("Файл не открыт"));
    histogramPage->setEmptyText(tr("Файл не открыт"));
    tablePage->setEmptyText(tr("Файл не открыт"));
    processingPage = new ProcessingFileForm(this);
    checkPage = new CheckFileForm(this);
    for (QWidget* page : std::initializer_list<QWidget*> {
             statePage, curvePage, histogramPage, tablePage, processingPage, checkPage })
        ui->stackedWidget->addWidget(page);
    // view starts at 2, so this shows the state page and hands it the null image, because no file
    // is open yet.
    showView(0);
}

FileForm::~FileForm()
{
    // The views hold the image borrowed; they let go of it before it goes.
    setDeviceOfView(view, nullptr);
    delete opened;
    delete ui;
}

// 2 and any number outside 3..7 go to the state page; 6 and 7 are the tool pages and receive
// nothing.
void FileForm::setDeviceOfView(int number, TabletDevice_Data* logger)
{
    switch (number) {
    case 3: curvePage->setDevice(logger); break;
    case 4: histogramPage->setDevice(logger); break;
    case 5: tablePage->setDevice(logger); break;
    case 6:
    case 7: break;
    default: statePage->setDevice(logger); break;
    }
}

void FileForm::showView(int number)
{
    // 0 re-shows the current view. On a switch, the page being left gives up the image first, so
    // only one view holds it; for example, going from 3 to 5 gives the curve page null and then
    // gives the table page the image.
    if (number != 0 && number != view) {
        setDeviceOfView(view, nullptr);
        view = number;
    }
    switch (view) {
    case 2: ui->stackedWidget->setCurrentWidget(statePage); break;
    case 3: ui->stackedWidget->setCurrentWidget(curvePage); break;
    case 4: ui->stackedWidget->setCurrentWidget(histogramPage); break;
    case 5: ui->stackedWidget->setCurrentWidget(tablePage); break;
    case 6: ui->stackedWidget->setCurrentWidget(processingPage); break;
    case 7: ui->stackedWidget->setCurrentWidget(checkPage); break;
    default: ui->stackedWidget->setCurrentWidget(statePage); break;
    }
    // Only views 2..5 get the opened image, which is null while no file is open.
    const bool loggerView = view >= 2 && view <= 5;
    setDeviceOfView(view, loggerView ? opened : nullptr);
    // The common group is hidden on the two tool pages.
    ui->group_common->setVisible(view != 6 && view != 7);
}

void FileForm::on_bt_open_clicked()
{
    const QString path = askOpenFileName(
        tr("Открыть файл"), Settings::instance().openFilePath(), CheckFileForm::openFilter());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The folder is remembered for the next open dialog.
    Settings::instance().setOpenFilePath(QFileInfo(path).absolutePath());
    openFile(path);
}

bool FileForm::openFile(const QString& path)
{
    QString reason;
    TabletDevice_Data* loaded = TabletDevice_Data::loadFile(path, &reason);
    if (!loaded) {
        // Error kind 3; the reason filled in by loadFile follows the file name.
        showMessage(tr("Файл %1 не открыт. %2").arg(QFileInfo(path).fileName(), reason), 3);
        return false;
    }
    // The view gets the new image before the old one goes, so it never
    // holds a deleted logger, not even while it redraws.
    TabletDevice_Data* previous = opened;
    opened = loaded;
    ui->ed_filename->setText(path);
    // If a tool page is current, no view receives the image, but it is still kept as opened.
    showView(0);
    delete previous;
    // Offered to the archive only after a successful load.
    ArchiveFeeder::offerFile(path);
    return true;
}

FileForm::ExportTarget FileForm::exportTarget(const QString& name, const QString& selectedFilter)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    // The extension check ignores case: "report.PDF" is kept as it is, with pdf true.
    if (suffix == QLatin1String("pdf") || suffix == QLatin1String("csv"))
        return { name, suffix == QLatin1String("pdf") };
    const bool pdf = selectedFilter.contains(QLatin1String("*.pdf"), Qt::CaseInsensitive);
    // Otherwise the filter decides, also without regard to case: "report" with the Pdf filter
    // becomes "report.pdf", and "data.txt" with the table filter becomes "data.txt.csv".
    return { name + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".csv")), pdf };
}

void FileForm::exportFile()
{
    if (!opened) {
        showMessage(tr("Файл не выбран. Необходимо открыть файл регистратора."), 1);
        return;
    }
    const QString filter = QStringLiteral("Pdf (*.pdf);;") + tr("Таблица") + QStringLiteral(" (*.csv)");
    QString selectedFilter;
    const QString last = Settings::instance().saveFilePath();
    // With no saved folder, the home folder is used.
    const QString folder = last.isEmpty() ? QDir::homePath() : last;
    // The suggestion always ends in .pdf, which matches the first filter of the list.
    const QString suggested = QDir(folder).filePath(
        AutoFileName::unique(folder, AutoFileName::baseName(*opened), QStringLiteral(".pdf")));
    const QString name = askSaveFileName(tr("Сохранить файл"), suggested, filter, &selectedFilter);
    if (name.isEmpty())
        return;
    Settings::instance().setSaveFilePath(QFileInfo(name).absolutePath());
    const ExportTarget target = exportTarget(name, selectedFilter);
    // The dialog asked about replacing the name as typed; a name that gained
    // its extension here may hit another file.
    if (target.path != name && QFileInfo::exists(target.path)
        && !askQuestion(tr("Файл %1 уже существует.\nЗаменить?").arg(QFileInfo(target.path).fileName())))
        return;
    // Kept in a local so the CSV lambda captures the image pointer rather than this.
    TabletDevice_Data* image = opened;
    // With a signing key chosen, a PDF report may be signed.
    std::unique_ptr<PdfSigner> signer;
    // Only a PDF goes through signing, and if offerSigning returns false the export stops
    // silently. signer may stay empty, and its null pointer is then passed on.
    if (target.pdf && !ReportSigning::offerSigning(&signer))
        return;
    // Both paths return an error text that is empty on success; SaveAside::write is given a lambda
    // that writes the CSV to the file name it is handed.
    const QString error = target.pdf ? SignedPdf::save(*image, target.path, signer.get())
                                     : SaveAside::write(target.path, [image](const QString& file) {
                                           return image->saveCsv(file);
                                       });
    if (!error.isEmpty())
        showMessage(error, 3);
    else
        showMessage(tr("Сохранение завершено"), 1);
}
