// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/saveaside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

#include <cstdio>

namespace
{

// A hidden name in the target's own folder: rename() is atomic only within
// one file system. NewOnly creates the file with the user's umask, so the
// renamed target gets the same rights as a file written directly.
QString createAsideFile(const QString& target)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = info.absoluteDir().filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (file.error() != QFileDevice::OpenError || !info.absoluteDir().exists())
            break;
    }
    return QString();
}

} // namespace

QString SaveAside::write(const QString& target, const Writer& writer)
{
    const QString aside = createAsideFile(target);
    if (aside.isEmpty())
        return QObject::tr("Ошибка при записи файла: не удаётся создать файл");
    const QString error = writer(aside);
    if (!error.isEmpty()) {
        QFile::remove(aside);
        return error;
    }
    // std::rename replaces an existing target in one step; QFile::rename
    // would refuse it, and remove-then-rename leaves a moment without a file.
    if (std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(aside);
        return QObject::tr("Ошибка при записи файла: не удаётся произвести запись в файл");
    }
    return QString();
}
