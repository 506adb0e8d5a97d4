// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Account passwords as slow salted hashes (libsodium's crypto_pwhash_str,
/// Argon2id): the stored text holds the salt and the cost, so a later program
/// with dearer settings still checks older hashes.
namespace PasswordHash
{
/// Fewer characters are refused.
constexpr int MinimumLength = 8;

/// The hash text to store; empty when the library cannot make one (no memory).
QString make(const QString& password);
/// Whether `password` is the one `stored` was made from (compared in constant time).
bool matches(const QString& stored, const QString& password);
} // namespace PasswordHash
