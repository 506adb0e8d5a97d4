// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/ds1922decoder.h"

#include "loggers/bcdtime.h"

#include <QTextCodec>

#include <algorithm>
#include <cmath>

using namespace ds1922;

namespace {

bool isZero(double value)
{
    return std::fabs(value) < 1e-8;
}

const quint8* bytesAt(const QByteArray& image, int address)
{
    return reinterpret_cast<const quint8*>(image.constData()) + address;
}

quint8 byteAt(const QByteArray& image, int address)
{
    return quint8(image.at(address));
}

}  // namespace

TabletDevice::Range DS1922Decoder::temperatureRange(const Model& model, bool high)
{
    const double offset = model.temperatureOffset;
    const double scale = high ? 512.0 : 2.0;
    return Range(model.minTemperature, model.maxTemperature, high ? 0.0625 : 0.5, model.minRaw,
                 model.maxRaw, high ? 8 : 0, false,
                 [offset, scale](int code) { return code / scale + offset; },
                 [offset, scale](double t) { return Range::roundHalfAway((t - offset) * scale); });
}

TabletDevice::Range DS1922Decoder::humidityRange(bool high)
{
    const double slope = high ? HumiditySlope16 : HumiditySlope8;
    const double back = high ? HumidityBack16 : HumidityBack8;
    return Range(0, 100, high ? 0.04 : 0.64, HumidityMinRaw, HumidityMaxRaw, high ? 8 : 0, true,
                 [slope](int code) { return code * slope + HumidityOffset; },
                 [back](double h) { return Range::roundHalfAway((h - HumidityOffset) * back); });
}

int DS1922Decoder::word16le(const QByteArray& image, int address)
{
    return byteAt(image, address) | byteAt(image, address + 1) << 8;
}

int DS1922Decoder::word16be(const QByteArray& image, int address)
{
    return byteAt(image, address) << 8 | byteAt(image, address + 1);
}

int DS1922Decoder::word24le(const QByteArray& image, int address)
{
    return word16le(image, address) | byteAt(image, address + 2) << 16;
}

int DS1922Decoder::Registers::mode() const
{
    if (!humidityLogged())
        return 1;
    return temperatureLogged() ? 0 : 2;
}

bool DS1922Decoder::decodeRegisters(const QByteArray& image, bool humiditySensor, Registers* r)
{
    if (image.size() < Calibration)
        return false;
    r->clock = bcdtime::decodeDateTime(bytesAt(image, RealTimeClock), bytesAt(image, RealTimeClock + 3));
    r->missionStamp = bcdtime::decodeDateTime(bytesAt(image, MissionTimeStamp),
                                              bytesAt(image, MissionTimeStamp + 3));
    r->rate = word16le(image, SampleRate);
    r->temperatureThresholds = {byteAt(image, TemperatureLowThreshold),
                                byteAt(image, TemperatureHighThreshold)};
    r->humidityThresholds = {byteAt(image, HumidityLowThreshold), byteAt(image, HumidityHighThreshold)};
    r->latestTemperature = word16le(image, LatestTemperature);
    r->latestHumidity = word16le(image, LatestHumidity);
    r->temperatureAlarmEnable = byteAt(image, TemperatureAlarmEnable);
    r->humidityAlarmEnable = byteAt(image, HumidityAlarmEnable);
    r->clockControl = byteAt(image, ClockControl);
    r->missionControl = byteAt(image, MissionControl);
    if (!humiditySensor)
        r->missionControl &= quint8(~HumidityLogging);
    r->alarmStatus = byteAt(image, AlarmStatus);
    r->generalStatus = byteAt(image, GeneralStatus);
    if (!r->flag(r->missionControl, StartUponAlarm))
        r->generalStatus &= quint8(~WaitingForAlarm);
    r->delayMinutes = word24le(image, StartDelay);
    r->missionSamples = word24le(image, MissionSamples);
    r->deviceSamples = word24le(image, DeviceSamples);
    r->configuration = byteAt(image, Configuration);
    r->passwordControl = byteAt(image, PasswordControl);
    r->comment = decodeComment(image.mid(CommentAddress, CommentSize));
    return true;
}

QString DS1922Decoder::decodeComment(const QByteArray& bytes)
{
    if (TabletDevice::isAllFF(bytes))
        return QString();
    QByteArray text = bytes;
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->toUnicode(text) : QString::fromLatin1(text);
}

int DS1922Decoder::capacity(int mode, bool temperature16, bool humidity16)
{
    if (mode == 1)
        return temperature16 ? LogSize / 2 : LogSize;
    if (mode == 2)
        return humidity16 ? LogSize / 2 : LogSize;
    const int pairBytes = (temperature16 ? 2 : 1) + (humidity16 ? 2 : 1);
    return LogSize / pairBytes / 256 * 256;
}

