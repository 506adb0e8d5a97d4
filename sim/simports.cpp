// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simports.h"

#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"
#include "sim/simfileline.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace sim {

namespace {

const QString DemoAddress = QStringLiteral("demo");

QMap<QString, std::shared_ptr<SimLine>>& lines()
{
    static QMap<QString, std::shared_ptr<SimLine>> map;
    return map;
}

QString absolutePath(const QString& address)
{
    QString path = address;
    if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QFileInfo(path).absoluteFilePath();
}

const bool registered = (SimPorts::registerScheme(), true);

}  // namespace

void SimPorts::registerScheme()
{
    LinePortRegistry::addScheme(
        QStringLiteral("sim"), [](const QString& address) -> std::shared_ptr<LinePort> { return line(address); },
        &SimPorts::availablePorts);
}

QStringList SimPorts::availablePorts()
{
    QStringList ports{QStringLiteral("sim:") + DemoAddress};
    const QDir folder(linesFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        ports.append(QStringLiteral("sim:") + folder.filePath(file));
    return ports;
}

QString SimPorts::linesFolder()
{
    return QDir::homePath() + QStringLiteral("/Zelkor/Lines");
}

std::shared_ptr<SimLine> SimPorts::line(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    const QString key = trimmed == DemoAddress ? DemoAddress : absolutePath(trimmed);
    std::shared_ptr<SimLine>& line = lines()[key];
    if (!line) {
        if (key == DemoAddress) {
            line = std::make_shared<SimLine>();
            buildDemo(*line);
        } else {
            line = std::make_shared<SimFileLine>(key);
        }
    }
    return line;
}

void SimPorts::buildDemo(SimLine& line)
{
    line.addDevice(new SimAdapterId(0x00D3A0000001));
    quint64 serial = 0x00D3A0000100;
    for (const QString& name : SimDeviceRegistry::loggerNames()) {
        if (SimDevice* device = SimDeviceRegistry::createNew(name, serial++)) {
            device->startDemoMission();
            line.addDevice(device);
        }
    }
}

}  // namespace sim
