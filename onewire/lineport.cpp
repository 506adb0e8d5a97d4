// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/lineport.h"

#include "core/clock.h"
#include "core/logging.h"

#include <QtDebug>

#include <algorithm>

LinePort::~LinePort() = default;

// Stops at the first failed byte: earlier bytes then hold line data, later ones still hold what
// was sent.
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

bool LinePort::readPoweredBlocks(uint8_t* data, int blockLength, int count, int pulseMs)
{
    // A block length below 1 or a negative count is refused; a count of 0 succeeds without
    // touching the line.
    if (blockLength < 1 || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        uint8_t* block = data + i * blockLength;
        // Filling with 0xFF makes every slot a read slot.
        std::fill(block, block + blockLength, uint8_t(0xFF));
        if (blockLength > 1 && !touchBlock(block, blockLength - 1))
            return false;
        // The pull-up is armed to start after the next byte, so the last byte's touchByte() is
        // what starts the power pulse.
        if (!setStrongPullup(true, true))
            return false;
        const int last = touchByte(0xFF);
        // The wait runs only when the last byte succeeded.
        if (last >= 0)
            Clock::delayMs(pulseMs);
        // Back to normal whatever happened: a line left on strong pull-up blocks every other device.
        if (!setStrongPullup(false, false) || last < 0)
            return false;
        // With blockLength 32 and count 2, block i starts at data[i * 32], and data[31] and
        // data[63] receive the bytes read under pull-up.
        block[blockLength - 1] = uint8_t(last);
    }
    return true;
}

LinePort::Triplet LinePort::searchTriplet(bool preferred)
{
    Triplet t;
    // Both slots write 1, so they read the id bit and its complement.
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
    // When the bits differ, every remaining device has idBit there and that is the way taken; when
    // both are 0, devices disagree and `preferred` decides.
    t.direction = t.idBit != t.complementBit ? t.idBit : preferred;
    t.ok = touchBit(t.direction) >= 0;
    return t;
}

bool LinePort::searchRom(const uint8_t path[8], uint8_t rom[8], uint64_t* zeroConflicts)
{
    constexpr uint8_t SearchRomCommand = 0xF0;
    if (touchByte(SearchRomCommand) < 0)
        return false;
    uint64_t zeros = 0;
    for (int bit = 0; bit < 64; ++bit) {
        // Bit 10, for example, is byte 1 with mask 0x04.
        const uint8_t mask = uint8_t(1u << (bit % 8));
        const Triplet t = searchTriplet((path[bit / 8] & mask) != 0);
        // Both bits 1 means no device is left in the search, so the pass fails.
        if (!t.ok || (t.idBit && t.complementBit))
            return false;
        // Marks a conflict resolved toward 0; bits where all devices agreed on 0 are not marked.
        if (!t.idBit && !t.complementBit && !t.direction)
            zeros |= uint64_t(1) << bit;
        if (t.direction)
            rom[bit / 8] |= mask;
        else
            rom[bit / 8] &= uint8_t(~mask);
    }
    *zeroConflicts = zeros;
    return true;
}

bool LinePort::adapterLost() const
{
    // Only these three faults mean the adapter is gone; Busy, PermissionDenied, DriverHeld and
    // LineShort leave it counted as present.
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
    // Every recorded fault is also written to the debug log.
    qCDebug(zelkorLog).noquote() << "Warning: line port:" << text;
}
