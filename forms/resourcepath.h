// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// Where a file shipped with the program ("Icons/…") lies: relative to the
/// working folder first, then beside the executable. The absolute path of the
/// first that exists; `relative` itself when neither does.
QString resourcePath(const QString& relative);
