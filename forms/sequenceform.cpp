// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/sequenceform.h"

#include "core/clock.h"
#include "core/logging.h"
#include "core/settings.h"
#include "core/unitformat.h"
#include "core/units.h"
#include "forms/calendarform.h"
#include "forms/messages.h"
#include "forms/msgform.h"
#include "forms/sequencerules.h"
#include "loggers/missioncarryover.h"
#include "loggers/presetprogrammer.h"

#include "ui_sequenceform.h"

#include <QCloseEvent>
#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

#include <cmath>

using namespace SequenceRules;

SequenceForm::SequenceForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , note(new MsgForm)
    , calendar(new CalendarForm)
    , ui(new Ui::SequenceForm)
    , refreshTimer(new QTimer(this))
{
    ui->setupUi(this);
    setWindowModality(Qt::ApplicationModal);
    addThresholdInfo(ui->grid_tAlarm, ui->sb_tAlarm_low, ui->ed_tAlarm_low, 0, false);
    addThresholdInfo(ui->grid_tAlarm, ui->sb_tAlarm_high, ui->ed_tAlarm_high, 1, false);
    addThresholdInfo(ui->grid_hAlarm, ui->sb_hAlarm_low, ui->ed_hAlarm_low, 0, true);
    addThresholdInfo(ui->grid_hAlarm, ui->sb_hAlarm_high, ui->ed_hAlarm_high, 1, true);
    startNote = new QLabel(this);
    startNote->setObjectName(QStringLiteral("lb_measurement_startNote"));
    startNote->setAccessibleName(tr("Почему измерения начнутся через минуту"));
    startNote->setWordWrap(true);
    ui->layout_pg_measurement->insertWidget(2, startNote); // under the times, above the spacer
    connect(calendar, &CalendarForm::sg_endEdit, ui->dt_delay_data, &QDateEdit::setDate);
    refreshTimer->setInterval(1000);
    refreshTimer->setTimerType(Qt::CoarseTimer);
    connect(refreshTimer, &QTimer::timeout, this, &SequenceForm::refreshPage);
    refreshTimer->start();
}

void SequenceForm::addThresholdInfo(QGridLayout* grid, QScrollBar* bar, QLineEdit* edit, int row, bool humidity)
{
    // Beside the field: what the logger will hold as the operator types, or
    // why the text is not taken.
    auto* info = new QLabel(this);
    info->setObjectName(edit->objectName().replace(QLatin1String("ed_"), QLatin1String("lb_")) + QLatin1String("_info"));
    info->setAccessibleName(row == 0 ? tr("Нижний порог: пояснение") : tr("Верхний порог: пояснение"));
    info->setWordWrap(true);
    grid->addWidget(info, row, 3);
    // The note is read as one line where the window allows; the slider gives way.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 2);
    connect(edit, &QLineEdit::textEdited, this, [=] { previewThreshold(bar, edit, humidity); });
}

SequenceForm::~SequenceForm()
{
    delete ui;
    delete calendar;
    delete note;
}

