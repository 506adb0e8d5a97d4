// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/tabletdevice_ds1925.h"

#include "core/clock.h"
#include "core/logging.h"
#include "loggers/ds1925.h"
#include "onewire/tabletdevicefactory.h"

#include <QObject>
#include <QTextCodec>
#include <QtDebug>

#include <algorithm>

namespace {

// Ties this driver to family code 0x53 through a namespace-scope object built during static
// initialization, before any code in this file runs.
RegisterTabletDeviceFactory<TabletDevice_DS1925> registration(0x53);

// Erased memory (every byte 0xFF) gives an empty comment. Otherwise the text stops at the first
// NUL, or takes all the bytes when there is none, and is decoded as Windows-1251, or as Latin-1
// when Qt has no codec of that name.
QString decodeComment(const QByteArray& bytes)
{
    if (TabletDevice::isAllFF(bytes))
        return QString();
    const int end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(text) : QString::fromLatin1(text);
}

// Builds the driver's only series: quantity 1 with threshold lines, named by seriesName(1). Both
// constructors and fixModel() reset seriesList to this one fresh entry.
TabletDevice::Series temperatureSeries()
{
    TabletDevice::Series temperature;
    temperature.name = TabletDevice::seriesName(1);
    temperature.quantity = 1;
    temperature.hasThresholds = true;
    return temperature;
}

}  // namespace

TabletDevice_DS1925::TabletDevice_DS1925(const RomCode& romCode, AdapterSession* adapterSession)
    : TabletDevice(romCode, adapterSession)
{
    // Set before the probe so that familyName() has a value even when probeModel() cannot reach
    // the logger.
    chipFamily = QStringLiteral("DS1925");
    seriesList = {temperatureSeries()};
    // No password in use yet: the blank one goes on the wire; a read-protected
    // logger stays unknown until identify() finds a password that works.
    probeModel();
}

TabletDevice_DS1925::TabletDevice_DS1925(const RomCode& romCode, const QByteArray& stored)
    : TabletDevice(romCode, nullptr)
{
    chipFamily = QStringLiteral("DS1925");
    seriesList = {temperatureSeries()};
    image = stored;
    // The needed size comes from memorySize() on the stored bytes. A shorter image leaves the
    // model unknown and nothing decoded, so modelName() stays empty.
    if (image.size() < ds1925::memorySize(image))
        return;
    // Every fixModel() call sets chipModel, so any image that passes the size check is decoded.
    fixModel(uint8_t(image.at(ds1925::Configuration)));
    if (modelKnown())
        decode();
}

TabletDevice_DS1925::~TabletDevice_DS1925() = default;

void TabletDevice_DS1925::fixModel(uint8_t configuration)
{
    // The family code makes it a DS1925. Which configuration value a part
    // carries is not published (A0h is the one we know), so any other value
    // still gives a usable DS1925; the value is kept for diagnostics.
    configurationByte = configuration;
    if (configuration != ds1925::ConfigDS1925L)
        qCDebug(zelkorLog) << "Note: TabletDevice_DS1925: configuration byte"
                           << QString::number(configuration, 16).toUpper();
    chipFamily = QStringLiteral("DS1925");
    loggerFamily = QStringLiteral("LX-5");
    // Any value other than ConfigDS1925L still gives a nonempty chipModel, so modelKnown() is true
    // after every call.
    chipModel = configuration == ds1925::ConfigDS1925L ? QStringLiteral("DS1925L-F5")
                                                       : QStringLiteral("DS1925");
    loggerModel = QStringLiteral("LX-5L");
    // The two lambdas convert an 8-bit code to degrees and back. For example, code 2 gives 2 * 0.5
    // - 41 = -40, and (-40 + 41) * 2 gives 2 again.
    normalRange = Range(-40, 85, 0.5, 2, 252, 0, false,
                        [](int code) { return code * 0.5 - 41; },
                        [](double t) { return Range::roundHalfAway((t + 41) * 2); });
    // The 16-bit scale is 1/512 of a degree per code with the same -41 offset. Code 512 gives -40,
    // and (-40 + 41) * 512 gives 512 again.
    highRange = Range(-40, 85, 0.0625, 2, 252, 8, false,
                      [](int code) { return code * 0.001953125 - 41; },
                      [](double t) { return Range::roundHalfAway((t + 41) * 512); });
    // The current and new thresholds reset to the full raw span of their ranges. The ranges follow
    // `wide` and `newWide` as they stand when this runs; in a constructor both are false, which
    // selects normalRange.
    const Range& current = temperatureRange();
    thresholds = {current.minRaw, current.maxRaw};
    const Range& next = newTemperatureRange();
    newThresholds = {next.minRaw, next.maxRaw};
    // The sampling and precision labels come from the two resolutions, so they match the ranges
    // just built.
    const DS1922Rules::Names names = DS1922Rules::names(normalRange.resolution, highRange.resolution);
    samplingNames = names.sampling;
    precisionNameList = names.temperaturePrecision;
    seriesList = {temperatureSeries()};
}

