// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// The program version shown in the window title and the information dialogs.
inline QString programVersion()
{
    return QStringLiteral("1.16");
}

/// The day this program was built (UTC), shown beside the version. The
/// build sets it from SOURCE_DATE_EPOCH when given, so a rebuild of the same
/// sources gives the same date.
inline QString programBuildDate()
{
#ifdef ZELKOR_BUILD_DATE
    return QStringLiteral(ZELKOR_BUILD_DATE);
#else
    return QString();
#endif
}
