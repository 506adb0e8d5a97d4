// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// The program version shown in the window title and the information dialogs.
inline QString programVersion()
{
    return QStringLiteral("1.16");
}

/// The date this version was released, shown beside it.
inline QString programReleaseDate()
{
    return QStringLiteral("2022-06-03");
}
