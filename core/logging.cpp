// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/logging.h"

// Critical and above only: none of the library's lines is on by default.
Q_LOGGING_CATEGORY(zelkorLog, "zelkor", QtCriticalMsg)