void SequenceForm::setDevice(TabletDevice* device)
{
    if (!device) {
        forgetLogger();
        hide();
        return;
    }
    if (busy)
        return;
    logger = device;
    // The operator must see which logger these pages will program.
    setWindowTitle(tr("Запуск новой миссии: %1").arg(loggerTitle(*logger)));
    ui->lb_fin_text->setText(tr("Для запуска регистратора %1 нажмите кнопку: \"Запуск\"").arg(loggerTitle(*logger)));
    pageError.clear();
    startTime = QDateTime();

    firstZone = initialZoneHours(Clock::instance().now().offsetFromUtc());
    {
        const QSignalBlocker blocker(ui->ed_currDT_pcTZ);
        ui->ed_currDT_pcTZ->setValue(firstZone);
    }
    ui->cb_currDT_sinc->setChecked(true);
    ui->cb_currDT_sinc->setEnabled(logger->loggerClock().isValid());
    ui->cb_delay_without->setChecked(true);
    on_cb_delay_without_toggled(true);
    // What the logger does now, as its thresholds below; five minutes for a
    // logger that was never programmed.
    const int carried = MissionCarryOver::fromCurrentMission(*logger);
    const int interval = carried > 0 ? carried : 5 * 60;
    const Span span = splitSpan(interval);
    ui->sb_interval_val_dd->setValue(int(qMin<qint64>(span.days, ui->sb_interval_val_dd->maximum())));
    ui->sb_interval_val_hh->setValue(span.hours);
    ui->sb_interval_val_mm->setValue(span.minutes);
    ui->sb_interval_val_ss->setValue(interval % 60);

    const TabletDevice::Range& t = logger->temperatureRange();
    for (QScrollBar* bar : { ui->sb_tAlarm_low, ui->sb_tAlarm_high })
        bar->setRange(t.minRaw, t.maxRaw);
    ui->sb_tAlarm_low->setValue(logger->temperatureThresholds().first);
    ui->sb_tAlarm_high->setValue(logger->temperatureThresholds().second);
    const TabletDevice::Range& h = logger->humidityRange();
    for (QScrollBar* bar : { ui->sb_hAlarm_low, ui->sb_hAlarm_high })
        bar->setRange(h.minRaw, h.maxRaw);
    ui->sb_hAlarm_low->setValue(logger->humidityThresholds().first);
    ui->sb_hAlarm_high->setValue(logger->humidityThresholds().second);

    ui->ed_comment_text->setText(logger->comment());
    ui->cb_passwordW_enable->setChecked(false);
    on_cb_passwordW_enable_toggled(false);
    ui->cb_passwordR_enable->setChecked(false);
    on_cb_passwordR_enable_toggled(false);

    pageIndex = PageClock;
    enterPage(pageIndex);
    show();
    showPage();
    raise();
    activateWindow();
}

QDateTime SequenceForm::baseTime() const
{
    if (!logger)
        return QDateTime();
    const QDateTime now = Clock::instance().now();
    if (ui->cb_currDT_sinc->isChecked())
        return now.addSecs(zoneShiftSeconds(ui->ed_currDT_pcTZ->value(), firstZone, now.offsetFromUtc()));
    if (logger->supportsClockControl() && logger->isClockStopped())
        return logger->loggerClock();
    return logger->loggerClock().addSecs(logger->readTime().secsTo(now));
}

// --- Navigation ---------------------------------------------------------------------------------

void SequenceForm::on_bt_com_next_clicked()
{
    if (!logger || busy)
        return;
    if (!checkPage()) {
        if (!pageError.isEmpty())
            showMessage(pageError, 3);
        return;
    }
    if (!logger) // closed while a question was open
        return;
    do
        ++pageIndex;
    while (pageIndex < PageFinish && !enterPage(pageIndex));
    if (pageIndex == PageFinish)
        enterPage(pageIndex);
    showPage();
}

void SequenceForm::on_bt_com_pref_clicked()
{
    if (!logger || busy || pageIndex == PageClock)
        return;
    do
        --pageIndex;
    while (pageIndex > PageClock && !enterPage(pageIndex));
    if (pageIndex == PageClock)
        enterPage(pageIndex);
    showPage();
}

void SequenceForm::showPage()
{
    refreshPage();
    ui->stackedWidget->setCurrentIndex(pageIndex);
}

