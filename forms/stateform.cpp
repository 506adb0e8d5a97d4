// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/stateform.h"

#include "core/settings.h"
#include "core/units.h"
#include "forms/livereadingform.h"
#include "forms/loggercommandhost.h"
#include "forms/messages.h"
#include "forms/tablefit.h"
#include "forms/msgform.h"
#include "forms/stateform_setcomment.h"
#include "loggers/logextent.h"
#include "loggers/tabletdevice.h"
#include "ui_stateform.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <climits>

namespace {

// Object-name suffixes of the statistics fields, cleared together when a quantity has no usable
// series; "mkt" is here even though only temperature ever fills it.
const char* const StatisticsFields[] = {"minMax", "average", "alarmFlag", "continuousTime", "commonTime", "mkt"};

}  // namespace

// The comment editor, the note and the live-reading window are made without a parent, so they open
// as separate windows; the destructor deletes each of them explicitly.
StateForm::StateForm(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::StateForm)
    , commentForm(new StateForm_SetComment())
    , note(new MsgForm())
    , liveForm(new LiveReadingForm())
{
    ui->setupUi(this);
    connect(ui->bt_state_showRealTime, &QPushButton::clicked, this, &StateForm::sg_showRealTime);
    connect(ui->bt_mission_start, &QPushButton::clicked, this, &StateForm::sg_startSequenceNewMission);
    connect(ui->bt_mission_stop, &QPushButton::clicked, this, &StateForm::sg_stopCurrentDevice);
    connect(ui->bt_state_update, &QPushButton::clicked, this, &StateForm::sg_updateDevice);
    connect(commentForm, &StateForm_SetComment::sg_commentComplite, this, &StateForm::sl_commentComplite);
    connect(commentForm, &StateForm_SetComment::sg_closed, this, &StateForm::commentWindowClosed);
    connect(liveForm, &LiveReadingForm::sg_closed, this, &StateForm::liveWindowClosed);
    fill();
}

// Disconnecting first matters: deleting a shown window can hide it and emit sg_closed into this
// half-destroyed page. The flags then end each command this page still holds open.
StateForm::~StateForm()
{
    // No command may outlive the page (the host may still poll).
    commentForm->disconnect(this);
    if (commentCommandOpen && commandHost)
        commandHost->endCommand();
    liveForm->disconnect(this);
    if (liveCommandOpen && commandHost)
        commandHost->endCommand();
    delete liveForm;
    delete commentForm;
    delete note;
    delete ui;
}

void StateForm::setDevice(TabletDevice* device)
{
    // Hiding the editor emits sg_closed, which runs commentWindowClosed and releases its command,
    // so an edit never continues against a different logger.
    if (device != logger && commentForm->isVisible())
        commentForm->hide();
    if (device != logger)
        liveForm->stop();
    logger = device;
    fill();
}

// Finds a line edit by the naming scheme "ed_<group>_<name>"; for example field("temperature",
// "minMax") looks up ed_temperature_minMax. The result is null when the form has no such child.
QLineEdit* StateForm::field(const QString& group, const QString& name) const
{
    return findChild<QLineEdit*>(QStringLiteral("ed_") + group + QLatin1Char('_') + name);
}

QLabel* StateForm::label(const QString& group, const QString& name) const
{
    return findChild<QLabel*>(QStringLiteral("lb_") + group + QLatin1Char('_') + name);
}

// --- Filling --------------------------------------------------------------------------------------

void StateForm::setEmptyText(const QString& text)
{
    // The text is stored either way, but it only appears at once while no logger is shown;
    // otherwise it waits until the page is next emptied.
    emptyText = text;
    if (!logger)
        fillEmpty();
}

