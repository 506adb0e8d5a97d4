// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivedialect.h"

#include <QSqlDatabase>

namespace
{
// How long SQLite waits for another writer before it answers "busy"; the
// store tries again after that (a large import holds the lock for one file).
constexpr int BusyTimeoutMs = 10000;
// An unreachable server must not hold an import for libpq's default (forever).
constexpr int ConnectTimeoutSeconds = 10;
// A statement or a lock wait on the server never holds the archive's thread
// longer than this (a table locked by someone's open transaction, a server
// that stopped answering mid-query): the entry is tried again later.
constexpr int StatementTimeoutSeconds = 30;
// pg_advisory_xact_lock's key for the schema: any fixed number of our own.
constexpr qint64 SchemaLockKey = 0x5A454C4B4F52; // "ZELKOR"
constexpr qint64 AuditLockKey = 0x5A454C4B4F5241; // "ZELKORA"
} // namespace

ArchiveDialect::ArchiveDialect(ArchiveLocation::Kind kindValue)
    : kind(kindValue)
{
}

QString ArchiveDialect::driverName() const
{
    return isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

void ArchiveDialect::configure(QSqlDatabase& db, const ArchiveLocation& location) const
{
    if (!isPostgres()) {
        db.setDatabaseName(location.sqlitePath());
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        return;
    }
    db.setHostName(location.host());
    db.setPort(location.port());
    db.setDatabaseName(location.database());
    db.setUserName(location.user());
    // No password: libpq looks in ~/.pgpass (or PGPASSFILE) itself.
    db.setPassword(location.password());
    QStringList options;
    bool timeout = false;
    for (const auto& option : location.options()) {
        options << option.first + QLatin1Char('=') + option.second;
        timeout = timeout || option.first == QLatin1String("connect_timeout");
    }
    if (!timeout)
        options << QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds);
    // Over the network the password and every logger image would otherwise
    // go in clear whenever the server does not insist on TLS (libpq's default
    // "prefer" also falls back to clear text on an attacker's say-so).
    if (location.isRemote() && location.sslMode().isEmpty() && qEnvironmentVariableIsEmpty("PGSSLMODE"))
        options << QStringLiteral("sslmode=require");
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

QStringList ArchiveDialect::afterOpen() const
{
    if (isPostgres())
        return { QStringLiteral("SET client_min_messages TO WARNING"),
            QStringLiteral("SET statement_timeout TO '%1s'").arg(StatementTimeoutSeconds),
            QStringLiteral("SET lock_timeout TO '%1s'").arg(StatementTimeoutSeconds) };
    // WAL: readers never wait for a writer, and a killed writer leaves only
    // an uncommitted tail that the next opening discards.
    return { QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL"),
        QStringLiteral("PRAGMA foreign_keys=ON") };
}

QString ArchiveDialect::idColumn() const
{
    return isPostgres() ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                        : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString ArchiveDialect::blobType() const
{
    return isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

QString ArchiveDialect::beginWrite() const
{
    return isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

QString ArchiveDialect::lockSchema() const
{
    return isPostgres() ? QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(SchemaLockKey) : QString();
}

QString ArchiveDialect::lockAuditTrail() const
{
    return isPostgres() ? QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(AuditLockKey) : QString();
}

QString ArchiveDialect::schemaTableExists() const
{
    return isPostgres() ? QStringLiteral("SELECT to_regclass('archive_schema') IS NOT NULL")
                        : QStringLiteral("SELECT COUNT(*) > 0 FROM sqlite_master WHERE type = 'table'"
                                         " AND name = 'archive_schema'");
}

bool ArchiveDialect::isTransient(const QSqlError& error) const
{
    const QString code = error.nativeErrorCode();
    if (isPostgres()) {
        // 40001 serialization_failure, 40P01 deadlock_detected, 23505 a unique
        // key another transaction took between our statements.
        return code == QLatin1String("40001") || code == QLatin1String("40P01")
            || code == QLatin1String("23505");
    }
    // SQLITE_BUSY 5, SQLITE_LOCKED 6 (and their extended codes).
    bool ok = false;
    const int value = code.toInt(&ok);
    return ok && ((value & 0xFF) == 5 || (value & 0xFF) == 6);
}

bool ArchiveDialect::isPermanent(const QSqlError& error) const
{
    if (isTransient(error))
        return false;
    const QString code = error.nativeErrorCode();
    if (isPostgres()) {
        // SQLSTATE classes 22 data exception (22021, 22P05: encodings), 23
        // integrity constraint violation (23505 is transient, above).
        return code.startsWith(QLatin1String("22")) || code.startsWith(QLatin1String("23"));
    }
    // SQLITE_TOOBIG 18, SQLITE_CONSTRAINT 19, SQLITE_MISMATCH 20.
    bool ok = false;
    const int value = code.toInt(&ok) & 0xFF;
    return ok && (value == 18 || value == 19 || value == 20);
}
