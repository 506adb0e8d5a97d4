// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/samplehistogram.h"

#include <algorithm>
#include <cmath>

namespace {

// Sample values are codes × resolution in binary floating point: a value on
// a bin edge may come out a hair below it.
constexpr double EdgeSlack = 1e-6;

qint64 binIndex(double value, double width)
{
    return qint64(std::floor(value / width + EdgeSlack));
}

}  // namespace

SampleHistogram::SampleHistogram(const TabletDevice::Series& series, double resolution, int maxBins)
{
    QVector<double> values;
    values.reserve(series.values.size());
    for (double value : series.values)
        if (std::isfinite(value))
            values.append(value);
    if (values.isEmpty() || !(resolution > 0) || maxBins < 1)
        return;
    const auto [lowest, highest] = std::minmax_element(values.cbegin(), values.cend());
    width = resolution;
    while (binIndex(*highest, width) - binIndex(*lowest, width) + 1 > maxBins)
        width *= 2;
    const qint64 first = binIndex(*lowest, width);
    const int count = int(binIndex(*highest, width) - first + 1);
    binCounts.fill(0.0, count);
    binBounds.reserve(count);
    for (int i = 0; i < count; ++i)
        binBounds.append({double(first + i) * width, double(first + i + 1) * width});
    for (double value : values)
        binCounts[int(binIndex(value, width) - first)] += 1.0;
}
