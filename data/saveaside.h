// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The save step moved to core/ so the settings and the line registry can use it too.
#pragma once

#include "core/saveaside.h"
