// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/simline.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLockFile>
#include <QString>

#include <memory>

namespace sim {

/// A simulated line kept in a JSON file, so loggers, their memory and their
/// missions outlive the program. The file lists the devices:
///
///     { "devices": [ { "type": "AdapterId", "rom": "81785634120000A4" },
///                    { "type": "DS1921G", "attached": true, "state": { ... } } ] }
///
/// An entry without "rom" gets a fresh code when the file is next written;
/// "attached": false takes a logger off the line. Edits made while the program
/// runs are picked up at the next reset; the line writes its state back when
/// a session ends and, while bytes flow, at most once a second. Entries of an
/// unknown type are kept as they are. A missing file starts as a line with
/// the adapter's ID chip only.
///
/// A line file is one 1-Wire line, and like a real adapter it belongs to one
/// program at a time: a session holds the lock file PATH.lock from open() to
/// close(), and reads the file afresh once it has the lock, so two programs
/// never work on copies of their own and overwrite each other's. A second
/// program fails to open with Fault::Busy (the session decides how long to
/// try again). The lock of a program that died is taken over.
///
/// A file of more than MaxLoggers loggers is refused and left as it is. So is
/// a file others could swap: in a folder every user may write, unless the
/// folder is sticky (/tmp) and the file is our own.
class SimFileLine : public SimLine
{
public:
    explicit SimFileLine(const QString& path);
    ~SimFileLine() override;

    QString path() const { return filePath; }
    /// Replaces the devices by the file's; false (and the line unchanged)
    /// when it cannot be read or parsed.
    bool load(QString* error = nullptr);
    /// Writes the devices to the file through a temporary file, so a crash
    /// never leaves half a file.
    bool save(QString* error = nullptr);

    bool open() override;
    void close() override;
    ResetResult reset() override;

    /// Lock file beside the line file.
    static QString lockPath(const QString& path);
    /// Loggers one line file may hold (besides the adapter's ID chip).
    static constexpr int MaxLoggers = 256;

private:
    /// Takes the line's lock; false (with the fault set) when another program has it.
    bool takeLock();
    bool fileChanged() const;
    bool contentChanged() const;
    void noteFileTime();
    void syncWithFile();

    QString filePath;
    QJsonArray foreignEntries;  ///< entries of unknown types, written back as found
    QDateTime fileTime;
    uint fileDigest = 0;
    qint64 savedByteCount = -1;
    bool needsSave = false;
    bool refusedFile = false;  ///< the file on disk did not load: never written over
    QElapsedTimer sinceSave;
    std::unique_ptr<QLockFile> lock;
};

}  // namespace sim
