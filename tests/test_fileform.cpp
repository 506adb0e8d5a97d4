// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The file page end to end: opening, views, export, verification and batch
// conversion, driven through the widgets with scripted dialogs.
#include "core/settings.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "data/tabletdevice_data.h"
#include "forms/checkfileform.h"
#include "forms/curveform.h"
#include "forms/fileform.h"
#include "forms/histogramform.h"
#include "forms/processingfileform.h"
#include "forms/stateform.h"
#include "forms/tableform.h"
#include "tests/support/lxlfixtures.h"
#include "tests/support/scripteddialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <qwt_plot.h>

namespace
{

// Gives an empty array when the file cannot be opened, so a missing file compares the same as an
// empty one; the checks against "old" and "keep" below depend on this.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate drops any tail of earlier, longer content, so the file holds exactly these bytes. The
// QVERIFY and QCOMPARE here return only from this helper, not from the test that called it; the
// failure is still recorded.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Looks the button up by object name, and the failure message is that name. The mouse click goes
// through the button's clicked signal, as an operator's would, whereas some tests call the slot
// straight away.
void click(QWidget* form, const char* name)
{
    auto* button = form->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Rows of a result table, cells joined by " | ".
QStringList rows(QWidget* form)
{
    // Cells with no item become empty strings, so every row keeps one entry per column and the " |
    // " positions stay comparable.
    auto* table = form->findChild<QTableWidget*>(QStringLiteral("tb_table"));
    QStringList lines;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells.append(table->item(r, c) ? table->item(r, c)->text() : QString());
        lines.append(cells.join(QStringLiteral(" | ")));
    }
    return lines;
}

// Header texts let a test check that clearing or an empty run keeps the columns while dropping the
// rows.
QStringList headers(QWidget* form)
{
    auto* table = form->findChild<QTableWidget*>(QStringLiteral("tb_table"));
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts.append(table->horizontalHeaderItem(c)->text());
    return texts;
}

// Waits for sg_finished for at most 20 s and gives false on timeout, which the callers' QVERIFY
// turns into a failure.
bool waitForRun(QObject* form)
{
    QSignalSpy finished(form, SIGNAL(sg_finished()));
    return finished.wait(20000);
}

} // namespace

// Each slot drives one scenario of the file page through its widgets. The dialogs are scripted:
// file names, folders, filters and answers are handed out in the order the forms ask for them. The
// fixture files are made once, in initTestCase.
class TestFileForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openKeepsThePreviousFileOnFailure();
    void viewsGetTheImageOnlyWhileShown();
    void emptyViewsSayNoFileIsOpen();
    void exportChoosesFormatByExtensionThenFilter_data();
    void exportChoosesFormatByExtensionThenFilter();
    void exportAsksBeforeHittingAFileTheDialogDidNotName();
    void verifiesEveryPlainFileOfAFolder();
    void conflictAnswers_data();
    void conflictAnswers();
    void stopEndsTheRunAfterTheFileInHand();
    void outputFolderThatCannotBeMade();
    void singleFileRunsReportWhatTheyCannotRead();

private:
    // Every name is resolved inside the temporary work folder, so the tests never touch files
    // outside it.
    QString path(const QString& name) const { return work.filePath(name); }
    QString makeFolder(const QString& name);

    QTemporaryDir work;
    QString valid;
    QString other;
    // The valid file minus its last 16 bytes, which the open test expects to be reported as a
    // checksum mismatch.
    QString damaged;
};

// writeDemoLxl returns an error text, so comparing it with an empty QString shows that text if
// writing fails. Seeds 1 and 2 make the two files differ, which the open test needs to tell its
// images apart.
void TestFileForm::initTestCase()
{
    QVERIFY(work.isValid());
    valid = path(QStringLiteral("valid.lxl"));
    other = path(QStringLiteral("other.lxl"));
    damaged = path(QStringLiteral("damaged.lxl"));
    QCOMPARE(writeDemoLxl(valid, 1), QString());
    QCOMPARE(writeDemoLxl(other, 2), QString());
    const QByteArray bytes = readAll(valid);
    writeAll(damaged, bytes.left(bytes.size() - 16));
}

