// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/presetprogrammer.h"

#include "core/clock.h"
#include "loggers/tabletdevice.h"

#include <QObject>

#include <climits>

namespace {

QDateTime wholeMinute(const QDateTime& time)
{
    QDateTime cut = time;
    cut.setTime(QTime(time.time().hour(), time.time().minute()));
    return cut;
}

TabletDevice::Thresholds thresholdCodes(const TabletDevice::Range& range, double low, double high)
{
    return {range.convertBack(low) >> range.thresholdShift, range.convertBack(high) >> range.thresholdShift};
}

}  // namespace

PresetProgrammer::PresetProgrammer(const TabletProgSettings& preset, int pcOffsetSeconds)
    : p(preset)
    , pcOffset(pcOffsetSeconds)
{
}

QDateTime PresetProgrammer::clockTimeToSet(const TabletDevice& logger) const
{
    const QDateTime now = Clock::instance().now();
    if (p.mSyncDt)
        return now.addSecs(p.clockShiftSeconds(pcOffset));
    if (logger.supportsClockControl() && logger.isClockStopped())
        return logger.loggerClock();
    return logger.loggerClock().addMSecs(logger.readTime().msecsTo(now));
}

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
    if (p.progMode != 1 || p.tMode <= 0)
        return internal;
    logger.setNewLoggingMode(p.hMode != 0 ? 0 : 1);

    if (logger.newTemperatureLogged()) {
        logger.setNewTemperatureHighResolution(p.tMode > 1);
        const QString error = logger.setNewTemperatureThresholds(
            thresholdCodes(logger.newTemperatureRange(), p.tLow, p.tHigh));
        if (!error.isEmpty())
            return error;
    }
    if (logger.newHumidityLogged()) {
        logger.setNewHumidityHighResolution(p.hMode > 1);
        const QString error =
            logger.setNewHumidityThresholds(thresholdCodes(logger.newHumidityRange(), p.hLow, p.hHigh));
        if (!error.isEmpty())
            return error;
    }
    logger.setNewSecondsSampling(true);
    if (logger.maxSampleInterval() < p.mInterval)
        logger.setNewSecondsSampling(false);
    QString error = logger.setNewSampleInterval(p.mInterval);
    if (!error.isEmpty())
        return error;
    if (logger.newSampleInterval() != p.mInterval)
        return QObject::tr("Регистратор не поддерживает интервал измерений %1 с").arg(p.mInterval);
    if (!logger.setNewRollover(p.mRollover))
        return QObject::tr("Выбранный режим буфера не поддерживается данным регистратором");
    return QString();
}

PresetProgrammer::Result PresetProgrammer::startNewMission(TabletDevice& logger, const QString& comment,
                                                           const Waiter& wait) const
{
    const QString refused = prepareMission(logger);
    if (!refused.isEmpty())
        return {false, refused};

    if (p.cMode >= 1 && logger.hasComment()) {
        QString text = p.cMode == 1 ? p.cValue : (p.cMode == 2 ? comment : QString());
        text.truncate(logger.maxCommentLength());
        if (!logger.setComment(text).isEmpty())
            return {false, QObject::tr("Ошибка записи в регистратор")};
    }

    const int pause = minuteBoundaryWait(clockTimeToSet(logger).time().second());
    if (pause > 0 && !wait(Clock::instance().now().addSecs(pause)))
        return {false, QObject::tr("Прервано пользователем")};

    const QDateTime clock = clockTimeToSet(logger);
    const QDateTime start = wholeMinute(p.mStartDtDisable ? clock : p.mStartDt);
    logger.setClockToSet(clock.addSecs(1));
    if (logger.hasLogInfo()) {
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
    return {true, QObject::tr("Миссия запущена")};
}

PresetProgrammer::Result PresetProgrammer::stopMission(TabletDevice& logger) const
{
    if (logger.stopMission())
        return {true, QObject::tr("Миссия остановлена")};
    return {false, writeFailureStatus(logger)};
}

PresetProgrammer::Result PresetProgrammer::hibernate(TabletDevice& logger) const
{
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

PresetProgrammer::Waiter PresetProgrammer::blockingWaiter()
{
    return [](const QDateTime& until) {
        const qint64 ms = Clock::instance().now().msecsTo(until);
        if (ms > 0)
            Clock::delayMs(int(ms));
        return true;
    };
}
