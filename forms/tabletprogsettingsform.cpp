// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tabletprogsettingsform.h"

#include "core/clock.h"
#include "core/settings.h"
#include "core/unitformat.h"
#include "forms/calendarform.h"
#include "forms/messages.h"
#include "forms/tabletprogsettingspoolform.h"
#include "loggers/ds1922decoder.h"
#include "loggers/presetprogrammer.h"

#include "ui_tabletprogsettingsform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace {

// Longest comment text accepted in comment mode 1; commentIntervalError refuses a longer one.
const int MaxFixedComment = 31;

QString thresholdsError(const TabletProgSettings& p)
{
    // Equal thresholds (or any that are not numbers) would leave the logger
    // with its whole range as the alarm band: alarms off while the table
    // reports a programmed mission.
    if (!std::isfinite(p.tLow) || !std::isfinite(p.tHigh) || p.tLow >= p.tHigh)
        return QObject::tr("Нижний порог температуры должен быть ниже верхнего");
    // Humidity thresholds are checked only when humidity is on, that is when hMode is not 0.
    if (p.hMode != 0 && (!std::isfinite(p.hLow) || !std::isfinite(p.hHigh) || p.hLow >= p.hHigh))
        return QObject::tr("Нижний порог влажности должен быть ниже верхнего");
    return QString();
}

QString commentIntervalError(const TabletProgSettings& p)
{
    if (p.cMode == 1 && p.cValue.size() > MaxFixedComment)
        return QObject::tr("Максимальный размер комментария: %1").arg(MaxFixedComment);
    // An interval under one second, such as all three spin boxes at zero, is refused.
    if (p.mInterval < 1)
        return QObject::tr("Интервал измерений не может быть меньше секунды");
    return QString();
}

// Read again on each call, so it follows any change of the PC's offset, for example for daylight
// saving time.
int pcOffsetSeconds()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

// Formats an offset as sign, hours and minutes: 19800 seconds gives +05:30, and -3600 gives
// -01:00.
QString zoneText(int offsetSeconds)
{
    const int minutes = qAbs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TabletProgSettingsForm::TabletProgSettingsForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::TabletProgSettingsForm)
    , calendar(new CalendarForm)
    , pool(new TabletProgSettingsPoolForm)
    , pcTimeTimer(new QTimer(this))
    , working(Settings::instance().currentPreset())
{
    ui->setupUi(this);
    // Modal: left open behind the main window it would stop the polling, and
    // a unit change meanwhile would reread its thresholds in the wrong unit.
    setWindowModality(Qt::ApplicationModal);
    // The preset read from settings starts in mode 0 here; after an apply, working holds whatever
    // mode was chosen then.
    working.progMode = 0;
    // Each note spans both grid columns at the given row; showThresholdInfo fills in its text.
    tInfo = addInfoLabel(ui->grid_t, 3, QStringLiteral("lb_tInfo"), tr("Температура: пояснение к порогам"));
    hInfo = addInfoLabel(ui->grid_h, 4, QStringLiteral("lb_hInfo"), tr("Влажность: пояснение к порогам"));
    for (QLineEdit* edit : {ui->ed_tLow, ui->ed_tHigh, ui->ed_hLow, ui->ed_hHigh})
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            refusals.remove(edit);
            refusalUnseen = false;
            showThresholdInfo();
        });
    connect(ui->cb_hMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TabletProgSettingsForm::showThresholdInfo);
    connect(calendar, &CalendarForm::sg_endEdit, this, &TabletProgSettingsForm::sl_calendarAnswer);
    connect(pool, &TabletProgSettingsPoolForm::sg_done, this, &TabletProgSettingsForm::sl_settingsPoolAnswer);
    pcTimeTimer->setTimerType(Qt::CoarseTimer);
    // The PC time is refreshed every five seconds, but only while the form is visible.
    connect(pcTimeTimer, &QTimer::timeout, this, [this] {
        if (isVisible())
            refreshPcTime();
    });
    pcTimeTimer->start(5000);
}