bool TabletDevice_DS1925::probeModel()
{
    QByteArray block;
    if (!selectRetry() || !readBlockRetry(ds1925::RegisterPage, ds1925::RegisterLength, &block))
        return false;
    // The block starts at RegisterPage, so the configuration byte's memory address is shifted by
    // that base to index into it.
    fixModel(uint8_t(block.at(ds1925::Configuration - ds1925::RegisterPage)));
    // After a successful read this is always true (see fixModel()); false means only that the line
    // or the read failed.
    return modelKnown();
}

bool TabletDevice_DS1925::identify()
{
    // Whether a session exists, whether the model is known, the password state and a re-probe
    // callback go to the shared DS1922 rules, which choose whether and how to probe again.
    return DS1922Rules::identify(session != nullptr, modelKnown(), &passwords,
                                 [this] { return probeModel(); });
}

void TabletDevice_DS1925::clearData()
{
    for (Series& s : seriesList)
        s.values.clear();
    // Forgets any open page stream, so the next memory read opens a new one instead of continuing
    // one that image.clear() no longer matches.
    readStreamOpen = false;
    image.clear();
}

void TabletDevice_DS1925::decode()
{
    // Registers go first: decodeLog() relies on memoryCleared, missionSamples, overflowed and
    // wide, which only decodeRegisters() sets.
    decodeRegisters();
    decodeLog();
}

