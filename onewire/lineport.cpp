// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/lineport.h"

#include <QtDebug>

LinePort::~LinePort() = default;

bool LinePort::touchBlock(uint8_t* data, int length)
{
    for (int i = 0; i < length; ++i) {
        const int in = touchByte(data[i]);
        if (in < 0)
            return false;
        data[i] = uint8_t(in);
    }
    return true;
}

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

bool LinePort::adapterLost() const
{
    return lastFault == Fault::NoAdapter || lastFault == Fault::NotAnswering || lastFault == Fault::Unplugged;
}

void LinePort::clearFault()
{
    lastFault = Fault::None;
    lastFaultText.clear();
}

void LinePort::setFault(Fault fault, const QString& text)
{
    lastFault = fault;
    lastFaultText = text;
    qDebug().noquote() << "Warning: line port:" << text;
}