// mkpath also succeeds when the folder already exists. Callers give every data row its own name,
// so no row finds another row's output.
QString TestFileForm::makeFolder(const QString& name)
{
    QDir(work.path()).mkpath(name);
    return path(name);
}

// Three file names for three clicks on "bt_open": valid, then damaged, then other. The damaged one
// must leave the image and the shown name of the first file untouched, and a later good open must
// replace both.
void TestFileForm::openKeepsThePreviousFileOnFailure()
{
    ScriptedDialogs dialogs;
    FileForm form;
    form.show();
    dialogs.fileNames = QStringList { valid, damaged, other };
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("ed_filename"));

    click(&form, "bt_open");
    TabletDevice_Data* first = form.image();
    QVERIFY(first);
    QCOMPARE(name->text(), valid);
    QCOMPARE(form.stateForm()->device(), first);
    // The folder of the opened file is remembered as the next place to open from.
    QCOMPARE(Settings::instance().openFilePath(), work.path());

    click(&form, "bt_open");
    // Says which file and why, not only that it failed.
    QCOMPARE(dialogs.messageTexts(),
        QStringList { QStringLiteral("Файл damaged.lxl не открыт. Контрольная сумма не сходится: файл повреждён.") });
    QCOMPARE(dialogs.asked.last().messageKind, 3);
    QCOMPARE(form.image(), first);
    QCOMPARE(name->text(), valid);

    click(&form, "bt_open");
    QVERIFY(form.image() && form.image() != first);
    QCOMPARE(form.stateForm()->device(), form.image());
    QCOMPARE(name->text(), other);
    QCOMPARE(dialogs.asked.first().filter, QStringLiteral("Бинарный (*.lxl);;Все файлы (*.*)"));
}

// Only the view on screen holds the image: switching away sets the device of the hidden views back
// to nullptr. Views 6 and 7 also hide the common group.
void TestFileForm::viewsGetTheImageOnlyWhileShown()
{
    ScriptedDialogs dialogs;
    FileForm form;
    form.show();
    dialogs.fileNames = QStringList { valid };
    form.on_bt_open_clicked();
    auto* group = form.findChild<QGroupBox*>(QStringLiteral("group_common"));

    form.showView(3);
    QCOMPARE(form.curveForm()->device(), form.image());
    QCOMPARE(form.stateForm()->device(), nullptr);
    for (int tool : { 6, 7 }) {
        form.showView(tool);
        QVERIFY(!group->isVisible());
        QCOMPARE(form.curveForm()->device(), nullptr);
        QCOMPARE(form.stateForm()->device(), nullptr);
    }
    form.showView(2);
    QVERIFY(group->isVisible());
    QCOMPARE(form.stateForm()->device(), form.image());
    form.showView(9);
    QCOMPARE(form.stateForm()->device(), nullptr);
}

// resize and show make isVisible meaningful. After a file is opened, the same note label hides,
// and the plot axis and series selector appear.
void TestFileForm::emptyViewsSayNoFileIsOpen()
{
    ScriptedDialogs dialogs;
    FileForm form;
    form.resize(1024, 660);
    form.show();
    const QString none = QStringLiteral("Файл не открыт");
    form.showView(2);
    QCOMPARE(form.stateForm()->findChild<QLineEdit*>(QStringLiteral("ed_state_link"))->text(), none);
    form.showView(3);
    auto* note = form.curveForm()->findChild<QLabel*>(QStringLiteral("lb_note"));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), none);
    // No bare 0–100 axes, no empty series selector.
    QVERIFY(!form.curveForm()->findChild<QwtPlot*>(QStringLiteral("plot"))->axisEnabled(QwtPlot::xBottom));
    QVERIFY(!form.curveForm()->findChild<QWidget*>(QStringLiteral("cb_select"))->isVisible());
    for (int view : { 4, 5 }) {
        form.showView(view);
        QWidget* page = view == 4 ? static_cast<QWidget*>(form.histogramForm()) : form.tableForm();
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lb_note"))->text(), none);
    }

    dialogs.fileNames = QStringList { valid };
    form.on_bt_open_clicked();
    form.showView(3);
    QVERIFY(!note->isVisible());
    QVERIFY(form.curveForm()->findChild<QwtPlot*>(QStringLiteral("plot"))->axisEnabled(QwtPlot::xBottom));
    QVERIFY(form.curveForm()->findChild<QWidget*>(QStringLiteral("cb_select"))->isVisible());
}