bool SequenceForm::enterPage(int index)
{
    ui->bt_com_pref->setEnabled(index > PageClock);
    ui->bt_com_next->setEnabled(index < PageFinish);
    ui->bt_com_start->setEnabled(index == PageFinish);
    switch (index) {
    case PageMode: {
        const QStringList& modes = logger->loggingModeNames();
        ui->cb_mMode->clear();
        ui->cb_mMode->addItems(modes);
        on_cb_mMode_activated(modes.isEmpty() ? -1 : logger->newLoggingMode());
        ui->cb_mMode->setVisible(!modes.isEmpty());
        ui->lb_mMode->setVisible(!modes.isEmpty());
        return !modes.isEmpty() || !ui->cb_tMode->isHidden() || !ui->cb_hMode->isHidden();
    }
    case PageTemperature:
    case PageHumidity: {
        const bool humidity = index == PageHumidity;
        if (!(humidity ? logger->newHumidityLogged() : logger->newTemperatureLogged()))
            return false;
        const TabletDevice::Range& range
            = humidity ? logger->newHumidityRange() : logger->newTemperatureRange();
        QScrollBar* low = humidity ? ui->sb_hAlarm_low : ui->sb_tAlarm_low;
        QScrollBar* high = humidity ? ui->sb_hAlarm_high : ui->sb_tAlarm_high;
        low->setRange(range.minRaw, range.maxRaw);
        high->setRange(range.minRaw, range.maxRaw);
        redrawThreshold(low, humidity ? ui->ed_hAlarm_low : ui->ed_tAlarm_low, humidity);
        redrawThreshold(high, humidity ? ui->ed_hAlarm_high : ui->ed_tAlarm_high, humidity);
        return true;
    }
    case PageDelay:
        if (!logger->hasLogInfo())
            return false;
        ui->lb_delay_warning->setVisible(!ui->cb_currDT_sinc->isChecked());
        return true;
    case PageInterval:
        if (!logger->hasLogInfo())
            return false;
        recomputeInterval();
        return true;
    case PageRollover:
        if (!logger->hasLogInfo())
            return false;
        ui->cb_roll_type->setCurrentIndex(logger->newRollover() ? 1 : 0);
        on_cb_roll_type_currentIndexChanged(ui->cb_roll_type->currentIndex());
        return true;
    case PagePreview: return logger->hasLogInfo();
    case PageComment: return logger->hasComment();
    case PageWritePassword: return Settings::instance().passwordEnabled() && logger->supportsPasswords();
    case PageReadPassword: return ui->cb_passwordW_enable->isChecked();
    default: return true;
    }
}

bool SequenceForm::checkPage()
{
    pageError.clear();
    if (!logger)
        return false;
    switch (pageIndex) {
    case PageClock:
    case PageMode:
    case PagePreview: return true;
    case PageTemperature:
        if (!thresholdsTaken(false))
            return false;
        pageError = logger->setNewTemperatureThresholds(
            { ui->sb_tAlarm_low->value(), ui->sb_tAlarm_high->value() });
        return pageError.isEmpty();
    case PageHumidity:
        if (!thresholdsTaken(true))
            return false;
        pageError
            = logger->setNewHumidityThresholds({ ui->sb_hAlarm_low->value(), ui->sb_hAlarm_high->value() });
        return pageError.isEmpty();
    case PageDelay: {
        startTime = startOfEdits();
        if (ui->cb_delay_without->isChecked())
            return true;
        QDateTime latest;
        switch (checkDelay(baseTime(), startTime, logger->maxStartDelay(), &latest)) {
        case DelayCheck::TooLate:
            pageError = tr("Слишком большая задержка. Максимальная отсрочка начала измерений: ")
                + latest.toString(dateTimeFormat());
            return false;
        case DelayCheck::InThePast:
            return askQuestion(tr("Дата отложенного запуска не может быть меньше текущей даты.\n"
                                  "Начать измерения сразу?"));
        case DelayCheck::Valid: break;
        }
        return true;
    }
    case PageInterval: {
        const int interval = intervalSeconds(ui->sb_interval_val_dd->value(), ui->sb_interval_val_hh->value(),
            ui->sb_interval_val_mm->value(), ui->sb_interval_val_ss->value());
        logger->setNewSecondsSampling(ui->sb_interval_val_ss->isEnabled());
        pageError = logger->setNewSampleInterval(interval);
        if (!pageError.isEmpty())
            return false;
        if (interval < 60)
            return askQuestion(
                tr("Установка интервала меньше одной минуты приводит к повышенному износу "
                   "батарейки регистратора, что может привести его к быстрому выходу из строя.\n\n"
                   "Данный случай не может считаться гарантийным.\n\nПродолжить?"));
        return true;
    }
    case PageRollover:
        if (!logger->setNewRollover(ui->cb_roll_type->currentIndex() > 0)) {
            pageError = tr("Выбранный режим буфера не поддерживается данным регистратором");
            return false;
        }
        return true;
    case PageComment:
        pageError = commentError(ui->ed_comment_text->text(), logger->maxCommentLength());
        return pageError.isEmpty();
    case PageWritePassword:
        pageError = passwordError(ui->cb_passwordW_enable->isChecked(), ui->ed_passwordW_input1->text(),
            ui->ed_passwordW_input2->text());
        return pageError.isEmpty();
    case PageReadPassword:
        pageError = passwordError(ui->cb_passwordR_enable->isChecked(), ui->ed_passwordR_input1->text(),
            ui->ed_passwordR_input2->text());
        return pageError.isEmpty();
    case PageFinish: pageError = tr("Ошибка: достигнута последняя страница"); return false;
    default:
        qCDebug(zelkorLog) << "Programming error: SequenceForm num of stacked widget < _currentPage";
        pageError = tr("Ошибка в работе программы № 428. Перезагрузите программу.");
        return false;
    }
}

