// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

/// A real PostgreSQL server of the tests' own: `initdb` into a temporary
/// folder, `pg_ctl start` listening only on a unix socket in that folder (no
/// TCP), stopped and removed by the destructor. Run as root (CI), the server
/// runs as the unprivileged `postgres` (or `nobody`) user, as PostgreSQL
/// insists. The tests connect as the superuser `zelkor` without a password.
class PgServer
{
public:
    PgServer() = default;
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    /// Starts the server; empty on success, otherwise what failed (the tools
    /// missing, initdb or the start failing, with the server's log).
    QString start();
    bool isRunning() const { return running; }
    void stop();

    /// A new, empty database on the server (in `encoding`, e.g. "LATIN1",
    /// when given); its URL in `location`.
    QString createDatabase(const QString& name, ArchiveLocation* location, const QString& encoding = QString());
    /// The socket folder (the URL's `host`).
    QString socketFolder() const;
    static constexpr int Port = 5432;

private:
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

    std::unique_ptr<QTemporaryDir> folder;
    QString binFolder;
    QString runAs;  ///< empty: as ourselves
    bool running = false;
};