// Clears every line edit on the page, then hides every action, the comment and password rows and
// the four groups, so nothing from the previous logger stays visible.
void StateForm::fillEmpty()
{
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->clear();
    ui->ed_state_link->setText(emptyText.isEmpty() ? tr("Регистратор не выбран") : emptyText);
    ui->ed_state_link->setStyleSheet(statusStyleSheet(2));
    for (QWidget* widget : {static_cast<QWidget*>(ui->bt_state_showRealTime), static_cast<QWidget*>(ui->bt_state_update),
                            static_cast<QWidget*>(ui->bt_state_setComment), static_cast<QWidget*>(ui->bt_state_getVoltage),
                            static_cast<QWidget*>(ui->bt_state_liveReading),
                            static_cast<QWidget*>(ui->bt_mission_start), static_cast<QWidget*>(ui->bt_mission_stop),
                            static_cast<QWidget*>(ui->lb_state_comment), static_cast<QWidget*>(ui->ed_state_comment),
                            static_cast<QWidget*>(ui->lb_state_password), static_cast<QWidget*>(ui->ed_state_password),
                            static_cast<QWidget*>(ui->group_measurement), static_cast<QWidget*>(ui->group_temperature),
                            static_cast<QWidget*>(ui->group_humidity), static_cast<QWidget*>(ui->group_hibernate)})
        widget->hide();
}

// All fills pass through here so that each line edit gets its cursor reset, whichever branch
// filled it.
void StateForm::fill()
{
    fillFields();
    // Long values (violation times with shares) show their beginning.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setCursorPosition(0);
}

void StateForm::fillFields()
{
    if (!logger) {
        fillEmpty();
        return;
    }
    // onLine separates a connected logger from stored data; every control that writes to or reads
    // from the device depends on it.
    const bool onLine = logger->isDevice();
    const QString format = dateTimeFormat();

    ui->ed_state_link->setText(tr("Успешно"));
    ui->ed_state_link->setStyleSheet(statusStyleSheet(1));
    ui->ed_state_caption->setText(logger->modelName());
    ui->ed_state_dt->setText(loggerClockText(*logger));
    ui->ed_state_rom->setText(logger->romText());
    ui->bt_state_showRealTime->setVisible(onLine);
    ui->bt_state_update->setVisible(onLine);
    const bool withComment = logger->hasComment();
    ui->lb_state_comment->setVisible(withComment);
    ui->ed_state_comment->setVisible(withComment);
    ui->ed_state_comment->setText(withComment ? logger->comment() : QString());
    ui->bt_state_setComment->setVisible(onLine && withComment);

    const bool protectedLogger = logger->isPasswordProtected();
    // The row appears for a protected logger even when password use is switched off in the
    // settings, so existing protection is never hidden.
    const bool passwordRow
        = logger->supportsPasswords() && (protectedLogger || Settings::instance().passwordEnabled());
    ui->lb_state_password->setVisible(passwordRow);
    ui->ed_state_password->setVisible(passwordRow);
    // Three states: no protection, protected writes with free reading, and both protected; the
    // second test is only reached for a protected logger.
    if (!protectedLogger)
        ui->ed_state_password->setText(tr("Защита не установлена"));
    else if (!logger->isReadPasswordRequired())
        ui->ed_state_password->setText(tr("Редактирование защищено паролем, чтение разрешено"));
    else
        ui->ed_state_password->setText(tr("Редактирование и чтение защищено паролем"));
    ui->bt_state_getVoltage->setVisible(logger->supportsVoltage());
    // Readings on command only between missions: a logger refuses them during one.
    ui->bt_state_liveReading->setVisible(onLine && logger->supportsForcedConversion()
                                         && !logger->isMissionRunning());

    ui->ed_mission_state->setText(logger->missionStateText());
    ui->ed_mission_op->setText(logger->missionStartTime().toString(format));
    ui->ed_mission_ed->setText(logger->missionEndTime().toString(format));
    ui->bt_mission_start->setVisible(onLine);
    ui->bt_mission_stop->setVisible(onLine);

    fillLog();
    ui->group_temperature->setVisible(logger->isTemperatureLogged());
    if (logger->isTemperatureLogged())
        fillQuantity(QStringLiteral("temperature"), QuantityTemperature);
    ui->group_humidity->setVisible(logger->isHumidityLogged());
    if (logger->isHumidityLogged())
        fillQuantity(QStringLiteral("humidity"), QuantityHumidity);

    // The clock buttons sit inside this group, so they need onLine and clock support both.
    // Enabling only the button that changes the state means a stopped clock offers start and a
    // running clock offers stop.
    ui->group_hibernate->setVisible(logger->supportsClockControl());
    ui->bt_hibernate_off->setVisible(onLine);
    ui->bt_hibernate_on->setVisible(onLine);
    const bool stopped = logger->isClockStopped();
    ui->ed_hibernate_state->setText(stopped ? tr("Часы остановлены") : tr("Часы запущены"));
    ui->bt_hibernate_off->setEnabled(stopped);
    ui->bt_hibernate_on->setEnabled(!stopped);
}

