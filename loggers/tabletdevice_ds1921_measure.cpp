// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/tabletdevice_ds1921.h"

#include "loggers/ds1921.h"

using namespace ds1921;

LiveReading TabletDevice_DS1921::forcedConversion(bool startClock)
{
    LiveReading reading = prepareConversion(startClock, ClockSettleMs);
    if (!reading.ok())
        return reading;
    const int before = reading.deviceSamples;
    if (!reselect() || !writeByte(ConvertTemperature)) {
        const bool started = reading.clockStarted;
        reading = refusedReading(LiveReading::Refusal::NoAnswer);
        reading.clockStarted = started;
        return reading;
    }
    // No end signal reaches the master but the counter (and TCB): the
    // conversion time differs by variant and is nowhere stated, so a counter
    // that has not moved yet is looked at again a few times.
    delayMs(ConversionWaitMs);
    finishConversion(&reading, before);
    for (int poll = 0; poll < ConversionPolls && reading.refusal == LiveReading::Refusal::NotConverted;
         ++poll) {
        delayMs(ConversionPollMs);
        finishConversion(&reading, before);
    }
    if (reading.ok())
        reading.temperature = currentTemperature();
    return reading;
}