void SequenceForm::refreshPage()
{
    if (!logger || !isVisible())
        return;
    switch (pageIndex) {
    case PageClock: {
        QDateTime now = Clock::instance().now();
        now = now.addMSecs(-now.time().msec());
        if (logger->loggerClock() < logger->readTime())
            now = now.addMSecs(999);
        const QDateTime device = logger->supportsClockControl() && logger->isClockStopped()
            ? logger->loggerClock()
            : logger->loggerClock().addMSecs(logger->readTime().msecsTo(now));
        ui->ed_currDT_deviceDT->setText(device.toString(dateTimeFormatSec()));
        const QDateTime pc
            = now.addSecs(zoneShiftSeconds(ui->ed_currDT_pcTZ->value(), firstZone, now.offsetFromUtc()));
        ui->ed_currDT_pcDT->setText(pc.toString(dateTimeFormatSec()));
        break;
    }
    case PageDelay:
        if (logger->hasLogInfo() && ui->cb_delay_without->isChecked()) {
            const QDateTime base = baseTime();
            ui->dt_delay_data->setDate(base.date());
            ui->dt_delay_time->setTime(base.time());
        }
        break;
    case PagePreview: {
        const QDateTime base = baseTime();
        const QDateTime start = previewStart(base, startTime);
        ui->ed_measurement_currDT->setText(base.toString(dateTimeFormat()));
        ui->ed_measurement_startDT->setText(start.toString(dateTimeFormat()));
        ui->ed_measurement_overDT->setText(
            previewOverflow(start, logger->newSampleInterval(), logger->newLogCapacity())
                .toString(dateTimeFormat()));
        // "At once" still means a minute on: the start delay counts whole minutes.
        startNote->setText(start == base.addSecs(60)
                               ? tr("Первое измерение — не раньше чем через минуту после записи: регистратор "
                                    "отсчитывает задержку запуска целыми минутами.")
                               : QString());
        startNote->setVisible(!startNote->text().isEmpty());
        break;
    }
    default: break;
    }
}

void SequenceForm::on_ed_currDT_pcTZ_valueChanged(int)
{
    refreshPage();
}

// --- Logged quantities --------------------------------------------------------------------------

void SequenceForm::on_cb_mMode_activated(int index)
{
    if (!logger)
        return;
    logger->setNewLoggingMode(index);
    ui->cb_mMode->setCurrentIndex(logger->newLoggingMode());
    const bool t = logger->newTemperatureLogged() && !logger->temperaturePrecisionNames().isEmpty();
    ui->cb_tMode->clear();
    if (t) {
        ui->cb_tMode->addItems(logger->temperaturePrecisionNames());
        ui->cb_tMode->setCurrentIndex(logger->newTemperatureHighResolution() ? 1 : 0);
    }
    ui->cb_tMode->setVisible(t);
    ui->lb_tMode->setVisible(t);
    const bool h = logger->newHumidityLogged() && !logger->humidityPrecisionNames().isEmpty();
    ui->cb_hMode->clear();
    if (h) {
        ui->cb_hMode->addItems(logger->humidityPrecisionNames());
        ui->cb_hMode->setCurrentIndex(logger->newHumidityHighResolution() ? 1 : 0);
    }
    ui->cb_hMode->setVisible(h);
    ui->lb_hMode->setVisible(h);
}

