// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/tabletdevice_data.h"

#include <memory>

namespace bench {

/// The largest logger image there is: a DS1925L whose log holds all 125440
/// 8-bit samples (every 3 minutes), programmed, run in virtual time and read
/// through the driver on the simulated line. Null when any step fails.
std::unique_ptr<TabletDevice_Data> fullDs1925Image();
/// The same logger (ROM serial `serial`) after `samples` samples; 0 for a full log.
std::unique_ptr<TabletDevice_Data> ds1925Image(int samples, quint64 serial = 42);

}  // namespace bench
