// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/romcode.h"

#include <QString>
#include <QtGlobal>

/// Facts of the DS1921G/H/Z thermochron (family 0x21), named once for the
/// driver. The simulated chip keeps its own map on purpose.
namespace ds1921 {

constexpr int FamilyCode = 0x21;

// --- Memory map (logger addresses) ---------------------------------------------------------------
constexpr int MemorySize = 0x2000;
constexpr int PageSize = 32;
constexpr quint16 CommentAddress = 0x0080;    ///< 32 bytes, Windows-1251, 0x00-terminated
constexpr quint16 RegisterPage = 0x0200;      ///< 32 bytes
constexpr quint16 ClockAddress = 0x0200;      ///< 7 BCD bytes: s, min, h, day of week, day, month, year
constexpr quint16 LowThresholdAddress = 0x020B;
constexpr quint16 HighThresholdAddress = 0x020C;
constexpr quint16 SampleRateAddress = 0x020D;  ///< minutes
constexpr quint16 ControlRegister = 0x020E;
constexpr quint16 TemperatureAddress = 0x0211;  ///< last conversion, raw code
constexpr quint16 StartDelayAddress = 0x0212;   ///< minutes, 16-bit LE
constexpr quint16 StatusRegister = 0x0214;
constexpr quint16 MissionStampAddress = 0x0215;  ///< BCD min, h, day, month, year
constexpr quint16 MissionSamplesAddress = 0x021A;  ///< 24-bit LE
constexpr quint16 DeviceSamplesAddress = 0x021D;   ///< 24-bit LE
constexpr quint16 LowAlarmRecords = 0x0220;
constexpr quint16 HighAlarmRecords = 0x0250;
constexpr int AlarmRecordCount = 12;
constexpr int AlarmRecordSize = 4;  ///< 3-byte LE sample index, 1-byte duration in samples
constexpr quint16 AlarmRecordsEnd = 0x0280;
constexpr quint16 HistogramAddress = 0x0800;  ///< 64 LE 16-bit counts
constexpr quint16 HistogramEnd = 0x0880;
constexpr int HistogramBinCount = 64;
constexpr quint16 LogAddress = 0x1000;
constexpr int LogCapacity = 2048;
/// Bytes of register page a state decode needs.
constexpr int RegisterDecodeSize = 0x0220;

// --- Commands ------------------------------------------------------------------------------------
constexpr quint8 ReadMemoryCrc = 0xA5;
constexpr quint8 WriteScratchpad = 0x0F;
constexpr quint8 ReadScratchpad = 0xAA;
constexpr quint8 CopyScratchpad = 0x55;
constexpr quint8 ClearMemory = 0x3C;
constexpr quint8 ConvertTemperature = 0x44;  ///< result at 0x0211, device samples counter + 1
/// The first look at the counter after a conversion: public tools wait 90 ms
/// (G) and 360 ms (H, Z); another wants 750 ms, so a slow part is polled on.
constexpr int ConversionWaitMs = 360;
constexpr int ConversionPollMs = 100;
constexpr int ConversionPolls = 6;
/// After a copy the chip reads busy (1s), then loops alternating bits (AAh or
/// 55h by the phase the reads land in); an FFh loop means no copy.
constexpr int CopyAnswerBytes = 4;
inline bool isCopyAnswer(quint8 byte)
{
    return (byte >> 4) == 0xA || (byte >> 4) == 0x5;
}
/// The month byte's century bit: set for the years from 2000, as other 1-Wire tools read it.
constexpr quint8 CenturyBit = 0x80;
/// The chip takes a start only after its clock has advanced a second; this
/// long after the clock was started or written that has surely happened.
constexpr int ClockSettleMs = 1100;

// --- Control register bits -----------------------------------------------------------------------
constexpr quint8 ControlOscillatorOff = 0x80;  ///< EOSC: 1 = clock stopped
constexpr quint8 ControlMemClearEnable = 0x40;
constexpr quint8 ControlMissionDisable = 0x10;  ///< EM: 1 = no mission may start
constexpr quint8 ControlRollover = 0x08;
constexpr quint8 ControlLowAlarmSearch = 0x04;
constexpr quint8 ControlHighAlarmSearch = 0x02;
constexpr quint8 ControlAlarmSearch = 0x01;

// --- Status register bits ------------------------------------------------------------------------
constexpr quint8 StatusConversionIdle = 0x80;  ///< TCB: 0 while a conversion runs
constexpr quint8 StatusMemoryCleared = 0x40;
constexpr quint8 StatusMissionInProgress = 0x20;
constexpr quint8 StatusSampleInProgress = 0x10;
constexpr quint8 StatusLowAlarm = 0x04;
constexpr quint8 StatusHighAlarm = 0x02;
constexpr quint8 StatusAlarm = 0x01;

// --- Limits of a mission -------------------------------------------------------------------------
constexpr int MaxRateMinutes = 255;
constexpr int MaxDelayMinutes = 65533;
constexpr int MaxCommentLength = 31;

// --- Variants ------------------------------------------------------------------------------------

/// One variant: names, conversion and the Range numbers.
struct Variant
{
    int key;  ///< top twelve bits of the serial number; -1 for the default entry
    const char* chipModel;
    const char* loggerModel;
    double scale;   ///< °C per raw step
    double offset;  ///< °C at raw 0 (also the lower edge of histogram bin 0)
    double minValue;
    double maxValue;
    int minRaw;
    int maxRaw;
};

constexpr Variant Variants[] = {
    {0x3B2, "DS1921Z-F5", "VE-1Z", 0.125, -5.5, -5, 26, 4, 252},
    {0x4F2, "DS1921H-F5", "VE-1H", 0.125, 14.5, 15, 46, 4, 252},
    {-1, "DS1921G-F5", "VE-1G", 0.5, -40, -40, 85, 0, 250},
};

/// Variant key of a ROM code: (ROM byte 6 × 16) | (ROM byte 5 >> 4).
inline int variantKey(const RomCode& rom)
{
    if (rom.size() < 7)
        return -1;
    return ((rom[6] & 0xFF) << 4) | ((rom[5] & 0xFF) >> 4);
}

/// The variant of a ROM code; the G for any unknown key.
inline const Variant& variantFor(const RomCode& rom)
{
    const int key = variantKey(rom);
    for (const Variant& v : Variants) {
        if (v.key == key || v.key < 0)
            return v;
    }
    return Variants[2];
}

}  // namespace ds1921