void SequenceForm::on_cb_tMode_activated(int index)
{
    if (!logger)
        return;
    logger->setNewTemperatureHighResolution(index);
    ui->cb_tMode->setCurrentIndex(logger->newTemperatureHighResolution() ? 1 : 0);
}

void SequenceForm::on_cb_hMode_activated(int index)
{
    if (!logger)
        return;
    logger->setNewHumidityHighResolution(index);
    ui->cb_hMode->setCurrentIndex(logger->newHumidityHighResolution() ? 1 : 0);
}

// --- Thresholds ---------------------------------------------------------------------------------

QString SequenceForm::thresholdText(const TabletDevice::Range& range, int code, int quantity)
{
    const UnitFormat& format = quantity == QuantityHumidity ? humidityFormat : temperatureFormat;
    return QStringLiteral("%1 %2").arg(format.text(range.thresholdValue(code)), format.symbol());
}

bool SequenceForm::thresholdCode(
    const TabletDevice::Range& range, const QString& text, int quantity, bool low, int* code, QString* reason)
{
    const UnitFormat& format = quantity == QuantityHumidity ? humidityFormat : temperatureFormat;
    double value = 0;
    if (!format.parse(text, &value, reason))
        return false;
    // The same codes a preset with these values gets: the band never wider
    // than typed, whatever the family's code steps.
    *code = PresetProgrammer::thresholdCodeInside(range, value, low);
    return true;
}

QLabel* SequenceForm::thresholdInfo(QLineEdit* edit) const
{
    return findChild<QLabel*>(edit->objectName().replace(QLatin1String("ed_"), QLatin1String("lb_")) + QLatin1String("_info"));
}

void SequenceForm::showThresholdInfo(QLineEdit* edit, const QString& text, bool refusal)
{
    QLabel* info = thresholdInfo(edit);
    info->setText(text);
    info->setStyleSheet(refusal ? QStringLiteral("color: #b00000;") : QString());
    info->setProperty("refusal", refusal && !text.isEmpty());
}

void SequenceForm::redrawThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity)
{
    if (!logger)
        return;
    const TabletDevice::Range& range = humidity ? logger->newHumidityRange() : logger->newTemperatureRange();
    edit->setText(thresholdText(range, bar->value(), humidity ? QuantityHumidity : QuantityTemperature));
    showThresholdInfo(edit, QString(), false);
}

SequenceForm::Typed SequenceForm::heldThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity, int* code,
                                                 QString* info) const
{
    const TabletDevice::Range& range = humidity ? logger->newHumidityRange() : logger->newTemperatureRange();
    const int quantity = humidity ? QuantityHumidity : QuantityTemperature;
    const bool low = bar == ui->sb_tAlarm_low || bar == ui->sb_hAlarm_low;
    if (!thresholdCode(range, edit->text(), quantity, low, code, info))
        return Typed::Refused;
    const int held = qBound(bar->minimum(), *code, bar->maximum());
    const bool clamped = held != *code;
    *code = held;
    if (clamped) {
        *info = tr("Вне диапазона регистратора (%1 … %2); будет %3")
                    .arg(thresholdText(range, bar->minimum(), quantity), thresholdText(range, bar->maximum(), quantity),
                         thresholdText(range, held, quantity));
        return Typed::Clamped;
    }
    // The logger holds codes, not the number typed: show what it keeps.
    *info = tr("Регистратор запишет: %1").arg(thresholdText(range, held, quantity));
    return Typed::Taken;
}