DS1922Decoder::Layout DS1922Decoder::layout(const Registers& r)
{
    const bool t = r.temperatureLogged();
    const bool h = r.humidityLogged();
    const int tb = r.temperature16() ? 2 : 1;
    const int hb = r.humidity16() ? 2 : 1;
    Layout l;
    if (t && h) {
        const int cap = capacity(0, r.temperature16(), r.humidity16());
        const int n = std::min(r.loggedEntries(), cap);
        l.temperatureEnd = LogAddress + n * tb;
        l.humidityStart = LogAddress + cap * tb;
        l.humidityEnd = l.humidityStart + n * hb;
        return l;
    }
    const int b = t ? tb : h ? hb : 1;
    const int n = std::min(r.loggedEntries(), LogSize / b);
    l.temperatureEnd = l.humidityStart = l.humidityEnd = LogAddress + n * b;
    return l;
}

void DS1922Decoder::decodeLog(const QByteArray& image, const Registers& r, const Range& temperature,
                              const Range& humidity, QVector<double>* temperatures,
                              QVector<double>* humidities)
{
    temperatures->clear();
    humidities->clear();
    if (r.memoryCleared() || r.loggedEntries() == 0)
        return;
    const bool t = r.temperatureLogged();
    const bool h = r.humidityLogged();
    const int tb = r.temperature16() ? 2 : 1;
    const int hb = r.humidity16() ? 2 : 1;
    const int cap = capacity(r.mode(), r.temperature16(), r.humidity16());
    const int count = r.loggedEntries();

    // Sample indices in time order: a full circular log starts at the oldest.
    QVector<int> order;
    if (count <= cap) {
        for (int i = 0; i < count; ++i)
            order << i;
    } else {
        const int oldest = r.rollover() ? count % cap : 0;
        for (int i = 0; i < cap; ++i)
            order << (oldest + i) % cap;
    }
    auto region = [&](int base, int bytes, const Range& range, QVector<double>* values) {
        values->reserve(order.size());
        for (int index : order) {
            const int address = base + index * bytes;
            if (address + bytes > image.size())
                break;
            const int raw = bytes == 2 ? word16be(image, address) : byteAt(image, address);
            values->append(range.func_convert ? range.func_convert(raw) : 0.0);
        }
    };
    if (t || !h)
        region(LogAddress, tb, temperature, temperatures);
    if (h)
        region(LogAddress + (t ? cap * tb : 0), hb, humidity, humidities);
}

void DS1922Decoder::calibrate(const QByteArray& image, const Model& model,
                              QVector<double>* temperatures, QVector<double>* humidities)
{
    if (image.size() < Calibration + CalibrationSize)
        return;
    if (model.temperatureCorrection) {
        const Range high = temperatureRange(model, true);
        auto value = [&](int address) { return high.convert(word16be(image, address)); };
        const double tr1 = model.referenceTemperature;
        const double tr2 = value(0x0240), tc2 = value(0x0242);
        const double tr3 = value(0x0244), tc3 = value(0x0246);
        const double err2 = tc2 - tr2, err3 = tc3 - tr3, err1 = err2;
        const double squares = tr2 * tr2 - tr1 * tr1;
        const double d = (tr3 - tr1) * squares + (tr3 * tr3 - tr1 * tr1) * (tr1 - tr2);
        if (!isZero(d) && !isZero(squares)) {
            const double b = (err3 - err2) * squares / d;
            const double a = b * (tr1 - tr2) / squares;
            const double c = err1 - a * tr1 * tr1 - b * tr1;
            for (double& v : *temperatures)
                if (v > model.correctionLowerLimit)
                    v -= a * v * v + b * v + c;
        }
    }
    if (!model.humidity)
        return;
    const Range high = humidityRange(true);
    auto value = [&](int address) { return high.convert(word16be(image, address)); };
    const double hr1 = value(0x0248), hc1 = value(0x024A);
    const double hr2 = value(0x024C), hc2 = value(0x024E);
    const double hr3 = value(0x0250), hc3 = value(0x0252);
    const double err1 = hc1 - hr1, err2 = hc2 - hr2, err3 = hc3 - hr3;
    const double squares = hr2 * hr2 - hr1 * hr1;
    const double d = (hr3 - hr1) * squares + (hr3 * hr3 - hr1 * hr1) * (hr1 - hr2);
    if (!isZero(d) && !isZero(squares)) {
        const double b = (hr1 * hr1 * (err2 - err1) + hr3 * hr3 * (err1 - err2)
                          + (err3 - err1) * squares) / d;
        const double a = ((hr1 - hr2) * b + err2 - err1) / squares;
        const double c = err1 - a * hr1 * hr1 - b * hr1;
        for (double& v : *humidities)
            v -= a * v * v + b * v + c;
    }
    const int n = std::min(temperatures->size(), humidities->size());
    for (int i = 0; i < n; ++i)
        (*humidities)[i] = compensateHumidity(humidities->at(i), temperatures->at(i));
}

double DS1922Decoder::compensateHumidity(double humidity, double celsius)
{
    const double t = celsius - 25;
    const double k = celsius <= 15 ? -0.00005 : 0.00001;
    return (0.0307 * humidity + 0.0035 * t - 0.000043 * t * t) / (0.0307 + k * t - 0.000002 * t * t);
}
