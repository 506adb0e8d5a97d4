// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/curveaxiscaption.h"

#include "core/units.h"

#include <qwt_text.h>

#include <algorithm>
#include <cmath>

namespace
{

// About 3000 years either way: far beyond any plot span, yet well inside
// what a 64-bit second count and QDateTime can hold.
constexpr double MaxSeconds = 1e11;

} // namespace

CurveAxisCaption::CurveAxisCaption() = default;

void CurveAxisCaption::setLog(const QDateTime& start, int interval)
{
    logStart = start;
    logInterval = interval;
    invalidateCache();
}

QwtText CurveAxisCaption::label(double value) const
{
    return QwtText(
        sampleTime(logStart, logInterval, value).toString(dateTimeFormatTwoLines()), QwtText::PlainText);
}

QDateTime CurveAxisCaption::sampleTime(const QDateTime& start, int interval, double index)
{
    if (!std::isfinite(index))
        index = 0;
    const double seconds = std::clamp(std::trunc(index) * double(interval), -MaxSeconds, MaxSeconds);
    return start.addSecs(qint64(seconds));
}
