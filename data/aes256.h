// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>

/**
 * AES-256 block cipher (FIPS-197) with a CBC chaining context.
 *
 * The chaining block starts at the given IV (zero by default) and carries
 * over between successive calls on the same object, so enciphering a buffer
 * in two calls gives the same bytes as enciphering it in one.
 */
class Aes256
{
public:
    static constexpr int KeySize = 32;
    static constexpr int BlockSize = 16;
    static constexpr int Rounds = 14;
    using Block = std::array<std::uint8_t, BlockSize>;

    /// `key` must hold exactly KeySize bytes; see isValidKey.
    explicit Aes256(const QByteArray& key, const Block& iv = Block {});

    static bool isValidKey(const QByteArray& key) { return key.size() == KeySize; }

    void encryptBlock(const std::uint8_t in[BlockSize], std::uint8_t out[BlockSize]) const;
    void decryptBlock(const std::uint8_t in[BlockSize], std::uint8_t out[BlockSize]) const;

    /// CBC in place; `size` must be a multiple of BlockSize (a tail is left untouched).
    void encryptCbc(std::uint8_t* data, std::size_t size);
    void decryptCbc(std::uint8_t* data, std::size_t size);
    void encryptCbc(QByteArray& data);
    void decryptCbc(QByteArray& data);

private:
    std::array<std::uint8_t, BlockSize*(Rounds + 1)> m_roundKeys {};
    /// Round keys 1 .. Rounds-1 through InvMixColumns, for the equivalent
    /// inverse cipher (FIPS-197 5.3.5) that decryption runs on tables.
    std::array<std::uint8_t, BlockSize*(Rounds + 1)> m_decryptKeys {};
    Block m_chain {};
};
