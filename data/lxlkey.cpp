// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/lxlkey.h"

#include "core/settings.h"
#include "data/aes256.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>

// A build may set its own default (32 UTF-8 bytes) with
// -DZELKOR_LXL_DEFAULT_KEY="..."; files then open only in builds with the same.
#ifndef ZELKOR_LXL_DEFAULT_KEY
#define ZELKOR_LXL_DEFAULT_KEY "LXфайлрегистратор"
#endif

namespace
{
constexpr char DefaultKeyText[] = ZELKOR_LXL_DEFAULT_KEY;
static_assert(sizeof(DefaultKeyText) - 1 == Aes256::KeySize, "the LXL key must be 32 UTF-8 bytes");
} // namespace

QByteArray LxlKey::defaultKey()
{
    return QByteArray(DefaultKeyText, Aes256::KeySize);
}

QString LxlKey::filePath()
{
    return Settings::folder() + QLatin1Char('/') + QLatin1String(FileName);
}

QByteArray LxlKey::parse(const QByteArray& text)
{
    const QByteArray digits = text.simplified().replace(' ', QByteArray());
    if (digits.size() != 2 * Aes256::KeySize)
        return QByteArray();
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    return QByteArray::fromHex(digits);
}

bool LxlKey::load(QByteArray* key, QString* error)
{
    const QString path = filePath();
    if (!QFileInfo::exists(path)) {
        *key = defaultKey();
        return true;
    }
    QFile file(path);
    // A key file is 64 digits; reading a bounded amount keeps a wrong path
    // (a device, a huge file) from stalling every LXL operation.
    const QByteArray parsed = file.open(QIODevice::ReadOnly) ? parse(file.read(4096)) : QByteArray();
    if (parsed.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: expected 64 hexadecimal digits").arg(path);
        return false;
    }
    *key = parsed;
    return true;
}
