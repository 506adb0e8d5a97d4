// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

/// The one category of the libraries' trace lines (line layer, drivers,
/// files, simulator, pages): "Info: OverDrive off", "Warning: TabletDevice::
/// select: …". Silent unless enabled, so neither the programs nor the
/// benchmarks print it; QT_LOGGING_RULES="zelkor=true" shows it, and the
/// tests enable it to assert the lines they expect.
Q_DECLARE_LOGGING_CATEGORY(zelkorLog)
