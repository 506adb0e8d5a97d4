// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/tabletdevicefactory.h"

#include "core/logging.h"

#include <QtDebug>

TabletDeviceFactory& TabletDeviceFactory::instance()
{
    static TabletDeviceFactory factory;
    return factory;
}

void TabletDeviceFactory::addFactory(int familyId, Factory* creator)
{
    if (creators.contains(familyId)) {
        qCDebug(zelkorLog) << "Warning: TabletDeviceFactory::addFactory: familyID already exists;";
        return;
    }
    creators.insert(familyId, creator);
}

const TabletDeviceFactory::Factory* TabletDeviceFactory::creatorFor(const RomCode& rom) const
{
    if (rom.size() != 8) {
        qCDebug(zelkorLog) << "Warning: TabletDeviceFactory::create: rom.size() != 8;";
        return nullptr;
    }
    return creators.value(rom[0] & 0xFF, nullptr);
}

TabletDevice* TabletDeviceFactory::create(const RomCode& rom, AdapterSession* session) const
{
    const Factory* creator = creatorFor(rom);
    return creator ? creator->create(rom, session) : nullptr;
}

TabletDevice* TabletDeviceFactory::create(const RomCode& rom, const QByteArray& image) const
{
    const Factory* creator = creatorFor(rom);
    return creator ? creator->create(rom, image) : nullptr;
}
