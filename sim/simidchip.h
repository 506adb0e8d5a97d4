// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/simdevice.h"

namespace sim {

/// A chip that is nothing but its ROM code: it answers the ROM layer and,
/// once selected, leaves the line high (reads give FFh). Serves for plain
/// serial-number chips and, in tests, for any ROM code wanted on the line,
/// a bad one included.
class SimIdChip : public SimDevice
{
public:
    explicit SimIdChip(const QByteArray& rom, const QString& type = QStringLiteral("IdChip"));
    QString typeName() const override { return type; }

private:
    QString type;
};

}  // namespace sim
