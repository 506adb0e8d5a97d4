// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"

/// A histogram counted by the program from a logged series, for loggers
/// whose chip keeps none of its own (DS1922, DS1923, DS1925): bins as wide
/// as the logger's resolution, doubled until at most `maxBins` cover the
/// values, each bin [from, to) on a multiple of its width.
class SampleHistogram
{
public:
    /// Empty counts when the series holds no value or `resolution` is not positive.
    SampleHistogram(const TabletDevice::Series& series, double resolution, int maxBins = 64);

    const TabletDevice::HistogramCounts& counts() const { return binCounts; }
    const TabletDevice::HistogramBins& bins() const { return binBounds; }
    /// Width of one bin (a power-of-two multiple of the resolution).
    double binWidth() const { return width; }

private:
    TabletDevice::HistogramCounts binCounts;
    TabletDevice::HistogramBins binBounds;
    double width = 0;
};
