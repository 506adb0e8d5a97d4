// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The file page: a file open, the verification table and the batch table
// after a run that met an existing target.
#include "data/lxlfile.h"
#include "data/tabletdevice_data.h"
#include "forms/checkfileform.h"
#include "forms/fileform.h"
#include "forms/processingfileform.h"
#include "shots/shotregistry.h"
#include "tests/support/lxlfixtures.h"
#include "tests/support/scripteddialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

// When the file cannot be opened, nothing is written and no error is given.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Pumps events in rounds of at most 50 ms until `running` turns false. It never returns while
// `running` stays true.
void waitWhile(const std::function<bool()>& running)
{
    while (running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void filesShots(ShotContext& shots)
{
    // Only the ScriptedDialogs that main installs can be scripted. With any other handler current,
    // the function returns with no pictures.
    auto* dialogs = dynamic_cast<ScriptedDialogs*>(&DialogHandler::current());
    QTemporaryDir work;
    if (!dialogs || !work.isValid())
        return;
    const QDir dir(work.path());
    // Names an operator of either language would give, so no picture mixes the two.
    const bool ru = shots.language() == QLatin1String("ru");
    auto named = [&](const char* russian, const char* english) {
        return dir.filePath(QStringLiteral("archive/") + QString::fromUtf8(ru ? russian : english));
    };
    // A second, empty folder is created under archive, so the check walks more than one level.
    dir.mkpath(QStringLiteral("archive/2026-12"));
    dir.mkpath(QStringLiteral("reports"));
    // The first file is also the source of the damaged copies below.
    const QString first = dir.filePath(QStringLiteral("archive/4100000000000141.lxl"));
    writeDemoLxl(first, 1);
    writeDemoLxl(dir.filePath(QStringLiteral("archive/4100000000000241.lxl")), 2);
    writeDemoLxl(named("Склад 3.lxl", "Store 3.lxl"), 3);
    // A minimal PDF sits beside the first LXL in the archive folder.
    writeAll(dir.filePath(QStringLiteral("archive/4100000000000141.pdf")), "%PDF-1.4\n%%EOF\n");
    RomCode rom;
    QByteArray memory;
    // This fills rom and memory from the first file; its result is not checked.
    TabletDevice_Data::readFile(first, &rom, &memory);
    writeAll(named("чужой ключ.lxl", "foreign key.lxl"),
        LxlFile::encode(Rom::toBytes(rom), memory, QByteArray(32, '\x5a')));
    QFile whole(first);
    if (whole.open(QIODevice::ReadOnly))
        writeAll(named("обрезанный.lxl", "truncated.lxl"), whole.readAll().chopped(16));
    writeAll(dir.filePath(QStringLiteral("archive/notes.txt")), "склад 3\n");
    // This PDF already exists where the batch run will write its report for the second file, so
    // that run meets an existing target.
    writeAll(dir.filePath(QStringLiteral("reports/4100000000000241.pdf")), "old");

    FileForm page;
    page.resize(1000, 680);
    // No file open yet: each view says so.
    page.showView(2);
    shots.save(&page, QStringLiteral("files-empty-state"));
    page.showView(3);
    shots.save(&page, QStringLiteral("files-empty-plot"));
    // The scripted open dialog answers with the first file.
    dialogs->fileNames = QStringList { first };
    page.on_bt_open_clicked();
    page.showView(2);
    shots.save(&page, QStringLiteral("files-state"));
    // The same file in the other views (blank until those views are built).
    const char* const views[] = { "files-plot", "files-histogram", "files-table" };
    for (int view = 3; view <= 5; ++view) {
        page.showView(view);
        // The view number maps to its page name: view 3 gives views[0], "files-plot", and view 5
        // gives "files-table".
        shots.save(&page, QLatin1String(views[view - 3]));
    }

    page.showView(7);
    dialogs->folders = QStringList { dir.filePath(QStringLiteral("archive")) };
    page.checkForm()->findChild<QPushButton*>(QStringLiteral("check_folder"))->click();
    // The check runs while events are processed, so the picture waits until it has finished.
    waitWhile([&page] { return page.checkForm()->isRunning(); });
    shots.save(&page, QStringLiteral("files-check"));

    page.showView(6);
    ProcessingFileForm* batch = page.processingForm();
    batch->findChild<QLineEdit*>(QStringLiteral("ed_outPath"))
        ->setText(dir.filePath(QStringLiteral("reports")));
    batch->findChild<QCheckBox*>(QStringLiteral("cb_pdfFlag"))->setChecked(true);
    batch->findChild<QCheckBox*>(QStringLiteral("cb_csvFlag"))->setChecked(true);
    dialogs->folders = QStringList { dir.filePath(QStringLiteral("archive")) };
    // choiceAnswers scripts the answer to the question the existing target raises.
    dialogs->choiceAnswers = { 1 };
    batch->findChild<QPushButton*>(QStringLiteral("bt_procFolder"))->click();
    waitWhile([batch] { return batch->isRunning(); });
    shots.save(&page, QStringLiteral("files-batch"));
}

} // namespace

ZELKOR_SHOTS("files", filesShots)
