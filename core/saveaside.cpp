// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/saveaside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

/// A chain of links longer than this is a loop or a trap.
constexpr int MaxLinkDepth = 8;

// A hidden name in the target's own folder: rename() is atomic only within
// one file system. O_EXCL never opens what another user placed there first.
QString createAsideFile(const QString& target)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = info.absoluteDir().filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    return QString();
}

bool isStickyWorldWritable(const QString& folder)
{
    struct stat st;
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & S_ISVTX)
        && (st.st_mode & S_IWOTH);
}

// The aside file's data and its name both reach the disk before anybody is
// told the save succeeded; a crash then leaves the old file or the new one.
bool syncFile(const QString& path, int mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = mode < 0 || ::fchmod(fd, mode_t(mode)) == 0;
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);  // some file systems refuse it; the rename itself is done
        ::close(fd);
    }
}

} // namespace

QString SaveAside::resolveTarget(const QString& target, QString* refusal)
{
    QString path = QFileInfo(target).absoluteFilePath();
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        const QString folder = QFileInfo(path).absolutePath();
        if (isStickyWorldWritable(folder)) {
            *refusal = QObject::tr("Файл не записан: %1 — символьная ссылка в общей папке %2.")
                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder));
            return QString();
        }
        if (st.st_uid != ::geteuid()) {
            *refusal = QObject::tr("Файл не записан: %1 — символьная ссылка другого пользователя.")
                           .arg(QDir::toNativeSeparators(path));
            return QString();
        }
        const QString link = QFileInfo(path).symLinkTarget();
        if (link.isEmpty())
            break;
        path = QFileInfo(link).absoluteFilePath();
    }
    *refusal = QObject::tr("Файл не записан: %1 — слишком длинная цепочка символьных ссылок.")
                   .arg(QDir::toNativeSeparators(target));
    return QString();
}

QString SaveAside::write(const QString& target, const Writer& writer, int mode)
{
    QString refusal;
    const QString resolved = resolveTarget(target, &refusal);
    if (resolved.isEmpty())
        return refusal;
    struct stat st;
    if (::stat(QFile::encodeName(resolved).constData(), &st) == 0) {
        // A device or a FIFO under the name: renaming over it would replace
        // the device node itself (as root, /dev/full would become a file).
        if (!S_ISREG(st.st_mode))
            return QObject::tr("Файл не записан: %1 — не обычный файл.").arg(QDir::toNativeSeparators(target));
        if (mode == KeepMode)
            mode = int(st.st_mode & 0777);
    }
    const QString aside = createAsideFile(resolved);
    if (aside.isEmpty())
        return QObject::tr("Ошибка при записи файла: не удаётся создать файл");
    const QString error = writer(aside);
    if (!error.isEmpty()) {
        QFile::remove(aside);
        return error;
    }
    // std::rename replaces an existing target in one step (a link itself,
    // never what it points to); QFile::rename would refuse it, and
    // remove-then-rename leaves a moment without a file.
    if (!syncFile(aside, mode)
        || std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(resolved).constData()) != 0) {
        QFile::remove(aside);
        return QObject::tr("Ошибка при записи файла: не удаётся произвести запись в файл");
    }
    syncFolder(QFileInfo(resolved).absolutePath());
    return QString();
}

QString SaveAside::write(const QString& target, const QByteArray& content, int mode)
{
    return write(
        target,
        [&content](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QObject::tr("Ошибка при записи файла: не удаётся создать файл");
            // Data still buffered at close can fail too (a full disk): flush and check.
            const bool written = file.write(content) == content.size() && file.flush();
            file.close();
            if (!written || file.error() != QFileDevice::NoError)
                return QObject::tr("Ошибка при записи файла: не удаётся произвести запись в файл");
            return QString();
        },
        mode);
}

QString SaveAside::append(const QString& path, const QByteArray& bytes)
{
    // O_NONBLOCK: a FIFO planted under the log's name must not stop the program.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ELOOP)
            return QObject::tr("Файл не записан: %1 — символьная ссылка.").arg(QDir::toNativeSeparators(path));
        return QObject::tr("Ошибка при записи файла: не удаётся создать файл");
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QObject::tr("Файл не записан: %1 — не обычный файл.").arg(QDir::toNativeSeparators(path));
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ok ? QString() : QObject::tr("Ошибка при записи файла: не удаётся произвести запись в файл");
}
