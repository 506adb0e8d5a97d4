// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/presetprogrammer.h"

#include "core/clock.h"
#include "loggers/tabletdevice.h"

#include <QObject>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Keeps the date and time spec but sets seconds and milliseconds to zero, so 10:41:37.250 becomes
// 10:41:00.000.
QDateTime wholeMinute(const QDateTime& time)
{
    QDateTime cut = time;
    cut.setTime(QTime(time.time().hour(), time.time().minute()));
    return cut;
}

/// A threshold as the status line shows it: at most two decimals.
QString valueText(double value)
{
    // Rounds to hundredths and prints in the shortest form: 25.4375 gives "25.44" and 25.5 gives
    // "25.5".
    return QString::number(std::round(value * 100) / 100);
}

/// Values closer than this to a preset's value are that value.
constexpr double Slack = 1e-9;

/// The threshold codes whose band lies inside the preset's: the lowest code
/// not below `low` and the highest not above `high`, so a logger never alarms
/// later than the preset says. The codes rarely hold a round value (humidity
/// codes almost never do): the nearest code could widen the band. The first
/// refusal's text, empty when a band fits.
QString fitThresholds(const TabletDevice::Range& range, double low, double high, bool humidity,
                      TabletDevice::Thresholds* codes)
{
    // The comparison is negated so that a NaN counts as outside the range, since every comparison
    // with NaN is false.
    auto outside = [&range](double value) {
        return !(value >= range.minValue - Slack && value <= range.maxValue + Slack);
    };
    // The checks run in a fixed order (low outside, high outside, low not below high), and only
    // the first failure is reported.
    if (outside(low))
        return humidity ? QObject::tr("Нижний порог влажности за пределами измерения")
                        : QObject::tr("Нижний температурный порог за пределами измерения");
    if (outside(high))
        return humidity ? QObject::tr("Верхний порог влажности за пределами измерения")
                        : QObject::tr("Верхний температурный порог за пределами измерения");
    if (low >= high)
        return humidity ? QObject::tr("Нижний порог влажности должен быть меньше верхнего порога")
                        : QObject::tr("Нижний температурный порог должен быть меньше верхнего порога");
    // For illustration, suppose the codes hold 25.0, 25.5 and 26.0. A band of 25.2…25.8 then gets
    // the 25.5 code for both ends, so lowCode equals highCode and the preset is refused.
    const int lowCode = PresetProgrammer::thresholdCodeInside(range, low, true);
    const int highCode = PresetProgrammer::thresholdCodeInside(range, high, false);
    // Equal codes are refused as well, because a band of a single code would leave the logger with
    // low equal to high.
    if (lowCode >= highCode) {
        const QString band = valueText(low) + QStringLiteral("…") + valueText(high);
        return humidity ? QObject::tr("Регистратор не может задать пороги влажности внутри %1 %").arg(band)
                        : QObject::tr("Регистратор не может задать температурные пороги внутри %1 °C").arg(band);
    }
    *codes = {lowCode, highCode};
    // `codes` is written only on success; after any refusal the caller's value is left untouched.
    return QString();
}

}  // namespace

// Every code is scanned and the best one by value is kept, so the result does not depend on the
// order in which codes map to values. When no code qualifies, `found` keeps its start value just
// outside the range, which makes fitThresholds refuse the band.
int PresetProgrammer::thresholdCodeInside(const TabletDevice::Range& range, double value, bool low)
{
    // A NaN fails this test and gets minRaw - 1.
    if (!(value >= range.minValue - Slack))
        return range.minRaw - 1;
    if (!(value <= range.maxValue + Slack))
        return range.maxRaw + 1;
    int found = low ? range.maxRaw + 1 : range.minRaw - 1;
    for (int code = range.minRaw; code <= range.maxRaw; ++code) {
        const double held = range.thresholdValue(code);
        if (low && held >= value - Slack)
            found = std::min(found, code);
        if (!low && held <= value + Slack)
            found = std::max(found, code);
    }
    return found;
}

QString PresetProgrammer::thresholdCodes(const TabletDevice::Range& range, double low, double high, bool humidity,
                                         TabletDevice::Thresholds* codes)
{
    return fitThresholds(range, low, high, humidity, codes);
}

PresetProgrammer::PresetProgrammer(const TabletProgSettings& preset, int pcOffsetSeconds)
    : p(preset)
    , pcOffset(pcOffsetSeconds)
{
}

