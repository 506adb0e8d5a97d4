// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/loggersummary.h"

#include "core/settings.h"
#include "core/units.h"
#include "loggers/tabletdevice.h"

#include <climits>

namespace
{

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("-");
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString durationOf(qint64 seconds)
{
    return durationText(int(qMin<qint64>(seconds, INT_MAX)));
}

void addSeries(QStringList& out, const TabletDevice& logger, const TabletDevice::Series& s)
{
    const QString unit = unitSymbol(s.quantity);
    out << QStringLiteral("%1: %2 samples").arg(s.name).arg(s.values.size());
    if (s.values.isEmpty())
        return;
    auto value = [&](double v) -> QString { return formatValue(v, s.quantity) + QLatin1Char(' ') + unit; };
    out << QStringLiteral("  minimum %1, maximum %2, average %3")
               .arg(value(s.minimum), value(s.maximum), value(s.average));
    if (s.quantity == 1) {
        const double energy = Settings::instance().activationEnergy();
        out << QStringLiteral("  mean kinetic temperature %1 (activation energy %2 kJ/mol)")
                   .arg(value(s.meanKineticTemperature(energy)), QString::number(energy, 'f', 3));
    }
    if (!s.hasThresholds)
        return;
    out << QStringLiteral("  thresholds %1 / %2; below %3 runs, %4 samples; above %5 runs, %6 samples")
               .arg(value(s.lowThreshold), value(s.highThreshold))
               .arg(s.lowRuns)
               .arg(s.lowSamples)
               .arg(s.highRuns)
               .arg(s.highSamples);
    const QDateTime start = logger.seriesStartTime();
    const int interval = logger.seriesInterval();
    out << QStringLiteral("  excursions: %1").arg(s.excursions.size());
    for (const Excursion& e : s.excursions)
        out << QStringLiteral("    %1 %2 .. %3, %4, extreme %5")
                   .arg(e.side == Excursion::Side::Low ? QStringLiteral("below") : QStringLiteral("above"),
                       timeText(e.start(start, interval)), timeText(e.end(start, interval)),
                       durationOf(e.seconds(interval)), value(e.extreme));
}

} // namespace

QStringList LoggerSummary::lines(const TabletDevice& logger)
{
    QStringList out;
    out << QStringLiteral("Model: %1").arg(logger.modelName())
        << QStringLiteral("Family: %1").arg(logger.familyName())
        << QStringLiteral("Serial number: %1").arg(logger.romText())
        << QStringLiteral("Logger clock: %1").arg(timeText(logger.loggerClock()))
        << QStringLiteral("Mission: %1").arg(logger.missionStateText())
        << QStringLiteral("Mission start: %1").arg(timeText(logger.missionStartTime()))
        << QStringLiteral("Mission end: %1").arg(timeText(logger.missionEndTime()));
    if (logger.hasComment())
        out << QStringLiteral("Comment: %1").arg(logger.comment());
    if (logger.hasLogInfo())
        out << QStringLiteral("Sample interval: %1").arg(durationText(logger.sampleInterval()))
            << QStringLiteral("Start delay: %1").arg(durationText(logger.startDelay()))
            << QStringLiteral("Rollover: %1").arg(yesNo(logger.isRollover()))
            << QStringLiteral("Log capacity: %1").arg(logger.logCapacity())
            << QStringLiteral("Mission samples: %1%2")
                   .arg(logger.missionSampleCount())
                   .arg(logger.isLogOverflowed() ? QStringLiteral(" (log overflowed)") : QString())
            << QStringLiteral("Total samples: %1").arg(logger.totalSampleCount())
            << QStringLiteral("First sample: %1").arg(timeText(logger.firstSampleTime()))
            << QStringLiteral("Last sample: %1").arg(timeText(logger.lastSampleTime()));
    if (logger.hasSeries())
        for (int i = 0; i < logger.seriesCount(); ++i)
            if (const TabletDevice::Series* s = logger.series(i))
                addSeries(out, logger, *s);
    return out;
}
