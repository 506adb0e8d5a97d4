// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/passwordhash.h"

#include <QByteArray>

#include <sodium.h>

namespace
{

bool ready()
{
    // 0 first time, 1 when done before; -1 only without a usable random source.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The password's bytes, wiped once hashed.
class SecretBytes
{
public:
    explicit SecretBytes(const QString& text)
        : bytes(text.toUtf8())
    {
    }
    ~SecretBytes() { sodium_memzero(bytes.data(), size_t(bytes.size())); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes.size()); }

private:
    QByteArray bytes;
};

} // namespace

namespace PasswordHash
{

QString make(const QString& password)
{
    if (!ready())
        return {};
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    // The interactive cost (64 MiB, two passes): a sign-in stays well under a second.
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool matches(const QString& stored, const QString& password)
{
    if (!ready() || stored.isEmpty())
        return false;
    const QByteArray hash = stored.toLatin1();
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
}

} // namespace PasswordHash