void SequenceForm::previewThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity)
{
    if (!logger)
        return;
    int code = 0;
    QString info;
    const Typed typed = heldThreshold(bar, edit, humidity, &code, &info);
    showThresholdInfo(edit, info, typed == Typed::Refused);
}

void SequenceForm::takeThreshold(QScrollBar* bar, QLineEdit* edit, bool humidity)
{
    if (!logger)
        return;
    int code = 0;
    QString info;
    const Typed typed = heldThreshold(bar, edit, humidity, &code, &info);
    const UnitFormat& format = humidity ? humidityFormat : temperatureFormat;
    double typedValue = 0;
    const bool parsed = format.parse(edit->text(), &typedValue);
    if (typed != Typed::Refused)
        bar->setValue(code);
    redrawThreshold(bar, edit, humidity);
    // Back to the value the logger would get, saying why the typed text was
    // not taken as it stood, or that the logger keeps another number than
    // the one typed (30,5 % becomes a humidity code's 30,7527 %).
    double heldValue = 0;
    const bool moved = parsed && format.parse(edit->text(), &heldValue) && heldValue != typedValue;
    if (typed == Typed::Refused)
        showThresholdInfo(edit, tr("%1. Оставлено %2").arg(info, edit->text()), true);
    else if (typed == Typed::Clamped || moved)
        showThresholdInfo(edit, info, false);
}

bool SequenceForm::thresholdsTaken(bool humidity)
{
    const QList<QPair<QScrollBar*, QLineEdit*>> fields = humidity
        ? QList<QPair<QScrollBar*, QLineEdit*>>{ { ui->sb_hAlarm_low, ui->ed_hAlarm_low },
              { ui->sb_hAlarm_high, ui->ed_hAlarm_high } }
        : QList<QPair<QScrollBar*, QLineEdit*>>{ { ui->sb_tAlarm_low, ui->ed_tAlarm_low },
              { ui->sb_tAlarm_high, ui->ed_tAlarm_high } };
    const TabletDevice::Range& range = humidity ? logger->newHumidityRange() : logger->newTemperatureRange();
    bool taken = true;
    for (const auto& field : fields) {
        // Text typed but not yet taken (the edit kept its focus).
        if (field.second->text()
            != thresholdText(range, field.first->value(), humidity ? QuantityHumidity : QuantityTemperature))
            takeThreshold(field.first, field.second, humidity);
        // A refused text stops the page once, so its reason beside the field
        // is seen before the page is left.
        QLabel* info = thresholdInfo(field.second);
        if (info->property("refusal").toBool()) {
            info->setProperty("refusal", false);
            taken = false;
        }
    }
    return taken;
}

void SequenceForm::on_sb_tAlarm_low_valueChanged(int)
{
    redrawThreshold(ui->sb_tAlarm_low, ui->ed_tAlarm_low, false);
}

void SequenceForm::on_sb_tAlarm_high_valueChanged(int)
{
    redrawThreshold(ui->sb_tAlarm_high, ui->ed_tAlarm_high, false);
}

void SequenceForm::on_ed_tAlarm_low_editingFinished()
{
    takeThreshold(ui->sb_tAlarm_low, ui->ed_tAlarm_low, false);
}

void SequenceForm::on_ed_tAlarm_high_editingFinished()
{
    takeThreshold(ui->sb_tAlarm_high, ui->ed_tAlarm_high, false);
}

void SequenceForm::on_sb_hAlarm_low_valueChanged(int)
{
    redrawThreshold(ui->sb_hAlarm_low, ui->ed_hAlarm_low, true);
}

void SequenceForm::on_sb_hAlarm_high_valueChanged(int)
{
    redrawThreshold(ui->sb_hAlarm_high, ui->ed_hAlarm_high, true);
}

void SequenceForm::on_ed_hAlarm_low_editingFinished()
{
    takeThreshold(ui->sb_hAlarm_low, ui->ed_hAlarm_low, true);
}

