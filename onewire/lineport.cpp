// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/lineport.h"

LinePort::~LinePort() = default;

LinePort::Triplet LinePort::searchTriplet(bool preferred)
{
    Triplet t;
    const int id = touchBit(true);
    const int complement = touchBit(true);
    if (id < 0 || complement < 0)
        return t;
    t.idBit = id != 0;
    t.complementBit = complement != 0;
    t.ok = true;
    if (t.idBit && t.complementBit) {
        // Nobody left on the line: there is no direction to write.
        t.direction = true;
        return t;
    }
    t.direction = t.idBit != t.complementBit ? t.idBit : preferred;
    t.ok = touchBit(t.direction) >= 0;
    return t;
}
