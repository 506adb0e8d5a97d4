// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Real LXL files for tests of the file pages and the converter: a simulated
/// DS1923 on a mission of a few hours, read through its driver and saved
/// under the installation's key. `serial` makes each file's logger its own.
/// Empty text on success, otherwise what went wrong.
QString writeDemoLxl(const QString& path, quint64 serial = 1);
