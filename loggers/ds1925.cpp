// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/ds1925.h"

#include <algorithm>

namespace ds1925 {

namespace {

// Logger times are local wall-clock times without a zone; counting them as
// if they were UTC keeps the arithmetic free of daylight-saving jumps.
QDateTime wallClockBase(int year)
{
    return QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime asLocal(const QDateTime& wallClock)
{
    return QDateTime(wallClock.date(), wallClock.time(), Qt::LocalTime);
}

}  // namespace

QByteArray bytes(std::initializer_list<uint8_t> list)
{
    QByteArray result;
    result.reserve(int(list.size()));
    for (uint8_t b : list)
        result.append(char(b));
    return result;
}

uint32_t readLe(const QByteArray& image, int address, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(image.at(address + i));
    return value;
}

QDateTime timeFromCounter(uint32_t counter)
{
    if (counter == InvalidTime)
        return QDateTime();
    const QDateTime base = wallClockBase(counter > Epoch2000 ? 1970 : 2000);
    return asLocal(base.addSecs(counter));
}

uint32_t counterFromTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    const QDateTime wallClock(time.date(), time.time(), Qt::UTC);
    const qint64 seconds = wallClockBase(1970).secsTo(wallClock);
    if (seconds <= 0)
        return 0;
    return uint32_t(std::min<qint64>(seconds, InvalidTime - 1));
}

int memorySize(const QByteArray& image)
{
    if (image.size() < RegistersEnd)
        return MemorySize;
    const int bytesPerSample = (uint8_t(image.at(MissionControl)) & Temperature16Bit) ? 2 : 1;
    const qint64 end = LogStart + qint64(readLe(image, MissionSamples, 3)) * bytesPerSample;
    return int(std::min<qint64>(end, MemorySize));
}

QVector<double> decodeLog(const QByteArray& image, int count, bool wide,
                          const TabletDevice::Range& range)
{
    QVector<double> values;
    const int step = wide ? 2 : 1;
    const int available = std::max(0, (image.size() - LogStart) / step);
    const int n = std::clamp(count, 0, available);
    values.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int at = LogStart + i * step;
        const int raw = wide ? (uint8_t(image.at(at)) << 8) | uint8_t(image.at(at + 1))
                             : uint8_t(image.at(at));
        values.append(range.convert(raw));
    }
    return values;
}

}  // namespace ds1925