// An extension the user typed decides the format, in any letter case, even against the chosen
// filter. The filter decides only when there is no extension, and then its extension is appended:
// "x" with the CSV filter gives "x.csv".
void TestFileForm::exportChoosesFormatByExtensionThenFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("pdf");
    const QString pdf = QStringLiteral("Pdf (*.pdf)");
    const QString csv = QStringLiteral("Таблица (*.csv)");
    QTest::newRow("x.pdf, PDF filter") << "x.pdf" << pdf << "x.pdf" << true;
    QTest::newRow("x.pdf, CSV filter") << "x.pdf" << csv << "x.pdf" << true;
    QTest::newRow("x.PDF, PDF filter") << "x.PDF" << pdf << "x.PDF" << true;
    QTest::newRow("x.PDF, CSV filter") << "x.PDF" << csv << "x.PDF" << true;
    QTest::newRow("x, PDF filter") << "x" << pdf << "x.pdf" << true;
    QTest::newRow("x, CSV filter") << "x" << csv << "x.csv" << false;
    QTest::newRow("x.Csv, PDF filter") << "x.Csv" << pdf << "x.Csv" << false;
}

void TestFileForm::exportChoosesFormatByExtensionThenFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(bool, pdf);
    // The data tag names the folder, so the listing below sees only this row's output.
    const QString folder = makeFolder(QStringLiteral("export-%1").arg(QTest::currentDataTag()));
    ScriptedDialogs dialogs;
    FileForm form;
    // Exporting with no file open asks nothing and only reports that a logger file must be opened
    // first.
    form.exportFile();
    QCOMPARE(dialogs.messageTexts(),
        QStringList { QStringLiteral("Файл не выбран. Необходимо открыть файл регистратора.") });

    dialogs.clear();
    // The first name answers the open dialog and the second the save dialog, which is why the save
    // filter is checked at asked.at(1).
    dialogs.fileNames = QStringList { valid, QDir(folder).filePath(typed) };
    dialogs.selectedFilters = QStringList { filter };
    form.on_bt_open_clicked();
    form.exportFile();
    QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Сохранение завершено") });
    QCOMPARE(dialogs.asked.at(1).filter, QStringLiteral("Pdf (*.pdf);;Таблица (*.csv)"));
    // Hidden files are listed too, so a stray temporary file beside the export would also fail
    // this comparison.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { written });
    const QByteArray bytes = readAll(QDir(folder).filePath(written));
    QCOMPARE(bytes.startsWith("%PDF-"), pdf);
    if (!pdf)
        QVERIFY(bytes.contains(QStringLiteral("Серийный номер").toUtf8()));
    QCOMPARE(Settings::instance().saveFilePath(), folder);
}

