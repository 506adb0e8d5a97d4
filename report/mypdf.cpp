// Zelkor: number formatters of the logger report. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/mypdf.h"

#include <algorithm>
#include <cmath>

namespace MyPdf
{

qint64 truncated(double value)
{
    constexpr double limit = 1e12;
    if (std::isnan(value))
        return 0;
    return qint64(std::clamp(value, -limit, limit));
}

qint64 VT_Double::scaled(double value) const
{
    const double product = value * m_factor;
    return truncated(product > 0 ? product + 0.5 : product - 0.5);
}

} // namespace MyPdf
