// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/tabletdevice_data.h"

#include "data/lxlfile.h"
#include "onewire/tabletdevicefactory.h"

#include <memory>

// --- Construction -----------------------------------------------------------------------------

TabletDevice_Data* TabletDevice_Data::fromDevice(const TabletDevice* source)
{
    if (!source)
        return nullptr;
    auto* data = new TabletDevice_Data(*source);
    if (data->modelText.isEmpty()) {
        delete data;
        return nullptr;
    }
    return data;
}

TabletDevice_Data* TabletDevice_Data::fromImage(const RomCode& rom, const QByteArray& memory)
{
    const std::unique_ptr<TabletDevice> driver(TabletDeviceFactory::instance().create(rom, memory));
    return fromDevice(driver.get());
}

// Every group is copied only when its gate is true, so an image never carries
// values that its source would not have meant (a humidity range of a logger
// that logs no humidity, say); ungated fields keep the interface defaults.
TabletDevice_Data::TabletDevice_Data(const TabletDevice& source)
    : TabletDevice(source.romCode(), nullptr)
{
    image = LxlFile::paddedImage(source.memoryImage());
    familyText = source.familyName();
    modelText = source.modelName();
    loggerClockTime = source.loggerClock();
    missionState = source.missionStateText();
    missionRunning = source.isMissionRunning();
    missionStart = source.missionStartTime();
    missionEnd = source.missionEndTime();
    copyQuantities(source);
    copyLog(source);
    copySeries(source);
    copyExtras(source);
}

TabletDevice_Data::~TabletDevice_Data() = default;

void TabletDevice_Data::copyQuantities(const TabletDevice& source)
{
    temperatureLogged = source.isTemperatureLogged();
    if (temperatureLogged) {
        temperatureRangeValue = source.temperatureRange();
        temperatureThresholdsValue = source.temperatureThresholds();
        temperatureHigh = source.temperatureHighAlarm();
        temperatureLow = source.temperatureLowAlarm();
    }
    humidityLogged = source.isHumidityLogged();
    if (humidityLogged) {
        humidityRangeValue = source.humidityRange();
        humidityThresholdsValue = source.humidityThresholds();
        humidityHigh = source.humidityHighAlarm();
        humidityLow = source.humidityLowAlarm();
    }
}

void TabletDevice_Data::copyLog(const TabletDevice& source)
{
    logInfo = source.hasLogInfo();
    if (!logInfo)
        return;
    logOverflowed = source.isLogOverflowed();
    capacity = source.logCapacity();
    missionSamples = source.missionSampleCount();
    totalSamples = source.totalSampleCount();
    interval = source.sampleInterval();
    delay = source.startDelay();
    rollover = source.isRollover();
    firstSample = source.firstSampleTime();
    lastSample = source.lastSampleTime();
}

void TabletDevice_Data::copySeries(const TabletDevice& source)
{
    statistics = source.hasSeries();
    if (!statistics)
        return;
    seriesStart = source.seriesStartTime();
    seriesStep = source.seriesInterval();
    const int count = source.seriesCount();
    for (int i = 0; i < count; ++i)
        if (const Series* s = source.series(i))
            seriesList.append(*s);
    statistics = !seriesList.isEmpty();
}

void TabletDevice_Data::copyExtras(const TabletDevice& source)
{
    histogram = source.hasHistogram();
    if (histogram) {
        histogramName = source.histogramTitle();
        histogramKind = source.histogramQuantity();
        const HistogramCounts* sourceCounts = source.histogramCounts();
        const HistogramBins* sourceBins = source.histogramBins();
        histogram = sourceCounts && sourceBins;
        if (sourceCounts)
            counts = *sourceCounts;
        if (sourceBins)
            bins = *sourceBins;
    }
    alarms = source.hasAlarmLog();
    if (alarms) {
        const AlarmTable* table = source.alarmLog();
        alarms = table != nullptr;
        if (table)
            alarmTable = *table;
    }
    commentPresent = source.hasComment();
    if (commentPresent)
        commentText = source.comment();
}

// --- Lifetime, identity and reading: an image reads nothing ----------------------------------

