// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/ds1922rules.h"

#include "core/logging.h"
#include "core/settings.h"
#include "loggers/tabletdevice.h"

#include <QObject>
#include <QtDebug>

#include <algorithm>

const DS1922Rules::IntervalLimits& DS1922Rules::ds1922Intervals()
{
    static const IntervalLimits limits{1, 16383, 60, 16383 * 60, false};
    return limits;
}

const DS1922Rules::DelayLimits& DS1922Rules::ds1922Delay()
{
    static const DelayLimits limits{16777214, true};
    return limits;
}

QString DS1922Rules::applySampleInterval(int seconds, bool secondsSampling,
                                         const IntervalLimits& limits, int* stored)
{
    if (secondsSampling) {
        *stored = seconds < limits.minSeconds ? limits.minSeconds : std::min(seconds, limits.maxSeconds);
        if (seconds >= limits.minSeconds && seconds <= limits.maxSeconds)
            return QString();
        if (limits.lowerBoundArgument)
            return QObject::tr("Интервал измерений должен быть в промежутке [%1..%2] секунд")
                .arg(limits.minSeconds)
                .arg(limits.maxSeconds);
        return QObject::tr("Интервал измерений должен быть в промежутке [1..%1] секунд")
            .arg(limits.maxSeconds);
    }
    if (seconds < limits.minMinuteSeconds)
        *stored = limits.minMinuteSeconds;
    else if (seconds <= limits.maxMinuteSeconds)
        *stored = seconds - seconds % 60;
    else
        *stored = limits.maxMinuteSeconds;
    if (seconds < limits.minMinuteSeconds || seconds > limits.maxMinuteSeconds) {
        if (limits.lowerBoundArgument)
            return QObject::tr("Интервал измерений должен быть в промежутке [%1..%2] минут")
                .arg(limits.minMinuteSeconds / 60)
                .arg(limits.maxMinuteSeconds / 60);
        return QObject::tr("Интервал измерений должен быть в промежутке [1..%1] минут")
            .arg(limits.maxMinuteSeconds / 60);
    }
    if (seconds % 60 != 0)
        return QObject::tr("Интервал измерений не должен содержать секунды");
    return QString();
}

void DS1922Rules::applySecondsSampling(bool on, const IntervalLimits& limits, bool* secondsSampling,
                                       int* interval)
{
    if (on == *secondsSampling)
        return;
    *secondsSampling = on;
    if (on)
        *interval = std::min(*interval, limits.maxSeconds);
    else
        *interval = std::clamp(*interval, limits.minMinuteSeconds, limits.maxMinuteSeconds);
}

QString DS1922Rules::applyStartDelay(int seconds, const DelayLimits& limits, int* stored)
{
    const int minutes = std::clamp(seconds / 60, 0, limits.maxMinutes);
    *stored = 60 * (minutes + (limits.addMinute ? 1 : 0));
    if (seconds < 0 || seconds > 60 * limits.maxMinutes)
        return QObject::tr("Задержка запуска миссии должна быть в промежутке [0..%1] минут")
            .arg(limits.maxMinutes);
    return QString();
}

// --- Passwords --------------------------------------------------------------------------------

QByteArray DS1922Rules::Passwords::bytesFor(PasswordUse use)
{
    if (use == PasswordUse::Access) {
        const QByteArray access = Settings::instance().password();
        if (access.size() == 8)
            return access;
    }
    return QByteArray(8, char(0xFF));
}

void DS1922Rules::Passwords::setNewPasswords(const QString& readText, const QString& fullText)
{
    newRead = TabletDevice::passwordBytes(readText);
    newFull = TabletDevice::passwordBytes(fullText);
}

QByteArray DS1922Rules::Passwords::registerBytes() const
{
    const bool enable = !TabletDevice::isAllFF(newRead) || !TabletDevice::isAllFF(newFull);
    QByteArray bytes(1, char(enable ? 0xAA : 0x00));
    if (newPasswordsSet())
        bytes += newRead + newFull;
    return bytes;
}

void DS1922Rules::Passwords::useNewPasswordsNow()
{
    readNow = TabletDevice::isAllFF(newRead) ? QByteArray(8, char(0xFF)) : newRead;
    writeNow = TabletDevice::isAllFF(newFull) ? QByteArray(8, char(0xFF)) : newFull;
}

void DS1922Rules::Passwords::adoptNewPasswords()
{
    readNow.clear();
    writeNow.clear();
    readUse = TabletDevice::isAllFF(newRead) ? PasswordUse::Blank : PasswordUse::Access;
    writeUse = TabletDevice::isAllFF(newFull) ? PasswordUse::Blank : PasswordUse::Access;
}

bool DS1922Rules::writePasswords(TabletDevice* device, const Passwords& passwords,
                                 const std::function<bool(int, const QByteArray&)>& write)
{
    const bool written = write(0x0227, passwords.registerBytes());
    if (!overwriteScratchpad(device))
        qCDebug(zelkorLog) << "Warning: DS1922Rules::writePasswords: scratchpad overwrite failed;";
    return written;
}

bool DS1922Rules::overwriteScratchpad(TabletDevice* device)
{
    if (!device->reselect())
        return false;
    bool ok = device->writeByte(0x0F) && device->writeByte(0x00) && device->writeByte(0x00);
    for (int i = 0; ok && i < 32; ++i)
        ok = device->writeByte(uint8_t(i));
    return ok;
}

bool DS1922Rules::identify(bool hasSession, bool modelKnown, Passwords* passwords,
                           const std::function<bool()>& probe)
{
    if (!hasSession)
        return false;
    if (modelKnown) {
        if (passwords->readUse == PasswordUse::Unset)
            passwords->readUse = PasswordUse::Blank;
        return true;
    }
    for (PasswordUse use : {PasswordUse::Blank, PasswordUse::Access}) {
        passwords->readUse = use;
        if (probe())
            return true;
    }
    passwords->readUse = PasswordUse::Unset;
    return false;
}

DS1922Rules::Names DS1922Rules::names(double temperatureNormal, double temperatureHigh,
                                      double humidityNormal, double humidityHigh)
{
    Names result;
    result.sampling = TabletDevice::sharedSamplingModeNames();
    result.temperaturePrecision = TabletDevice::precisionNames(1, temperatureNormal, temperatureHigh);
    if (humidityNormal > 0)
        result.humidityPrecision = TabletDevice::precisionNames(2, humidityNormal, humidityHigh);
    return result;
}
