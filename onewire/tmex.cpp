// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder: no line back end yet, so there is never an adapter.
#include "onewire/tmex.h"

int16_t TMReadDefaultPort(int16_t* portNum, int16_t* portType) { *portNum = *portType = 0; return 0; }
TMHandle TMExtendedStartSession(int16_t, int16_t, void*) { return 0; }
int16_t TMSetup(TMHandle) { return 0; }
int16_t TMAutoOverDrive(TMHandle, void*, int16_t) { return 0; }
int16_t TMFirst(TMHandle, void*) { return 0; }
int16_t TMNext(TMHandle, void*) { return 0; }
int16_t TMRom(TMHandle, void*, int16_t*) { return 0; }
int16_t TMEndSession(TMHandle) { return 0; }
int16_t TMValidSession(TMHandle) { return 0; }
int16_t TMStrongAccess(TMHandle, void*) { return 0; }
int16_t TMTouchReset(TMHandle) { return 0; }
int16_t TMAccess(TMHandle, void*) { return 0; }
int16_t TMTouchByte(TMHandle, int16_t) { return -1; }
int16_t TMOneWireLevel(TMHandle, int16_t, int16_t, int16_t) { return -1; }
