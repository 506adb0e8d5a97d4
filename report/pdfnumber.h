// Zelkor: decimal integers for page content without printf. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Page content is mostly small integers (coordinates, sample numbers); a full
// DS1925L report writes a few million of them, so they are written straight
// into the caller's buffer instead of through snprintf or a QByteArray.
namespace PdfNumber
{

// Writes v in decimal at p (at most 20 bytes) and returns the end.
inline char* put(char* p, qint64 v)
{
    char digits[20];
    int n = 0;
    quint64 u = v < 0 ? quint64(0) - quint64(v) : quint64(v);
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0)
        *p++ = '-';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// Copies a NUL-terminated text at p and returns the end.
inline char* put(char* p, const char* s)
{
    while (*s)
        *p++ = *s++;
    return p;
}

} // namespace PdfNumber
