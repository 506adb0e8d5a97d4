// Zelkor: the embedded report font, generated at build time. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Produced by the font generator from the font file of the build machine:
// the TrueType program with a Windows-1251 cmap, already Flate-compressed,
// its advance widths per code in 1/1000 em and the code-to-Unicode table.
namespace PdfFontData
{

extern const unsigned char compressed[];
extern const int compressedLength;
extern const int uncompressedLength;
extern const quint16 widths[256];
extern const quint16 unicode[256];

} // namespace PdfFontData
