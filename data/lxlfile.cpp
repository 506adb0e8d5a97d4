// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/lxlfile.h"

#include "core/checksum.h"
#include "data/aes256.h"

namespace
{

QByteArray trailerFor(const QByteArray& rom, const QByteArray& image)
{
    QByteArray trailer = rom;
    const quint16 crc = Checksum::crc16(rom, Checksum::crc16Modbus(image));
    trailer.append(char(crc & 0xff));
    trailer.append(char(crc >> 8));
    trailer.append(LxlFile::TrailerSize - trailer.size(), '\0');
    return trailer;
}

} // namespace

bool LxlFile::isAcceptedSize(qint64 size)
{
    return size >= TrailerSize && size <= MaxFileSize && size % BlockSize == 0;
}

bool LxlFile::isWellFormedRom(const QByteArray& rom)
{
    if (rom.size() != RomSize || rom.count('\0') == RomSize)
        return false;
    return Checksum::crc8(rom) == 0;
}

QByteArray LxlFile::paddedImage(const QByteArray& image)
{
    QByteArray padded = image;
    const int tail = padded.size() % BlockSize;
    if (tail != 0)
        padded.append(BlockSize - tail, '\0');
    return padded;
}

QByteArray LxlFile::encode(const QByteArray& rom, const QByteArray& image, const QByteArray& key)
{
    // Refuse what the reader would refuse, so a save never reports success
    // for a file that cannot be opened again.
    if (!isWellFormedRom(rom) || !Aes256::isValidKey(key))
        return QByteArray();
    QByteArray plain = paddedImage(image);
    if (plain.size() > MaxImageSize)
        return QByteArray();
    plain += trailerFor(rom, plain);
    Aes256 cipher(key);
    cipher.encryptCbc(plain);
    return plain;
}

bool LxlFile::decode(const QByteArray& file, const QByteArray& key, QByteArray* rom, QByteArray* image)
{
    if (!isAcceptedSize(file.size()) || !Aes256::isValidKey(key))
        return false;
    QByteArray plain = file;
    Aes256 cipher(key);
    cipher.decryptCbc(plain);
    if (Checksum::crc16Modbus(plain) != 0)
        return false;
    const QByteArray romBytes = plain.mid(plain.size() - TrailerSize, RomSize);
    if (!isWellFormedRom(romBytes))
        return false;
    plain.truncate(plain.size() - TrailerSize);
    if (rom)
        *rom = romBytes;
    if (image)
        *image = plain;
    return true;
}
