// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Line options kept beside Settings.bin in their own file (line.ini), so the
/// binary settings keep their layout.
class LineOptions
{
public:
    /// Reads loggers at overdrive speed, falling back to standard speed for a
    /// logger whose transfers fail at overdrive. Off by default.
    static bool overdrive();
    static void setOverdrive(bool on);

    static QString filePath();
};
