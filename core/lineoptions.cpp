// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lineoptions.h"

#include "core/settings.h"

#include <QDir>
#include <QSettings>

namespace {
const QString OverdriveKey = QStringLiteral("overdrive");
const QString SerialPortsKey = QStringLiteral("overdrive_serial_ports");
/// One entry per logger: "PORT ROM" (a port name holds no space; QSettings
/// would take the slashes of a port name in a key for groups).
const QString HeldKey = QStringLiteral("held_in_overdrive");
}

// Each accessor opens a fresh QSettings on this path, so every read sees the file as it is now and
// nothing is cached between calls.
QString LineOptions::filePath()
{
    return Settings::folder() + QStringLiteral("/line.ini");
}

bool LineOptions::overdrive()
{
    return QSettings(filePath(), QSettings::IniFormat).value(OverdriveKey, false).toBool();
}

void LineOptions::setOverdrive(bool on)
{
    // The folder is made first because QSettings cannot write into a missing one; sync() writes
    // the file before returning.
    Settings::makeFolder();
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(OverdriveKey, on);
    settings.sync();
}

bool LineOptions::overdriveOn(const QString& port)
{
    if (!overdrive())
        return false;
    // Example: with overdrive on, "serial:/dev/ttyUSB0" is on only if listed in
    // overdrive_serial_ports, while any port not starting with "serial:" is on.
    return !port.startsWith(QStringLiteral("serial:")) || overdriveSerialPorts().contains(port);
}

QStringList LineOptions::overdriveSerialPorts()
{
    return QSettings(filePath(), QSettings::IniFormat).value(SerialPortsKey).toStringList();
}

void LineOptions::setOverdriveSerialPorts(const QStringList& ports)
{
    Settings::makeFolder();
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(SerialPortsKey, ports);
    settings.sync();
}

QStringList LineOptions::heldInOverdrive(const QString& port)
{
    QStringList roms;
    // The trailing space keeps port "serial:/dev/ttyS1" from matching entries of
    // "serial:/dev/ttyS10".
    const QString prefix = port + QLatin1Char(' ');
    for (const QString& entry : QSettings(filePath(), QSettings::IniFormat).value(HeldKey).toStringList())
        if (entry.startsWith(prefix))
            roms.append(entry.mid(prefix.size()));
    return roms;
}

void LineOptions::setHeldInOverdrive(const QString& port, const QStringList& roms)
{
    QDir().mkpath(Settings::folder());
    QSettings settings(filePath(), QSettings::IniFormat);
    const QString prefix = port + QLatin1Char(' ');
    QStringList entries;
    // Entries of other ports are kept; this port's entries are all replaced by `roms`, so an empty
    // `roms` clears the port.
    for (const QString& entry : settings.value(HeldKey).toStringList())
        if (!entry.startsWith(prefix))
            entries.append(entry);
    for (const QString& rom : roms)
        entries.append(prefix + rom);
    // With no entries left, the key is removed rather than stored as an empty list.
    if (entries.isEmpty())
        settings.remove(HeldKey);
    else
        settings.setValue(HeldKey, entries);
    settings.sync();
}