QLabel* TabletProgSettingsForm::addInfoLabel(QGridLayout* grid, int row, const QString& name, const QString& accessible)
{
    auto* info = new QLabel(this);
    info->setObjectName(name);
    info->setAccessibleName(accessible);
    info->setWordWrap(true);
    grid->addWidget(info, row, 0, 1, 2);
    return info;
}

TabletProgSettingsForm::~TabletProgSettingsForm()
{
    // pool and calendar were created without a parent, so they are deleted here.
    delete pool;
    delete calendar;
    delete ui;
}

void TabletProgSettingsForm::open()
{
    // Each open reloads the last applied preset, so edits left behind by cancel are discarded.
    loadPreset(working);
    show();
}

void TabletProgSettingsForm::loadPreset(const TabletProgSettings& p)
{
    presetName = p.name;
    refusals.clear();
    refusalUnseen = false;
    // The thresholds live in these members as numbers; the fields only show them in the current
    // unit.
    tLow = p.tLow;
    tHigh = p.tHigh;
    hLow = p.hLow;
    hHigh = p.hHigh;
    // A stored mode outside the combo's range is clamped to its first or last entry.
    ui->cb_progMode->setCurrentIndex(qBound(0, p.progMode, ui->cb_progMode->count() - 1));
    // tMode 2 selects the second entry and any other value the first; readPreset maps the entries
    // back to 1 and 2.
    ui->cb_tMode->setCurrentIndex(p.tMode == 2 ? 1 : 0);
    // hMode 0 means humidity off; 2 picks the second humidity mode, and any other value the first.
    ui->cb_hEnable->setChecked(p.hMode != 0);
    ui->cb_hMode->setCurrentIndex(p.hMode == 2 ? 1 : 0);
    redrawThresholds();
    ui->ed_mPcTz->setValue(p.mPcTz);
    ui->cb_mSyncDt->setChecked(p.mSyncDt);
    ui->cb_mStartDtDisable->setChecked(p.mStartDtDisable);
    // With no delayed start, the field shows the current time, and refreshPcTime keeps it in step.
    ui->ed_mStartDt->setDateTime(p.mStartDtDisable ? Clock::instance().now() : p.mStartDt);
    ui->cb_mMode->setCurrentIndex(p.mRollover ? 1 : 0);
    // The interval is split into hours, minutes and seconds: 3725 gives 1 h, 2 min, 5 s.
    ui->sb_mInterval_hh->setValue(p.mInterval / 3600);
    ui->sb_mInterval_mm->setValue((p.mInterval % 3600) / 60);
    ui->sb_mInterval_ss->setValue(p.mInterval % 60);
    ui->cb_cMode->setCurrentIndex(qBound(0, p.cMode, ui->cb_cMode->count() - 1));
    ui->ed_cValue->setText(p.cValue);
    // Enabling, the PC time and the notes all depend on the controls set above, so they run last.
    applyEnabling();
    refreshPcTime();
    showThresholdInfo();
}

TabletProgSettings TabletProgSettingsForm::readPreset() const
{
    TabletProgSettings p;
    p.progMode = ui->cb_progMode->currentIndex();
    p.tMode = ui->cb_tMode->currentIndex() == 0 ? 1 : 2;
    p.hMode = !ui->cb_hEnable->isChecked() ? 0 : (ui->cb_hMode->currentIndex() == 0 ? 1 : 2);
    // The thresholds come from the members, not from the field text, so a refused text never
    // reaches the preset.
    p.tLow = tLow;
    p.tHigh = tHigh;
    p.hLow = hLow;
    p.hHigh = hHigh;
    p.mInterval = intervalSeconds();
    p.mPcTz = ui->ed_mPcTz->value();
    p.mRollover = ui->cb_mMode->currentIndex() == 1;
    p.mSyncDt = ui->cb_mSyncDt->isChecked();
    p.mStartDtDisable = ui->cb_mStartDtDisable->isChecked();
    p.mStartDt = ui->ed_mStartDt->dateTime();
    p.cMode = ui->cb_cMode->currentIndex();
    p.cValue = ui->ed_cValue->text();
    // The name is carried over from the loaded preset; no control edits it.
    p.name = presetName;
    return p;
}