bool TabletDevice_Data::isDevice() const { return false; }
bool TabletDevice_Data::identify() { return false; }
void TabletDevice_Data::clearData() {}
bool TabletDevice_Data::readMemoryStep(bool*, int*) { return false; }
bool TabletDevice_Data::readState() { return false; }
void TabletDevice_Data::decode() {}
bool TabletDevice_Data::isMemoryRead() const { return false; }
QDateTime TabletDevice_Data::readTime() const { return QDateTime(); }
const QByteArray& TabletDevice_Data::memoryImage() const { return image; }
bool TabletDevice_Data::prepareWriteAccess() { return false; }
QString TabletDevice_Data::familyName() const { return familyText; }
QString TabletDevice_Data::modelName() const { return modelText; }
QDateTime TabletDevice_Data::loggerClock() const { return loggerClockTime; }
QDateTime TabletDevice_Data::clockToSet() const { return QDateTime(); }
bool TabletDevice_Data::setClockToSet(const QDateTime&) { return false; }

// --- Sampling mode ----------------------------------------------------------------------------

const QStringList& TabletDevice_Data::samplingModeNames() const { return emptyList(); }
bool TabletDevice_Data::newSecondsSampling() const { return false; }
void TabletDevice_Data::setNewSecondsSampling(bool) {}

// --- Mission: answered, never changed ---------------------------------------------------------

QString TabletDevice_Data::missionStateText() const { return missionState; }
bool TabletDevice_Data::isMissionRunning() const { return missionRunning; }
bool TabletDevice_Data::startMission() { return false; }
bool TabletDevice_Data::stopMission() { return false; }
QDateTime TabletDevice_Data::missionStartTime() const { return missionStart; }
QDateTime TabletDevice_Data::missionEndTime() const { return missionEnd; }

// --- Temperature: the "new" answers are the current mission's ---------------------------------

bool TabletDevice_Data::isTemperatureLogged() const { return temperatureLogged; }
bool TabletDevice_Data::newTemperatureLogged() const { return false; }
const QStringList& TabletDevice_Data::temperaturePrecisionNames() const { return emptyList(); }
bool TabletDevice_Data::newTemperatureHighResolution() const { return false; }
void TabletDevice_Data::setNewTemperatureHighResolution(int) {}
const TabletDevice::Range& TabletDevice_Data::temperatureRange() const { return temperatureRangeValue; }
const TabletDevice::Range& TabletDevice_Data::newTemperatureRange() const { return temperatureRangeValue; }
double TabletDevice_Data::currentTemperature() const { return 0.0; }
bool TabletDevice_Data::temperatureHighAlarm() const { return temperatureHigh; }
bool TabletDevice_Data::temperatureLowAlarm() const { return temperatureLow; }
TabletDevice::Thresholds TabletDevice_Data::temperatureThresholds() const { return temperatureThresholdsValue; }
TabletDevice::Thresholds TabletDevice_Data::newTemperatureThresholds() const
{
    return temperatureThresholdsValue;
}
QString TabletDevice_Data::setNewTemperatureThresholds(const Thresholds&) { return QString(); }

// --- Humidity ---------------------------------------------------------------------------------

bool TabletDevice_Data::isHumidityLogged() const { return humidityLogged; }
bool TabletDevice_Data::newHumidityLogged() const { return false; }
const QStringList& TabletDevice_Data::humidityPrecisionNames() const { return emptyList(); }
bool TabletDevice_Data::newHumidityHighResolution() const { return false; }
void TabletDevice_Data::setNewHumidityHighResolution(int) {}
const TabletDevice::Range& TabletDevice_Data::humidityRange() const { return humidityRangeValue; }
const TabletDevice::Range& TabletDevice_Data::newHumidityRange() const { return humidityRangeValue; }
double TabletDevice_Data::currentHumidity() const { return 0.0; }
bool TabletDevice_Data::humidityHighAlarm() const { return humidityHigh; }
bool TabletDevice_Data::humidityLowAlarm() const { return humidityLow; }
TabletDevice::Thresholds TabletDevice_Data::humidityThresholds() const { return humidityThresholdsValue; }
TabletDevice::Thresholds TabletDevice_Data::newHumidityThresholds() const { return humidityThresholdsValue; }
QString TabletDevice_Data::setNewHumidityThresholds(const Thresholds&) { return QString(); }