void TabletDevice_DS1925::decodeRegisters()
{
    using namespace ds1925;
    // A shorter image leaves every register field at its previous value.
    if (image.size() < RegistersEnd)
        return;
    auto byte = [this](int address) { return uint8_t(image.at(address)); };
    loggerClockValue = timeFromCounter(readLe(image, ds1925::Clock, 4));
    missionStamp = timeFromCounter(readLe(image, MissionTimeStamp, 4));

    alarmEnable = byte(AlarmEnable);
    clockRunning = byte(ClockControl) & ClockRunning;
    secondsSampling = byte(ClockControl) & SecondsSampling;
    temperatureLogging = byte(MissionControl) & TemperatureLogging;
    wide = byte(MissionControl) & Temperature16Bit;
    startUponAlarm = byte(MissionControl) & StartUponAlarm;
    lowAlarm = byte(AlarmStatus) & LowAlarm;
    highAlarm = byte(AlarmStatus) & HighAlarm;
    batteryReset = byte(AlarmStatus) & BatteryReset;
    missionInProgress = byte(GeneralStatus) & MissionInProgress;
    memoryCleared = byte(GeneralStatus) & MemoryCleared;
    // The general-status waiting bit counts only when the mission was set to start upon an alarm.
    waitingForAlarm = startUponAlarm && (byte(GeneralStatus) & WaitingForAlarm);

    // The rate counts seconds or minutes depending on the clock-control flag. For example, a rate
    // of 3 in minute mode gives 180 s.
    interval = int(readLe(image, SampleRate, 2)) * (secondsSampling ? 1 : 60);
    // The start delay is stored in minutes and kept here in seconds.
    delay = 60 * int(readLe(image, StartDelay, 3));
    thresholds = {byte(LowThreshold), byte(HighThreshold)};
    // The latest-temperature register is always read on the 16-bit scale, whatever resolution the
    // mission logs at.
    temperatureNow = highRange.convert(int(readLe(image, LatestTemperature, 2)));
    missionSamples = int(readLe(image, MissionSamples, 3));
    deviceSamples = int(readLe(image, DeviceSamples, 3));
    commentText = decodeComment(image.mid(CommentPage, CommentLength));
    passwordProtected = byte(PasswordControl) == PasswordsOn;

    MissionState state = MissionState::Stopped;
    if (missionInProgress) {
        if (startUponAlarm) {
            // With start upon alarm, a mission stamp alone marks the mission as running.
            state = missionStamp.isValid() ? MissionState::Running : MissionState::WaitingAlarm;
        } else {
            // Without a stamp nothing has been logged yet: still waiting.
            const bool started = missionStamp.isValid() && loggerClockValue.isValid()
                && missionStamp.addSecs(delay) < loggerClockValue;
            // For example, with the stamp at 10:00, a 600 s delay and the clock at 10:05, stamp +
            // delay is not yet past the clock, so the state is WaitingDelay.
            state = started ? MissionState::Running : MissionState::WaitingDelay;
        }
    }
    stateText = missionStateName(state);

    // The sample count is capped at the log capacity. With n = 3 and a 60 s interval, the last
    // sample falls 120 s after the first.
    overflowed = logCapacity() < missionSamples;
    const int n = std::min(missionSamples, logCapacity());
    firstSample = lastSample = QDateTime();
    if (n >= 1 && missionStamp.isValid()) {
        // The first sample follows the stamp by the start delay, except for an alarm start, where
        // the stamp itself is the first sample.
        firstSample = missionStamp.addSecs(startUponAlarm ? 0 : delay);
        lastSample = firstSample.addSecs(qint64(n - 1) * interval);
    }
}

void TabletDevice_DS1925::decodeLog()
{
    if (seriesList.isEmpty())
        return;
    Series& temperature = seriesList[0];
    temperature.values.clear();
    // An incomplete image, cleared memory or a mission without samples leaves the series empty.
    // Statistics are still recomputed so that they describe the empty values and not earlier ones.
    if (image.size() < ds1925::memorySize(image) || memoryCleared || missionSamples == 0) {
        temperature.computeStatistics();
        return;
    }
    const Range& range = temperatureRange();
    // Raw thresholds become values on the current mission's range, the same range that decodes the
    // samples.
    temperature.lowThreshold = range.thresholdValue(thresholds.first);
    temperature.highThreshold = range.thresholdValue(thresholds.second);
    // The same count as `n` in decodeRegisters(): at most one full log's worth.
    const int n = overflowed ? logCapacity() : missionSamples;
    temperature.values = ds1925::decodeLog(image, n, wide, range);
    temperature.computeStatistics();
}

// --- Answers -----------------------------------------------------------------------------------

bool TabletDevice_DS1925::isDevice() const { return true; }
// Complete when the image reaches the size memorySize() derives from the image itself.
bool TabletDevice_DS1925::isMemoryRead() const { return ds1925::memorySize(image) <= image.size(); }
QDateTime TabletDevice_DS1925::readTime() const { return readTimeValue; }
const QByteArray& TabletDevice_DS1925::memoryImage() const { return image; }

bool TabletDevice_DS1925::prepareWriteAccess()
{
    passwords.prepareWriteAccess();
    return true;
}

QString TabletDevice_DS1925::familyName() const
{
    // Until the model is known, only the chip family is shown, without the logger family.
    return modelKnown() ? loggerFamily + QStringLiteral(" (") + chipFamily + QLatin1Char(')')
                        : chipFamily;
}

