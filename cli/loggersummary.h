// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class TabletDevice;

/// A readable summary of a logger, one "label: value" per line.
class LoggerSummary
{
public:
    static QStringList lines(const TabletDevice& logger);
};