// --- Log information --------------------------------------------------------------------------

bool TabletDevice_Data::hasLogInfo() const { return logInfo; }
const QStringList& TabletDevice_Data::loggingModeNames() const { return emptyList(); }
int TabletDevice_Data::newLoggingMode() const { return 0; }
void TabletDevice_Data::setNewLoggingMode(int) {}
bool TabletDevice_Data::isLogOverflowed() const { return logOverflowed; }
int TabletDevice_Data::logCapacity() const { return capacity; }
int TabletDevice_Data::newLogCapacity() const { return capacity; }
int TabletDevice_Data::missionSampleCount() const { return missionSamples; }
int TabletDevice_Data::totalSampleCount() const { return totalSamples; }
int TabletDevice_Data::sampleInterval() const { return interval; }
int TabletDevice_Data::maxSampleInterval() const { return 0; }
int TabletDevice_Data::newSampleInterval() const { return interval; }
QString TabletDevice_Data::setNewSampleInterval(int) { return QString(); }
int TabletDevice_Data::startDelay() const { return delay; }
int TabletDevice_Data::maxStartDelay() const { return 0; }
int TabletDevice_Data::newStartDelay() const { return delay; }
QString TabletDevice_Data::setNewStartDelay(int) { return QString(); }
bool TabletDevice_Data::isRollover() const { return rollover; }
bool TabletDevice_Data::newRollover() const { return rollover; }
bool TabletDevice_Data::setNewRollover(bool) { return false; }
QDateTime TabletDevice_Data::firstSampleTime() const { return firstSample; }
QDateTime TabletDevice_Data::lastSampleTime() const { return lastSample; }
QDateTime TabletDevice_Data::newMissionStartTime() const { return QDateTime(); }
QDateTime TabletDevice_Data::newMissionEndTime() const { return QDateTime(); }

// --- Clock ------------------------------------------------------------------------------------

bool TabletDevice_Data::supportsClockControl() const { return false; }
bool TabletDevice_Data::isClockStopped() const { return false; }
bool TabletDevice_Data::setClockStopped(bool) { return false; }

// --- Series, histogram, alarms, comment, passwords, voltage -----------------------------------

bool TabletDevice_Data::hasSeries() const { return statistics; }
QDateTime TabletDevice_Data::seriesStartTime() const { return seriesStart; }
int TabletDevice_Data::seriesInterval() const { return seriesStep; }
int TabletDevice_Data::seriesCount() const { return seriesList.size(); }
const TabletDevice::Series* TabletDevice_Data::series(int index) const
{
    return index >= 0 && index < seriesList.size() ? &seriesList[index] : nullptr;
}
bool TabletDevice_Data::hasHistogram() const { return histogram; }
QString TabletDevice_Data::histogramTitle() const { return histogramName; }
int TabletDevice_Data::histogramQuantity() const { return histogramKind; }
const TabletDevice::HistogramCounts* TabletDevice_Data::histogramCounts() const
{
    return histogram ? &counts : nullptr;
}
const TabletDevice::HistogramBins* TabletDevice_Data::histogramBins() const { return histogram ? &bins : nullptr; }
bool TabletDevice_Data::hasAlarmLog() const { return alarms; }
const TabletDevice::AlarmTable* TabletDevice_Data::alarmLog() const { return alarms ? &alarmTable : nullptr; }
bool TabletDevice_Data::hasComment() const { return commentPresent; }
int TabletDevice_Data::maxCommentLength() const { return 0; }
QString TabletDevice_Data::comment() const { return commentText; }
QString TabletDevice_Data::setComment(const QString&) { return QString(); }
bool TabletDevice_Data::supportsPasswords() const { return false; }
bool TabletDevice_Data::isPasswordProtected() const { return false; }
bool TabletDevice_Data::isReadPasswordRequired() const { return false; }
void TabletDevice_Data::setNewPasswords(const QString&, const QString&) {}
bool TabletDevice_Data::supportsVoltage() const { return false; }
double TabletDevice_Data::readVoltage(QString*) { return 0.0; }
bool TabletDevice_Data::isStoredImage() const { return true; }
