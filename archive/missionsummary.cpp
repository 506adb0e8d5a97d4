// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/missionsummary.h"

#include "core/settings.h"
#include "onewire/romcode.h"

#include <algorithm>
#include <cmath>

namespace MissionSummary
{

// Stations may set their own activation energy for what they show; the archive
// keeps every mission's MKT at the default one, so stations' rows compare.
double meanKineticTemperature(const TabletDevice::Series& series)
{
    // Always at Settings::DefaultActivationEnergy, whatever the station's own setting.
    return series.values.isEmpty() ? NAN : series.meanKineticTemperature(Settings::DefaultActivationEnergy);
}

int excursionCount(const TabletDevice::Series& series)
{
    // A series without thresholds counts 0, whatever its excursion list holds.
    return series.hasThresholds ? int(series.excursions.size()) : 0;
}

QString shownRom(const QString& rom)
{
    // At 0 or below the stored order is returned as is; otherwise the byte pairs are reversed,
    // e.g. "28FF0A" becomes "0AFF28".
    if (Settings::instance().lxFamily() <= 0)
        return rom;
    QString out;
    for (int i = rom.size() - 2; i >= 0; i -= 2)
        out += rom.mid(i, 2);
    return out;
}

bool isMission(const ArchiveMission& mission)
{
    // Either a valid mission start or at least one sample makes it a mission.
    return mission.missionStart.isValid() || mission.samples > 0;
}

ArchiveMission fromLogger(const TabletDevice& logger)
{
    ArchiveMission m;
    m.rom = Rom::toHex(logger.romCode());
    m.model = logger.modelName();
    m.comment = logger.hasComment() ? logger.comment() : QString();
    m.missionStart = logger.missionStartTime();
    if (logger.hasLogInfo()) {
        m.firstSample = logger.firstSampleTime();
        m.lastSample = logger.lastSampleTime();
        m.interval = logger.sampleInterval();
        m.samples = logger.missionSampleCount();
    }
    // Without series the step is 0, so no time below or above is counted.
    const int step = logger.hasSeries() ? logger.seriesInterval() : 0;
    for (int i = 0; logger.hasSeries() && i < logger.seriesCount(); ++i) {
        const TabletDevice::Series* s = logger.series(i);
        if (!s || s->values.isEmpty())
            continue;
        // samples becomes the larger of the logged count and the longest non-empty series.
        m.samples = std::max(m.samples, int(s->values.size()));
        m.excursions += excursionCount(*s);
        // Only the first non-empty series of quantity 1 fills the t figures (tMin is tested for
        // NaN); later ones only add their excursions. Quantity 2 fills the h figures the same way.
        if (s->quantity == 1 && std::isnan(m.tMin)) {
            m.tMin = s->minimum;
            m.tMax = s->maximum;
            m.tMean = s->average;
            m.mkt = meanKineticTemperature(*s);
            if (s->hasThresholds) {
                // Sample counts times the series interval, widened to qint64 first; for example,
                // 12 low samples at a 600 s step give 7200 s.
                m.secondsBelow = qint64(s->lowSamples) * step;
                m.secondsAbove = qint64(s->highSamples) * step;
            }
        } else if (s->quantity == 2 && std::isnan(m.hMin)) {
            m.hMin = s->minimum;
            m.hMax = s->maximum;
            m.hMean = s->average;
        }
    }
    return m;
}

} // namespace MissionSummary
