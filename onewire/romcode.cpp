// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/romcode.h"

#include "core/checksum.h"

#include <QString>

#include <cctype>

namespace Rom {

bool isValid(const RomCode& rom)
{
    if (rom.size() != 8)
        return false;
    bool allZero = true;
    for (int16_t v : rom)
        allZero = allZero && (v & 0xFF) == 0;
    return !allZero && Checksum::crc8(toBytes(rom)) == 0;
}

QByteArray toBytes(const RomCode& rom)
{
    QByteArray bytes(rom.size(), '\0');
    for (int i = 0; i < rom.size(); ++i)
        bytes[i] = char(rom[i] & 0xFF);
    return bytes;
}

RomCode fromBytes(const QByteArray& bytes)
{
    RomCode rom(bytes.size());
    for (int i = 0; i < bytes.size(); ++i)
        rom[i] = int16_t(uint8_t(bytes[i]));
    return rom;
}

QString toHex(const RomCode& rom)
{
    return QString::fromLatin1(toBytes(rom).toHex()).toUpper();
}

RomCode fromHex(const QString& text)
{
    if (text.size() != 16)
        return {};
    for (QChar c : text)
        if (!isxdigit(c.toLatin1()))
            return {};
    return fromBytes(QByteArray::fromHex(text.toLatin1()));
}

}  // namespace Rom
