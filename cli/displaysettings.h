// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Applies the stored language and display settings the way the main window
/// does at start, so the tool writes values as the program shows them.
class DisplaySettings
{
public:
    static void apply();
};
