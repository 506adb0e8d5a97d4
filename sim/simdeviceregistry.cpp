// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simdeviceregistry.h"

#include "sim/simadapterid.h"
#include "sim/simidchip.h"

#include <QVector>

namespace sim {

namespace {

QVector<SimDeviceRegistry::Type>& types()
{
    static QVector<SimDeviceRegistry::Type> list;
    return list;
}

const SimDeviceRegistry::Type* find(const QString& name)
{
    for (const SimDeviceRegistry::Type& t : types())
        if (t.name == name)
            return &t;
    return nullptr;
}

const QString IdChipType = QStringLiteral("IdChip");

// The plain chips every line may carry.
struct BuiltIn {
    BuiltIn()
    {
        SimDeviceRegistry::add({SimAdapterId::type(), SimAdapterId::Family,
                                [](const QByteArray& rom) { return new SimAdapterId(rom); }, {}});
        SimDeviceRegistry::add({IdChipType, 0x01, [](const QByteArray& rom) { return new SimIdChip(rom); }, {}});
    }
} builtIn;

}  // namespace

void SimDeviceRegistry::add(const Type& type)
{
    if (!find(type.name) && type.create)
        types().append(type);
}

bool SimDeviceRegistry::has(const QString& name)
{
    return find(name) != nullptr;
}

QStringList SimDeviceRegistry::names()
{
    QStringList list;
    for (const Type& t : types())
        list.append(t.name);
    return list;
}

uint8_t SimDeviceRegistry::family(const QString& name)
{
    const Type* type = find(name);
    return type ? type->family : 0;
}

QStringList SimDeviceRegistry::loggerNames()
{
    QStringList list = names();
    list.removeAll(SimAdapterId::type());
    list.removeAll(IdChipType);
    return list;
}

SimDevice* SimDeviceRegistry::create(const QString& name, const QByteArray& rom)
{
    const Type* type = find(name);
    if (!type || rom.size() != 8)
        return nullptr;
    return type->create(rom);
}

SimDevice* SimDeviceRegistry::createNew(const QString& name, quint64 serial)
{
    const Type* type = find(name);
    if (!type)
        return nullptr;
    const QByteArray rom = type->makeRom ? type->makeRom(serial) : SimDevice::makeRom(type->family, serial);
    return create(name, rom);
}

}  // namespace sim
