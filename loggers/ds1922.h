// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

/// Facts of the family-0x41 loggers (DS1922L/T/E/F, DS1923), named once.
/// Addresses are logger memory addresses (= image offsets).
namespace ds1922 {

constexpr int FamilyCode = 0x41;
constexpr int MemorySize = 12288;  ///< image 0x0000 to 0x2FFF
constexpr int PageSize = 32;

// --- Memory map ---
constexpr int CommentAddress = 0x0080;
constexpr int CommentSize = 32;
constexpr int MaxCommentLength = 31;
constexpr int RegisterAddress = 0x0200;
constexpr int RegisterBlockSize = 64;  ///< two register pages, read as one block
constexpr int RealTimeClock = 0x0200;          ///< 6 BCD bytes: s, min, h, day, month, year
constexpr int SampleRate = 0x0206;     ///< 2 bytes LE, minutes (seconds with seconds sampling)
constexpr int TemperatureLowThreshold = 0x0208;
constexpr int TemperatureHighThreshold = 0x0209;
constexpr int HumidityLowThreshold = 0x020A;
constexpr int HumidityHighThreshold = 0x020B;
constexpr int LatestTemperature = 0x020C;  ///< 2 bytes LE
constexpr int LatestHumidity = 0x020E;     ///< 2 bytes LE
constexpr int TemperatureAlarmEnable = 0x0210;
constexpr int HumidityAlarmEnable = 0x0211;
constexpr int ClockControl = 0x0212;
constexpr int MissionControl = 0x0213;
constexpr int AlarmStatus = 0x0214;
constexpr int GeneralStatus = 0x0215;
constexpr int StartDelay = 0x0216;  ///< 3 bytes LE, minutes
constexpr int MissionTimeStamp = 0x0219;  ///< 6 BCD bytes
constexpr int MissionSamples = 0x0220;  ///< 3 bytes LE
constexpr int DeviceSamples = 0x0223;   ///< 3 bytes LE
constexpr int Configuration = 0x0226;
constexpr int PasswordControl = 0x0227;
constexpr int ReadPassword = 0x0228;  ///< 8 bytes, write only (reads 0x00)
constexpr int FullPassword = 0x0230;  ///< 8 bytes, write only
constexpr int Calibration = 0x0240;
constexpr int CalibrationSize = 32;
constexpr int RegistersEnd = 0x0260;  ///< the read jumps from here to the log
constexpr int LogAddress = 0x1000;
constexpr int LogSize = 8192;

constexpr quint8 PasswordEnabled = 0xAA;

// --- Bits ---
constexpr quint8 AlarmLowEnable = 0x01;   ///< in the alarm enable registers
constexpr quint8 AlarmHighEnable = 0x02;
constexpr quint8 HumidityEnableBase = 0xFC;  ///< bits written as set in 0x0211
constexpr quint8 ClockRunning = 0x01;     ///< clock control: oscillator on
constexpr quint8 SecondsSampling = 0x02;  ///< clock control: sample rate in seconds
constexpr quint8 TemperatureLogging = 0x01;  ///< mission control
constexpr quint8 HumidityLogging = 0x02;
constexpr quint8 Temperature16Bit = 0x04;
constexpr quint8 Humidity16Bit = 0x08;
constexpr quint8 Rollover = 0x10;
constexpr quint8 StartUponAlarm = 0x20;
constexpr quint8 MissionControlBase = 0xC0;  ///< bits written as set in 0x0213
constexpr quint8 TemperatureLowAlarm = 0x01;  ///< alarm status
constexpr quint8 TemperatureHighAlarm = 0x02;
constexpr quint8 HumidityLowAlarm = 0x04;
constexpr quint8 HumidityHighAlarm = 0x08;
constexpr quint8 BatteryReset = 0x80;
constexpr quint8 MissionInProgress = 0x02;  ///< general status
constexpr quint8 MemoryCleared = 0x08;
constexpr quint8 WaitingForAlarm = 0x10;

// --- Commands ---
constexpr quint8 WriteScratchpad = 0x0F;
constexpr quint8 ReadScratchpad = 0xAA;
constexpr quint8 CopyScratchpad = 0x99;
constexpr quint8 ReadMemory = 0x69;  ///< with CRC, followed by the read password
constexpr quint8 ClearMemory = 0x96;
constexpr quint8 StartMission = 0xCC;
constexpr quint8 StopMission = 0x33;
constexpr quint8 ForcedConversion = 0x55;  ///< then FFh; results at 0x020C..0x020F
/// The longest a forced conversion may take: 600 ms in the DS1922L/T and
/// DS1922E sheets, 666 ms in the sheet of the DS2422 whose core these parts
/// share; the line must stay quiet meanwhile.
constexpr int ConversionMs = 666;
/// After the oscillator is started: it must run before a conversion.
constexpr int OscillatorSettleMs = 1100;
/// After a successful copy the chip sends alternating bits, AAh or 55h by the
/// phase the reads land in; the first slots may still fall into the copy
/// (1s), so a byte can start busy and end in the pattern. FFh: no copy.
constexpr int CopyAnswerBytes = 4;  ///< bytes read for the answer before giving up
inline bool isCopyAnswer(quint8 byte)
{
    return (byte >> 4) == 0xA || (byte >> 4) == 0x5;
}

constexpr int Attempts = 8;        ///< transfers are tried this often
constexpr int RetryDelayMs = 100;  ///< wait after a failed attempt

constexpr int MaxRateValue = 16383;  ///< 14-bit sample rate register

/// One model, chosen by the configuration byte.
struct Model
{
    quint8 configuration;
    const char* chipModel;
    const char* loggerModel;
    double minTemperature;
    double maxTemperature;
    int minRaw;  ///< threshold codes
    int maxRaw;
    double temperatureOffset;  ///< °C = code / 2 + offset (8-bit), code / 512 + offset (16-bit)
    bool temperatureCorrection;
    double referenceTemperature;  ///< Tr1 of the calibration
    double correctionLowerLimit;  ///< only values above it are corrected
    bool humidity;
};

constexpr Model Models[] = {
    {0x40, "DS1922L-F5", "ZI-2L", -40, 85, 2, 252, -41, true, 60, -200, false},
    {0x60, "DS1922T-F5", "ZI-2T", 0, 125, 2, 252, -1, true, 90, -200, false},
    {0x80, "DS1922E-F5", "ZI-2E", 15, 140, 2, 252, 14, false, 0, -200, false},
    {0xC0, "DS1922F-F5", "ZI-2F", 15, 140, 2, 252, 14, true, 130, 130, false},
    {0x20, "DS1923-F5", "ZI-2V", -20, 85, 42, 252, -41, true, 60, -200, true},
};

/// The model of a configuration byte, or nullptr.
inline const Model* modelFor(quint8 configuration)
{
    for (const Model& model : Models)
        if (model.configuration == configuration)
            return &model;
    return nullptr;
}

// --- DS1923 humidity: %RH = code × slope + offset ---
constexpr double HumidityOffset = -31.205211726384363;
constexpr double HumiditySlope8 = 0.6387418566775244;
constexpr double HumiditySlope16 = 0.0024950853776465796;
constexpr double HumidityBack8 = 1.565577689243028;
constexpr double HumidityBack16 = 400.78788844621516;
constexpr int HumidityMinRaw = 50;
constexpr int HumidityMaxRaw = 205;

}  // namespace ds1922
