// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings.h"

#include <QStringList>

class TabletDevice;

/// Saves a read logger in the formats automatic processing is set to, under
/// numbered names that never overwrite a file.
class AutoSaver
{
public:
    struct Outcome
    {
        bool ok = true;
        QStringList statuses;  ///< one status text per event, in order
        QStringList files;     ///< the files written
    };

    /// Nothing to do (and ok) when no format is set. A format that fails
    /// does not stop the others.
    static Outcome save(const TabletDevice& logger, const Settings::AutoSave& settings);
    static bool anyFormat(const Settings::AutoSave& settings)
    {
        return settings.saveLxl || settings.savePdf || settings.saveCsv;
    }
};
