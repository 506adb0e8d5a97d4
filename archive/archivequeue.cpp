// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivequeue.h"

#include "core/settings.h"
#include "data/saveaside.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{
// An entry: this line, the original name on the next, then the file's bytes.
const QByteArray Magic = QByteArrayLiteral("ZELKOR-ARCHIVE-QUEUE 1\n");
const QString Suffix = QStringLiteral(".queued");
const QString ReasonSuffix = QStringLiteral(".reason");
QAtomicInt sequence;
} // namespace

ArchiveQueue::ArchiveQueue(const QString& folderPath)
    : folder(folderPath)
{
}

QString ArchiveQueue::defaultFolder()
{
    return Settings::folder() + QStringLiteral("/archive-queue");
}

bool ArchiveQueue::enqueue(const QByteArray& lxl, const QString& name)
{
    if (!QDir().mkpath(folder))
        return false;
    // Time first, so the names sort oldest first; the hash keeps two entries
    // of the same millisecond apart.
    const QString entry = QStringLiteral("%1-%2-%3%4")
                              .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
                              .arg(sequence.fetchAndAddRelaxed(1) & 0xFFFF, 5, 10, QLatin1Char('0'))
                              .arg(QString::fromLatin1(
                                  QCryptographicHash::hash(lxl, QCryptographicHash::Sha256).toHex().left(16)))
                              .arg(Suffix);
    QSaveFile file(QDir(folder).filePath(entry));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString oneLine = name;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write(Magic + oneLine.toUtf8() + '\n' + lxl);
    return file.commit();
}

QStringList ArchiveQueue::pending() const
{
    const QDir dir(folder);
    QStringList entries;
    for (const QString& name : dir.entryList({ QStringLiteral("*") + Suffix }, QDir::Files, QDir::Name))
        entries << dir.filePath(name);
    return entries;
}

bool ArchiveQueue::read(const QString& entry, QByteArray* lxl, QString* name)
{
    QFile file(entry);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    if (!all.startsWith(Magic))
        return false;
    const int end = all.indexOf('\n', Magic.size());
    if (end < 0)
        return false;
    *name = QString::fromUtf8(all.mid(Magic.size(), end - Magic.size()));
    *lxl = all.mid(end + 1);
    return true;
}

void ArchiveQueue::remove(const QString& entry)
{
    QFile::remove(entry);
}

QString ArchiveQueue::failedFolder() const
{
    return QDir(folder).filePath(QStringLiteral("failed"));
}

bool ArchiveQueue::fail(const QString& entry, const QString& reason) const
{
    const QDir failedDir(failedFolder());
    if (!QDir().mkpath(failedDir.path()))
        return false;
    const QString target = failedDir.filePath(QFileInfo(entry).fileName());
    // The reason first: an entry moved without it would not say why.
    const QString written = SaveAside::write(target + ReasonSuffix, [&reason](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(reason.toUtf8() + '\n') < 0 || !file.flush())
            return file.errorString();
        return QString();
    });
    return written.isEmpty() && QFile::rename(entry, target);
}

QStringList ArchiveQueue::failed() const
{
    const QDir dir(failedFolder());
    QStringList entries;
    for (const QString& name : dir.entryList({ QStringLiteral("*") + Suffix }, QDir::Files, QDir::Name))
        entries << dir.filePath(name);
    return entries;
}

QString ArchiveQueue::failReason(const QString& failedEntry)
{
    QFile file(failedEntry + ReasonSuffix);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Written by fail(): one line, but never trusted to be small.
    return QString::fromUtf8(file.read(4096)).trimmed();
}
