// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace sim {

class SimDevice;

/// The kinds of simulated device by name ("DS1921G", "AdapterId"), so line
/// files, the demo line and the command-line tool can make chips. Each chip
/// model registers its types from its own .cpp before main() runs:
///
///     static sim::RegisterSimDevice<SimDS1921> g("DS1921G", 0x21);
///     static sim::RegisterSimDevice<SimDS1921> h("DS1921H", 0x21,
///         [](quint64 serial) { return variantRom(0x4F2, serial); });
class SimDeviceRegistry
{
public:
    struct Type {
        QString name;
        uint8_t family = 0;
        /// A new device of this type with `rom` (8 bytes).
        std::function<SimDevice*(const QByteArray& rom)> create;
        /// A fitting ROM code for a new device; empty: family + serial + CRC-8.
        std::function<QByteArray(quint64 serial)> makeRom;
    };

    /// The first registration of a name wins.
    static void add(const Type& type);
    static bool has(const QString& name);
    /// All names in registration order.
    static QStringList names();
    /// Family code of a type, 0 for an unknown name.
    static uint8_t family(const QString& name);
    /// The names of loggers: every type but the plain ID chips.
    static QStringList loggerNames();
    /// A device of `name` with `rom`; nullptr for an unknown name or a ROM
    /// code that is not 8 bytes. The caller owns it.
    static SimDevice* create(const QString& name, const QByteArray& rom);
    /// A device of `name` with a fresh ROM code made from `serial`.
    static SimDevice* createNew(const QString& name, quint64 serial);
};

/// One static instance per registered type of a class with a constructor
/// taking the ROM code.
template <typename T>
class RegisterSimDevice
{
public:
    RegisterSimDevice(const QString& name, uint8_t family,
                      std::function<QByteArray(quint64 serial)> makeRom = {})
    {
        SimDeviceRegistry::add({name, family, [](const QByteArray& rom) { return new T(rom); },
                                std::move(makeRom)});
    }
};

}  // namespace sim
