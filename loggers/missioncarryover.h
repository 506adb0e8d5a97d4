// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TabletDevice;

/// A new mission starts from what the logger does now: the quantities it
/// logs, their resolutions and its interval, as its thresholds are kept. A
/// wizard that proposed its own defaults instead would silently drop humidity
/// from a DS1923 clicked through with "Вперёд".
namespace MissionCarryOver
{

/// Copies the current mission's logged quantities, resolutions and interval
/// into the logger's new-mission settings. A logger that logs nothing yet
/// (never programmed) keeps the driver's defaults. Returns the interval the
/// new mission starts with, in seconds, 0 when there is none to carry over.
int fromCurrentMission(TabletDevice& logger);

} // namespace MissionCarryOver
