// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QVector>
#include <cstdint>

/// A 1-Wire registration number as the TMEX layer hands it out: eight values
/// of 0 to 255 in 16-bit elements, family code first, CRC-8 last.
using RomCode = QVector<int16_t>;

namespace Rom {

/// Exactly 8 elements, not all zero, CRC-8 over the low bytes yields 0.
bool isValid(const RomCode& rom);

/// The low bytes in element order (family code first).
QByteArray toBytes(const RomCode& rom);
RomCode fromBytes(const QByteArray& bytes);

/// 16 upper-case hex digits, element 0 first ("21123456789ABCC5"); parses the same form back
/// (an empty code when the text is not 16 hex digits).
QString toHex(const RomCode& rom);
RomCode fromHex(const QString& text);

}  // namespace Rom
