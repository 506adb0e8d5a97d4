// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/autofilename.h"

#include "core/settings.h"
#include "core/units.h"
#include "loggers/tabletdevice.h"

#include <QDir>
#include <QFileInfo>

QString AutoFileName::baseName(const TabletDevice& logger)
{
    QString base = logger.romText();
    if (Settings::instance().addCommentToFileName() > 0 && logger.hasComment())
        base += QLatin1Char('_') + safeFileName(logger.comment());
    return base;
}

QString AutoFileName::unique(const QString& folder, const QString& base, const QString& extension)
{
    const QDir dir(folder);
    QString name = base + extension;
    // exists() on the symlink itself too: a dangling link still holds the name.
    for (int n = 2; QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(extension);
    return name;
}