// The group stays hidden and nothing is filled when the logger has no log information.
void StateForm::fillLog()
{
    ui->group_measurement->setVisible(logger->hasLogInfo());
    if (!logger->hasLogInfo())
        return;
    const LogExtent extent(*logger);
    const int interval = logger->sampleInterval();
    const QString format = dateTimeFormat();
    ui->ed_measurement_delay->setText(durationText(logger->startDelay()));
    ui->ed_measurement_rollover->setText(logger->isRollover() ? tr("Кольцевой") : tr("Однократный"));
    ui->ed_measurement_commonSamples->setText(QString::number(logger->totalSampleCount()));
    ui->ed_measurement_missionSamples->setText(QString::number(logger->missionSampleCount()));
    ui->ed_measurement_logSamples->setText(tr("%1 из %2").arg(extent.samples()).arg(logger->logCapacity()));
    ui->ed_measurement_interval->setText(durationText(interval));
    // durationText takes an int, so the qint64 span is clamped: a span of 125440 samples at 86400
    // s, about 1.08e10 s, is shown as INT_MAX.
    ui->ed_measurement_timeLen->setText(durationText(int(std::min<qint64>(extent.seconds(), INT_MAX))));
    ui->ed_measurement_opDT->setText(logger->firstSampleTime().toString(format));
    ui->ed_measurement_edDT->setText(logger->lastSampleTime().toString(format));
}

// kind picks the unit format, range and thresholds from one of the two quantities; every text is
// then placed through field() under the given prefix.
void StateForm::fillQuantity(const QString& prefix, int kind)
{
    const bool humidity = kind == QuantityHumidity;
    const UnitFormat& unit = humidity ? humidityFormat : temperatureFormat;
    const TabletDevice::Range& range = humidity ? logger->humidityRange() : logger->temperatureRange();
    const TabletDevice::Thresholds thresholds
        = humidity ? logger->humidityThresholds() : logger->temperatureThresholds();
    const QString symbol = unit.symbol();
    field(prefix, QStringLiteral("range"))
        ->setText(QStringLiteral("%1 .. %2 %3").arg(unit.text(range.minValue), unit.text(range.maxValue), symbol));
    field(prefix, QStringLiteral("step"))
        ->setText(QStringLiteral("%1 %2").arg(unit.differenceText(range.resolution), symbol));
    field(prefix, QStringLiteral("alarm"))
        ->setText(QStringLiteral("%1 / %2 %3")
                      .arg(unit.text(range.thresholdValue(thresholds.first)),
                           unit.text(range.thresholdValue(thresholds.second)), symbol));

    // A logger logging humidity only keeps it in its first series.
    const int index = humidity && logger->isTemperatureLogged() ? 1 : 0;
    // Series index worked case: with temperature and humidity both logged, temperature is series 0
    // and humidity series 1; a humidity-only logger holds humidity at 0.
    const TabletDevice::Series* series = logger->hasSeries() ? logger->series(index) : nullptr;
    auto* excursions = findChild<QTableWidget*>(QStringLiteral("tw_%1_excursions").arg(prefix));
    // The series must also carry the expected quantity and hold values; if it does not, the
    // statistics are cleared and the excursion table is emptied, which shows its "none" title.
    if (!series || series->quantity != kind || series->values.isEmpty()) {
        for (const char* name : StatisticsFields)
            if (QLineEdit* edit = field(prefix, QLatin1String(name)))
                edit->clear();
        fillExcursions(excursions, {});
        return;
    }
    fillExcursions(excursions, excursionRows(*logger, *series, unit));
    // Mean kinetic temperature is computed only for temperature, using the activation energy from
    // the settings, which is also printed with three decimals.
    if (!humidity) {
        const double energy = Settings::instance().activationEnergy();
        field(prefix, QStringLiteral("mkt"))
            // "Ea" as in the PDF report: the whole value fits the field.
            ->setText(tr("%1 %2 (Ea %3 кДж/моль)")
                          .arg(unit.text(series->meanKineticTemperature(energy)), symbol,
                               QString::number(energy, 'f', 3)));
    }
    const int interval = logger->seriesInterval();
    const LogExtent extent(*logger);
    const QString yes = tr("Да");
    const QString no = tr("Нет");
    field(prefix, QStringLiteral("minMax"))
        ->setText(QStringLiteral("%1 / %2 %3").arg(unit.text(series->minimum), unit.text(series->maximum), symbol));
    field(prefix, QStringLiteral("average"))->setText(QStringLiteral("%1 %2").arg(unit.text(series->average), symbol));
    field(prefix, QStringLiteral("alarmFlag"))
        ->setText(QStringLiteral("%1 / %2").arg(series->lowRuns > 0 ? yes : no, series->highRuns > 0 ? yes : no));
    // Run lengths are counted in samples and become seconds through the series interval: 30
    // samples at 600 s give 18000 s.
    field(prefix, QStringLiteral("continuousTime"))
        ->setText(QStringLiteral("%1 / %2").arg(durationText(int(series->longestLowRun) * interval),
                                                durationText(int(series->longestHighRun) * interval)));
    // The four-argument arg() fills the markers by number, not by their order in the text: %1 and
    // %2 take the low and high durations, %3 and %4 the matching shares. The result reads as low
    // time (share) / high time (share).
    field(prefix, QStringLiteral("commonTime"))
        ->setText(QStringLiteral("%1 (%3 %)/ %2 (%4 %)")
                      .arg(durationText(int(series->lowSamples) * interval),
                          durationText(int(series->highSamples) * interval),
                          extent.shareText(series->lowSamples), extent.shareText(series->highSamples)));
}

