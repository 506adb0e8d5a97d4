// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/simidchip.h"

namespace sim {

/// The adapter's own ID chip (family 81h) that tells the program it talks to
/// an adapter of the expected kind. Only ROM commands; function bytes read FFh.
class SimAdapterId : public SimIdChip
{
public:
    static constexpr uint8_t Family = 0x81;
    static QString type() { return QStringLiteral("AdapterId"); }

    explicit SimAdapterId(quint64 serial = 0x000012345678);
    /// With a ready-made ROM code (line files keep the one they had).
    explicit SimAdapterId(const QByteArray& rom);
};

}  // namespace sim