QString TabletDevice_DS1925::modelName() const
{
    return modelKnown() ? loggerModel + QStringLiteral(" (") + chipModel + QLatin1Char(')')
                        : QString();
}

QDateTime TabletDevice_DS1925::loggerClock() const { return loggerClockValue; }
QDateTime TabletDevice_DS1925::clockToSet() const { return clockToSetValue; }

bool TabletDevice_DS1925::setClockToSet(const QDateTime& time)
{
    clockToSetValue = time;
    return true;
}

const QStringList& TabletDevice_DS1925::samplingModeNames() const { return samplingNames; }
bool TabletDevice_DS1925::newSecondsSampling() const { return newSeconds; }

void TabletDevice_DS1925::setNewSecondsSampling(bool seconds)
{
    // The mode switch keeps the DS1922's bounds; the DS1925's own minimum of
    // 180 s applies when the interval itself is set.
    DS1922Rules::applySecondsSampling(seconds, DS1922Rules::ds1922Intervals(), &newSeconds,
                                      &newInterval);
}

QString TabletDevice_DS1925::missionStateText() const { return stateText; }
bool TabletDevice_DS1925::isMissionRunning() const { return missionInProgress; }
QDateTime TabletDevice_DS1925::missionStartTime() const { return missionStamp; }

QDateTime TabletDevice_DS1925::missionEndTime() const
{
    if (missionInProgress || !missionStamp.isValid())
        return QDateTime();
    if (missionSamples == 0)
        return missionStamp;
    // For example, 10 samples every 60 s after a 120 s delay end 9 * 60 + 120 = 660 s after the
    // stamp. An alarm start adds no delay.
    return missionStamp.addSecs(qint64(missionSamples - 1) * interval + (startUponAlarm ? 0 : delay));
}

bool TabletDevice_DS1925::isTemperatureLogged() const { return true; }
bool TabletDevice_DS1925::newTemperatureLogged() const { return true; }
const QStringList& TabletDevice_DS1925::temperaturePrecisionNames() const { return precisionNameList; }
bool TabletDevice_DS1925::newTemperatureHighResolution() const { return newWide; }
void TabletDevice_DS1925::setNewTemperatureHighResolution(int on) { newWide = on > 0; }
const TabletDevice::Range& TabletDevice_DS1925::temperatureRange() const { return wide ? highRange : normalRange; }
const TabletDevice::Range& TabletDevice_DS1925::newTemperatureRange() const { return newWide ? highRange : normalRange; }
double TabletDevice_DS1925::currentTemperature() const { return temperatureNow; }
bool TabletDevice_DS1925::temperatureHighAlarm() const { return highAlarm; }
bool TabletDevice_DS1925::temperatureLowAlarm() const { return lowAlarm; }
TabletDevice::Thresholds TabletDevice_DS1925::temperatureThresholds() const { return thresholds; }
TabletDevice::Thresholds TabletDevice_DS1925::newTemperatureThresholds() const { return newThresholds; }

QString TabletDevice_DS1925::setNewTemperatureThresholds(const Thresholds& given)
{
    // The new thresholds are checked against the range of the new mission's resolution, not the
    // current one.
    return applyThresholds(newTemperatureRange(), given, &newThresholds, false);
}

bool TabletDevice_DS1925::hasLogInfo() const { return true; }
// Computed from the current fields each time, so it follows `wide` even between decodes.
bool TabletDevice_DS1925::isLogOverflowed() const { return logCapacity() < missionSamples; }
int TabletDevice_DS1925::logCapacity() const { return wide ? ds1925::Capacity16 : ds1925::Capacity8; }
int TabletDevice_DS1925::newLogCapacity() const { return newWide ? ds1925::Capacity16 : ds1925::Capacity8; }
int TabletDevice_DS1925::missionSampleCount() const { return missionSamples; }
int TabletDevice_DS1925::totalSampleCount() const { return deviceSamples; }
int TabletDevice_DS1925::sampleInterval() const { return interval; }

int TabletDevice_DS1925::maxSampleInterval() const
{
    return newSeconds ? ds1925::MaxSecondsInterval : ds1925::MaxMinuteInterval;
}

