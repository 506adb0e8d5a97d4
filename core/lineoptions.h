// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// Line options kept beside Settings.bin in their own file (line.ini), so the
/// binary settings keep their layout.
class LineOptions
{
public:
    /// Reads loggers at overdrive speed, falling back to standard speed for a
    /// logger whose transfers fail at overdrive. Off by default.
    static bool overdrive();
    static void setOverdrive(bool on);
    /// Whether loggers on `port` read at overdrive: the option above, except
    /// that a serial port ("serial:…") needs its own entry in
    /// `overdrive_serial_ports` (a DS9097U's standard reset may be too short
    /// to bring a logger back from overdrive; see the README).
    static bool overdriveOn(const QString& port);
    static QStringList overdriveSerialPorts();
    static void setOverdriveSerialPorts(const QStringList& ports);

    /// ROM codes (16 hex digits each) of the loggers an overdrive access left
    /// in overdrive on `port`: kept across sessions, because a logger stays
    /// there until a long enough reset or until it is taken off the probe.
    static QStringList heldInOverdrive(const QString& port);
    static void setHeldInOverdrive(const QString& port, const QStringList& roms);

    static QString filePath();
};