// The save dialog returns a bare "x", and the form appends ".csv", landing on a file the dialog
// never named. So the form must ask first: the first "no" keeps "keep", the second "yes"
// overwrites it.
void TestFileForm::exportAsksBeforeHittingAFileTheDialogDidNotName()
{
    const QString folder = makeFolder(QStringLiteral("export-existing"));
    writeAll(QDir(folder).filePath(QStringLiteral("x.csv")), "keep");
    ScriptedDialogs dialogs;
    FileForm form;
    dialogs.fileNames = QStringList { valid, QDir(folder).filePath(QStringLiteral("x")),
        QDir(folder).filePath(QStringLiteral("x")) };
    dialogs.selectedFilters
        = QStringList { QStringLiteral("Таблица (*.csv)"), QStringLiteral("Таблица (*.csv)") };
    dialogs.questionAnswers = { false, true };
    form.on_bt_open_clicked();
    form.exportFile();
    QCOMPARE(readAll(QDir(folder).filePath(QStringLiteral("x.csv"))), QByteArray("keep"));
    form.exportFile();
    QVERIFY(readAll(QDir(folder).filePath(QStringLiteral("x.csv"))).contains("Серийный номер"));
    QCOMPARE(dialogs.questionTexts().size(), 2);
    // Only the overwrite ends in "Сохранение завершено"; the declined export reports nothing.
    QCOMPARE(dialogs.messageTexts(), QStringList { QStringLiteral("Сохранение завершено") });
}

// The folder mixes a good file, an empty one with an upper-case extension, a truncated file, a
// file signed with another key and a text file. The sub-folder e-sub must not be entered. The
// expected rows are sorted by name and numbered from 1.
void TestFileForm::verifiesEveryPlainFileOfAFolder()
{
    const QString folder = makeFolder(QStringLiteral("check"));
    const QDir dir(folder);
    QVERIFY(QFile::copy(valid, dir.filePath(QStringLiteral("a-valid.lxl"))));
    QVERIFY(QFile::copy(damaged, dir.filePath(QStringLiteral("b-truncated.lxl"))));
    RomCode rom;
    QByteArray memory;
    // On success readFile returns 1 and fills in the ROM and memory, which are then signed again
    // with a different 32-byte key.
    QCOMPARE(TabletDevice_Data::readFile(valid, &rom, &memory), 1);
    writeAll(dir.filePath(QStringLiteral("c-other-key.lxl")),
        LxlFile::encode(Rom::toBytes(rom), memory, QByteArray(32, '\x5a')));
    writeAll(dir.filePath(QStringLiteral("d-notes.txt")), "not a logger\n");
    writeAll(dir.filePath(QStringLiteral("b-empty.LXL")), "");
    QVERIFY(dir.mkpath(QStringLiteral("e-sub")));
    QVERIFY(QFile::copy(valid, dir.filePath(QStringLiteral("e-sub/inside.lxl"))));

    ScriptedDialogs dialogs;
    FileForm page;
    CheckFileForm& form = *page.checkForm();
    dialogs.folders = QStringList { folder };
    click(&form, "check_folder");
    // A folder check runs in the background, so the form reports running until sg_finished. The
    // single-file checks below are compared right after the click.
    QVERIFY(form.isRunning());
    QVERIFY(waitForRun(&form));
    QCOMPARE(headers(&form), (QStringList { QString(), QStringLiteral("Файл"), QStringLiteral("Подпись") }));
    QCOMPARE(rows(&form),
        (QStringList { QStringLiteral("1 | a-valid.lxl | Подпись подтверждена"),
            QStringLiteral("2 | b-empty.LXL | Подпись недействительна. Файл пуст."),
            QStringLiteral("3 | b-truncated.lxl | Подпись недействительна. Контрольная сумма не сходится: файл повреждён."),
            QStringLiteral("4 | c-other-key.lxl | Подпись недействительна. Контрольная сумма не сходится: файл повреждён."),
            // A report or table beside the LXL files is no forgery.
            QStringLiteral("5 | d-notes.txt | Не файл LXL") }));
    QCOMPARE(Settings::instance().checkFilePath(), folder);

    // A single file resets the table and starts again at row 1.
    dialogs.fileNames = QStringList { dir.filePath(QStringLiteral("e-sub/inside.lxl")) };
    click(&form, "check_file");
    QCOMPARE(rows(&form), QStringList { QStringLiteral("1 | inside.lxl | Подпись подтверждена") });
    QCOMPARE(Settings::instance().checkFilePath(), dir.filePath(QStringLiteral("e-sub")));

    // A file that went away after it was chosen is invalid, and says why.
    dialogs.fileNames = QStringList { dir.filePath(QStringLiteral("gone.lxl")) };
    click(&form, "check_file");
    QCOMPARE(rows(&form),
        QStringList { QStringLiteral("1 | gone.lxl | Подпись недействительна: файл не удаётся открыть") });

    // An empty folder gives no rows but keeps the three columns.
    const QString empty = makeFolder(QStringLiteral("check-empty"));
    dialogs.folders = QStringList { empty };
    click(&form, "check_folder");
    QVERIFY(waitForRun(&form));
    QVERIFY(rows(&form).isEmpty());
    QCOMPARE(headers(&form).size(), 3);
}

