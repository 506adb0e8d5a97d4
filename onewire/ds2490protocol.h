// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstdint>

/// The DS2490's vendor requests, command codes, status layout and result
/// bytes, for the USB back end and the adapter self-test, which must speak
/// the same words to the chip.
namespace ds2490 {

constexpr uint8_t VendorOut = 0x40;
constexpr uint8_t ControlRequest = 0x00;
constexpr uint8_t CommRequest = 0x01;
constexpr uint8_t ModeRequest = 0x02;

// Chip control.
constexpr uint16_t ResetDevice = 0x0000;
constexpr uint16_t ResumeExe = 0x0002;
constexpr uint16_t HaltExeIdle = 0x0003;
constexpr uint16_t HaltExeDone = 0x0004;
constexpr uint16_t FlushXmtBuffer = 0x0009;
/// How long the drivers keep halting a pull-up that will not end.
constexpr qint64 HaltLimitUs = 300 * 1000;

// Mode settings: pulse enable, bit 1 = strong pull-up to 5 V.
constexpr uint16_t PulseEnableMode = 0x0000;
constexpr uint16_t PulseStrongPullup = 0x02;
constexpr uint16_t OneWireSpeedMode = 0x0002;

// 1-Wire commands and their embedded bits.
constexpr uint16_t SetDuration = 0x0012;
constexpr uint16_t BitIo = 0x0020;
constexpr uint16_t Pulse = 0x0030;
constexpr uint16_t OneWireReset = 0x0042;
constexpr uint16_t ByteIo = 0x0052;
constexpr uint16_t BlockIo = 0x0074;
constexpr uint16_t SearchAccess = 0x00F4;
constexpr uint16_t SearchOnly = 0x0008;
constexpr uint16_t FlushOnError = 0x0800;
constexpr uint16_t ReturnDiscrepancies = 0x4000;
constexpr uint16_t SearchRomOneDevice = 0x01F0; // Search ROM command, at most one code back
constexpr uint16_t Immediate = 0x0001;
constexpr uint16_t BitOne = 0x0008;
constexpr uint16_t NoResult = 0x0200; // ICP: no result byte, no data back
constexpr uint16_t Notify = 0x0400; // NTF: a result byte even on success
constexpr uint16_t PullupAfter = 0x1000;

constexpr uint8_t StatusEndpoint = 0x81;
constexpr uint8_t OutEndpoint = 0x02;
constexpr uint8_t InEndpoint = 0x83;

constexpr int StatusFlagsByte = 8;
constexpr int CommandFifoByte = 11;
constexpr uint8_t StatusPullupActive = 0x01;
constexpr uint8_t StatusHalted = 0x10;
constexpr uint8_t StatusIdle = 0x20;
constexpr uint8_t StatusCommandOverflow = 0x80;

constexpr uint8_t ResultDeviceArrived = 0xA5;
constexpr uint8_t ResultNoPresence = 0x01;
constexpr uint8_t ResultShort = 0x02;
constexpr uint8_t ResultAlarmingPresence = 0x04;

} // namespace ds2490
