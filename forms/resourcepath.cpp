// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/resourcepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString resourcePath(const QString& relative)
{
    const QString folders[] = { QDir::currentPath(), QCoreApplication::applicationDirPath() };
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder), relative);
        if (file.exists())
            return file.absoluteFilePath();
    }
    return relative;
}
