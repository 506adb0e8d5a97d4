// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

/**
 * The one way the program writes a file. The new content goes to a fresh
 * file beside the target, is flushed and fsync'ed, and is renamed over the
 * target only when the writer reports success: whoever reads the target sees
 * the old file or the whole new one, and a writer that fails (a full disk, a
 * file-size limit) leaves the old file as it was.
 *
 * A target that is a symbolic link is followed only when it is the user's own
 * and does not lie in a sticky world-writable folder (/tmp): there another
 * user can plant a link to one of the user's files and have it replaced.
 * Such a target is refused with a message and nothing is written, as is a
 * target that exists and is no regular file (a device, a FIFO, a folder).
 */
class SaveAside
{
public:
    /// Writes a whole file at `path`; an empty text on success, else the reason.
    using Writer = std::function<QString(const QString& path)>;

    /// Keeps the mode of an existing target (else the umask's) unless a mode is given.
    static constexpr int KeepMode = -1;

    /// The writer's error text, or a translated reason when the target is
    /// refused or the aside file cannot be made, synced or renamed; empty on
    /// success. The aside file never outlives a failure. `mode` (e.g. 0600)
    /// is set on the new file before it takes the target's place.
    static QString write(const QString& target, const Writer& writer, int mode = KeepMode);
    /// write() of a ready content.
    static QString write(const QString& target, const QByteArray& content, int mode = KeepMode);

    /// Appends `bytes` to the log file at `path` (created when missing),
    /// never through a symbolic link and only to a regular file; empty on
    /// success, else the reason.
    static QString append(const QString& path, const QByteArray& bytes);

    /// The file a save of `target` replaces: `target` itself, or where the
    /// user's own symbolic link points. Empty with `*refusal` set when the
    /// target is refused (see the class text).
    static QString resolveTarget(const QString& target, QString* refusal);
};
