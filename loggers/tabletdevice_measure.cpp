// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Reading a logger on command: what every family shares (the refusals, the
// clock start, the check that the logger really converted).
#include "loggers/tabletdevice.h"

#include "core/clock.h"

#include <QObject>

bool TabletDevice::supportsForcedConversion() const { return false; }

LiveReading TabletDevice::forcedConversion(bool) { return refusedReading(LiveReading::Refusal::NotSupported); }

LiveReading TabletDevice::refusedReading(LiveReading::Refusal why)
{
    LiveReading reading;
    reading.refusal = why;
    reading.time = Clock::instance().now();
    switch (why) {
    case LiveReading::Refusal::None:
        break;
    case LiveReading::Refusal::NotSupported:
        reading.error = QObject::tr("Этот регистратор не измеряет по команде");
        break;
    case LiveReading::Refusal::MissionRunning:
        reading.error = QObject::tr("Идёт миссия: измерение по команде возможно только без миссии");
        break;
    case LiveReading::Refusal::ClockStopped:
        reading.error = QObject::tr("Часы регистратора остановлены: измерение с остановленными часами может "
                                    "вывести регистратор из строя. Сначала запустите часы");
        break;
    case LiveReading::Refusal::NoAnswer:
        reading.error = QObject::tr("Регистратор не отвечает");
        break;
    case LiveReading::Refusal::NotConverted:
        reading.error = QObject::tr("Регистратор не выполнил измерение: счётчик замеров не изменился");
        break;
    }
    return reading;
}

LiveReading TabletDevice::prepareConversion(bool startClock, int settleMs)
{
    using Refusal = LiveReading::Refusal;
    // Mission and oscillator as the logger has them now, not as last read.
    if (!readState())
        return refusedReading(Refusal::NoAnswer);
    if (isMissionRunning())
        return refusedReading(Refusal::MissionRunning);
    bool started = false;
    if (isClockStopped()) {
        if (!startClock)
            return refusedReading(Refusal::ClockStopped);
        if (!setClockStopped(false))
            return refusedReading(Refusal::NoAnswer);
        delayMs(settleMs);
        started = true;
        // Converting with the oscillator still stopped can leave a logger
        // deaf for good: only a logger seen running goes on.
        if (!readState())
            return refusedReading(Refusal::NoAnswer);
        if (isClockStopped())
            return refusedReading(Refusal::ClockStopped);
    }
    LiveReading reading;
    reading.refusal = Refusal::None;
    reading.deviceSamples = totalSampleCount();
    reading.clockStarted = started;
    return reading;
}

void TabletDevice::finishConversion(LiveReading* reading, int samplesBefore)
{
    const bool started = reading->clockStarted;
    if (!readState()) {
        *reading = refusedReading(LiveReading::Refusal::NoAnswer);
    } else if (totalSampleCount() == samplesBefore) {
        *reading = refusedReading(LiveReading::Refusal::NotConverted);
    } else {
        reading->refusal = LiveReading::Refusal::None;
        reading->error.clear();
        reading->deviceSamples = totalSampleCount();
        reading->time = readTime();
    }
    reading->clockStarted = started;
}