// "answer" is the index of the button in the order checked in conflictAnswers: replace, replace
// all, skip, skip all, abort. "secondConflict" is set only for the "все" rows, where c.pdf also
// exists and must be settled without a second question. With abort, the run stops at a.b's PDF:
// its old file stays, no CSV is written and no further rows are added.
void TestFileForm::conflictAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expectedRows");
    QTest::addColumn<QStringList>("expectedFiles");
    QTest::addColumn<bool>("oldPdfKept");
    QTest::addColumn<bool>("secondConflict"); // c.pdf exists too
    const QString damaged = QStringLiteral("d.lxl | Файл не распознан. Файл пуст.");
    QTest::newRow("Заменить") << 0 << QStringList { "a.b.lxl | PDF(замена) CSV", "c | PDF CSV", damaged }
                              << QStringList { "a.b.csv", "a.b.pdf", "c.csv", "c.pdf" } << false << false;
    QTest::newRow("Заменить все") << 1 << QStringList { "a.b.lxl | PDF(замена) CSV", "c | PDF(замена) CSV", damaged }
                                  << QStringList { "a.b.csv", "a.b.pdf", "c.csv", "c.pdf" } << false << true;
    QTest::newRow("Пропустить") << 2 << QStringList { "a.b.lxl | PDF(пропуск) CSV", "c | PDF CSV", damaged }
                                << QStringList { "a.b.csv", "a.b.pdf", "c.csv", "c.pdf" } << true << false;
    QTest::newRow("Пропустить все") << 3
                                    << QStringList { "a.b.lxl | PDF(пропуск) CSV", "c | PDF(пропуск) CSV", damaged }
                                    << QStringList { "a.b.csv", "a.b.pdf", "c.csv", "c.pdf" } << true << true;
    QTest::newRow("Прервать") << 4 << QStringList { "a.b.lxl | PDF(прервано)" } << QStringList { "a.b.pdf" }
                              << true << false;
}

