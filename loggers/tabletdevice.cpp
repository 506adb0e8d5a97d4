// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/tabletdevice.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "core/lineoptions.h"
#include "core/logging.h"
#include "core/settings.h"
#include "onewire/adaptersession.h"
#include "onewire/tmex.h"

#include <QObject>
#include <QTextCodec>
#include <QtDebug>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// --- Range ------------------------------------------------------------------------------------

TabletDevice::Range::Range(double minV, double maxV, double res, int32_t minR, int32_t maxR,
                           int32_t shift, bool clampValues, std::function<double(int)> convert,
                           std::function<int(double)> back)
    : func_convert(std::move(convert)), convertBack(std::move(back)), minValue(minV),
      maxValue(maxV), resolution(res), clamp(clampValues), minRaw(minR), maxRaw(maxR),
      thresholdShift(shift)
{
    // Only a debug message is written: the Range is still built, and convert then answers 0.0 when
    // no converter is set.
    if (!func_convert || !convertBack)
        qCDebug(zelkorLog) << "ProgError: TabletDevice::Range: func_convert is nullptr";
}

double TabletDevice::Range::convert(int raw) const
{
    if (!func_convert)
        return 0.0;
    const double value = func_convert(raw);
    // With clamping on, a converted value is pinned into [minValue, maxValue].
    return clamp ? std::clamp(value, minValue, maxValue) : value;
}

double TabletDevice::Range::thresholdValue(int thresholdRaw) const
{
    // The threshold code is shifted left by thresholdShift bits to form a raw code; for example,
    // code 5 with shift 3 gives raw 40. The shift is done unsigned so that a negative code is not
    // left-shifted as a signed value.
    return convert(int(unsigned(thresholdRaw) << thresholdShift));
}

