// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivequeue.h"

#include "core/inputfile.h"
#include "core/saveaside.h"
#include "core/settings.h"
#include "data/saveaside.h"
#include "data/lxlfile.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// An entry: this line, the original name on the next, then the file's bytes.
const QByteArray Magic = QByteArrayLiteral("ZELKOR-ARCHIVE-QUEUE 1\n");
const QString Suffix = QStringLiteral(".queued");
const QString ReasonSuffix = QStringLiteral(".reason");
QAtomicInt sequence;
/// Longer names are cut when queued, so a longer entry is none of ours.
constexpr int MaxNameBytes = 4096;

// Every logger image waits here: the folder is the user's alone, like ~/Zelkor.
bool makePrivateFolder(const QString& folder)
{
    Settings::makeFolder();
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST && !QDir().mkpath(folder))
        return false;
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(path.constData(), 0700);
    return true;
}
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
    if (!makePrivateFolder(folder))
        return false;
    // Time first, so the names sort oldest first; the hash keeps two entries
    // of the same millisecond apart.
    const QString entry = QStringLiteral("%1-%2-%3%4")
                              .arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
                              .arg(sequence.fetchAndAddRelaxed(1) & 0xFFFF, 5, 10, QLatin1Char('0'))
                              .arg(QString::fromLatin1(
                                  QCryptographicHash::hash(lxl, QCryptographicHash::Sha256).toHex().left(16)))
                              .arg(Suffix);
    QString oneLine = name;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QByteArray nameBytes = oneLine.toUtf8();
    if (nameBytes.size() > MaxNameBytes)
        nameBytes = oneLine.left(MaxNameBytes / 4).toUtf8();
    return SaveAside::write(QDir(folder).filePath(entry), Magic + nameBytes + '\n' + lxl, 0600).isEmpty();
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
    // No entry of ours is larger; a huge (or sparse) file costs no memory.
    const QByteArray all = InputFile::read(entry, Magic.size() + MaxNameBytes + 1 + LxlFile::MaxFileSize).bytes;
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
