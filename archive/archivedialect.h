// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"

#include <QSqlError>
#include <QString>
#include <QStringList>

class QSqlDatabase;

/// Everything that differs between the archive's two back ends, in one place:
/// the Qt driver and how it connects, the column types the schema needs, how
/// a writing transaction starts and when a failed statement is worth another try.
class ArchiveDialect
{
public:
    explicit ArchiveDialect(ArchiveLocation::Kind kind);

    bool isPostgres() const { return kind == ArchiveLocation::Kind::Postgres; }
    /// "QSQLITE" or "QPSQL".
    QString driverName() const;
    /// Points `db` at `location` (file, or host, port, database, user, password, options).
    void configure(QSqlDatabase& db, const ArchiveLocation& location) const;
    /// Statements run once after opening (SQLite: WAL, foreign keys).
    QStringList afterOpen() const;

    /// An auto-numbered 64-bit primary key column.
    QString idColumn() const;
    /// Raw bytes.
    QString blobType() const;

    /// Starts a transaction that will write. SQLite takes the write lock at
    /// once, so two writers wait for each other at the start instead of
    /// failing when a reader turns writer.
    QString beginWrite() const;
    /// Run first in the migration transaction: one migrating program at a time.
    QString lockSchema() const;
    /// Run first in a transaction that appends to the audit trail, so the
    /// stations sharing an archive chain their entries one after another
    /// (SQLite: the write lock BEGIN IMMEDIATE takes does it).
    QString lockAuditTrail() const;
    /// One row, one column: whether the archive has its schema table yet. Asked
    /// first, so a station's role without the right to create tables can open it.
    QString schemaTableExists() const;

    /// Busy or locked (SQLite), a serialisation failure or deadlock
    /// (PostgreSQL): the same work may succeed when tried again.
    bool isTransient(const QSqlError& error) const;

    /// The statement's data can never be stored, whenever tried: a data
    /// exception (a character the database's encoding lacks, a value out of
    /// range) or a broken rule. A lost connection, a timeout, a full disk or
    /// missing rights are the archive's trouble, not the data's: false.
    bool isPermanent(const QSqlError& error) const;

private:
    ArchiveLocation::Kind kind;
};
