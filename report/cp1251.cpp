// Zelkor: the report's 8-bit code page. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/cp1251.h"

#include "report/pdffontdata.h"

#include <QHash>

namespace
{

const QHash<ushort, char>& encodeTable()
{
    static const QHash<ushort, char> table = [] {
        QHash<ushort, char> t;
        // Walk downwards so that a character with two codes keeps the lower one.
        for (int code = 255; code >= 0; --code)
            t.insert(PdfFontData::unicode[code], char(code));
        return t;
    }();
    return table;
}

} // namespace

QByteArray Cp1251::fromUnicode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto& table = encodeTable();
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        const auto it = table.constFind(c.unicode());
        out += (it != table.constEnd() && c.unicode() != 0xFFFD) ? it.value() : '?';
    }
    return out;
}

QString Cp1251::toUnicode(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += QChar(PdfFontData::unicode[uchar(b)]);
    return out;
}
