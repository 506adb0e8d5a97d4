// Zelkor: the report's 8-bit code page. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, the code page of the report font. The table is generated at
// build time together with the font data, so text and glyphs always agree.
namespace Cp1251
{

// Characters without a code in the page become '?'.
QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);

} // namespace Cp1251
