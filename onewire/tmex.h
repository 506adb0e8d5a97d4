// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Our own TMEX-compatible 1-Wire access layer: the calls, arguments and result
// conventions that the adapter session and the drivers rely on. Results are
// 16-bit; session handles are 32-bit and greater than 0 when valid. Every call
// that takes a state buffer expects the caller's TMStateBufferSize bytes.
//
// Behind the calls sits a line back end chosen by the default port (see
// onewire/lineport.h): the simulated line, or a real adapter.

#include <cstdint>

class LinePort;

using TMHandle = int32_t;

/// Size of the per-session state buffer the caller keeps.
constexpr int TMStateBufferSize = 15360;

/// TMOneWireLevel operations and levels.
constexpr int16_t TMLevelSet = 0;
constexpr int16_t TMLevelRead = 1;
constexpr int16_t TMLevelNormal = 0;
constexpr int16_t TMLevelStrongPullup = 1;
/// Prime value: the new level takes effect after the next byte sent.
constexpr int16_t TMPrimeAfterByte = 2;

/// Default port; > 0 on success (both outputs set).
int16_t TMReadDefaultPort(int16_t* portNum, int16_t* portType);
/// Opens a session on the port; the handle is > 0 on success.
TMHandle TMExtendedStartSession(int16_t portNum, int16_t portType, void* options);
/// Sets the adapter up: 1 or 2 mean ready, anything else failure.
int16_t TMSetup(TMHandle handle);
/// mode 0 switches automatic overdrive off.
int16_t TMAutoOverDrive(TMHandle handle, void* stateBuffer, int16_t mode);
/// Search of the line: > 0 when a (next) device was found.
int16_t TMFirst(TMHandle handle, void* stateBuffer);
int16_t TMNext(TMHandle handle, void* stateBuffer);
/// With rom[0] == 0 reads the current device's ROM code into rom[0..7];
/// otherwise makes rom[0..7] the current ROM code. > 0 on success.
int16_t TMRom(TMHandle handle, void* stateBuffer, int16_t* rom);
int16_t TMEndSession(TMHandle handle);
/// > 0 while the handle names an open session.
int16_t TMValidSession(TMHandle handle);
/// Reset and Match ROM of the current ROM code, checking that the device answers; > 0 on success.
int16_t TMStrongAccess(TMHandle handle, void* stateBuffer);
/// Reset pulse: 1 or 2 when a presence pulse came back.
int16_t TMTouchReset(TMHandle handle);
/// Reset and Match ROM of the current ROM code; > 0 on success.
int16_t TMAccess(TMHandle handle, void* stateBuffer);
/// Standard-speed reset and Overdrive Match ROM of the current ROM code, the
/// code sent at overdrive: the device and the line are then at overdrive until
/// a standard-speed reset. > 0 on success; 0 also when the adapter has no overdrive.
int16_t TMOverdriveAccess(TMHandle handle, void* stateBuffer);
/// Slot timing: sets (operation TMLevelSet) or reads (TMLevelRead) TMTimeNormal
/// or TMTimeOverdrive; the timing in force, negative when it cannot be set.
/// Resets run at the timing in force; search and TMStrongAccess set normal.
int16_t TMOneWireCom(TMHandle handle, int16_t operation, int16_t timeMode);
constexpr int16_t TMTimeNormal = 0;
constexpr int16_t TMTimeOverdrive = 1;
/// Sends `byte` (0xFF to read) and returns the byte on the line, negative on failure.
int16_t TMTouchByte(TMHandle handle, int16_t byte);
/// Sends `length` bytes of `buffer` in a row (0xFF to read) and stores the bytes
/// on the line in their place; `length` on success, negative on failure.
int16_t TMBlockStream(TMHandle handle, uint8_t* buffer, int16_t length);
/// Sets the line level (operation TMLevelSet) or reads it (TMLevelRead); the
/// level in force or primed, negative on failure. A return to normal is never
/// delayed by a prime value.
int16_t TMOneWireLevel(TMHandle handle, int16_t operation, int16_t levelMode, int16_t primed);

/// `count` blocks of `blockLength` read slots, each followed by a strong
/// pull-up of at least `pulseMs` and the normal level again (the page stream
/// of a device that fetches each page under power). The bytes read go to
/// `buffer` (count × blockLength). `count` on success, negative on failure.
int16_t TMPoweredBlocks(TMHandle handle, uint8_t* buffer, int16_t blockLength, int16_t count, int16_t pulseMs);

/// The line back end of an open session, or with a handle of 0 or below the
/// one whose session last failed to start or set up; nullptr when there is
/// none. The session reads from it why the adapter failed.
const LinePort* TMSessionPort(TMHandle handle);
/// 1 when the device with this ROM code (8 elements) was addressed at
/// overdrive and no standard access has found it since: the adapter's
/// standard reset leaves it in overdrive. 0 otherwise.
int16_t TMHeldInOverdrive(TMHandle handle, const int16_t* rom);
