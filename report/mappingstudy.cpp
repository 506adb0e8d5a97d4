// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/mappingstudy.h"

#include "loggers/tabletdevice.h"

#include <algorithm>
#include <limits>

MappingStudy::Log MappingStudy::Log::fromLogger(const TabletDevice& logger)
{
    Log log;
    log.rom = logger.romText();
    log.model = logger.modelName();
    if (!logger.hasSeries())
        return log;
    for (int i = 0; i < logger.seriesCount(); ++i) {
        const TabletDevice::Series* s = logger.series(i);
        if (!s || s->quantity != 1)
            continue;
        log.start = logger.seriesStartTime();
        log.interval = logger.seriesInterval();
        log.values = s->values;
        log.hasThresholds = s->hasThresholds;
        if (s->hasThresholds) {
            log.low = s->lowThreshold;
            log.high = s->highThreshold;
        }
        break;
    }
    return log;
}

namespace
{

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

MappingStudy::Position measure(const MappingStudy::Log& log, const MappingStudy::Options& o)
{
    MappingStudy::Position p;
    p.rom = log.rom;
    p.model = log.model;
    p.interval = log.interval;
    if (o.studyLimits) {
        p.hasLimits = true;
        p.low = o.low;
        p.high = o.high;
    } else if (log.hasThresholds) {
        p.hasLimits = true;
        p.low = log.low;
        p.high = log.high;
    }

    const qint64 from = o.from.toSecsSinceEpoch();
    const qint64 to = o.to.toSecsSinceEpoch();
    int first = 0;
    int last = -1;
    if (log.interval > 0 && log.start.isValid() && !log.values.isEmpty() && to >= from) {
        const qint64 t0 = log.start.toSecsSinceEpoch();
        const qint64 n = log.values.size();
        first = int(std::max<qint64>(0, -floorDiv(t0 - from, log.interval)));
        last = int(std::min<qint64>(n - 1, floorDiv(to - t0, log.interval)));
    }
    if (last < first) {
        p.coverage = MappingStudy::NoSamples;
        return p;
    }
    p.samples = last - first + 1;
    p.firstSample = log.start.addSecs(qint64(first) * log.interval);
    p.lastSample = log.start.addSecs(qint64(last) * log.interval);
    if (p.firstSample.toSecsSinceEpoch() - from > log.interval)
        p.coverage |= MappingStudy::StartsLate;
    if (to - p.lastSample.toSecsSinceEpoch() > log.interval)
        p.coverage |= MappingStudy::EndsEarly;

    // The logger's own statistics and MKT over the window's samples, so a
    // position's figures match what its logger report would say of them.
    TabletDevice::Series s;
    s.quantity = 1;
    s.values = log.values.mid(first, p.samples);
    s.hasThresholds = p.hasLimits;
    s.lowThreshold = p.hasLimits ? p.low : -std::numeric_limits<double>::infinity();
    s.highThreshold = p.hasLimits ? p.high : std::numeric_limits<double>::infinity();
    s.computeStatistics();
    p.minimum = s.minimum;
    p.maximum = s.maximum;
    p.mean = s.average;
    p.mkt = s.meanKineticTemperature(o.activationEnergy);
    p.secondsBelow = qint64(s.lowSamples) * log.interval;
    p.secondsAbove = qint64(s.highSamples) * log.interval;
    p.beyondLimits = p.hasLimits && (s.lowRuns > 0 || s.highRuns > 0);
    const auto minimumAt = std::min_element(s.values.cbegin(), s.values.cend()) - s.values.cbegin();
    const auto maximumAt = std::max_element(s.values.cbegin(), s.values.cend()) - s.values.cbegin();
    p.minimumTime = p.sampleTime(int(minimumAt));
    p.maximumTime = p.sampleTime(int(maximumAt));
    p.values = std::move(s.values);
    return p;
}

} // namespace

MappingStudy MappingStudy::compute(const QVector<Log>& logs, const QVector<Place>& places, const Options& options)
{
    MappingStudy study;
    study.opts = options;
    double lowestMean = NAN;
    double highestMean = NAN;
    for (int i = 0; i < logs.size(); ++i) {
        Position p = measure(logs.at(i), options);
        if (i < places.size())
            p.place = places.at(i);
        if (p.place.label.trimmed().isEmpty())
            p.place.label = p.rom;
        if (p.samples > 0) {
            if (study.hot < 0 || p.maximum > study.list.at(study.hot).maximum)
                study.hot = i;
            if (study.cold < 0 || p.minimum < study.list.at(study.cold).minimum)
                study.cold = i;
            lowestMean = std::isnan(lowestMean) ? p.mean : std::min(lowestMean, p.mean);
            highestMean = std::isnan(highestMean) ? p.mean : std::max(highestMean, p.mean);
        }
        study.list.append(std::move(p));
    }
    study.spread = highestMean - lowestMean;
    return study;
}

QPair<QDateTime, QDateTime> MappingStudy::overlap(const QVector<Log>& logs)
{
    QDateTime from;
    QDateTime to;
    for (const Log& log : logs) {
        if (log.values.isEmpty() || !log.start.isValid())
            continue;
        const QDateTime last = log.start.addSecs(qint64(log.values.size() - 1) * log.interval);
        if (!from.isValid() || log.start > from)
            from = log.start;
        if (!to.isValid() || last < to)
            to = last;
    }
    if (!from.isValid() || !to.isValid() || to < from)
        return {};
    return { from, to };
}

QVector<int> MappingStudy::outsideLimits() const
{
    QVector<int> out;
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).outsideLimits())
            out.append(i);
    return out;
}

QVector<int> MappingStudy::notCovering() const
{
    QVector<int> out;
    for (int i = 0; i < list.size(); ++i)
        if (!list.at(i).coversWindow())
            out.append(i);
    return out;
}

bool MappingStudy::hasPlan() const
{
    return std::any_of(list.cbegin(), list.cend(), [](const Position& p) { return p.place.hasPlan(); });
}

QVector<int> MappingStudy::plottedIndices(const QVector<double>& values, int spans)
{
    QVector<int> indices;
    const int n = values.size();
    spans = std::min(n, spans);
    for (int span = 0; span < spans; ++span) {
        const int from = int(qint64(n) * span / spans);
        const int to = int(qint64(n) * (span + 1) / spans);
        int lo = from;
        int hi = from;
        for (int k = from; k < to; ++k) {
            if (values.at(k) < values.at(lo))
                lo = k;
            if (values.at(k) > values.at(hi))
                hi = k;
        }
        indices.append(std::min(lo, hi));
        if (lo != hi)
            indices.append(std::max(lo, hi));
    }
    return indices;
}