int TabletDevice::Range::roundHalfAway(double value)
{
    // Typed thresholds reach here unchecked: a value past the int range (or not a
    // number) would make the conversion undefined, so it saturates instead.
    if (std::isnan(value))
        return 0;
    // Halves round away from zero and the int conversion truncates: 2.5 gives 3, -2.5 gives -3,
    // 2.4 gives 2 and -2.4 gives -2.
    const double rounded = value >= 0 ? value + 0.5 : value - 0.5;
    // Values past either end of int saturate, and NaN gives 0, so the conversion below is always
    // defined.
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

// --- Series -----------------------------------------------------------------------------------

void TabletDevice::Series::computeStatistics()
{
    // Every statistic is reset first, so an empty series reports zeros and no excursions.
    minimum = maximum = average = 0;
    lowRuns = highRuns = longestLowRun = longestHighRun = lowSamples = highSamples = 0;
    excursions.clear();
    if (values.isEmpty())
        return;
    minimum = maximum = values.first();
    // Durations are counts × interval: none may exceed the span of the log.
    const uint32_t limit = uint32_t(values.size() - 1);
    double sum = 0;
    struct Run
    {
        uint32_t length = 0;
        double extreme = 0;
    };
    Run lowRun;
    Run highRun;
    // `next` is the index of the first sample after the run. Samples 3, 4 and 5 below the low
    // threshold, closed at i = 6, give firstSample 3, lastSample 5 and 3 intervals.
    auto endRun = [&](Run& run, Excursion::Side side, uint32_t& longest, uint32_t& runs,
                      uint32_t& samples, int next) {
        if (run.length == 0)
            return;
        longest = std::max(longest, run.length);
        ++runs;
        samples += run.length;
        Excursion e;
        e.side = side;
        e.firstSample = next - int(run.length);
        e.lastSample = next - 1;
        // One interval is counted per sample, capped at the span, so a run that covers all 10
        // samples counts 9.
        e.intervals = int(std::min(run.length, limit));
        e.extreme = run.extreme;
        excursions.append(e);
        run = Run();
    };
    auto grow = [](Run& run, double v, bool low) {
        // The extreme is the run's lowest value for a low run and its highest for a high run.
        run.extreme = run.length == 0 ? v : (low ? std::min(run.extreme, v) : std::max(run.extreme, v));
        ++run.length;
    };
    for (int i = 0; i < values.size(); ++i) {
        const double v = values.at(i);
        sum += v;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        // Both thresholds are inclusive: a value equal to lowThreshold extends a low run, and one
        // equal to highThreshold extends a high run.
        if (v > lowThreshold)
            endRun(lowRun, Excursion::Side::Low, longestLowRun, lowRuns, lowSamples, i);
        else
            grow(lowRun, v, true);
        if (v >= highThreshold)
            grow(highRun, v, false);
        else
            endRun(highRun, Excursion::Side::High, longestHighRun, highRuns, highSamples, i);
    }
    // Runs still open at the last sample are closed with next = size, so they end at the last
    // index.
    const int end = values.size();
    endRun(lowRun, Excursion::Side::Low, longestLowRun, lowRuns, lowSamples, end);
    endRun(highRun, Excursion::Side::High, longestHighRun, highRuns, highSamples, end);
    // Runs end in the order their samples leave the threshold; listed by start.
    std::stable_sort(excursions.begin(), excursions.end(), [](const Excursion& a, const Excursion& b) {
        return a.firstSample < b.firstSample;
    });
    // The division is by a count of at least one, because an empty series returned earlier.
    average = sum / values.size();
    // The totals are capped at the span for the same reason as each excursion's intervals.
    longestLowRun = std::min(longestLowRun, limit);
    longestHighRun = std::min(longestHighRun, limit);
    lowSamples = std::min(lowSamples, limit);
    highSamples = std::min(highSamples, limit);
}

// The result is (ΔH/R) / −ln(mean of exp(−ΔH/(R·T))) converted back to °C; an empty series gives
// NaN. For example, every sample at 25 °C gives a log mean of −10000/298.15, and the result is
// 298.15 − 273.15 = 25.
double TabletDevice::Series::meanKineticTemperature(double activationEnergy) const
{
    if (values.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    // ΔH/R in kelvin; R chosen so that the customary 83.144 kJ/mol gives 10000 K.
    constexpr double GasConstant = 0.0083144;  // kJ/(mol·K)
    constexpr double Kelvin = 273.15;
    const double ratio = activationEnergy / GasConstant;
    // ln of the mean of exp(−ratio / T) in one pass: the sum is kept scaled by
    // exp(−top), top being the largest exponent so far, so no term underflows
    // (exp(−10000 / 233) is about 1e-19, and a larger ΔH goes below 1e-300).
    double top = -std::numeric_limits<double>::infinity();
    double scaledSum = 0;
    for (double v : values) {
        const double exponent = -ratio / (v + Kelvin);
        // A larger exponent rescales the sum so far by exp(top − exponent), which is below 1, and
        // adds 1 for the new term. On the first sample top is −∞, so the sum starts at exactly 1.
        if (exponent > top) {
            scaledSum = scaledSum * std::exp(top - exponent) + 1.0;
            top = exponent;
        } else {
            scaledSum += std::exp(exponent - top);
        }
    }
    // The scale factor is undone in log space: ln(mean) = top + ln(scaledSum / n).
    const double logMean = top + std::log(scaledSum / values.size());
    return ratio / -logMean - Kelvin;
}

// The thresholds are included so that a chart scaled to this range shows both threshold lines as
// well as the data.
double TabletDevice::Series::displayMinimum() const
{
    return std::min({lowThreshold, highThreshold, minimum});
}

double TabletDevice::Series::displayMaximum() const
{
    return std::max({lowThreshold, highThreshold, maximum});
}

// --- Base answers -----------------------------------------------------------------------------

TabletDevice::TabletDevice(const RomCode& romCode, AdapterSession* adapterSession)
    : rom(romCode), session(adapterSession)
{
}

TabletDevice::~TabletDevice() = default;

// Base answers stand for a chip that supports nothing: each one says no, returns zero or empty, or
// does nothing, and a driver overrides only what its chip does.
bool TabletDevice::isDevice() const { return false; }
bool TabletDevice::identify() { return false; }
void TabletDevice::clearData() {}
bool TabletDevice::readMemoryStep(bool*, int*) { return false; }
bool TabletDevice::readState() { return false; }
void TabletDevice::decode() {}
bool TabletDevice::isMemoryRead() const { return false; }
QDateTime TabletDevice::readTime() const { return QDateTime(); }
bool TabletDevice::prepareWriteAccess() { return false; }

const QStringList& TabletDevice::samplingModeNames() const { return emptyList(); }
bool TabletDevice::newSecondsSampling() const { return false; }
void TabletDevice::setNewSecondsSampling(bool) {}

bool TabletDevice::isTemperatureLogged() const { return false; }
bool TabletDevice::newTemperatureLogged() const { return false; }
const QStringList& TabletDevice::temperaturePrecisionNames() const { return emptyList(); }
bool TabletDevice::newTemperatureHighResolution() const { return false; }
void TabletDevice::setNewTemperatureHighResolution(int) {}
const TabletDevice::Range& TabletDevice::temperatureRange() const { return defaultRange(); }
const TabletDevice::Range& TabletDevice::newTemperatureRange() const { return defaultRange(); }
double TabletDevice::currentTemperature() const { return 0.0; }
bool TabletDevice::temperatureHighAlarm() const { return false; }
bool TabletDevice::temperatureLowAlarm() const { return false; }
// Threshold codes default to {0, 100} when a driver gives none.
TabletDevice::Thresholds TabletDevice::temperatureThresholds() const { return {0, 100}; }
TabletDevice::Thresholds TabletDevice::newTemperatureThresholds() const { return {0, 100}; }
QString TabletDevice::setNewTemperatureThresholds(const Thresholds&) { return QString(); }

bool TabletDevice::isHumidityLogged() const { return false; }
bool TabletDevice::newHumidityLogged() const { return false; }
const QStringList& TabletDevice::humidityPrecisionNames() const { return emptyList(); }
bool TabletDevice::newHumidityHighResolution() const { return false; }
void TabletDevice::setNewHumidityHighResolution(int) {}
const TabletDevice::Range& TabletDevice::humidityRange() const { return defaultRange(); }
const TabletDevice::Range& TabletDevice::newHumidityRange() const { return defaultRange(); }
double TabletDevice::currentHumidity() const { return 0.0; }
bool TabletDevice::humidityHighAlarm() const { return false; }
bool TabletDevice::humidityLowAlarm() const { return false; }
TabletDevice::Thresholds TabletDevice::humidityThresholds() const { return {0, 100}; }
TabletDevice::Thresholds TabletDevice::newHumidityThresholds() const { return {0, 100}; }
QString TabletDevice::setNewHumidityThresholds(const Thresholds&) { return QString(); }

bool TabletDevice::hasLogInfo() const { return false; }
const QStringList& TabletDevice::loggingModeNames() const { return emptyList(); }
int TabletDevice::newLoggingMode() const { return 0; }
void TabletDevice::setNewLoggingMode(int) {}
bool TabletDevice::isLogOverflowed() const { return false; }
int TabletDevice::logCapacity() const { return 0; }
int TabletDevice::newLogCapacity() const { return 0; }
int TabletDevice::missionSampleCount() const { return 0; }
int TabletDevice::totalSampleCount() const { return 0; }
int TabletDevice::sampleInterval() const { return 0; }
int TabletDevice::maxSampleInterval() const { return 0; }
int TabletDevice::newSampleInterval() const { return 0; }
// Taking any interval while newSampleInterval stays 0 means prepareMission refuses on the
// read-back check.
QString TabletDevice::setNewSampleInterval(int) { return QString(); }
int TabletDevice::startDelay() const { return 0; }
int TabletDevice::maxStartDelay() const { return 0; }
int TabletDevice::newStartDelay() const { return 0; }
QString TabletDevice::setNewStartDelay(int) { return QString(); }
bool TabletDevice::isRollover() const { return false; }
bool TabletDevice::newRollover() const { return false; }
// The base takes no buffer mode, so prepareMission's rollover step refuses on it.
bool TabletDevice::setNewRollover(bool) { return false; }
QDateTime TabletDevice::firstSampleTime() const { return QDateTime(); }
QDateTime TabletDevice::lastSampleTime() const { return QDateTime(); }
QDateTime TabletDevice::newMissionStartTime() const { return QDateTime(); }
QDateTime TabletDevice::newMissionEndTime() const { return QDateTime(); }

bool TabletDevice::supportsClockControl() const { return false; }
bool TabletDevice::isClockStopped() const { return false; }
bool TabletDevice::setClockStopped(bool) { return false; }

bool TabletDevice::hasSeries() const { return false; }
QDateTime TabletDevice::seriesStartTime() const { return QDateTime(); }
int TabletDevice::seriesInterval() const { return 0; }
int TabletDevice::seriesCount() const { return 0; }
const TabletDevice::Series* TabletDevice::series(int) const { return nullptr; }
bool TabletDevice::hasHistogram() const { return false; }
QString TabletDevice::histogramTitle() const { return QString(); }
int TabletDevice::histogramQuantity() const { return 0; }
const TabletDevice::HistogramCounts* TabletDevice::histogramCounts() const { return nullptr; }
const TabletDevice::HistogramBins* TabletDevice::histogramBins() const { return nullptr; }
bool TabletDevice::hasAlarmLog() const { return false; }
const TabletDevice::AlarmTable* TabletDevice::alarmLog() const { return nullptr; }
bool TabletDevice::hasComment() const { return false; }
int TabletDevice::maxCommentLength() const { return 0; }
QString TabletDevice::comment() const { return QString(); }
QString TabletDevice::setComment(const QString&) { return QString(); }

QString TabletDevice::setMissionComment(const QString& text)
{
    // A changed comment on a running mission first stops the mission. If the stop fails, the
    // comment is not written and the same failure text as a write failure is returned. An
    // unchanged text, an idle logger or a logger without comments goes straight to setComment.
    if (hasComment() && text != comment() && isMissionRunning() && !stopMission())
        return supportsPasswords() && isPasswordProtected() ? QObject::tr("Ошибка: Возможно, защищено паролем")
                                                            : QObject::tr("Ошибка записи в регистратор");
    return setComment(text);
}
bool TabletDevice::supportsPasswords() const { return false; }
bool TabletDevice::isPasswordProtected() const { return false; }
bool TabletDevice::isReadPasswordRequired() const { return false; }
void TabletDevice::setNewPasswords(const QString&, const QString&) {}
bool TabletDevice::supportsVoltage() const { return false; }
double TabletDevice::readVoltage(QString*) { return 0.0; }
bool TabletDevice::isStoredImage() const { return false; }

// --- Shared texts and helpers -----------------------------------------------------------------

const TabletDevice::Range& TabletDevice::defaultRange()
{
    // Built once on first use and returned by reference; it lives until the program ends.
    static const Range range;
    return range;
}

const QStringList& TabletDevice::emptyList()
{
    static const QStringList list;
    return list;
}

QString TabletDevice::missionStateName(MissionState state)
{
    // Stopped, and any value outside the enum, fall through to the stopped text.
    switch (state) {
    case MissionState::Running: return QObject::tr("Идёт выполнение миссии");
    case MissionState::WaitingDelay: return QObject::tr("Ожидание задержки запуска");
    case MissionState::WaitingAlarm: return QObject::tr("Ожидание нарушения порога");
    case MissionState::Stopped: break;
    }
    return QObject::tr("Миссия остановлена");
}

const QStringList& TabletDevice::sharedLoggingModeNames()
{
    // The order matters to callers: 0 is both quantities, 1 is temperature only and 2 is humidity
    // only. The translation is looked up once, at the first call.
    static const QStringList names{QObject::tr("Температура и влажность"),
                                   QObject::tr("Только температура"),
                                   QObject::tr("Только влажность")};
    return names;
}

const QStringList& TabletDevice::sharedSamplingModeNames()
{
    static const QStringList names{QObject::tr("Минутная дискретизация измерений"),
                                   QObject::tr("Секундная дискретизация измерений")};
    return names;
}

QStringList TabletDevice::precisionNames(int quantity, double normal, double high)
{
    // Quantity 2 is humidity and is shown in %; any other quantity is shown in °C, as in
    // seriesName.
    if (quantity == 2)
        return {QObject::tr("Обычная точность [%1 %]").arg(normal),
                QObject::tr("Повышенная точность [%1 %]").arg(high)};
    return {QObject::tr("Обычная точность [%1°C]").arg(normal),
            QObject::tr("Повышенная точность [%1°C]").arg(high)};
}

QString TabletDevice::seriesName(int quantity)
{
    return quantity == 2 ? QObject::tr("Замеры влажности") : QObject::tr("Температурные замеры");
}

QString TabletDevice::applyThresholds(const Range& range, const Thresholds& given,
                                      Thresholds* stored, bool humidity)
{
    // `stored` is always written, even when an error is returned. Each code is clamped into the
    // range, an equal pair becomes the whole range, and a reversed pair is swapped.
    int low = std::clamp(given.first, range.minRaw, range.maxRaw);
    int high = std::clamp(given.second, range.minRaw, range.maxRaw);
    if (low == high) {
        low = range.minRaw;
        high = range.maxRaw;
    }
    if (high < low)
        std::swap(low, high);
    *stored = {low, high};

    // Errors are judged on the given codes, not the clamped ones. For example, with a range of
    // 0..255, {300, 10} stores {10, 255} and reports the low threshold as outside the range.
    auto outside = [&](int code) { return code < range.minRaw || code > range.maxRaw; };
    if (outside(given.first))
        return humidity ? QObject::tr("Нижний порог влажности за пределами измерения")
                        : QObject::tr("Нижний температурный порог за пределами измерения");
    if (outside(given.second))
        return humidity ? QObject::tr("Верхний порог влажности за пределами измерения")
                        : QObject::tr("Верхний температурный порог за пределами измерения");
    if (given.first >= given.second)
        return humidity ? QObject::tr("Нижний порог влажности должен быть меньше верхнего порога")
                        : QObject::tr("Нижний температурный порог должен быть меньше верхнего порога");
    return QString();
}

// --- Line operations --------------------------------------------------------------------------

bool TabletDevice::select()
{
    if (!session) {
        qCDebug(zelkorLog) << "Warning: TabletDevice::select: session nullptr;";
        return false;
    }
    if (TMValidSession(session->handle()) <= 0) {
        qCDebug(zelkorLog) << "Warning: TabletDevice::select: session invalid;";
        return false;
    }
    RomCode copy = rom;
    // The ROM must be exactly 8 bytes before it is sent, and strong access follows only after a
    // match.
    if (copy.size() != 8 || TMRom(session->handle(), session->stateBuffer(), copy.data()) <= 0) {
        qCDebug(zelkorLog) << "Warning: TabletDevice::select: write self ROM fail;";
        return false;
    }
    if (TMStrongAccess(session->handle(), session->stateBuffer()) <= 0) {
        qCDebug(zelkorLog) << "Warning: TabletDevice::select: StrongAccess fail;";
        return false;
    }
    // If the device does not answer at overdrive, the rest of the session falls back to standard
    // speed and is selected again there.
    if (atOverdrive() && TMOverdriveAccess(session->handle(), session->stateBuffer()) <= 0) {
        fallBackToStandard("cannot be selected at overdrive");
        return TMStrongAccess(session->handle(), session->stateBuffer()) > 0;
    }
    return true;
}

// The speed is chosen only at the start of a read, marked by an empty image and no open stream.
// Later steps keep the choice and any fallback already taken.
TabletDevice::OverdriveRead::OverdriveRead(TabletDevice* device)
    : device(device)
{
    // A read begins with an empty image and no page stream open (a first
    // step may only open the stream).
    if (device->image.isEmpty() && !device->readStreamOpen) {
        device->overdriveFellBack = false;
        device->overdriveThisRead = device->overdrive();
    }
    device->overdriveReading = true;
}

TabletDevice::OverdriveRead::~OverdriveRead()
{
    device->overdriveReading = false;
}

bool TabletDevice::overdrive() const
{
    // A non-negative overdriveChoice forces the speed (positive means on, zero means off). A
    // negative one follows the line option, and only when there is a session.
    if (overdriveChoice >= 0)
        return overdriveChoice > 0;
    return session && LineOptions::overdrive();
}

void TabletDevice::transferFailed()
{
    // A CRC failure at standard speed changes nothing.
    if (atOverdrive())
        fallBackToStandard("CRC failure at overdrive");
}

void TabletDevice::fallBackToStandard(const char* why)
{
    // The fallback flag is set even without a session; only the line speed reset needs one.
    overdriveFellBack = true;
    qCWarning(zelkorLog).noquote() << "TabletDevice:" << romText() << why
                                   << "- the rest of the read runs at standard speed";
    if (session)
        TMOneWireCom(session->handle(), TMLevelSet, TMTimeNormal);
}

bool TabletDevice::selectRetry()
{
    // Makes up to 8 attempts and waits 100 ms after each failure, including the last, so a total
    // failure takes about 800 ms of waiting.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (select())
            return true;
        delayMs(100);
    }
    return false;
}

bool TabletDevice::reselect()
{
    if (!session) {
        qCDebug(zelkorLog) << "Warning: TabletDevice::reselect: session nullptr;";
        return false;
    }
    const TMHandle handle = session->handle();
    if (atOverdrive()) {
        // A line still at overdrive keeps the logger there with a short reset;
        // otherwise (a standard select came between) it is matched into it again.
        if (TMOneWireCom(handle, TMLevelRead, TMTimeNormal) == TMTimeOverdrive) {
            const int16_t reset = TMTouchReset(handle);
            if ((reset == 1 || reset == 2) && TMAccess(handle, session->stateBuffer()) > 0)
                return true;
        } else if (TMOverdriveAccess(handle, session->stateBuffer()) > 0) {
            return true;
        }
        fallBackToStandard("no answer at overdrive");
    }
    // The line is returned to standard timing before the reset so that the fallback path works at
    // standard speed.
    TMOneWireCom(handle, TMLevelSet, TMTimeNormal);
    const int16_t reset = TMTouchReset(handle);
    // Only reset results 1 and 2 are accepted.
    if (reset != 1 && reset != 2) {
        qCDebug(zelkorLog) << "Warning: TabletDevice::reselect: reset fail";
        return false;
    }
    if (TMAccess(session->handle(), session->stateBuffer()) > 0)
        return true;
    qCDebug(zelkorLog) << "Warning: TabletDevice::reselect: select fail";
    return false;
}

bool TabletDevice::touchByte(uint8_t out, uint8_t* in)
{
    if (!session)
        return false;
    const int16_t result = TMTouchByte(session->handle(), out);
    // A negative result is a failure; otherwise the low byte is the byte read back, and `in` may
    // be null.
    if (result < 0)
        return false;
    if (in)
        *in = uint8_t(result & 0xFF);
    return true;
}

bool TabletDevice::writeByte(uint8_t out)
{
    return session && TMTouchByte(session->handle(), out) >= 0;
}

bool TabletDevice::readBytes(uint8_t* in, int count)
{
    if (!session || count < 0 || count > 0x7FFF)
        return false;
    // The buffer is filled with 0xFF so the stream sends all ones and the received bits replace
    // them. The count is bounded to the int16 range the call takes.
    std::fill(in, in + count, uint8_t(0xFF));
    return TMBlockStream(session->handle(), in, int16_t(count)) == count;
}

QString TabletDevice::setNewStartDelayFor(qint64 delaySeconds, const QDateTime& start)
{
    // The delay is clamped into int before it is passed on.
    const auto seconds = [](qint64 value) { return int(qBound<qint64>(INT_MIN, value, INT_MAX)); };
    QString error = setNewStartDelay(seconds(delaySeconds));
    // If the driver's start time comes out before `start`, the delay is asked again with 60 s
    // more. For example, a driver that rounds delays down to whole minutes would otherwise start
    // up to 59 s early. Negative delays skip this check.
    if (error.isEmpty() && delaySeconds >= 0 && newMissionStartTime().isValid() && newMissionStartTime() < start)
        error = setNewStartDelay(seconds(delaySeconds + 60));
    return error;
}

bool TabletDevice::exchangeBytes(uint8_t* data, int count)
{
    return session && count >= 0 && count <= 0x7FFF
        && TMBlockStream(session->handle(), data, int16_t(count)) == count;
}

// Builds one exchange: the command and the unchecked bytes, then each page's data followed by a
// 2-byte CRC if that page ends within the range. For example, address 30, count 40 and page size
// 32 give 2+2, 32+2 and 6 bytes, with no CRC on the last partial page.
bool TabletDevice::readCrcPages(const QByteArray& command, const QByteArray& unchecked, int address, int count,
    int pageSize, QByteArray* out)
{
    out->clear();
    // A count of 0 succeeds with an empty `out`; a negative count or a page size below 1 fails.
    if (count < 1 || pageSize < 1)
        return count == 0;
    const auto pageEnd = [pageSize](int at) { return (at / pageSize + 1) * pageSize; };
    const int end = address + count;
    QByteArray bytes = command + unchecked;
    const int head = bytes.size();
    for (int at = address; at < end; at = pageEnd(at))
        bytes.append(QByteArray(std::min(pageEnd(at), end) - at + (pageEnd(at) <= end ? 2 : 0), char(0xFF)));
    if (!exchangeBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))
        return false;
    // The first page's CRC covers the command and that page's data but not the unchecked bytes.
    // After each page the CRC restarts from 0.
    uint16_t crc = Checksum::crc16OneWire(command);
    int in = head;
    for (int at = address; at < end; at = pageEnd(at)) {
        const int n = std::min(pageEnd(at), end) - at;
        const QByteArray data = bytes.mid(in, n);
        out->append(data);
        in += n;
        if (pageEnd(at) > end)
            break;
        // The received CRC is inverted before it is fed in, so a correct page leaves a CRC of 0.
        const char received[2] = {char(~bytes.at(in)), char(~bytes.at(in + 1))};
        // On a CRC mismatch, `out` is cleared and transferFailed may switch the read to standard
        // speed.
        if (Checksum::crc16OneWire(QByteArray(received, 2), Checksum::crc16OneWire(data, crc)) != 0) {
            transferFailed();
            out->clear();
            return false;
        }
        crc = 0;
        in += 2;
    }
    return true;
}

