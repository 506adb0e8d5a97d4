// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simidchip.h"

namespace sim {

SimIdChip::SimIdChip(const QByteArray& rom, const QString& typeText) : SimDevice(rom), type(typeText) {}

}  // namespace sim
