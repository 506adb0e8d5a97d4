// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/tabletdevice_ds1922.h"

#include "loggers/ds1922.h"
#include "loggers/ds1922decoder.h"

#include <algorithm>

using namespace ds1922;

LiveReading TabletDevice_DS1922::forcedConversion(bool startClock)
{
    if (!model)
        return refusedReading(LiveReading::Refusal::NotSupported);
    LiveReading reading = prepareConversion(startClock, OscillatorSettleMs);
    if (!reading.ok())
        return reading;
    const bool started = reading.clockStarted;
    auto noAnswer = [&] {
        reading = refusedReading(LiveReading::Refusal::NoAnswer);
        reading.clockStarted = started;
        return reading;
    };
    // The calibration page corrects the result as it corrects the log; a
    // state read alone does not bring it.
    QByteArray calibration;
    if (!readBlockRetry(Calibration, CalibrationSize, &calibration))
        return noAnswer();
    image.replace(Calibration, calibration.size(), calibration);

    const int before = reading.deviceSamples;
    // The FFh after the command starts the conversion; until it ends the
    // logger does not answer, so nothing is sent for its longest duration.
    uint8_t command[2] = {ForcedConversion, 0xFF};
    if (!reselect() || !exchangeBytes(command, 2))
        return noAnswer();
    delayMs(ConversionMs);
    finishConversion(&reading, before);
    if (!reading.ok())
        return reading;

    // The register holds a 16-bit result whatever the mission's resolution.
    QVector<double> temperatures{temperatureHigh.func_convert(regs.latestTemperature)};
    QVector<double> humidities;
    if (model->humidity)
        humidities.append(humidityHigh.func_convert(regs.latestHumidity));
    DS1922Decoder::calibrate(image, *model, &temperatures, &humidities);
    auto clamped = [](double v, const Range& range) {
        return range.clamp ? std::clamp(v, range.minValue, range.maxValue) : v;
    };
    reading.temperature = clamped(temperatures.at(0), temperatureHigh);
    if (model->humidity) {
        reading.hasHumidity = true;
        reading.humidity = clamped(humidities.at(0), humidityHigh);
    }
    return reading;
}
