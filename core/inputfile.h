// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/**
 * The one way the program reads a file it is given. The file is opened
 * without blocking (a FIFO with no writer would stop the reader for ever),
 * must be a regular file (a FIFO or a device is refused, also behind a
 * symbolic link), and is read only up to the largest size its kind may have:
 * a larger file is refused without being read, so a huge or sparse file
 * costs no memory.
 */
class InputFile
{
public:
    enum class Status {
        Read,        ///< `bytes` holds the whole file
        CannotOpen,  ///< missing, no permission
        NotRegular,  ///< a FIFO, a device, a socket or a folder
        TooLarge,    ///< more than the cap; `size` says how much
        ReadFailed   ///< an input/output error while reading
    };

    struct Result
    {
        Status status = Status::CannotOpen;
        QByteArray bytes;
        /// The file's size (also for a file too large to read).
        qint64 size = 0;
        /// A translated reason naming the file; empty when read.
        QString error;
        bool ok() const { return status == Status::Read; }
    };

    /// Reads the file at `path` if it is a regular file of at most `maxSize` bytes.
    static Result read(const QString& path, qint64 maxSize);
};
