// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A logger whose every answer is a public field, for tests of the logger
// image and its writers without a driver. Header-only: each test that
// includes it gets its own copy.
#pragma once

#include "loggers/tabletdevice.h"

class FakeLogger : public TabletDevice
{
public:
    static constexpr int Family = 0x7E;

    explicit FakeLogger(const RomCode& rom = Rom::fromBytes(QByteArray::fromHex("7E000000123456B9")))
        : TabletDevice(rom, nullptr)
    {
    }

    QByteArray memory;
    QString family = QStringLiteral("VE-9 (DS9999)");
    QString model = QStringLiteral("VE-9X (DS9999X)");
    QDateTime clock;
    QString state = QStringLiteral("Миссия остановлена");
    bool running = false;
    QDateTime start, end;

    bool temperature = false;
    Range temperatureRangeValue;
    Thresholds temperatureLimits { 0, 100 };
    bool temperatureHigh = false, temperatureLow = false;
    bool humidity = false;
    Range humidityRangeValue;
    Thresholds humidityLimits { 0, 100 };
    bool humidityHigh = false, humidityLow = false;

    bool logInfo = false;
    bool overflowed = false;
    int capacity = 0, missionSamples = 0, totalSamples = 0, interval = 0, delay = 0;
    bool rollover = false;
    QDateTime firstSample, lastSample;

    bool statistics = false;
    QDateTime seriesStart;
    int seriesStep = 0;
    QVector<Series> seriesList;
    int seriesCountValue = -1; ///< -1: the list's size
    bool nullSeries = false; ///< series(i) answers null

    bool histogram = false;
    QString histogramName;
    int histogramKind = 0;
    HistogramCounts counts;
    HistogramBins bins;
    bool nullHistogram = false;
    bool alarms = false;
    AlarmTable alarmTable;
    bool nullAlarms = false;
    bool commentPresent = false;
    QString commentText;

    const QByteArray& memoryImage() const override { return memory; }
    QString familyName() const override { return family; }
    QString modelName() const override { return model; }
    QDateTime loggerClock() const override { return clock; }
    QDateTime clockToSet() const override { return QDateTime(); }
    bool setClockToSet(const QDateTime&) override { return true; }
    QString missionStateText() const override { return state; }
    bool isMissionRunning() const override { return running; }
    bool startMission() override { return true; }
    bool stopMission() override { return true; }
    QDateTime missionStartTime() const override { return start; }
    QDateTime missionEndTime() const override { return end; }

    bool isTemperatureLogged() const override { return temperature; }
    const Range& temperatureRange() const override { return temperatureRangeValue; }
    bool temperatureHighAlarm() const override { return temperatureHigh; }
    bool temperatureLowAlarm() const override { return temperatureLow; }
    Thresholds temperatureThresholds() const override { return temperatureLimits; }
    bool isHumidityLogged() const override { return humidity; }
    const Range& humidityRange() const override { return humidityRangeValue; }
    bool humidityHighAlarm() const override { return humidityHigh; }
    bool humidityLowAlarm() const override { return humidityLow; }
    Thresholds humidityThresholds() const override { return humidityLimits; }

    bool hasLogInfo() const override { return logInfo; }
    bool isLogOverflowed() const override { return overflowed; }
    int logCapacity() const override { return capacity; }
    int missionSampleCount() const override { return missionSamples; }
    int totalSampleCount() const override { return totalSamples; }
    int sampleInterval() const override { return interval; }
    int startDelay() const override { return delay; }
    bool isRollover() const override { return rollover; }
    QDateTime firstSampleTime() const override { return firstSample; }
    QDateTime lastSampleTime() const override { return lastSample; }

    bool hasSeries() const override { return statistics; }
    QDateTime seriesStartTime() const override { return seriesStart; }
    int seriesInterval() const override { return seriesStep; }
    int seriesCount() const override { return seriesCountValue < 0 ? seriesList.size() : seriesCountValue; }
    const Series* series(int i) const override
    {
        return !nullSeries && i >= 0 && i < seriesList.size() ? &seriesList[i] : nullptr;
    }
    bool hasHistogram() const override { return histogram; }
    QString histogramTitle() const override { return histogramName; }
    int histogramQuantity() const override { return histogramKind; }
    const HistogramCounts* histogramCounts() const override { return nullHistogram ? nullptr : &counts; }
    const HistogramBins* histogramBins() const override { return &bins; }
    bool hasAlarmLog() const override { return alarms; }
    const AlarmTable* alarmLog() const override { return nullAlarms ? nullptr : &alarmTable; }
    bool hasComment() const override { return commentPresent; }
    QString comment() const override { return commentText; }

    /// A series with statistics computed the drivers' way.
    static Series makeSeries(int quantity, QVector<double> values, double low, double high)
    {
        Series s;
        s.name = seriesName(quantity);
        s.quantity = quantity;
        s.values = std::move(values);
        s.hasThresholds = true;
        s.lowThreshold = low;
        s.highThreshold = high;
        s.computeStatistics();
        return s;
    }

    /// Raw code × resolution + offset, clamped: the shape of every driver's Range.
    static Range linearRange(double minValue, double maxValue, double resolution, double offset, int shift)
    {
        return Range(
            minValue, maxValue, resolution, 0, 255, shift, true,
            [=](int raw) { return raw * resolution + offset; },
            [=](double v) { return Range::roundHalfAway((v - offset) / resolution); });
    }
};