void SequenceForm::on_ed_hAlarm_high_editingFinished()
{
    takeThreshold(ui->sb_hAlarm_high, ui->ed_hAlarm_high, true);
}

// --- Delay, interval, buffer, passwords ---------------------------------------------------------

QDateTime SequenceForm::startOfEdits() const
{
    const QTime time = ui->dt_delay_time->time();
    return QDateTime(ui->dt_delay_data->date(), QTime(time.hour(), time.minute(), 0), Qt::LocalTime);
}

void SequenceForm::on_cb_delay_without_toggled(bool checked)
{
    if (logger) {
        const QDateTime base = baseTime();
        ui->dt_delay_data->setDate(base.date());
        ui->dt_delay_time->setTime(base.time());
    }
    ui->dt_delay_data->setEnabled(!checked);
    ui->dt_delay_time->setEnabled(!checked);
    ui->bt_showCalendar->setEnabled(!checked);
}

void SequenceForm::on_bt_showCalendar_clicked()
{
    calendar->setDate(ui->dt_delay_data->date());
}

void SequenceForm::recomputeInterval()
{
    if (!logger)
        return;
    const int interval = intervalSeconds(ui->sb_interval_val_dd->value(), ui->sb_interval_val_hh->value(),
        ui->sb_interval_val_mm->value(), ui->sb_interval_val_ss->value());
    const Span span = splitSpan(logDurationSeconds(interval, logger->newLogCapacity()));
    ui->sb_interval_len_dd->setValue(int(qMin<qint64>(span.days, ui->sb_interval_len_dd->maximum())));
    ui->sb_interval_len_hh->setValue(span.hours);
    ui->sb_interval_len_mm->setValue(span.minutes);
    logger->setNewSecondsSampling(true);
    if (interval > logger->maxSampleInterval() || logger->samplingModeNames().isEmpty()) {
        ui->sb_interval_val_ss->setEnabled(false);
        ui->sb_interval_val_ss->setValue(0);
    } else {
        ui->sb_interval_val_ss->setEnabled(true);
    }
}

void SequenceForm::on_sb_interval_val_dd_editingFinished()
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_dd_valueChanged(int)
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_hh_editingFinished()
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_hh_valueChanged(int)
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_mm_editingFinished()
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_mm_valueChanged(int)
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_ss_editingFinished()
{
    recomputeInterval();
}
void SequenceForm::on_sb_interval_val_ss_valueChanged(int)
{
    recomputeInterval();
}

void SequenceForm::on_cb_roll_type_currentIndexChanged(int index)
{
    ui->ed_roll_info->setPlainText(index == 0 ? tr("После переполнения сохранение измерений прекращается.\n"
                                                   "Буфер содержит измерения с момента запуска регистратора.")
                                              : tr("После переполнения буфер начинает заполняться с начала.\n"
                                                   "Буфер содержит набор последних измерений."));
}

void SequenceForm::on_cb_passwordW_enable_toggled(bool on)
{
    ui->ed_passwordW_input1->setEnabled(on);
    ui->ed_passwordW_input2->setEnabled(on);
    ui->lb_passwordW_info1->setVisible(on);
    ui->lb_passwordW_info2->setVisible(on);
    if (!on) {
        ui->ed_passwordW_input1->clear();
        ui->ed_passwordW_input2->clear();
    }
}

void SequenceForm::on_cb_passwordR_enable_toggled(bool on)
{
    ui->ed_passwordR_input1->setEnabled(on);
    ui->ed_passwordR_input2->setEnabled(on);
    if (!on) {
        ui->ed_passwordR_input1->clear();
        ui->ed_passwordR_input2->clear();
    }
}

// --- Closing and starting -----------------------------------------------------------------------

void SequenceForm::on_bt_com_close_clicked()
{
    hide();
    forgetLogger();
}

void SequenceForm::closeEvent(QCloseEvent* event)
{
    // The title-bar button cancels like "Отмена": a hidden wizard must not
    // keep a logger the panel may delete.
    forgetLogger();
    event->accept();
}