QString TabletProgSettingsForm::presetError(const TabletProgSettings& preset)
{
    const QString error = thresholdsError(preset);
    // Threshold errors come first; the comment and interval checks run only when the thresholds
    // pass.
    return error.isEmpty() ? commentIntervalError(preset) : error;
}

int TabletProgSettingsForm::intervalSeconds() const
{
    return ui->sb_mInterval_hh->value() * 3600 + ui->sb_mInterval_mm->value() * 60 + ui->sb_mInterval_ss->value();
}

void TabletProgSettingsForm::applyEnabling()
{
    // Only program mode 1 programs a mission; in any other mode every control listed here is
    // disabled.
    const bool mission = ui->cb_progMode->currentIndex() == 1;
    for (QWidget* w : {static_cast<QWidget*>(ui->cb_tMode), static_cast<QWidget*>(ui->ed_tLow),
                       static_cast<QWidget*>(ui->ed_tHigh), static_cast<QWidget*>(ui->cb_hEnable),
                       static_cast<QWidget*>(ui->sb_mInterval_hh), static_cast<QWidget*>(ui->sb_mInterval_mm),
                       static_cast<QWidget*>(ui->sb_mInterval_ss), static_cast<QWidget*>(ui->cb_mMode),
                       static_cast<QWidget*>(ui->cb_cMode), static_cast<QWidget*>(ui->ed_mPcTz),
                       static_cast<QWidget*>(ui->cb_mSyncDt), static_cast<QWidget*>(ui->cb_mStartDtDisable)})
        w->setEnabled(mission);
    // The humidity fields also need the humidity box, the start date and calendar need a delayed
    // start, and the comment text needs comment mode 1.
    const bool humidity = mission && ui->cb_hEnable->isChecked();
    ui->cb_hMode->setEnabled(humidity);
    ui->ed_hLow->setEnabled(humidity);
    ui->ed_hHigh->setEnabled(humidity);
    const bool delayed = mission && !ui->cb_mStartDtDisable->isChecked();
    ui->ed_mStartDt->setEnabled(delayed);
    ui->bt_mCalendar->setEnabled(delayed);
    ui->ed_cValue->setEnabled(mission && ui->cb_cMode->currentIndex() == 1);
}

void TabletProgSettingsForm::redrawThresholds()
{
    // Every field is rewritten from the stored numbers, so after a refusal the old value
    // reappears.
    ui->ed_tLow->setText(temperatureFormat.text(tLow) + QLatin1Char(' ') + temperatureFormat.symbol());
    ui->ed_tHigh->setText(temperatureFormat.text(tHigh) + QLatin1Char(' ') + temperatureFormat.symbol());
    ui->ed_hLow->setText(humidityFormat.text(hLow) + QLatin1Char(' ') + humidityFormat.symbol());
    ui->ed_hHigh->setText(humidityFormat.text(hHigh) + QLatin1Char(' ') + humidityFormat.symbol());
}

void TabletProgSettingsForm::readThreshold(QLineEdit* edit, double& value, bool temperature)
{
    QString reason;
    const UnitFormat& format = temperature ? temperatureFormat : humidityFormat;
    // On success, parse writes the new number into the member bound to value.
    if (format.parse(edit->text(), &value, &reason)) {
        refusals.remove(edit);
    } else {
        // The old value stays; the note beside the field says why, and apply
        // waits once so the note is seen.
        refusals.insert(edit, reason);
        refusalUnseen = true;
    }
    redrawThresholds();
    // Runs after the redraw, so the note quotes the value kept rather than the refused text.
    showThresholdInfo();
}

