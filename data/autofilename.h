// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class TabletDevice;

/// File names of automatic saving: the logger's ROM text (with its comment
/// when the settings ask for it), numbered _2, _3, … so that nothing is
/// ever overwritten.
class AutoFileName
{
public:
    /// romText(), then "_" + the comment made safe for a file name when the
    /// "comment in file name" setting is on and the logger has a comment.
    static QString baseName(const TabletDevice& logger);
    /// base + extension when no such file is in `folder`, else the first free
    /// base_N + extension for N = 2, 3, … (extension with its dot: ".lxl").
    static QString unique(const QString& folder, const QString& base, const QString& extension);
};