// With syncing on, the PC time is moved by the preset's clock shift. A stopped clock keeps what it
// showed when it was read. Otherwise the logger's own reading is carried forward by the time
// passed since the read, so its offset from the PC is kept. For example, a logger that showed
// 11:58:00 at the read gives 11:58:30 thirty seconds later.
QDateTime PresetProgrammer::clockTimeToSet(const TabletDevice& logger) const
{
    const QDateTime now = Clock::instance().now();
    if (p.mSyncDt)
        return now.addSecs(p.clockShiftSeconds(pcOffset));
    if (logger.supportsClockControl() && logger.isClockStopped())
        return logger.loggerClock();
    return logger.loggerClock().addMSecs(logger.readTime().msecsTo(now));
}

// Seconds 55–59 wait until second 2 of the next minute (55 gives 7). Seconds 0 and 1 wait 2 s,
// landing on second 2 or 3.
int PresetProgrammer::minuteBoundaryWait(int seconds)
{
    if (seconds >= 55)
        return 62 - seconds;
    if (seconds <= 1)
        return 2;
    return 0;
}

QString PresetProgrammer::prepareMission(TabletDevice& logger) const
{
    const QString internal = QObject::tr("Внутренняя ошибка программы");
    // Only program mode 1 with temperature logged can be prepared here.
    if (p.progMode != 1 || p.tMode <= 0)
        return internal;
    logger.setNewLoggingMode(p.hMode != 0 ? 0 : 1);

    // The resolution is set before the new range is read, so the thresholds are fitted to the
    // range of the chosen resolution.
    if (logger.newTemperatureLogged()) {
        logger.setNewTemperatureHighResolution(p.tMode > 1);
        TabletDevice::Thresholds codes;
        QString error = fitThresholds(logger.newTemperatureRange(), p.tLow, p.tHigh, false, &codes);
        if (error.isEmpty())
            error = logger.setNewTemperatureThresholds(codes);
        if (!error.isEmpty())
            return error;
    }
    if (logger.newHumidityLogged()) {
        logger.setNewHumidityHighResolution(p.hMode > 1);
        TabletDevice::Thresholds codes;
        QString error = fitThresholds(logger.newHumidityRange(), p.hLow, p.hHigh, true, &codes);
        if (error.isEmpty())
            error = logger.setNewHumidityThresholds(codes);
        if (!error.isEmpty())
            return error;
    }
    // Seconds sampling is tried first. Minute sampling is chosen only when the interval is longer
    // than seconds sampling can reach.
    logger.setNewSecondsSampling(true);
    if (logger.maxSampleInterval() < p.mInterval)
        logger.setNewSecondsSampling(false);
    QString error = logger.setNewSampleInterval(p.mInterval);
    if (!error.isEmpty())
        return error;
    // A driver may take an interval it cannot hold exactly. Reading it back catches that, so a
    // clamped value fails instead of starting a different mission.
    if (logger.newSampleInterval() != p.mInterval)
        return QObject::tr("Регистратор не поддерживает интервал измерений %1 с").arg(p.mInterval);
    if (!logger.setNewRollover(p.mRollover))
        return QObject::tr("Выбранный режим буфера не поддерживается данным регистратором");
    return QString();
}

