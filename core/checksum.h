// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>

/// The three checksums the program meets: the Dallas/Maxim CRC-8 of ROM codes,
/// the 1-Wire CRC-16 that loggers send (inverted) after memory pages, and the
/// CRC-16/MODBUS that guards our own files.
namespace Checksum {

/// Dallas/Maxim CRC-8 (reflected polynomial 0x8C, initial 0). Running it over a
/// ROM code including its last byte gives 0 for a valid code.
uint8_t crc8(const uint8_t* data, int size, uint8_t crc = 0);
uint8_t crc8(const QByteArray& data, uint8_t crc = 0);

/// Reflected CRC-16 with polynomial 0xA001, no final inversion. Seed 0 gives the
/// 1-Wire CRC-16 (chips send its complement); seed 0xFFFF gives CRC-16/MODBUS.
uint16_t crc16(const uint8_t* data, int size, uint16_t crc);
uint16_t crc16(const QByteArray& data, uint16_t crc);

/// 1-Wire CRC-16 over `data`, continuing from `crc` (0 for a fresh run).
inline uint16_t crc16OneWire(const QByteArray& data, uint16_t crc = 0) { return crc16(data, crc); }

/// CRC-16/MODBUS: check value 0x4B37 for "123456789". Settings and LXL files.
inline uint16_t crc16Modbus(const QByteArray& data) { return crc16(data, 0xFFFF); }

}  // namespace Checksum
