// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/aes256.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

std::uint8_t xtime(std::uint8_t b)
{
    return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0x00));
}

std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

// The S-boxes are derived (multiplicative inverse in GF(2^8), then the affine
// map with 0x63) instead of typed in, so a mistyped table entry cannot exist.
// The inverse MixColumns products are tabulated because decryption of whole
// files is the hot path.
struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t invSbox[256];
    std::uint8_t mul9[256], mul11[256], mul13[256], mul14[256];
    // InvSubBytes then InvMixColumns of one byte in row r of a column: its
    // four products, row 0 in the low byte.
    std::uint32_t td[4][256];

    Tables()
    {
        std::uint8_t inverse[256] = {};
        for (int a = 1; a < 256; ++a)
            for (int b = 1; b < 256; ++b)
                if (gfMultiply(std::uint8_t(a), std::uint8_t(b)) == 1) {
                    inverse[a] = std::uint8_t(b);
                    break;
                }
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t x = inverse[i];
            std::uint8_t s = 0x63;
            for (int bit = 0; bit < 8; ++bit) {
                const int v = ((x >> bit) ^ (x >> ((bit + 4) % 8)) ^ (x >> ((bit + 5) % 8))
                                  ^ (x >> ((bit + 6) % 8)) ^ (x >> ((bit + 7) % 8)))
                    & 1;
                s ^= std::uint8_t(v << bit);
            }
            sbox[i] = s;
            invSbox[s] = std::uint8_t(i);
        }
        for (int i = 0; i < 256; ++i) {
            mul9[i] = gfMultiply(std::uint8_t(i), 9);
            mul11[i] = gfMultiply(std::uint8_t(i), 11);
            mul13[i] = gfMultiply(std::uint8_t(i), 13);
            mul14[i] = gfMultiply(std::uint8_t(i), 14);
        }
        const std::uint8_t coefficients[4][4] = { { 14, 9, 13, 11 }, { 11, 14, 9, 13 }, { 13, 11, 14, 9 },
            { 9, 13, 11, 14 } };
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < 256; ++i) {
                std::uint32_t word = 0;
                for (int row = 0; row < 4; ++row)
                    word |= std::uint32_t(gfMultiply(invSbox[i], coefficients[r][row])) << (8 * row);
                td[r][i] = word;
            }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

void addRoundKey(std::uint8_t* state, const std::uint8_t* roundKey)
{
    for (int i = 0; i < Aes256::BlockSize; ++i)
        state[i] ^= roundKey[i];
}

// State is column-major as in FIPS-197: byte r + 4c is row r, column c.
void shiftRows(std::uint8_t* s)
{
    std::uint8_t t = s[1];
    s[1] = s[5];
    s[5] = s[9];
    s[9] = s[13];
    s[13] = t;
    std::swap(s[2], s[10]);
    std::swap(s[6], s[14]);
    t = s[15];
    s[15] = s[11];
    s[11] = s[7];
    s[7] = s[3];
    s[3] = t;
}

void invShiftRows(std::uint8_t* s)
{
    std::uint8_t t = s[13];
    s[13] = s[9];
    s[9] = s[5];
    s[5] = s[1];
    s[1] = t;
    std::swap(s[2], s[10]);
    std::swap(s[6], s[14]);
    t = s[3];
    s[3] = s[7];
    s[7] = s[11];
    s[11] = s[15];
    s[15] = t;
}

void mixColumns(std::uint8_t* s)
{
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* col = s + 4 * c;
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        const std::uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        col[0] ^= all ^ xtime(a0 ^ a1);
        col[1] ^= all ^ xtime(a1 ^ a2);
        col[2] ^= all ^ xtime(a2 ^ a3);
        col[3] ^= all ^ xtime(a3 ^ a0);
    }
}

void invMixColumns(std::uint8_t* s, const Tables& t)
{
    for (int c = 0; c < 4; ++c) {
        std::uint8_t* col = s + 4 * c;
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = t.mul14[a0] ^ t.mul11[a1] ^ t.mul13[a2] ^ t.mul9[a3];
        col[1] = t.mul9[a0] ^ t.mul14[a1] ^ t.mul11[a2] ^ t.mul13[a3];
        col[2] = t.mul13[a0] ^ t.mul9[a1] ^ t.mul14[a2] ^ t.mul11[a3];
        col[3] = t.mul11[a0] ^ t.mul13[a1] ^ t.mul9[a2] ^ t.mul14[a3];
    }
}

} // namespace

