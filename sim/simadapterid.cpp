// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simadapterid.h"

namespace sim {

SimAdapterId::SimAdapterId(quint64 serial) : SimIdChip(makeRom(Family, serial), type()) {}

SimAdapterId::SimAdapterId(const QByteArray& rom) : SimIdChip(rom, type()) {}

}  // namespace sim