void SequenceForm::forgetLogger()
{
    logger = nullptr;
    for (QLineEdit* edit : { ui->ed_passwordW_input1, ui->ed_passwordW_input2, ui->ed_passwordR_input1,
             ui->ed_passwordR_input2 })
        edit->clear();
}

void SequenceForm::setBusy(bool on)
{
    busy = on;
    ui->bt_com_close->setEnabled(!on);
    ui->stackedWidget->setEnabled(!on);
    ui->bt_com_pref->setEnabled(!on && pageIndex > PageClock);
    ui->bt_com_next->setEnabled(!on && pageIndex < PageFinish);
    ui->bt_com_start->setEnabled(!on && pageIndex == PageFinish);
}

bool SequenceForm::waitOnClock(int ms)
{
    if (ms > 0) {
        // A nested loop rather than processEvents(): a quit() of the program
        // ends it at once, and the clock can be virtual.
        const qint64 start = Clock::instance().elapsedMs();
        bool elapsed = false;
        QEventLoop loop;
        QTimer step;
        step.setInterval(0);
        connect(&step, &QTimer::timeout, &loop, [&] {
            const qint64 remaining = ms - (Clock::instance().elapsedMs() - start);
            if (!logger || !isVisible()) {
                loop.exit();
            } else if (remaining <= 0) {
                elapsed = true;
                loop.exit();
            } else {
                Clock::delayMs(int(qMin<qint64>(remaining, 20)));
            }
        });
        step.start();
        loop.exec();
        if (!elapsed)
            return false;
    }
    return logger && isVisible();
}

void SequenceForm::on_bt_com_start_clicked()
{
    if (!logger || busy || pageIndex != PageFinish)
        return;
    setBusy(true);
    note->showNote(tr("Идёт запись в регистратор...\nПожалуйста, подождите"));
    // The clock and the delay must not be written across a minute boundary
    // of the logger's clock. The wait comes before any write, so closing the
    // wizard or quitting the program meanwhile leaves the logger untouched.
    if (waitOnClock(boundaryWaitMs(baseTime().time().second())))
        writeMission();
    else
        note->hideNote();
    setBusy(false);
}

void SequenceForm::writeMission()
{
    TabletDevice* device = logger;
    if (device->hasComment()) {
        const QString error = device->setMissionComment(ui->ed_comment_text->text());
        if (!error.isEmpty()) {
            failWrite(device, error);
            return;
        }
    }
    const QDateTime base = baseTime();
    device->setClockToSet(base.addSecs(1));
    if (device->hasLogInfo()) {
        // A start in the past gives a negative delay: the driver then starts
        // as soon as it can, which the operator has agreed to. Otherwise the
        // first sample comes at the chosen start, never before it.
        device->setNewStartDelayFor(base.secsTo(startTime) + 1, startTime);
    }
    if (device->supportsPasswords()) {
        if (Settings::instance().passwordEnabled() && ui->cb_passwordW_enable->isChecked())
            device->setNewPasswords(ui->ed_passwordR_input1->text(), ui->ed_passwordW_input1->text());
        else
            device->setNewPasswords(QString(), QString());
    }

    const bool started = device->startMission();
    if (started && device->isMissionRunning()) {
        note->hideNote();
        showMessage(tr("Миссия успешно запущена!\nЖелаем приятной работы!"), 1);
        emit sg_updateDataDevice();
    } else if (started) {
        failWrite(device, tr("Неизвестная ошибка при запуске миссии"));
        return;
    } else {
        failWrite(device,
            device->supportsPasswords() && device->isPasswordProtected()
                ? tr("Ошибка: Возможно, защищено паролем")
                : tr("Ошибка записи в регистратор"));
        return;
    }
    hide();
    forgetLogger();
}

void SequenceForm::failWrite(TabletDevice* device, const QString& message)
{
    // The logger's data no longer matches the logger: the panel reads it anew.
    device->clearData();
    note->hideNote();
    showMessage(message, 3);
    emit sg_unselectDevice();
    hide();
    forgetLogger();
}
