// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checksum.h"

namespace Checksum {

uint8_t crc8(const uint8_t* data, int size, uint8_t crc)
{
    for (int i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint8_t((crc >> 1) ^ 0x8C) : uint8_t(crc >> 1);
    }
    return crc;
}

uint8_t crc8(const QByteArray& data, uint8_t crc)
{
    return crc8(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), crc);
}

namespace
{
// A byte at a time: every LXL file and import runs this over up to 127 KiB.
struct Crc16Table {
    uint16_t entry[256];
    Crc16Table()
    {
        for (int byte = 0; byte < 256; ++byte) {
            uint16_t crc = uint16_t(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
            entry[byte] = crc;
        }
    }
};
} // namespace

uint16_t crc16(const uint8_t* data, int size, uint16_t crc)
{
    static const Crc16Table table;
    for (int i = 0; i < size; ++i)
        crc = uint16_t((crc >> 8) ^ table.entry[(crc ^ data[i]) & 0xFF]);
    return crc;
}

uint16_t crc16(const QByteArray& data, uint16_t crc)
{
    return crc16(reinterpret_cast<const uint8_t*>(data.constData()), data.size(), crc);
}

}  // namespace Checksum
