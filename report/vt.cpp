// Zelkor: value formatters for reports. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/vt.h"

namespace
{

// 1-2-5 series from 1 to 500000000.
const int decimalSteps[]
    = { 27, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000,
          1000000, 2000000, 5000000, 10000000, 20000000, 50000000, 100000000, 200000000, 500000000 };

} // namespace

int VTDec::write(char* out, qint64 value) const
{
    bool negative = false;
    quint64 rest = quint64(value);
    if (value < 0 && m_signMode != NoSign) {
        negative = true;
        rest = quint64(0) - quint64(value);
    }

    char digits[MaxText];
    int n = 0;
    int produced = 0;
    // Digits come out least significant first; the point goes in after exactly
    // `decimals` of them.
    while (produced < m_decimals + 1 || produced < m_minDigits || rest != 0) {
        if (produced == m_decimals && m_decimals > 0)
            digits[n++] = '.';
        digits[n++] = char('0' + rest % 10);
        rest /= 10;
        ++produced;
        if (n >= int(sizeof digits) - 2)
            break;
    }
    if (negative)
        digits[n++] = '-';
    else if (m_signMode == MinusOrPlus)
        digits[n++] = '+';

    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

QByteArray VTDec::text(qint64 value) const
{
    char out[MaxText];
    return QByteArray(out, write(out, value));
}

const int* VTDec::steps() const
{
    return decimalSteps;
}

QByteArray VTDecSuffixConvert1::text(qint64 value) const
{
    const qint64 scaled = value * m_denominator;
    const qint64 half = m_numerator / 2;
    const bool sameSign = (scaled < 0) == (m_numerator < 0);
    const qint64 r = (sameSign ? scaled + half : scaled - half) / m_numerator;
    return VTDec::text(r);
}
