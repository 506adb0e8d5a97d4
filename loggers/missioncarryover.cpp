// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/missioncarryover.h"

#include "loggers/tabletdevice.h"

namespace MissionCarryOver
{

namespace
{

// The interface tells the current resolution only through the range the
// current mission converts with: high resolution is the new range that
// converts like it.
bool currentlyHigh(TabletDevice& logger, bool humidity)
{
    const double now = humidity ? logger.humidityRange().resolution : logger.temperatureRange().resolution;
    if (humidity)
        logger.setNewHumidityHighResolution(1);
    else
        logger.setNewTemperatureHighResolution(1);
    const double high = humidity ? logger.newHumidityRange().resolution : logger.newTemperatureRange().resolution;
    return high == now;
}

} // namespace

int fromCurrentMission(TabletDevice& logger)
{
    const bool temperature = logger.isTemperatureLogged();
    const bool humidity = logger.isHumidityLogged();
    if (!temperature && !humidity)
        return 0;
    const int modes = logger.loggingModeNames().size();
    for (int mode = 0; mode < modes; ++mode) {
        logger.setNewLoggingMode(mode);
        if (logger.newTemperatureLogged() == temperature && logger.newHumidityLogged() == humidity)
            break;
    }
    if (temperature && logger.temperaturePrecisionNames().size() > 1)
        logger.setNewTemperatureHighResolution(currentlyHigh(logger, false) ? 1 : 0);
    if (humidity && logger.humidityPrecisionNames().size() > 1)
        logger.setNewHumidityHighResolution(currentlyHigh(logger, true) ? 1 : 0);
    if (!logger.hasLogInfo())
        return 0;
    const int interval = logger.sampleInterval();
    if (interval <= 0)
        return 0;
    // Whole minutes are kept in minute sampling, so the range of intervals
    // the driver offers stays the long one.
    logger.setNewSecondsSampling(interval % 60 != 0);
    return logger.setNewSampleInterval(interval).isEmpty() ? interval : 0;
}

} // namespace MissionCarryOver
