// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/resourcelocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList ResourceLocator::searchFolders()
{
    // Without a QCoreApplication, applicationDirPath() cannot be asked, so only the working folder
    // is tried.
    QStringList folders { QDir::currentPath() };
    if (QCoreApplication::instance()) {
        const QString exeFolder = QCoreApplication::applicationDirPath();
        folders.append(QDir::cleanPath(exeFolder));
        folders.append(QDir::cleanPath(exeFolder + QStringLiteral("/../share/zelkor")));
    }
    // A program started from its own folder would otherwise have that folder tried twice.
    folders.removeDuplicates();
    return folders;
}

QString ResourceLocator::find(const QString& relativeName)
{
    if (relativeName.isEmpty())
        return QString();
    for (const QString& folder : searchFolders()) {
        const QFileInfo file(QDir(folder).filePath(relativeName));
        // isFile() skips folders as well as missing names.
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}
