// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"
#include "tests/support/pgserver.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/// LXL file bytes of a simulated DS1923 on its demo mission (10-minute
/// samples from the virtual clock's start), read through the driver after
/// `hours` and enciphered under the installation's key. Each `serial` is a
/// logger of its own; the same serial read later is the same mission with
/// more samples. Empty when a step fails.
QByteArray demoMissionLxl(quint64 serial, int hours = 3);
/// The same logger new from the factory: stopped, never started.
QByteArray neverStartedLxl(quint64 serial);

/// The archive tests' two back ends: a fresh SQLite file or a fresh database
/// on a PostgreSQL server of their own, started on first use.
class ArchiveBackends
{
public:
    /// A `_data()` table of one QString column "backend": "sqlite", "postgresql".
    static void addRows();
    /// A new, empty archive on `backend`; empty text on success. A server's
    /// database may be made in another `encoding` (SQLite ignores it).
    QString fresh(const QString& backend, ArchiveLocation* location, const QString& encoding = QString());
    PgServer& postgres() { return server; }

private:
    QTemporaryDir folder;
    PgServer server;
    int count = 0;
};
