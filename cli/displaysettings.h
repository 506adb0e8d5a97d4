// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// Applies the stored language and display settings the way the main window
/// does at start, so the tool writes values as the program shows them. The
/// stored settings are only read, never rewritten.
class DisplaySettings
{
public:
    static void apply();
    /// A stored unit as the menu shows it: 1 °F, 2 K, anything else °C.
    static int unitOf(int stored);
    /// A stored precision index as decimals: 1..3 give 2..4, anything else 1.
    static int decimalsOf(int stored);
};