Aes256::Aes256(const QByteArray& key, const Block& iv)
    : m_chain(iv)
{
    const Tables& t = tables();
    const int keyBytes = std::min<int>(key.size(), KeySize);
    std::memcpy(m_roundKeys.data(), key.constData(), std::size_t(keyBytes));

    // Key expansion in 4-byte words: Nk = 8, 60 words in all.
    std::uint8_t rcon = 0x01;
    for (int i = 8; i < 4 * (Rounds + 1); ++i) {
        std::uint8_t word[4];
        std::memcpy(word, &m_roundKeys[std::size_t(4 * (i - 1))], 4);
        if (i % 8 == 0) {
            const std::uint8_t first = word[0];
            word[0] = std::uint8_t(t.sbox[word[1]] ^ rcon);
            word[1] = t.sbox[word[2]];
            word[2] = t.sbox[word[3]];
            word[3] = t.sbox[first];
            rcon = xtime(rcon);
        } else if (i % 8 == 4) {
            for (std::uint8_t& b : word)
                b = t.sbox[b];
        }
        for (int j = 0; j < 4; ++j)
            m_roundKeys[std::size_t(4 * i + j)] = m_roundKeys[std::size_t(4 * (i - 8) + j)] ^ word[j];
    }
    m_decryptKeys = m_roundKeys;
    for (int round = 1; round < Rounds; ++round)
        invMixColumns(&m_decryptKeys[std::size_t(BlockSize * round)], t);
}

void Aes256::encryptBlock(const std::uint8_t in[BlockSize], std::uint8_t out[BlockSize]) const
{
    const Tables& t = tables();
    std::uint8_t s[BlockSize];
    std::memcpy(s, in, BlockSize);
    addRoundKey(s, &m_roundKeys[0]);
    for (int round = 1; round <= Rounds; ++round) {
        for (std::uint8_t& b : s)
            b = t.sbox[b];
        shiftRows(s);
        if (round != Rounds)
            mixColumns(s);
        addRoundKey(s, &m_roundKeys[std::size_t(BlockSize * round)]);
    }
    std::memcpy(out, s, BlockSize);
}

void Aes256::decryptBlock(const std::uint8_t in[BlockSize], std::uint8_t out[BlockSize]) const
{
    // The equivalent inverse cipher: InvShiftRows, InvSubBytes and
    // InvMixColumns of a round are one table look-up per byte.
    const Tables& t = tables();
    std::uint8_t s[BlockSize];
    std::memcpy(s, in, BlockSize);
    addRoundKey(s, &m_roundKeys[std::size_t(BlockSize * Rounds)]);
    for (int round = Rounds - 1; round >= 1; --round) {
        const std::uint8_t* key = &m_decryptKeys[std::size_t(BlockSize * round)];
        std::uint8_t next[BlockSize];
        for (int c = 0; c < 4; ++c) {
            // After InvShiftRows, row r of column c comes from column c - r.
            const std::uint32_t word = t.td[0][s[4 * c]] ^ t.td[1][s[4 * ((c + 3) % 4) + 1]]
                ^ t.td[2][s[4 * ((c + 2) % 4) + 2]] ^ t.td[3][s[4 * ((c + 1) % 4) + 3]];
            for (int row = 0; row < 4; ++row)
                next[4 * c + row] = std::uint8_t(word >> (8 * row)) ^ key[4 * c + row];
        }
        std::memcpy(s, next, BlockSize);
    }
    invShiftRows(s);
    for (std::uint8_t& b : s)
        b = t.invSbox[b];
    addRoundKey(s, &m_roundKeys[0]);
    std::memcpy(out, s, BlockSize);
}

void Aes256::encryptCbc(std::uint8_t* data, std::size_t size)
{
    for (std::size_t offset = 0; offset + BlockSize <= size; offset += BlockSize) {
        std::uint8_t* block = data + offset;
        for (int i = 0; i < BlockSize; ++i)
            block[i] ^= m_chain[std::size_t(i)];
        encryptBlock(block, block);
        std::memcpy(m_chain.data(), block, BlockSize);
    }
}

void Aes256::decryptCbc(std::uint8_t* data, std::size_t size)
{
    for (std::size_t offset = 0; offset + BlockSize <= size; offset += BlockSize) {
        std::uint8_t* block = data + offset;
        Block cipher;
        std::memcpy(cipher.data(), block, BlockSize);
        decryptBlock(block, block);
        for (int i = 0; i < BlockSize; ++i)
            block[i] ^= m_chain[std::size_t(i)];
        m_chain = cipher;
    }
}

void Aes256::encryptCbc(QByteArray& data)
{
    encryptCbc(reinterpret_cast<std::uint8_t*>(data.data()), std::size_t(data.size()));
}

void Aes256::decryptCbc(QByteArray& data)
{
    decryptCbc(reinterpret_cast<std::uint8_t*>(data.data()), std::size_t(data.size()));
}
