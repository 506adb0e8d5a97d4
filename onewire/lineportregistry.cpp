// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/lineportregistry.h"

#include "onewire/lineport.h"

#include "core/inputfile.h"
#include "core/saveaside.h"
#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QtDebug>

namespace {

struct Registry {
    QMap<QString, LinePortRegistry::Creator> creators;
    QMap<QString, LinePortRegistry::Lister> listers;
    QString portName;
    std::shared_ptr<LinePort> testPort;
    int busyWaitMs = 0;
    LinePortRegistry::BusyNotice busyNotice;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

void LinePortRegistry::addScheme(const QString& scheme, Creator creator, Lister lister)
{
    Registry& r = registry();
    if (r.creators.contains(scheme))
        return;
    r.creators.insert(scheme, std::move(creator));
    if (lister)
        r.listers.insert(scheme, std::move(lister));
}

QStringList LinePortRegistry::availablePorts()
{
    QStringList ports;
    for (const Lister& lister : qAsConst(registry().listers))
        ports += lister();
    return ports;
}

bool LinePortRegistry::hasScheme(const QString& scheme)
{
    return registry().creators.contains(scheme);
}

std::shared_ptr<LinePort> LinePortRegistry::create(const QString& portName)
{
    const int colon = portName.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return nullptr;
    const auto it = registry().creators.constFind(portName.left(colon));
    if (it == registry().creators.constEnd())
        return nullptr;
    return (*it)(portName.mid(colon + 1));
}

QString LinePortRegistry::defaultPortName()
{
    const QString set = registry().portName;
    if (!set.isEmpty())
        return set;
    const QString env = qEnvironmentVariable("ZELKOR_PORT").trimmed();
    if (!env.isEmpty())
        return env;
    return storedPortName();
}

QString LinePortRegistry::storedPortName()
{
    // One short line is all the file may hold.
    const QByteArray bytes = InputFile::read(portFilePath(), 4096).bytes;
    return QString::fromUtf8(bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'))).trimmed();
}

bool LinePortRegistry::storePortName(const QString& portName)
{
    const QString name = portName.trimmed();
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return false;
    const QString path = portFilePath();
    if (!Settings::makeFolder())
        return false;
    return SaveAside::write(path, name.toUtf8() + '\n').isEmpty();
}

void LinePortRegistry::setPortName(const QString& portName)
{
    registry().portName = portName.trimmed();
}

QString LinePortRegistry::portFilePath()
{
    return QDir::homePath() + QStringLiteral("/Zelkor/port.txt");
}

void LinePortRegistry::setTestPort(std::shared_ptr<LinePort> port)
{
    registry().testPort = std::move(port);
}

std::shared_ptr<LinePort> LinePortRegistry::testPort()
{
    return registry().testPort;
}

void LinePortRegistry::setBusyWaitMs(int ms)
{
    registry().busyWaitMs = qMax(0, ms);
}

int LinePortRegistry::busyWaitMs()
{
    return registry().busyWaitMs;
}

void LinePortRegistry::setBusyNotice(BusyNotice notice)
{
    registry().busyNotice = std::move(notice);
}

const LinePortRegistry::BusyNotice& LinePortRegistry::busyNotice()
{
    return registry().busyNotice;
}
