// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"

#include <QString>

/// The archive's settings, kept beside Settings.bin in their own file
/// (archive.ini), so the binary settings keep their layout: which archive,
/// and whether reads, saves and opened files go into it. A password is never
/// kept there; it lives in memory for the session, or in ~/.pgpass (mode
/// 0600), where libpq itself looks, when the user asks for it.
class ArchiveOptions
{
public:
    static QString filePath();

    /// The chosen archive; the default SQLite file when none is chosen. A
    /// password written into archive.ini by hand is dropped, `error` says why.
    static ArchiveLocation location(QString* error = nullptr);
    /// Stores `location` without its password.
    static void setLocation(const ArchiveLocation& location);

    /// Every read, saved and opened file goes into the archive. On by default.
    static bool autoImport();
    static void setAutoImport(bool on);

    /// For the command-line tool: `option` (--archive) when given, else
    /// $ZELKOR_ARCHIVE, else the stored choice. `error` is set for a malformed
    /// URL and for one holding a password (it belongs in the pgpass file).
    static ArchiveLocation resolve(const QString& option, QString* error);

    /// HOME/.pgpass, or $PGPASSFILE as libpq reads it.
    static QString pgpassPath();
    /// Why a password in a URL from `where` is refused, pointing to the pgpass file.
    static QString passwordRefusal(const QString& where);
    /// Puts the password of `location` into the pgpass file (created with
    /// mode 0600; a line for the same host, port, database and user is
    /// replaced; an existing file that cannot be read is left alone). Empty on success, otherwise why not.
    static QString savePassword(const ArchiveLocation& location);
};
