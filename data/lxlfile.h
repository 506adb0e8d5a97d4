// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

/**
 * The LXL byte format: AES-256-CBC (zero IV, no padding scheme) over
 *   memory image (N bytes, zero-padded to a multiple of 16)
 *   + ROM code (8 bytes, family code first, CRC-8 last)
 *   + CRC-16/MODBUS of image and ROM, low byte first
 *   + 6 zero bytes.
 * No header, no magic: the CRC of the whole plaintext being 0 and a
 * well-formed ROM code are the only signs of a valid file.
 */
class LxlFile
{
public:
    static constexpr int BlockSize = 16;
    static constexpr int RomSize = 8;
    static constexpr int TrailerSize = 16;
    /// 8097 blocks: the largest logger memory (DS1925, 0x1FA00 bytes) plus the trailer.
    static constexpr int MaxFileSize = 129552;
    static constexpr int MaxImageSize = MaxFileSize - TrailerSize;

    /// A size the reader accepts before deciphering anything.
    static bool isAcceptedSize(qint64 size);
    /// Not all zero and CRC-8 over the 8 bytes is 0.
    static bool isWellFormedRom(const QByteArray& rom);

    /// File bytes for `rom` and `image` (padded here to whole blocks), or an
    /// empty array when the ROM is not well formed, the image is too large to
    /// read back, or the key is not 32 bytes.
    static QByteArray encode(const QByteArray& rom, const QByteArray& image, const QByteArray& key);

    /// Deciphers and checks `file`; sets the outputs only when it is valid.
    static bool decode(const QByteArray& file, const QByteArray& key, QByteArray* rom = nullptr,
        QByteArray* image = nullptr);

    static QByteArray paddedImage(const QByteArray& image);
};
