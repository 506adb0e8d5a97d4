// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace sim {

class SimLine;

/// The "sim" port scheme: "sim:demo" is a built-in line with the adapter's ID
/// chip and one logger of every registered type on a running mission;
/// "sim:PATH" is a line kept in the JSON file PATH (see SimFileLine). The same
/// name always gives the same line within a process. The scheme registers
/// itself when the library loads; registerScheme() may be called again safely.
class SimPorts
{
public:
    static void registerScheme();
    /// "sim:demo" and one port per line file in linesFolder().
    static QStringList availablePorts();
    /// Where line files are looked for when the operator picks a port.
    static QString linesFolder();
    /// The line for the address part of a "sim:" name; nullptr for an empty address.
    static std::shared_ptr<SimLine> line(const QString& address);
    /// Puts the demo devices on `line`: adapter ID chip, then one logger of each type.
    static void buildDemo(SimLine& line);
};

}  // namespace sim