// Static, so callers can build the same rows without a page. The columns follow the order of the
// headers in fillExcursions: side, start, end, duration and extreme with unit.
QList<QStringList> StateForm::excursionRows(const TabletDevice& logger, const TabletDevice::Series& series,
                                           const UnitFormat& unit)
{
    const QDateTime start = logger.seriesStartTime();
    const int interval = logger.seriesInterval();
    const QString format = dateTimeFormat();
    QList<QStringList> rows;
    // Start and end times come from the series start and interval; durations are clamped to
    // INT_MAX because durationText takes an int.
    for (const Excursion& e : series.excursions) {
        rows.append({e.side == Excursion::Side::Low ? tr("Нижний") : tr("Верхний"),
                     e.start(start, interval).toString(format), e.end(start, interval).toString(format),
                     durationText(int(std::min<qint64>(e.seconds(interval), INT_MAX))),
                     QStringLiteral("%1 %2").arg(unit.text(e.extreme), unit.symbol())});
    }
    return rows;
}

void StateForm::fillExcursions(QTableWidget* table, const QList<QStringList>& rows)
{
    // clear() removes the header labels together with the items, so the headers must be set again
    // on every fill.
    table->clear();
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels(
        // Two lines for the long header: the last column takes what the page leaves.
        {tr("Порог"), tr("Начало"), tr("Конец"), tr("Длительность"), tr("Предельное\nзначение")});
    table->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    TableFit::keep(table);
    // An empty list says so instead of showing a bare header.
    table->setVisible(!rows.isEmpty());
    // The title label is found by swapping the prefix of the table's name, for example
    // tw_humidity_excursions becomes lb_humidity_excursions. objectName() returns a copy, so the
    // table itself keeps its name.
    if (QLabel* title = findChild<QLabel*>(table->objectName().replace(QLatin1String("tw_"), QLatin1String("lb_"))))
        title->setText(rows.isEmpty() ? tr("Выходов за пороги нет") : tr("Выходы за пороги: %1").arg(rows.size()));
}

// --- Commands -------------------------------------------------------------------------------------

void StateForm::on_bt_state_getVoltage_clicked()
{
    // The command scope is taken only once a logger is known to be there; it lives until the
    // handler returns, across every branch below.
    if (!logger)
        return;
    LoggerCommandScope command(commandHost);
    if (!logger->supportsVoltage()) {
        showMessage(tr("Регистратор не поддерживает данную функцию"), 0);
        return;
    }
    QString error;
    const double volts = logger->readVoltage(&error);
    // An empty error string is the only sign of success; the reading itself is shown with four
    // decimals.
    if (error.isEmpty())
        showMessage(tr("Напряжение питания: %1 В").arg(QString::number(volts, 'f', 4)), 1);
    else
        showMessage(error, 3);
}

