// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/autoprogform.h"

#include "archive/archivefeeder.h"
#include "core/clock.h"
#include "core/logging.h"
#include "core/saveaside.h"
#include "core/resourcelocator.h"
#include "data/autosaver.h"
#include "forms/accessibletext.h"
#include "forms/commentprogform.h"
#include "forms/loadingform.h"
#include "forms/messages.h"
#include "forms/msgform.h"
#include "forms/tabletprogsettingsform.h"
#include "forms/tabletsavesettingsform.h"
#include "loggers/presetprogrammer.h"
#include "loggers/tabletdevice.h"

#include "ui_autoprogform.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <QTableWidgetItem>
#include <QTextStream>
#include <QUrl>

namespace {

// Returns null when the sound cannot play; finishLogger checks for null before playing.
std::unique_ptr<QSoundEffect> loadSound(const QString& name)
{
    // Without the file or an audio device nothing plays; that is no failure
    // of the logger's handling, and nothing to fill the log with.
    const QString path = ResourceLocator::find(QStringLiteral("Sounds/") + name);
    if (path.isEmpty() || QAudioDeviceInfo::defaultOutputDevice().isNull())
        return nullptr;
    auto sound = std::make_unique<QSoundEffect>();
    sound->setSource(QUrl::fromLocalFile(path));
    return sound;
}

QString writingNote()
{
    return QObject::tr("Идёт запись в регистратор...\nПожалуйста, подождите");
}

// Seconds the local time is ahead of UTC at this moment, e.g. 10800 at UTC+3; it tells the
// programmer how far the PC clock is from UTC.
int pcOffsetSeconds()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

QString csvField(QString text)
{
    // Quotes are doubled and the field is wrapped, so `a"b` becomes `"a""b"` and a semicolon in
    // the text cannot split the record.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

// The helper windows are made without a parent, so the destructor deletes them itself.
AutoProgForm::AutoProgForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AutoProgForm)
    , loading(new LoadingForm)
    , editor(new TabletProgSettingsForm)
    , saveWindow(new TabletSaveSettingsForm)
    , comment(new CommentProgForm)
    , note(new MsgForm)
    , soundGood(loadSound(QStringLiteral("sound_good.wav")))
    , soundBad(loadSound(QStringLiteral("sound_bad.wav")))
{
    ui->setupUi(this);
    AccessibleText::followRows(ui->tb_table, tr("Обработанные регистраторы"));
    // Filled once now and again whenever either settings window reports that it is done.
    sl_refreshHeadMsg();
    connect(editor, &TabletProgSettingsForm::sg_settingsDone, this, &AutoProgForm::sl_refreshHeadMsg);
    connect(saveWindow, &TabletSaveSettingsForm::sg_settingsDone, this, &AutoProgForm::sl_refreshHeadMsg);
    connect(comment, &CommentProgForm::sg_apply, this, &AutoProgForm::sl_executeProgramming);
    connect(comment, &CommentProgForm::sg_cancel, this, &AutoProgForm::sl_cancelProgramming);
    // Builds the columns and headers that addStatusRow relies on.
    on_bt_clearTable_clicked();
}

AutoProgForm::~AutoProgForm()
{
    delete note;
    delete comment;
    delete saveWindow;
    delete editor;
    delete loading;
    delete ui;
}

// Idle only when no logger is in hand and neither settings window is showing.
bool AutoProgForm::isIdle() const
{
    return !handling && !currentLogger && !editor->isVisible() && !saveWindow->isVisible();
}

QStringList AutoProgForm::statusLines() const
{
    // Rows are inserted at the top, so the lines run newest first.
    QStringList lines;
    for (int row = 0; row < ui->tb_table->rowCount(); ++row)
        lines.append(ui->tb_table->item(row, 3)->text());
    return lines;
}

void AutoProgForm::sl_refreshHeadMsg()
{
    const Settings::AutoSave& save = saveWindow->settings();
    QString formats;
    if (save.saveLxl)
        formats += QStringLiteral(" LXL");
    if (save.savePdf)
        formats += QStringLiteral(" PDF");
    if (save.saveCsv)
        formats += QStringLiteral(" CSV");
    // One blank between the caption and the first format.
    ui->lb_saveInfo->setText(tr("Сохранение в формате:") + (formats.isEmpty() ? QLatin1Char(' ') + tr("Не выбрано") : formats));

    const TabletProgSettings& preset = editor->workingPreset();
    QString mode;
    // Modes 1 to 3 have names; 0 and any other value read as not chosen.
    switch (preset.progMode) {
    case 1: mode = tr("Запуск новой миссии"); break;
    case 2: mode = tr("Останов миссии"); break;
    case 3: mode = tr("Консервация"); break;
    default: mode = tr("Не выбрано"); break;
    }
    QString text = tr("Режим программирования: ") + mode;
    // The clock note appears only for a new mission with clock sync on and a nonzero shift; a "+"
    // is added for zero or more, as a negative number has its own minus: 3 gives "UTC+3", -5 gives
    // "UTC-5".
    if (preset.progMode == 1 && preset.mSyncDt && preset.clockShiftSeconds(pcOffsetSeconds()) != 0)
        text += tr(" (часы регистраторов: UTC%1%2)")
                    .arg(preset.mPcTz >= 0 ? QStringLiteral("+") : QString())
                    .arg(preset.mPcTz);
    ui->lb_progInfo->setText(text);
}

void AutoProgForm::on_bt_progSettings_clicked()
{
    editor->open();
}

void AutoProgForm::on_bt_saveSettings_clicked()
{
    saveWindow->open();
}

void AutoProgForm::on_bt_clearTable_clicked()
{
    // Forgetting the processed ROMs lets the same loggers be handled again without the repeat
    // question.
    processedRoms.clear();
    QTableWidget* table = ui->tb_table;
    // clear() also drops the header items, so the labels are set again, and their alignment only
    // after horizontalHeaderItem exists.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({QString(), tr("Регистратор"), tr("Номер"), tr("Статус")});
    const int widths[] = {50, 120, 170, 350};
    for (int column = 0; column < 4; ++column) {
        table->setColumnWidth(column, widths[column]);
        table->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void AutoProgForm::addStatusRow(const QString& text)
{
    // Without a logger in hand there is no model or ROM to show, so nothing is recorded.
    if (!currentLogger)
        return;
    const QString rom = currentLogger->romText();
    if (!processedRoms.contains(rom))
        processedRoms.append(rom);
    QTableWidget* table = ui->tb_table;
    const int count = table->rowCount();
    table->insertRow(0);
    // The number counts rows so far, and the row goes on top: with two rows present the new top
    // row reads "3".
    const QString cells[] = {QString::number(count + 1), currentLogger->modelName(), rom, text};
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(0, column, item);
    }
    // In a narrow window the status is the column cut off; it shows whole
    // under the pointer.
    table->item(0, 3)->setToolTip(text);
    // Model names and ROM texts are wider than their nominal columns in
    // larger fonts; they are read in full.
    for (int column = 1; column <= 2; ++column) {
        const int nominal = table->columnWidth(column);
        table->resizeColumnToContents(column);
        // Columns only ever widen, never below their nominal width.
        table->setColumnWidth(column, qMax(nominal, table->columnWidth(column)));
    }

    // The day's work stays on record after the program is closed, beside the
    // files saved; with no format chosen nothing is saved, not even the record.
    const Settings::AutoSave saving = saveWindow->settings();
    const QString folder = saving.path;
    if ((saving.saveLxl || saving.savePdf || saving.saveCsv) && QDir().mkpath(folder)) {
        const QString log = QDir(folder).filePath(runLogName());
        QString line;
        // The header line is written only when the record file does not exist yet.
        if (!QFileInfo::exists(log))
            line = QStringLiteral("time;model;rom;status;files\n");
        // Fields are time, model, ROM, status and the files written for this row, separated by
        // semicolons; the ROM text is the only field left unquoted.
        line += Clock::instance().now().toString(Qt::ISODate) + QLatin1Char(';')
            + csvField(currentLogger->modelName()) + QLatin1Char(';') + rom + QLatin1Char(';') + csvField(text)
            + QLatin1Char(';') + csvField(filesWritten.join(QLatin1Char(' '))) + QLatin1Char('\n');
        // Never through a link planted in a shared save folder.
        const QString error = SaveAside::append(log, line.toUtf8());
        if (!error.isEmpty())
            qCWarning(zelkorLog).noquote() << "Warning: processing log:" << error;
    }
    // Cleared after every row, so file names go only with the status they came with.
    filesWritten.clear();
}

void AutoProgForm::setResult(bool good, const QString& status)
{
    // 1 means success and 2 failure; finishLogger turns this into the matching sound.
    processResult = good ? 1 : 2;
    addStatusRow(status);
}

void AutoProgForm::processLogger(TabletDevice* logger, bool manual)
{
    // `handling` refuses a second logger while one is still in progress, including while the
    // comment dialog is open.
    if (!logger || handling)
        return;
    handling = true;
    // An already processed ROM is skipped silently when it comes on its own; on a manual request
    // the operator is asked, and only "yes" goes on.
    if (processedRoms.contains(logger->romText())
        && !(manual
             && askQuestion(
                 tr("Регистратор %1 уже обработан.\nВыполнить обработку повторно?").arg(loggerTitle(*logger))))) {
        handling = false;
        return;
    }
    currentLogger = logger;
    // Clears what the logger object holds from before, so nothing earlier is saved with this read.
    currentLogger->clearData();
    // A failed read or save has already added its own row; the logger is finished as a failure
    // without programming.
    if (!readLogger() || !saveFiles()) {
        processResult = 2;
        finishLogger();
        return;
    }
    processResult = 1;
    // false means the comment dialog is open; its apply or cancel slot finishes the logger later.
    if (programLogger())
        finishLogger();
}

bool AutoProgForm::readLogger()
{
    const Settings::AutoSave& save = saveWindow->settings();
    // With any save format the whole memory is loaded; without one only identity and state are
    // read, and only if a programming mode is set.
    if (AutoSaver::anyFormat(save)) {
        switch (loading->load(currentLogger)) {
        case LoadingForm::Loaded: return true;
        case LoadingForm::IdentifyFailed: addStatusRow(tr("Ошибка! Возможно, регистратор защищён паролем")); break;
        case LoadingForm::ReadFailed: addStatusRow(tr("Ошибка чтения!")); break;
        case LoadingForm::Cancelled: addStatusRow(tr("Чтение было отменено")); break;
        default: addStatusRow(tr("Внутренняя программная ошибка!")); break;
        }
        return false;
    }
    if (editor->workingPreset().progMode < 1) {
        addStatusRow(tr("Задача обработки не назначена"));
        return false;
    }
    note->showNote(tr("Идёт обработка регистратора..."));
    if (!currentLogger->identify()) {
        note->hideNote();
        addStatusRow(tr("Ошибка: Возможно, защищено паролем"));
        return false;
    }
    if (!currentLogger->readState()) {
        note->hideNote();
        addStatusRow(tr("Ошибка чтения!"));
        return false;
    }
    note->hideNote();
    return true;
}

bool AutoProgForm::saveFiles()
{
    const AutoSaver::Outcome outcome = AutoSaver::save(*currentLogger, saveWindow->settings());
    // Only the LXL files are offered to the archive feeder.
    for (const QString& file : outcome.files)
        if (file.endsWith(QLatin1String(".lxl")))
            ArchiveFeeder::offerFile(file);
    // Statuses pair with files by index; a status past the last file gets a row with no file
    // names, since each row clears the list.
    for (int i = 0; i < outcome.statuses.size(); ++i) {
        // Each status line names the file it wrote.
        if (i < outcome.files.size())
            filesWritten = QStringList{QFileInfo(outcome.files.at(i)).fileName()};
        addStatusRow(outcome.statuses.at(i));
    }
    return outcome.ok;
}

bool AutoProgForm::programLogger()
{
    // Returns true when the logger can be finished now; a write-access failure counts as a failed
    // result but still finishes.
    if (!currentLogger->prepareWriteAccess()) {
        setResult(false, tr("Ошибка программирования: Возможно, защищено паролем"));
        return true;
    }
    const TabletProgSettings& preset = editor->workingPreset();
    const PresetProgrammer programmer(preset, pcOffsetSeconds());
    PresetProgrammer::Result result;
    switch (preset.progMode) {
    // No programming: the success set by processLogger stands and no extra row is added.
    case 0: return true;
    case 1:
        // The operator is asked for a comment only when the logger has one and comment mode is 2;
        // finishing then waits for the dialog.
        if (currentLogger->hasComment() && preset.cMode == 2) {
            comment->open(currentLogger);
            return false;
        }
        startNewMission(QString());
        return true;
    case 2:
        note->showNote(writingNote());
        result = programmer.stopMission(*currentLogger);
        note->hideNote();
        break;
    case 3:
        note->showNote(writingNote());
        result = programmer.hibernate(*currentLogger);
        note->hideNote();
        break;
    default: result = {false, tr("Внутренняя программная ошибка!")}; break;
    }
    setResult(result.good, result.status);
    return true;
}

void AutoProgForm::startNewMission(const QString& commentText)
{
    if (!currentLogger)
        return;
    const PresetProgrammer programmer(editor->workingPreset(), pcOffsetSeconds());
    note->showNote(writingNote());
    // The minute-boundary wait keeps the window alive; it is given up when
    // the page goes (the program is closing), and nothing more is written.
    QPointer<AutoProgForm> self(this);
    const PresetProgrammer::Result result = programmer.startNewMission(
        *currentLogger, commentText, [self](const QDateTime& until) {
            while (self && Clock::instance().now() < until) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                Clock::delayMs(20);
            }
            return !self.isNull();
        });
    note->hideNote();
    setResult(result.good, result.status);
}

void AutoProgForm::sl_executeProgramming()
{
    // The comment dialog was applied: program with its text, then finish this logger.
    startNewMission(comment->commentText());
    finishLogger();
}

void AutoProgForm::sl_cancelProgramming()
{
    setResult(false, tr("Прервано пользователем"));
    finishLogger();
}

void AutoProgForm::finishLogger()
{
    if (currentLogger)
        currentLogger->clearData();
    currentLogger = nullptr;
    handling = false;
    // lastOutcome keeps the result for readers after processResult goes back to 0, the state that
    // plays no sound.
    lastOutcome = processResult;
    if (processResult == 1 && soundGood)
        soundGood->play();
    else if (processResult == 2 && soundBad)
        soundBad->play();
    processResult = 0;
}