QString TabletProgSettingsForm::humidityHeld(double low, double high) const
{
    // Only the DS1923 measures humidity; it holds codes, not the numbers,
    // chosen the way automatic processing chooses them.
    const TabletDevice::Range range = DS1922Decoder::humidityRange(ui->cb_hMode->currentIndex() == 1);
    TabletDevice::Thresholds codes;
    // Gets the codes the thresholds would be stored as, or a reason they cannot be. The note shows
    // the values those codes stand for, which may differ from the typed ones.
    const QString refusal = PresetProgrammer::thresholdCodes(range, low, high, true, &codes);
    if (!refusal.isEmpty())
        return tr("DS1923: %1").arg(refusal);
    return tr("DS1923 запишет: %1 … %2 %3")
        .arg(humidityFormat.text(range.thresholdValue(codes.first)), humidityFormat.text(range.thresholdValue(codes.second)),
             humidityFormat.symbol());
}

QString TabletProgSettingsForm::refusalLine(QLineEdit* edit, const QString& name, const UnitFormat& format,
                                            double* value) const
{
    // Typed but not yet taken counts too: the note follows the keys.
    const QString kept = refusals.value(edit);
    // A kept refusal wins over the current text. With none, the text is parsed as typed, and a
    // successful parse writes into *value.
    if (!kept.isEmpty())
        return tr("%1: %2. Оставлено %3").arg(name, kept, edit->text());
    QString reason;
    if (!format.parse(edit->text(), value, &reason))
        return tr("%1: %2").arg(name, reason);
    return QString();
}

void TabletProgSettingsForm::showThresholdInfo()
{
    const QString low = tr("Нижний порог");
    const QString high = tr("Верхний порог");
    // Copies, so parsing the typed text for the note never changes the stored thresholds.
    double tl = tLow, th = tHigh, hl = hLow, hh = hHigh;
    QStringList t{refusalLine(ui->ed_tLow, low, temperatureFormat, &tl),
                  refusalLine(ui->ed_tHigh, high, temperatureFormat, &th)};
    t.removeAll(QString());
    tInfo->setText(t.join(QLatin1Char('\n')));
    // The temperature note only ever holds refusals, so it is always red; the humidity note is red
    // only when it holds a refusal.
    tInfo->setStyleSheet(QStringLiteral("color: #b00000;"));
    QStringList h{refusalLine(ui->ed_hLow, low, humidityFormat, &hl),
                  refusalLine(ui->ed_hHigh, high, humidityFormat, &hh)};
    h.removeAll(QString());
    const bool refused = !h.isEmpty();
    // With no refusal and humidity on, the note shows what the logger would store for the
    // thresholds as typed.
    if (!refused && ui->cb_hEnable->isChecked())
        h.append(humidityHeld(hl, hh));
    hInfo->setText(h.join(QLatin1Char('\n')));
    hInfo->setStyleSheet(refused ? QStringLiteral("color: #b00000;") : QString());
}

void TabletProgSettingsForm::refreshPcTime()
{
    const QDateTime shifted = Clock::instance().now().addSecs(
        TabletProgSettings::zoneShiftSeconds(ui->ed_mPcTz->value(), pcOffsetSeconds()));
    ui->ed_mPcDt->setDateTime(shifted);
    // With delayed start off, the start field tracks this shifted time.
    if (ui->cb_mStartDtDisable->isChecked())
        ui->ed_mStartDt->setDateTime(shifted);
}

void TabletProgSettingsForm::on_cb_progMode_activated(int)
{
    applyEnabling();
}

void TabletProgSettingsForm::on_cb_hEnable_clicked()
{
    applyEnabling();
    showThresholdInfo();
}

void TabletProgSettingsForm::on_cb_mStartDtDisable_clicked()
{
    applyEnabling();
    refreshPcTime();
}

void TabletProgSettingsForm::on_cb_cMode_activated(int)
{
    applyEnabling();
}

void TabletProgSettingsForm::on_ed_mPcTz_valueChanged(int)
{
    refreshPcTime();
}

void TabletProgSettingsForm::on_ed_tLow_editingFinished()
{
    readThreshold(ui->ed_tLow, tLow, true);
}

