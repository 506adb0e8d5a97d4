// Zelkor: number formatters of the logger report. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/mypdf.h"

namespace MyPdf {

qint64 VT_Double::scaled(double value) const
{
    const double product = value * m_factor;
    return qint64(product > 0 ? product + 0.5 : product - 0.5);
}

} // namespace MyPdf
