// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace bench {

/// Where a benchmark's logger is read from.
enum class Adapter { Wire, Ds2490, Ds2480 };

/// What a full read through an adapter cost on the virtual clock.
struct AdapterRead {
    bool ok = false;
    int samples = 0;
    qint64 virtualMs = 0;  ///< the full read, wire time included
    qint64 stateMs = 0;    ///< a state read right after it
    QByteArray image;
    bool fellBack = false;  ///< the read left overdrive for standard speed
};

/// A fresh `type` logger on a simulated line, its log filled (one sample
/// every `interval` seconds), read whole straight on the line (wire time
/// only) or through the emulated DS2490 or DS2480B, at standard speed or at
/// overdrive, then its state read once more.
AdapterRead readThrough(const QString& type, int interval, Adapter adapter, bool overdrive);

}  // namespace bench
