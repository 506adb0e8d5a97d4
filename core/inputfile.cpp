// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inputfile.h"

#include <QDir>
#include <QFile>
#include <QObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

InputFile::Result InputFile::read(const QString& path, qint64 maxSize)
{
    // Result starts as CannotOpen, so the open failure below needs to set only the message.
    Result result;
    const QString shown = QDir::toNativeSeparators(path);
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal when it is
    // opened here.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = QObject::tr("Файл %1 не открывается.").arg(shown);
        return result;
    }
    struct stat st;
    // fstat() looks at the descriptor actually opened (after any symbolic link), so a name swapped
    // after the open cannot slip past the regular-file check.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = Status::NotRegular;
        result.error = QObject::tr("%1 — не обычный файл (канал, устройство или папка); он не читается.").arg(shown);
        return result;
    }
    // Set before the cap check so a refused file still reports its size.
    result.size = st.st_size;
    if (st.st_size > maxSize) {
        ::close(fd);
        result.status = Status::TooLarge;
        result.error = QObject::tr("Файл %1 слишком велик (%2 байт, допустимо не более %3).")
                           .arg(shown)
                           .arg(st.st_size)
                           .arg(maxSize);
        return result;
    }
    // One byte past the cap: a file that grew since fstat() is still caught.
    QByteArray bytes(int(qMin<qint64>(maxSize + 1, st.st_size + 1)), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // A full buffer past the cap stops reading; otherwise it grows by 64 KiB but never beyond
        // maxSize + 1, e.g. 201 to min(1001, 65737) = 1001.
        if (done == bytes.size()) {
            if (done > maxSize)
                break;
            bytes.resize(int(qMin<qint64>(maxSize + 1, done + 65536)));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            result.status = Status::ReadFailed;
            result.error = QObject::tr("Файл %1 не читается.").arg(shown);
            return result;
        }
        // Zero bytes read means end of file.
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(int(done));
    result.size = done;
    // Only reachable when the file grew past the cap after fstat(); the bytes read are discarded
    // and `bytes` stays empty.
    if (done > maxSize) {
        result.status = Status::TooLarge;
        result.error = QObject::tr("Файл %1 слишком велик (более %2 байт).").arg(shown).arg(maxSize);
        return result;
    }
    result.status = Status::Read;
    result.bytes = bytes;
    return result;
}
