// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/logextent.h"

#include "loggers/tabletdevice.h"

#include <algorithm>

namespace
{

int decodedEntries(const TabletDevice& logger)
{
    if (logger.hasSeries()) {
        int most = -1;
        for (int i = 0; i < logger.seriesCount(); ++i)
            if (const TabletDevice::Series* s = logger.series(i))
                most = std::max(most, int(s->values.size()));
        if (most >= 0)
            return most;
    }
    // No log decoded into series: what the counter says fits in the log.
    return std::max(0, std::min(logger.missionSampleCount(), logger.logCapacity()));
}

} // namespace

LogExtent::LogExtent(const TabletDevice& logger)
    : entries(decodedEntries(logger))
    , span(entries > 0 ? qint64(entries - 1) * logger.sampleInterval() : 0)
{
}

float LogExtent::share(quint32 intervals) const
{
    if (entries < 2)
        return 0.0f;
    return std::min(float(intervals) * 100.0f / float(entries - 1), 100.0f);
}

QString LogExtent::shareText(quint32 intervals) const
{
    return QString::number(double(share(intervals)), 'f', 1);
}
