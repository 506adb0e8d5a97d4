// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/romcode.h"

#include <QByteArray>
#include <QMap>

class AdapterSession;
class TabletDevice;

/// Turns a ROM code into a logger object of the driver for its family code.
/// Drivers register themselves before main() through RegisterTabletDeviceFactory<T>.
class TabletDeviceFactory
{
public:
    class Factory
    {
    public:
        virtual ~Factory() = default;
        /// A driver bound to a logger on the line.
        virtual TabletDevice* create(const RomCode& rom, AdapterSession* session) const = 0;
        /// A driver built from a stored memory image (no session).
        virtual TabletDevice* create(const RomCode& rom, const QByteArray& image) const = 0;
    };

    static TabletDeviceFactory& instance();

    /// The first registration of a family code wins.
    void addFactory(int familyId, Factory* creator);
    /// nullptr for a code of the wrong length or an unregistered family. The caller owns the result.
    TabletDevice* create(const RomCode& rom, AdapterSession* session) const;
    TabletDevice* create(const RomCode& rom, const QByteArray& image) const;
    bool hasFamily(int familyId) const { return creators.contains(familyId); }

private:
    TabletDeviceFactory() = default;
    const Factory* creatorFor(const RomCode& rom) const;

    QMap<int, Factory*> creators;
};

/// One static instance per driver class registers it for a family code:
///   static RegisterTabletDeviceFactory<TabletDevice_DS1921> registration(0x21);
template <typename T>
class RegisterTabletDeviceFactory : public TabletDeviceFactory::Factory
{
public:
    explicit RegisterTabletDeviceFactory(int familyId)
    {
        TabletDeviceFactory::instance().addFactory(familyId, this);
    }
    TabletDevice* create(const RomCode& rom, AdapterSession* session) const override
    {
        return new T(rom, session);
    }
    TabletDevice* create(const RomCode& rom, const QByteArray& image) const override
    {
        return new T(rom, image);
    }
};