// Writes happen in order: prepare, reject a past start, write the comment (which can stop a
// running mission), clear the minute boundary, set the clock and delay, clear passwords, and
// start. Any refusal returns before the later steps.
PresetProgrammer::Result PresetProgrammer::startNewMission(TabletDevice& logger, const QString& comment,
                                                           const Waiter& wait) const
{
    const QString refused = prepareMission(logger);
    if (!refused.isEmpty())
        return {false, refused};

    // A start that has passed is refused before anything is written: the
    // comment may end the running mission.
    if (logger.hasLogInfo() && !p.mStartDtDisable
        && clockTimeToSet(logger).secsTo(wholeMinute(p.mStartDt)) + 1 < 0)
        return {false, QObject::tr("Время отложенного запуска уже прошло")};

    if (p.cMode >= 1 && logger.hasComment()) {
        // Mode 1 takes the preset's text, mode 2 the operator's `comment`, and any higher mode
        // writes an empty comment.
        QString text = p.cMode == 1 ? p.cValue : (p.cMode == 2 ? comment : QString());
        text.truncate(logger.maxCommentLength());
        if (!logger.setMissionComment(text).isEmpty())
            return {false, writeFailureStatus(logger)};
    }

    // The wait is judged on the seconds of the clock to be written, not the PC's.
    const int pause = minuteBoundaryWait(clockTimeToSet(logger).time().second());
    if (pause > 0 && !wait(Clock::instance().now().addSecs(pause)))
        return {false, QObject::tr("Прервано пользователем")};

    // The clock is computed again because the wait has moved time on.
    const QDateTime clock = clockTimeToSet(logger);
    const QDateTime start = wholeMinute(p.mStartDtDisable ? clock : p.mStartDt);
    logger.setClockToSet(clock.addSecs(1));
    if (logger.hasLogInfo()) {
        // For example, a clock of 10:41:02 and a start of 10:45:00 give 238 + 1 = 239 s. An
        // immediate start of 10:41:00 gives -1, which is sent as 0.
        const qint64 delay = clock.secsTo(start) + 1;
        // Starting at once gives a negative delay: that is "now". A delayed
        // start that has passed would start at once instead of at its time.
        if (!p.mStartDtDisable && delay < 0)
            return {false, QObject::tr("Время отложенного запуска уже прошло")};
        // The first sample must not come before the start asked for, or
        // loggers programmed for one start would begin a minute apart.
        const QString error = logger.setNewStartDelayFor(qMax<qint64>(0, delay), start);
        if (!error.isEmpty())
            return {false, error};
    }
    if (logger.supportsPasswords())
        logger.setNewPasswords(QString(), QString());

    if (!logger.startMission())
        return {false, writeFailureStatus(logger)};
    if (!logger.isMissionRunning())
        return {false, QObject::tr("Неизвестная ошибка при работе с регистратором")};
    // The status names the thresholds the logger actually holds whenever they differ from the
    // preset's.
    const QString held = heldThresholds(logger);
    return {true, held.isEmpty() ? QObject::tr("Миссия запущена")
                                 : QObject::tr("Миссия запущена") + QStringLiteral(" (") + held + QLatin1Char(')')};
}

QString PresetProgrammer::heldThresholds(const TabletDevice& logger) const
{
    QStringList notes;
    auto note = [&](const TabletDevice::Range& range, const TabletDevice::Thresholds& codes, double low,
                    double high, const QString& text) {
        // The held values are compared with the preset's within Slack, and both ends of the band
        // are shown if either differs.
        const double heldLow = range.thresholdValue(codes.first);
        const double heldHigh = range.thresholdValue(codes.second);
        if (std::abs(heldLow - low) > Slack || std::abs(heldHigh - high) > Slack)
            notes << text.arg(valueText(heldLow) + QStringLiteral("…") + valueText(heldHigh));
    };
    if (logger.newTemperatureLogged())
        note(logger.newTemperatureRange(), logger.newTemperatureThresholds(), p.tLow, p.tHigh,
             QObject::tr("температурные пороги в регистраторе %1 °C"));
    if (logger.newHumidityLogged())
        note(logger.newHumidityRange(), logger.newHumidityThresholds(), p.hLow, p.hHigh,
             QObject::tr("пороги влажности в регистраторе %1 %"));
    return notes.join(QStringLiteral("; "));
}

PresetProgrammer::Result PresetProgrammer::stopMission(TabletDevice& logger) const
{
    if (logger.stopMission())
        return {true, QObject::tr("Миссия остановлена")};
    return {false, writeFailureStatus(logger)};
}

PresetProgrammer::Result PresetProgrammer::hibernate(TabletDevice& logger) const
{
    // Storage means stopping the clock, so a logger without clock control cannot do it.
    if (!logger.supportsClockControl())
        return {false, QObject::tr("Регистратор не поддерживает консервацию")};
    if (logger.setClockStopped(true))
        return {true, QObject::tr("Консервация выполнена")};
    return {false, writeFailureStatus(logger)};
}

QString PresetProgrammer::writeFailureStatus(const TabletDevice& logger)
{
    if (logger.supportsPasswords() && logger.isPasswordProtected())
        return QObject::tr("Ошибка: Возможно, защищено паролем");
    return QObject::tr("Ошибка записи в регистратор");
}

// This waiter never gives up and always answers true. A time already reached causes no delay.
PresetProgrammer::Waiter PresetProgrammer::blockingWaiter()
{
    return [](const QDateTime& until) {
        const qint64 ms = Clock::instance().now().msecsTo(until);
        if (ms > 0)
            Clock::delayMs(int(ms));
        return true;
    };
}
