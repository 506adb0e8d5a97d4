// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QVector>

#include <cstdint>
#include <initializer_list>

/// The DS1925L's facts as the driver uses them, named once, and the decoding
/// that needs nothing but the memory image (no line).
namespace ds1925 {

// --- Memory map ------------------------------------------------------------------------------
constexpr int MemorySize = 0x1FA00;  ///< full image, 129536 bytes
constexpr int PageSize = 32;
constexpr int UserMemoryEnd = 0x0200;  ///< general-purpose flash 0x0000..0x01FF
constexpr int GeneralPage = 0x0060;  ///< general-purpose page kept across comment writes
constexpr int CommentPage = 0x0080;
constexpr int CommentLength = 32;
constexpr int RegisterPage = 0x0200;
constexpr int RegisterLength = 64;   ///< two register pages
constexpr int Clock = 0x0200;        ///< 32-bit LE seconds
constexpr int SampleRate = 0x0206;   ///< LE word: seconds or minutes
constexpr int LowThreshold = 0x0208;
constexpr int HighThreshold = 0x0209;
constexpr int LatestTemperature = 0x020C;  ///< LE word
constexpr int AlarmEnable = 0x0210;
constexpr int ClockControl = 0x0212;
constexpr int MissionControl = 0x0213;
constexpr int AlarmStatus = 0x0214;
constexpr int GeneralStatus = 0x0215;
constexpr int StartDelay = 0x0216;   ///< 24-bit LE minutes
constexpr int MissionTimeStamp = 0x0219;  ///< 32-bit LE seconds
constexpr int MissionSamples = 0x0220;    ///< 24-bit LE
constexpr int DeviceSamples = 0x0223;     ///< 24-bit LE
constexpr int Configuration = 0x0226;
constexpr int PasswordControl = 0x0227;
constexpr int ReadPassword = 0x0228;
constexpr int FullPassword = 0x0230;
constexpr int RegistersEnd = 0x0240;  ///< decoding needs the image up to here
constexpr int ReservedStart = 0x02A0;  ///< a full read skips from here to the log
constexpr int LogStart = 0x1000;
constexpr int LogBytes = 125440;
constexpr int RegisterBlockLength = 32;  ///< bytes 0x0200..0x021F written by a mission start

// --- Register bits ---------------------------------------------------------------------------
constexpr uint8_t AlarmLowEnable = 0x01;
constexpr uint8_t AlarmHighEnable = 0x02;
constexpr uint8_t ClockRunning = 0x01;
constexpr uint8_t SecondsSampling = 0x02;
constexpr uint8_t TemperatureLogging = 0x01;
constexpr uint8_t Temperature16Bit = 0x04;
constexpr uint8_t StartUponAlarm = 0x20;
constexpr uint8_t MissionControlBase = 0xC0;
constexpr uint8_t LowAlarm = 0x01;
constexpr uint8_t HighAlarm = 0x02;
constexpr uint8_t BatteryReset = 0x80;
constexpr uint8_t MissionInProgress = 0x02;
constexpr uint8_t MemoryCleared = 0x08;
constexpr uint8_t WaitingForAlarm = 0x10;
constexpr uint8_t ConfigDS1925L = 0xA0;  ///< the value known from our parts; others are DS1925s too
constexpr uint8_t PasswordsOn = 0xAA;

// --- Commands --------------------------------------------------------------------------------
constexpr uint8_t WriteScratchpad = 0x0F;
constexpr uint8_t ReadScratchpad = 0xAA;
constexpr uint8_t Packet = 0x66;
constexpr uint8_t SubRead = 0x44;
constexpr uint8_t SubCopyScratchpad = 0x99;
constexpr uint8_t SubStartMission = 0xDD;
constexpr uint8_t SubStopMission = 0xBB;
constexpr uint8_t SubClearMemory = 0x96;
constexpr uint8_t SubReadVoltage = 0x33;
constexpr uint8_t SubForcedConversion = 0x4B;  ///< answer: dummy, T low, T high, inverted CRC-16
constexpr int ConversionPulseMs = 500;
constexpr int OscillatorSettleMs = 1100;
constexpr uint8_t ClearLog = 0x01;   ///< clear parameter: log, stamp, counters
constexpr uint8_t ClearUser = 0x00;  ///< clear parameter: general-purpose memory
/// After a command's pull-up the logger answers FFh while busy, then on
/// success alternating bits (AAh or 55h by the phase the reads land in), or
/// an error code repeated.
constexpr uint8_t CommandDone = 0xAA;
constexpr uint8_t CommandDoneShifted = 0x55;
constexpr uint8_t NotDone = 0xFF;
constexpr int ResultPollBytes = 51;  ///< answer bytes read before giving up
/// Error codes: mission in progress, write error, invalid parameter, invalid
/// authorization, invalid password. Any other byte is read past, as a busy one.
constexpr uint8_t MissionInProgressCode = 0x22;
constexpr uint8_t ErrorCodes[] = {MissionInProgressCode, 0x44, 0x77, 0x33, 0x11};
constexpr uint8_t PageAddressing = 0x80;  ///< read address high byte: 32-byte page numbers
/// Below this address reads use byte addressing, which every part takes.
constexpr int PageAddressingFrom = 0x0240;

// --- Strong pull-up, ms: what each operation is given to finish --------------------------------
constexpr int ReadPulseMs = 5;
constexpr int CopyPulseMs = 600;
constexpr int MissionPulseMs = 515;
constexpr int ClearLogPulseMs = 1500;
constexpr int ClearUserPulseMs = 15;
constexpr int VoltagePulseMs = 15;

// --- Limits ----------------------------------------------------------------------------------
constexpr int Capacity8 = 125440;
constexpr int Capacity16 = 62720;
constexpr int MinInterval = 180;
constexpr int MaxSecondsInterval = 16383;
constexpr int MaxMinuteInterval = 982980;   ///< 16383 minutes
constexpr int MaxDelayMinutes = 16777214;
constexpr int MaxDelay = 1006632840;        ///< MaxDelayMinutes × 60
constexpr int MaxComment = 31;
constexpr double VoltsPerCode = 1.0 / 1024.0;
constexpr uint32_t InvalidTime = 0xFFFFFFFFu;
/// Counters up to this value count from 2000-01-01, above it from 1970-01-01.
constexpr uint32_t Epoch2000 = 946684800u;

/// Bytes from a list (QByteArray{a, b} would be "a copies of b").
QByteArray bytes(std::initializer_list<uint8_t> list);

// --- Decoding --------------------------------------------------------------------------------
uint32_t readLe(const QByteArray& image, int address, int bytes);
/// A clock or stamp counter as a local time; invalid for 0xFFFFFFFF.
QDateTime timeFromCounter(uint32_t counter);
/// Seconds of local wall-clock time from 1970-01-01 to `time`, 0 when not later.
uint32_t counterFromTime(const QDateTime& time);
/// The extent a full read covers, worked out from what the image holds so far.
int memorySize(const QByteArray& image);
/// `count` samples from the log, bytes or big-endian words, converted with
/// `range`; stops early at the end of the image.
QVector<double> decodeLog(const QByteArray& image, int count, bool wide,
                          const TabletDevice::Range& range);

}  // namespace ds1925