int TabletDevice_DS1925::newSampleInterval() const { return newInterval; }

namespace {

const DS1922Rules::IntervalLimits& intervalLimits()
{
    // Both modes share one minimum (ds1925::MinInterval) and differ only in their maximum. The
    // static object is built on first use and then reused.
    static const DS1922Rules::IntervalLimits limits{ds1925::MinInterval, ds1925::MaxSecondsInterval,
                                                    ds1925::MinInterval, ds1925::MaxMinuteInterval,
                                                    true};
    return limits;
}

}  // namespace

QString TabletDevice_DS1925::setNewSampleInterval(int seconds)
{
    // Which maximum applies follows the seconds-sampling mode chosen for the new mission.
    return DS1922Rules::applySampleInterval(seconds, newSeconds, intervalLimits(), &newInterval);
}

int TabletDevice_DS1925::startDelay() const { return delay; }
int TabletDevice_DS1925::maxStartDelay() const { return ds1925::MaxDelay; }
int TabletDevice_DS1925::newStartDelay() const { return newDelay; }

QString TabletDevice_DS1925::setNewStartDelay(int seconds)
{
    // The limit is given in minutes; the delay itself is kept in seconds.
    static const DS1922Rules::DelayLimits limits{ds1925::MaxDelayMinutes, false};
    return DS1922Rules::applyStartDelay(seconds, limits, &newDelay);
}

bool TabletDevice_DS1925::isRollover() const { return false; }
bool TabletDevice_DS1925::newRollover() const { return false; }
// Rollover is not offered: only a request to turn it off succeeds.
bool TabletDevice_DS1925::setNewRollover(bool rollover) { return !rollover; }
QDateTime TabletDevice_DS1925::firstSampleTime() const { return firstSample; }
QDateTime TabletDevice_DS1925::lastSampleTime() const { return lastSample; }

QDateTime TabletDevice_DS1925::newMissionStartTime() const
{
    // With no clock value chosen, the estimate starts from the present time, so it moves with
    // every call.
    const QDateTime base = clockToSetValue.isValid() ? clockToSetValue : Clock::instance().now();
    return base.addSecs(newDelay);
}

QDateTime TabletDevice_DS1925::newMissionEndTime() const
{
    // The estimate assumes a full log: the capacity of the new resolution times the new interval,
    // counted from the estimated start.
    return newMissionStartTime().addSecs(qint64(newLogCapacity()) * newInterval);
}

bool TabletDevice_DS1925::supportsClockControl() const { return true; }
bool TabletDevice_DS1925::isClockStopped() const { return !clockRunning; }
bool TabletDevice_DS1925::hasSeries() const { return true; }
QDateTime TabletDevice_DS1925::seriesStartTime() const { return firstSample; }
int TabletDevice_DS1925::seriesInterval() const { return interval; }
int TabletDevice_DS1925::seriesCount() const { return 1; }

const TabletDevice::Series* TabletDevice_DS1925::series(int index) const
{
    // Only index 0, the temperature series, exists; any other index, or an empty list, gives null.
    return index == 0 && !seriesList.isEmpty() ? &seriesList.first() : nullptr;
}

bool TabletDevice_DS1925::hasComment() const { return true; }
int TabletDevice_DS1925::maxCommentLength() const { return ds1925::MaxComment; }
QString TabletDevice_DS1925::comment() const { return commentText; }
bool TabletDevice_DS1925::supportsPasswords() const { return true; }
bool TabletDevice_DS1925::isPasswordProtected() const { return passwordProtected; }
bool TabletDevice_DS1925::isReadPasswordRequired() const { return passwords.isReadPasswordRequired(); }

// The shared password rules hold the two new passwords; nothing is written to the logger here.
void TabletDevice_DS1925::setNewPasswords(const QString& first, const QString& second)
{
    passwords.setNewPasswords(first, second);
}

bool TabletDevice_DS1925::supportsVoltage() const { return true; }
