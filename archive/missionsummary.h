// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivemission.h"
#include "loggers/tabletdevice.h"

/// The archive's row of a mission, from a logger image.
namespace MissionSummary
{

/// Model, comment, times, counts and per-series figures of `logger`; the
/// ROM code family code first. Station, import time and file are left empty.
ArchiveMission fromLogger(const TabletDevice& logger);

/// Whether a row describes a mission: a logger never started (no mission
/// start, not one sample) is not one, and a row of blank dates and 0
/// samples would only stand among the real ones.
bool isMission(const ArchiveMission& mission);

/// Mean kinetic temperature of a temperature series (°C), with ΔH/R = 10000 K;
/// NaN without samples.
double meanKineticTemperature(const TabletDevice::Series& series);
/// Runs of samples beyond either threshold.
int excursionCount(const TabletDevice::Series& series);
/// A stored ROM code (family code first) as the program prints it: byte-reversed
/// when the "LX family" setting is on, as TabletDevice::romText().
QString shownRom(const QString& rom);

} // namespace MissionSummary
