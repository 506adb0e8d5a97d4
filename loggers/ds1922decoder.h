// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/ds1922.h"
#include "loggers/tabletdevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

/// Decoding of a family-0x41 memory image: registers, log regions,
/// calibration and humidity compensation. Works on bytes only; reading the
/// logger is the driver's business.
class DS1922Decoder
{
public:
    using Range = TabletDevice::Range;
    using Thresholds = TabletDevice::Thresholds;

    /// The normal (8-bit) or high (16-bit) Range of the model's temperature.
    static Range temperatureRange(const ds1922::Model& model, bool high);
    /// DS1923 humidity, clamped to 0..100 %RH.
    static Range humidityRange(bool high);

    /// The register pages as the driver uses them.
    struct Registers
    {
        QDateTime clock;
        QDateTime missionStamp;  ///< invalid when no mission has logged yet
        int rate = 0;             ///< raw sample rate register
        Thresholds temperatureThresholds{0, 100};
        Thresholds humidityThresholds{0, 100};
        int latestTemperature = 0;  ///< 16-bit code
        int latestHumidity = 0;
        quint8 temperatureAlarmEnable = 0;
        quint8 humidityAlarmEnable = 0;
        quint8 clockControl = ds1922::ClockRunning;
        quint8 missionControl = 0;
        quint8 alarmStatus = 0;
        quint8 generalStatus = 0;
        int delayMinutes = 0;
        int missionSamples = 0;
        int deviceSamples = 0;
        quint8 configuration = 0;
        quint8 passwordControl = 0;
        QString comment;

        bool flag(quint8 reg, quint8 bit) const { return (reg & bit) != 0; }
        bool secondsSampling() const { return flag(clockControl, ds1922::SecondsSampling); }
        bool temperatureLogged() const { return flag(missionControl, ds1922::TemperatureLogging); }
        bool humidityLogged() const { return flag(missionControl, ds1922::HumidityLogging); }
        bool temperature16() const { return flag(missionControl, ds1922::Temperature16Bit); }
        bool humidity16() const { return flag(missionControl, ds1922::Humidity16Bit); }
        bool rollover() const { return flag(missionControl, ds1922::Rollover); }
        bool startUponAlarm() const { return flag(missionControl, ds1922::StartUponAlarm); }
        /// Entries written to the log. A start-upon-alarm mission logs the
        /// alarming entry without counting it and sets the time stamp one
        /// sample period later, so its log holds one entry more than the counter.
        int loggedEntries() const
        {
            return missionSamples + (startUponAlarm() && missionStamp.isValid() ? 1 : 0);
        }
        /// Time of the first logged entry.
        QDateTime firstEntryTime() const
        {
            return startUponAlarm() && missionStamp.isValid() ? missionStamp.addSecs(-interval())
                                                               : missionStamp;
        }
        bool missionInProgress() const { return flag(generalStatus, ds1922::MissionInProgress); }
        bool memoryCleared() const { return flag(generalStatus, ds1922::MemoryCleared); }
        bool waitingForAlarm() const { return flag(generalStatus, ds1922::WaitingForAlarm); }
        /// Seconds between samples.
        int interval() const { return secondsSampling() ? rate : rate * 60; }
        /// Logging mode index: 0 both, 1 temperature (or nothing), 2 humidity only.
        int mode() const;
    };

    /// Needs at least 0x0240 image bytes. `humiditySensor` false forces
    /// humidity logging off; start upon alarm clear forces the waiting flag off.
    static bool decodeRegisters(const QByteArray& image, bool humiditySensor, Registers* out);

    /// Text of the bytes at 0x0080: Windows-1251 up to the first 0x00; all 0xFF is empty.
    static QString decodeComment(const QByteArray& bytes);

    /// Samples the log holds for (mode, temperature 16-bit, humidity 16-bit).
    static int capacity(int mode, bool temperature16, bool humidity16);

    /// Where the log regions of a mission lie, as the memory read needs it.
    struct Layout
    {
        int temperatureStart = ds1922::LogAddress;
        int temperatureEnd = ds1922::LogAddress;  ///< one past the last byte
        int humidityStart = ds1922::LogAddress;   ///< == humidityEnd when only one region
        int humidityEnd = ds1922::LogAddress;
    };
    static Layout layout(const Registers& registers);

    /// Raw logged values (converted, before calibration) of the current
    /// mission, oldest first; empty for a quantity not logged.
    static void decodeLog(const QByteArray& image, const Registers& registers,
                          const Range& temperature, const Range& humidity,
                          QVector<double>* temperatures, QVector<double>* humidities);

    /// Calibration corrections and the temperature compensation of humidity,
    /// in that order, from the calibration page in `image`.
    static void calibrate(const QByteArray& image, const ds1922::Model& model,
                          QVector<double>* temperatures, QVector<double>* humidities);

    /// Humidity read at `celsius` to relative humidity at that temperature.
    static double compensateHumidity(double humidity, double celsius);

    static int word16le(const QByteArray& image, int address);
    static int word16be(const QByteArray& image, int address);
    static int word24le(const QByteArray& image, int address);
};
