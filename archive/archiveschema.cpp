// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archiveschema.h"

#include "archive/archivedialect.h"

namespace ArchiveSchema
{

namespace
{

// 1: the files (bytes once, by SHA-256), the missions (one per ROM code and
// start, pointing at the file with the most samples) and which files hold
// which mission.
QStringList first(const ArchiveDialect& d)
{
    // The id column and the type of the bytes column come from the dialect. The UNIQUE sha256
    // makes the database itself refuse a second copy of the same bytes. UNIQUE (rom,
    // mission_start) likewise refuses a second mission row for one logger start. Of the mission
    // columns, only the eight statistics may be NULL. Times are stored as TEXT in both dialects.
    // In mission_files, the composite primary key allows each file to be linked to a given mission
    // only once.
    return {
        QStringLiteral("CREATE TABLE files ("
                       " id %1,"
                       " sha256 TEXT NOT NULL UNIQUE,"
                       " size INTEGER NOT NULL,"
                       " name TEXT NOT NULL,"
                       " station TEXT NOT NULL,"
                       " imported TEXT NOT NULL,"
                       // Last: SQLite walks a long value's pages to reach the columns after it.
                       " bytes %2 NOT NULL)")
            .arg(d.idColumn(), d.blobType()),
        QStringLiteral("CREATE TABLE missions ("
                       " id %1,"
                       " rom TEXT NOT NULL,"
                       " mission_start TEXT NOT NULL,"
                       " model TEXT NOT NULL,"
                       " comment TEXT NOT NULL,"
                       " first_sample TEXT NOT NULL,"
                       " last_sample TEXT NOT NULL,"
                       " sample_interval INTEGER NOT NULL,"
                       " samples INTEGER NOT NULL,"
                       " t_min DOUBLE PRECISION, t_max DOUBLE PRECISION, t_mean DOUBLE PRECISION,"
                       " mkt DOUBLE PRECISION,"
                       " h_min DOUBLE PRECISION, h_max DOUBLE PRECISION, h_mean DOUBLE PRECISION,"
                       " seconds_below BIGINT NOT NULL,"
                       " seconds_above BIGINT NOT NULL,"
                       " excursions INTEGER NOT NULL,"
                       " search_text TEXT NOT NULL,"
                       " signature_valid INTEGER NOT NULL,"
                       " station TEXT NOT NULL,"
                       " imported TEXT NOT NULL,"
                       " file_id BIGINT NOT NULL REFERENCES files(id),"
                       " UNIQUE (rom, mission_start))")
            .arg(d.idColumn()),
        QStringLiteral("CREATE TABLE mission_files ("
                       " mission_id BIGINT NOT NULL REFERENCES missions(id),"
                       " file_id BIGINT NOT NULL REFERENCES files(id),"
                       " samples INTEGER NOT NULL,"
                       " PRIMARY KEY (mission_id, file_id))"),
    };
}

// 2: the page lists the newest first and filters by model.
QStringList second()
{
    // The primary key of mission_files begins with mission_id, so it already serves lookups by
    // mission. The third index covers the other direction, from a file to its missions.
    return {
        QStringLiteral("CREATE INDEX missions_by_last_sample ON missions (last_sample)"),
        QStringLiteral("CREATE INDEX missions_by_model ON missions (model)"),
        QStringLiteral("CREATE INDEX mission_files_by_file ON mission_files (file_id)"),
    };
}

// The append-only guard of one table: the program never changes or removes
// a row there, and a statement that tries is refused by the database itself.
QStringList appendOnly(const ArchiveDialect& d, const QString& table)
{
    // In PostgreSQL, row triggers cover UPDATE and DELETE. TRUNCATE fires no row triggers, so it
    // needs a separate statement-level trigger. Both triggers call the function that third()
    // creates earlier in the same list.
    if (d.isPostgres())
        return {
            QStringLiteral("CREATE TRIGGER %1_append_only BEFORE UPDATE OR DELETE ON %1"
                           " FOR EACH ROW EXECUTE FUNCTION zelkor_refuse_change()")
                .arg(table),
            QStringLiteral("CREATE TRIGGER %1_no_truncate BEFORE TRUNCATE ON %1"
                           " FOR EACH STATEMENT EXECUTE FUNCTION zelkor_refuse_change()")
                .arg(table),
        };
    // SQLite form: RAISE(ABORT) cancels the statement that tried the change. SQLite has no
    // TRUNCATE, so two triggers cover every change. The table name is substituted into the message
    // as well as into the trigger name.
    return {
        QStringLiteral("CREATE TRIGGER %1_no_update BEFORE UPDATE ON %1"
                       " BEGIN SELECT RAISE(ABORT, '%1 is append-only'); END")
            .arg(table),
        QStringLiteral("CREATE TRIGGER %1_no_delete BEFORE DELETE ON %1"
                       " BEGIN SELECT RAISE(ABORT, '%1 is append-only'); END")
            .arg(table),
    };
}

// 3: accounts, the audit trail (ids without gaps, each entry hashed with the
// one before) and the signatures on missions; the trail and the signatures
// take no UPDATE or DELETE.
QStringList third(const ArchiveDialect& d)
{
    // The audit_trail id is a plain BIGINT primary key rather than the dialect's id column, so
    // each row's id is whatever value the inserting statement supplies. The signatures refer to
    // both missions from version 1 and audit_trail, so these tables must be created first.
    QStringList statements = {
        QStringLiteral("CREATE TABLE accounts ("
                       " name TEXT PRIMARY KEY,"
                       " full_name TEXT NOT NULL,"
                       " role TEXT NOT NULL,"
                       " password_hash TEXT NOT NULL,"
                       " disabled INTEGER NOT NULL,"
                       " locked INTEGER NOT NULL,"
                       " failures INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE audit_trail ("
                       " id BIGINT PRIMARY KEY,"
                       " logged TEXT NOT NULL,"
                       " station TEXT NOT NULL,"
                       " user_name TEXT NOT NULL,"
                       " action TEXT NOT NULL,"
                       " rom TEXT NOT NULL,"
                       " mission_start TEXT NOT NULL,"
                       " details TEXT NOT NULL,"
                       " reason TEXT NOT NULL,"
                       " previous_hash TEXT NOT NULL,"
                       " hash TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX audit_trail_by_rom ON audit_trail (rom)"),
        QStringLiteral("CREATE INDEX audit_trail_by_user ON audit_trail (user_name)"),
        QStringLiteral("CREATE TABLE mission_signatures ("
                       " id %1,"
                       " mission_id BIGINT NOT NULL REFERENCES missions(id),"
                       " user_name TEXT NOT NULL,"
                       " full_name TEXT NOT NULL,"
                       " signed TEXT NOT NULL,"
                       " meaning TEXT NOT NULL,"
                       " reason TEXT NOT NULL,"
                       " file_sha256 TEXT NOT NULL,"
                       " audit_id BIGINT NOT NULL REFERENCES audit_trail(id))")
            .arg(d.idColumn()),
        QStringLiteral("CREATE INDEX mission_signatures_by_mission ON mission_signatures (mission_id)"),
    };
    // Must come before the appendOnly() statements, because a PostgreSQL trigger can only name a
    // function that already exists. CREATE OR REPLACE lets the statement run on a database that
    // already holds the function. The "%" belongs to PL/pgSQL and is filled with TG_TABLE_NAME;
    // this string is never passed through arg().
    if (d.isPostgres())
        statements << QStringLiteral("CREATE OR REPLACE FUNCTION zelkor_refuse_change() RETURNS trigger"
                                     " LANGUAGE plpgsql AS $$ BEGIN"
                                     " RAISE EXCEPTION '% is append-only', TG_TABLE_NAME"
                                     " USING ERRCODE = 'insufficient_privilege'; END $$");
    // Appended after the tables are created, since a trigger cannot be created on a table that
    // does not exist yet.
    statements << appendOnly(d, QStringLiteral("audit_trail")) << appendOnly(d, QStringLiteral("mission_signatures"));
    return statements;
}

} // namespace

// Returns the statements for a single schema version. Versions build on one another: 2 indexes
// tables made by 1, and 3 refers to missions from 1. Any number other than 1, 2 or 3 yields an
// empty list.
QStringList step(int version, const ArchiveDialect& dialect)
{
    switch (version) {
    case 1:
        return first(dialect);
    case 2:
        return second();
    case 3:
        return third(dialect);
    default:
        return {};
    }
}

} // namespace ArchiveSchema