bool TabletDevice::readPoweredBlocks(uint8_t* in, int blockLength, int count, int pulseMs)
{
    // The total length of all blocks must fit in int16. Success means the call returned exactly
    // `count` blocks.
    if (!session || blockLength < 1 || count < 0 || blockLength * count > 0x7FFF || pulseMs > 0x7FFF)
        return false;
    return TMPoweredBlocks(session->handle(), in, int16_t(blockLength), int16_t(count), int16_t(pulseMs))
        == count;
}

bool TabletDevice::setLineLevel(uint8_t level)
{
    return session
        && TMOneWireLevel(session->handle(), TMLevelSet, int16_t(level), TMPrimeAfterByte) >= 0;
}

void TabletDevice::delayMs(int ms)
{
    Clock::delayMs(ms);
}

bool TabletDevice::isAllFF(const QByteArray& bytes)
{
    // An empty array counts as all 0xFF.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uint8_t(c) == 0xFF; });
}

QByteArray TabletDevice::passwordBytes(const QString& text)
{
    // An empty password gives eight 0xFF bytes. Other text is encoded as Windows-1251 (or Latin-1
    // if that codec is missing), ended with a NUL, cut to 8 bytes and padded with NULs. For
    // example, "abc" gives a, b, c and five zero bytes, while 8 or more characters leave no
    // terminator.
    if (text.isEmpty())
        return QByteArray(8, char(0xFF));
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    bytes.append('\0');
    bytes = bytes.left(8);
    bytes.append(QByteArray(8 - bytes.size(), '\0'));
    return bytes;
}

QString TabletDevice::romText() const
{
    QString text;
    // Each byte becomes two upper-case hex digits, and the byte order is reversed when the
    // lxFamily setting is above 0.
    const bool reversed = Settings::instance().lxFamily() > 0;
    for (int i = 0; i < rom.size(); ++i) {
        const int16_t value = reversed ? rom[rom.size() - 1 - i] : rom[i];
        text += QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
    }
    return text.toUpper();
}
