// Zelkor: a logger with values set by the test, for report tests. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"

#include <cmath>

// Answers the logger interface from public fields, so report tests can build
// any mission without a chip.
class FakeLogger : public TabletDevice
{
public:
    explicit FakeLogger(const RomCode& code = RomCode { 0x21, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xC5 })
        : TabletDevice(code, nullptr)
    {
    }

    const QByteArray& memoryImage() const override { return image; }
    QString familyName() const override { return family; }
    QString modelName() const override { return model; }
    QDateTime loggerClock() const override { return clock; }
    QDateTime clockToSet() const override { return QDateTime(); }
    bool setClockToSet(const QDateTime&) override { return false; }
    QString missionStateText() const override { return QString(); }
    bool isMissionRunning() const override { return running; }
    bool startMission() override { return false; }
    bool stopMission() override { return false; }
    QDateTime missionStartTime() const override { return missionStart; }
    QDateTime missionEndTime() const override { return QDateTime(); }

    bool isTemperatureLogged() const override { return temperature; }
    const Range& temperatureRange() const override { return tRange; }
    Thresholds temperatureThresholds() const override { return tThresholds; }
    bool isHumidityLogged() const override { return humidity; }
    const Range& humidityRange() const override { return hRange; }
    Thresholds humidityThresholds() const override { return hThresholds; }

    bool hasLogInfo() const override { return true; }
    bool isLogOverflowed() const override { return overflow; }
    int logCapacity() const override { return capacity; }
    int missionSampleCount() const override { return missionCount; }
    int totalSampleCount() const override { return totalCount; }
    int sampleInterval() const override { return interval; }
    int startDelay() const override { return delay; }
    bool isRollover() const override { return rollover; }
    QDateTime firstSampleTime() const override { return first; }
    QDateTime lastSampleTime() const override
    {
        const int n = std::min(capacity, missionCount);
        return n > 0 ? first.addSecs(qint64(n - 1) * interval) : QDateTime();
    }

    bool hasSeries() const override { return !seriesList.isEmpty(); }
    QDateTime seriesStartTime() const override { return first; }
    int seriesInterval() const override { return interval; }
    int seriesCount() const override { return seriesList.size(); }
    const Series* series(int i) const override
    {
        return i >= 0 && i < seriesList.size() ? &seriesList[i] : nullptr;
    }
    bool hasComment() const override { return true; }
    QString comment() const override { return commentText; }

    // A series of n values on a slow sine, thresholds given as values.
    static Series makeSeries(int quantity, int n, double base, double swing, double low, double high)
    {
        Series s;
        s.name = seriesName(quantity);
        s.quantity = quantity;
        s.hasThresholds = true;
        s.lowThreshold = low;
        s.highThreshold = high;
        for (int i = 0; i < n; ++i)
            s.values.append(std::round((base + swing * std::sin(i / 40.0)) * 16) / 16);
        s.computeStatistics();
        return s;
    }

    // Temperature as DS1922L (0.0625 °C steps, 8-bit threshold codes in 0.5 °C
    // from -41 °C), humidity as DS1923 (percent with 1/16 steps).
    static Range temperatureRangeDs1922()
    {
        return Range(
            -40, 85, 0.0625, 0, 255, 8, true, [](int raw) { return raw / 512.0 - 41; },
            [](double v) { return Range::roundHalfAway((v + 41) * 2); });
    }
    static Range humidityRangeDs1923()
    {
        return Range(
            0, 100, 0.0625, 0, 255, 8, true, [](int raw) { return raw / 655.36; },
            [](double v) { return Range::roundHalfAway(v * 2.56); });
    }

    QByteArray image;
    QString family = QStringLiteral("VE-2 (DS1922)");
    QString model = QStringLiteral("VE-2L (DS1922L-F5)");
    QDateTime clock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0));
    bool running = false;
    QDateTime missionStart = QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0));
    bool temperature = true;
    Range tRange = temperatureRangeDs1922();
    Thresholds tThresholds { 76, 142 }; // -3 °C and 30 °C
    bool humidity = false;
    Range hRange = humidityRangeDs1923();
    Thresholds hThresholds { 51, 205 }; // 20 % and 80 %
    bool overflow = false;
    int capacity = 8192;
    int missionCount = 0;
    int totalCount = 0;
    int interval = 600;
    int delay = 0;
    bool rollover = false;
    QDateTime first = QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0));
    QList<Series> seriesList;
    QString commentText;

    // Fills the log with n samples of each logged quantity.
    void log(int n)
    {
        missionCount = n;
        totalCount = n + 17;
        seriesList.clear();
        if (temperature)
            seriesList.append(makeSeries(1, n, 12, 20, tRange.thresholdValue(tThresholds.first),
                tRange.thresholdValue(tThresholds.second)));
        if (humidity)
            seriesList.append(makeSeries(2, n, 50, 35, hRange.thresholdValue(hThresholds.first),
                hRange.thresholdValue(hThresholds.second)));
    }
};