void TestFileForm::conflictAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, expectedRows);
    QFETCH(QStringList, expectedFiles);
    QFETCH(bool, oldPdfKept);
    QFETCH(bool, secondConflict);
    // The answer number keeps each row's input and output folders apart.
    const QString in = makeFolder(QStringLiteral("batch-in-%1").arg(answer));
    const QString out = makeFolder(QStringLiteral("batch-out-%1").arg(answer));
    // "a.b.lxl" checks that only the last suffix is replaced ("a.b.pdf"). "c" has no extension,
    // yet the expected rows list it as converted, while notes.txt and the sub-folder get no row.
    QVERIFY(QFile::copy(valid, QDir(in).filePath(QStringLiteral("a.b.lxl"))));
    QVERIFY(QFile::copy(other, QDir(in).filePath(QStringLiteral("c"))));
    writeAll(QDir(in).filePath(QStringLiteral("notes.txt")), "not a logger\n");
    QVERIFY(QDir(in).mkpath(QStringLiteral("sub")));
    writeAll(QDir(out).filePath(QStringLiteral("a.b.pdf")), "old");
    if (secondConflict)
        writeAll(QDir(out).filePath(QStringLiteral("c.pdf")), "old");
    writeAll(QDir(in).filePath(QStringLiteral("d.lxl")), ""); // damaged: listed, with the reason

    ScriptedDialogs dialogs;
    ProcessingFileForm form;
    form.findChild<QLineEdit*>(QStringLiteral("ed_outPath"))->setText(out);
    form.findChild<QCheckBox*>(QStringLiteral("cb_pdfFlag"))->setChecked(true);
    form.findChild<QCheckBox*>(QStringLiteral("cb_csvFlag"))->setChecked(true);
    dialogs.folders = QStringList { in };
    // A single scripted choice: a second conflict question would find no answer left.
    dialogs.choiceAnswers = { answer };
    click(&form, "bt_procFolder");
    QVERIFY(waitForRun(&form));

    QCOMPARE(headers(&form), (QStringList { QStringLiteral("Файл"), QStringLiteral("Преобразован в") }));
    QCOMPARE(rows(&form), expectedRows);
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), expectedFiles);
    // Compares whether the file still holds "old" with the expected keep flag, so replace and skip
    // are both checked with one line.
    QCOMPARE(readAll(QDir(out).filePath(QStringLiteral("a.b.pdf"))) == "old", oldPdfKept);
    if (secondConflict)
        QCOMPARE(readAll(QDir(out).filePath(QStringLiteral("c.pdf"))) == "old", oldPdfKept);
    // "… все" answers the second conflict too: one question in every row.
    QCOMPARE(dialogs.questionTexts(), QStringList { QStringLiteral("Файл a.b.pdf уже существует!") });
    QCOMPARE(dialogs.asked.last().buttons,
        (QStringList { QStringLiteral("Заменить"), QStringLiteral("Заменить все"), QStringLiteral("Пропустить"),
            QStringLiteral("Пропустить все"), QStringLiteral("Прервать") }));

    // A run stores the chosen formats and both folders in the settings.
    const Settings::FileProcessing stored = Settings::instance().fileProcessing();
    QVERIFY(stored.toPdf && stored.toCsv);
    QCOMPARE(stored.inputPath, in);
    QCOMPARE(stored.outputPath, out);

    // Clearing empties the rows but keeps the two headers.
    click(&form, "bt_clear");
    QVERIFY(rows(&form).isEmpty());
    QCOMPARE(headers(&form).size(), 2);
}

// Only b has an existing output, so the single conflict question comes while b is in hand.
// Pressing stop then lets b finish with the replace answer, but c is never started.
void TestFileForm::stopEndsTheRunAfterTheFileInHand()
{
    const QString in = makeFolder(QStringLiteral("stop-in"));
    const QString out = makeFolder(QStringLiteral("stop-out"));
    for (const char* name : { "a.lxl", "b.lxl", "c.lxl" })
        QVERIFY(QFile::copy(valid, QDir(in).filePath(QLatin1String(name))));
    writeAll(QDir(out).filePath(QStringLiteral("b.pdf")), "old");

    ScriptedDialogs dialogs;
    ProcessingFileForm form;
    form.findChild<QLineEdit*>(QStringLiteral("ed_outPath"))->setText(out);
    form.findChild<QCheckBox*>(QStringLiteral("cb_pdfFlag"))->setChecked(true);
    form.findChild<QCheckBox*>(QStringLiteral("cb_csvFlag"))->setChecked(false);
    dialogs.folders = QStringList { in };
    dialogs.choiceAnswers = { 0 };
    // The operator presses "Остановить" while b's question is open.
    dialogs.whileOpen = [&form](const ScriptedDialogs::Asked& asked) {
        if (asked.kind == ScriptedDialogs::Kind::Choice)
            click(&form, "bt_stop");
    };
    click(&form, "bt_procFolder");
    // While a folder run is going, single-file processing is disabled; it is enabled again once
    // the run finishes.
    QVERIFY(!form.findChild<QPushButton*>(QStringLiteral("bt_procFile"))->isEnabled());
    QVERIFY(waitForRun(&form));
    QCOMPARE(
        rows(&form), (QStringList { QStringLiteral("a.lxl | PDF"), QStringLiteral("b.lxl | PDF(замена)") }));
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), (QStringList { "a.pdf", "b.pdf" }));
    QVERIFY(form.findChild<QPushButton*>(QStringLiteral("bt_procFile"))->isEnabled());
}

