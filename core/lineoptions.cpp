// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lineoptions.h"

#include "core/settings.h"

#include <QDir>
#include <QSettings>

namespace {
const QString OverdriveKey = QStringLiteral("overdrive");
const QString SerialPortsKey = QStringLiteral("overdrive_serial_ports");
}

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
    Settings::makeFolder();
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(OverdriveKey, on);
    settings.sync();
}

bool LineOptions::overdriveOn(const QString& port)
{
    if (!overdrive())
        return false;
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