void TabletProgSettingsForm::on_ed_tHigh_editingFinished()
{
    readThreshold(ui->ed_tHigh, tHigh, true);
}

void TabletProgSettingsForm::on_ed_hLow_editingFinished()
{
    readThreshold(ui->ed_hLow, hLow, false);
}

void TabletProgSettingsForm::on_ed_hHigh_editingFinished()
{
    readThreshold(ui->ed_hHigh, hHigh, false);
}

void TabletProgSettingsForm::on_bt_apply_clicked()
{
    if (refusalUnseen) {
        // A threshold text was just refused (leaving its field for this
        // button): stay, so its reason beside the field is read first.
        refusalUnseen = false;
        return;
    }
    const TabletProgSettings p = readPreset();
    // Only mission mode 1 is validated; any other mode is stored as it is.
    if (p.progMode == 1) {
        QString error = thresholdsError(p);
        if (!error.isEmpty()) {
            showMessage(error, 3);
            return;
        }
        if (!p.mStartDtDisable) {
            // Refreshed first, so the comparison uses the present moment. A past start is refused
            // when clocks are synced, and otherwise only asked about.
            refreshPcTime();
            if (ui->ed_mStartDt->dateTime() < ui->ed_mPcDt->dateTime()) {
                if (p.mSyncDt) {
                    showMessage(tr("Дата отложенного запуска не может быть меньше текущей даты"), 3);
                    return;
                }
                if (!askQuestion(tr("Дата отложенного запуска меньше текущей даты.\nПродолжить?")))
                    return;
            }
        }
        // A zone other than the PC's shifts every logger's clock: that must
        // be meant, not a preset stored before a change of daylight saving time.
        if (p.mSyncDt && p.clockShiftSeconds(pcOffsetSeconds()) != 0
            && !askQuestion(tr("Часы регистраторов будут установлены по UTC%1, а компьютер работает по "
                               "UTC%2.\nПродолжить?")
                                .arg(zoneText(p.mPcTz * 3600), zoneText(pcOffsetSeconds()))))
            return;
        error = commentIntervalError(p);
        if (!error.isEmpty()) {
            showMessage(error, 3);
            return;
        }
        // Intervals from 1 to 59 seconds need confirmation; anything under 1 was already refused
        // above.
        if (p.mInterval < 60
            && !askQuestion(tr("Установка интервала меньше одной минуты приводит к повышенному износу батарейки "
                               "регистратора, что может привести его к быстрому выходу из строя.\n\nДанный случай "
                               "не может считаться гарантийным.\n\nПродолжить?")))
            return;
    }
    // The controls are read again after all the checks; the result is stored in settings and kept
    // as working before sg_settingsDone is emitted.
    working = readPreset();
    Settings::instance().setCurrentPreset(working);
    hide();
    emit sg_settingsDone();
}

void TabletProgSettingsForm::on_bt_cancel_clicked()
{
    // Cancel only hides the form; the next open reloads working and drops these edits.
    hide();
}

void TabletProgSettingsForm::on_bt_mCalendar_clicked()
{
    // Seeds the calendar with the field's date; the answer comes back through sg_endEdit into
    // sl_calendarAnswer.
    calendar->setDate(ui->ed_mStartDt->date());
}

void TabletProgSettingsForm::sl_calendarAnswer(const QDate& date)
{
    // Only the date changes; the field's time of day is kept.
    ui->ed_mStartDt->setDate(date);
}

void TabletProgSettingsForm::on_bt_save_clicked()
{
    const TabletProgSettings p = readPreset();
    // Save hands the pool the current controls as a preset; load passes null. Either way, the pool
    // answers through sg_done.
    pool->open(&p);
}

void TabletProgSettingsForm::on_bt_load_clicked()
{
    pool->open(nullptr);
}

void TabletProgSettingsForm::sl_settingsPoolAnswer(const TabletProgSettings* preset)
{
    // A null answer leaves the form as it is.
    if (preset)
        loadPreset(*preset);
}