// A plain file as the parent makes the output folder impossible to create. The stored output
// folder no longer exists, so the form must open on the default path instead.
void TestFileForm::outputFolderThatCannotBeMade()
{
    const QString in = makeFolder(QStringLiteral("nofolder-in"));
    QVERIFY(QFile::copy(valid, QDir(in).filePath(QStringLiteral("a.lxl"))));
    writeAll(path(QStringLiteral("plain-file")), "x");
    const QString impossible = path(QStringLiteral("plain-file/out"));
    const QString fallback = ProcessingFileForm::defaultOutputPath();
    // Removing the default folder first proves that the later run creates it before writing.
    QDir(fallback).removeRecursively();
    Settings::FileProcessing stored = Settings::instance().fileProcessing();
    stored.outputPath = path(QStringLiteral("gone")); // a stored folder that has vanished
    Settings::instance().setFileProcessing(stored);

    ScriptedDialogs dialogs;
    ProcessingFileForm form;
    auto* outPath = form.findChild<QLineEdit*>(QStringLiteral("ed_outPath"));
    QCOMPARE(outPath->text(), fallback);
    outPath->setText(impossible);
    // "Yes" to creating the folder, then "no" to going back to the default: the run must stop
    // before the folder dialog, leaving two questions asked and the impossible path still in the
    // field.
    dialogs.questionAnswers = { true, false };
    click(&form, "bt_procFolder");
    QCOMPARE(dialogs.questionTexts(),
        (QStringList {
            QStringLiteral("Путь для формирования файлов `%1` не существует.\nСоздать?").arg(impossible),
            QStringLiteral("Не удалось создать путь!\nВернуть путь по умолчанию?") }));
    QCOMPARE(dialogs.asked.size(), 2); // stopped before asking for the sources
    QCOMPARE(outPath->text(), impossible);

    // "Да" to the default: it does not exist yet and is made before writing.
    dialogs.clear();
    dialogs.questionAnswers = { true, true };
    dialogs.folders = QStringList { in };
    click(&form, "bt_procFolder");
    QVERIFY(waitForRun(&form));
    QCOMPARE(outPath->text(), fallback);
    QCOMPARE(rows(&form), QStringList { QStringLiteral("a.lxl | PDF") });
    QVERIFY(QFile::exists(QDir(fallback).filePath(QStringLiteral("a.pdf"))));
}

// File names are handed out one per click: valid goes to the first run, which stops on the missing
// format; damaged goes to the second run. Only damaged's failure row appears, and nothing is
// written to the output folder.
void TestFileForm::singleFileRunsReportWhatTheyCannotRead()
{
    const QString out = makeFolder(QStringLiteral("single-out"));
    ScriptedDialogs dialogs;
    ProcessingFileForm form;
    form.findChild<QLineEdit*>(QStringLiteral("ed_outPath"))->setText(out);
    auto* pdf = form.findChild<QCheckBox*>(QStringLiteral("cb_pdfFlag"));
    auto* csv = form.findChild<QCheckBox*>(QStringLiteral("cb_csvFlag"));
    pdf->setChecked(false);
    csv->setChecked(false);
    dialogs.fileNames = QStringList { valid, damaged };
    click(&form, "bt_procFile");
    QCOMPARE(dialogs.messageTexts(),
        QStringList { QStringLiteral("Ошибка: Не выбран целевой формат преобразования файла.") });

    csv->setChecked(true);
    click(&form, "bt_procFile");
    QCOMPARE(rows(&form), QStringList { QStringLiteral("damaged.lxl | Файл не распознан. Контрольная сумма не сходится: "
                                                       "файл повреждён.") });
    QVERIFY(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The first thing asked was the file dialog, so the format check comes after a file has been
    // chosen.
    QCOMPARE(dialogs.asked.at(0).filter, QStringLiteral("Бинарный (*.lxl);;Все файлы (*.*)"));
}

QTEST_MAIN(TestFileForm)
#include "test_fileform.moc"