void StateForm::on_bt_state_setComment_clicked()
{
    if (!logger)
        return;
    LoggerCommandScope command(commandHost);
    // Write access is prepared before anything else; if it fails, the message offers password
    // protection as the likely cause.
    if (!logger->prepareWriteAccess()) {
        showMessage(tr("Ошибка! Возможно, регистратор защищён паролем"), 3);
        return;
    }
    // A logger without a comment returns here quietly, after access was prepared but before any
    // command is opened.
    if (!logger->hasComment())
        return;
    // Polling stays off while the window is open: the logger it edits must
    // not be deleted under it.
    if (!commentCommandOpen && commandHost) {
        commandHost->beginCommand();
        commentCommandOpen = true;
    }
    commentForm->open(logger->comment(), logger->maxCommentLength());
}

void StateForm::commentWindowClosed()
{
    // The flag makes this idempotent: hides that follow the first release nothing a second time.
    if (!commentCommandOpen)
        return;
    commentCommandOpen = false;
    if (commandHost)
        commandHost->endCommand();
}

void StateForm::on_bt_state_liveReading_clicked()
{
    // A second click while the window is open is ignored, which prevents a second beginCommand for
    // one window.
    if (!logger || liveForm->isVisible())
        return;
    // Polling stays off while the window reads: the logger must not be
    // deleted under it.
    if (!liveCommandOpen && commandHost) {
        commandHost->beginCommand();
        liveCommandOpen = true;
    }
    liveForm->open(logger);
}

void StateForm::liveWindowClosed()
{
    if (liveCommandOpen) {
        liveCommandOpen = false;
        if (commandHost)
            commandHost->endCommand();
    }
    // The readings moved the counter (and may have started the clock).
    fill();
}

void StateForm::sl_commentComplite(const QString& text)
{
    if (!logger)
        return;
    LoggerCommandScope command(commandHost);
    // The host may hand back another object for the same logger, or null if it can no longer be
    // found; every write then goes through target, not logger.
    TabletDevice* target = commandHost ? commandHost->confirmLogger(logger) : logger;
    if (!target)
        return;
    // The note covers the write, which blocks until setComment returns, and it is hidden before
    // any message appears.
    note->showNote(tr("Идёт запись в регистратор...\nПожалуйста, подождите"));
    const QString error = target->setComment(text);
    note->hideNote();
    // On success, fill() shows the new comment. Refusal during a mission gets its own explanation
    // at level 2; any other failure shows the logger's error text.
    if (error.isEmpty())
        fill();
    else if (target->commentError() == TabletDevice::WriteError::MissionInProgress)
        // Nothing is wrong with the logger: it keeps its comment while it logs.
        showMessage(tr("Комментарий регистратора %1 можно изменить только при остановленной миссии.\n"
                       "Миссия продолжается, комментарий не изменён. Чтобы изменить его, "
                       "сначала остановите миссию («Останов миссии»).")
                        .arg(loggerTitle(*target)),
                    2);
    else
        showMessage(error, 3);
}

void StateForm::on_bt_hibernate_off_clicked()
{
    setClock(false);
}

void StateForm::on_bt_hibernate_on_clicked()
{
    setClock(true);
}

// Shared by both clock buttons: stop true halts the clock, false starts it.
void StateForm::setClock(bool stop)
{
    if (!logger || !logger->supportsClockControl())
        return;
    LoggerCommandScope command(commandHost);
    if (!logger->prepareWriteAccess()) {
        showMessage(tr("Ошибка! Возможно, регистратор защищён паролем"), 3);
        return;
    }
    TabletDevice* target = logger;
    // The question is asked only when stopping a running logger, and confirmLogger runs only after
    // the answer, so the logger is found again after the dialog.
    if (stop && target->isMissionRunning()) {
        if (!askQuestion(tr("Для останова часов регистратора %1 его текущая миссия будет остановлена. Продолжить?")
                             .arg(loggerTitle(*target))))
            return;
        target = commandHost ? commandHost->confirmLogger(target) : target;
        if (!target)
            return;
    }
    note->showNote(tr("Идёт запись в регистратор...\nПожалуйста, подождите"));
    const bool done = target->setClockStopped(stop);
    note->hideNote();
    if (!done)
        showMessage(tr("Ошибка записи"), 3);
    else
        showMessage(stop ? tr("Часы успешно остановлены") : tr("Часы успешно запущены"), 1);
    // The logger's state changed: read it again so the page shows it.
    target->clearData();
    emit sg_updateDevice();
}
