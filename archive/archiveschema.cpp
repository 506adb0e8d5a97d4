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
    return {
        QStringLiteral("CREATE INDEX missions_by_last_sample ON missions (last_sample)"),
        QStringLiteral("CREATE INDEX missions_by_model ON missions (model)"),
        QStringLiteral("CREATE INDEX mission_files_by_file ON mission_files (file_id)"),
    };
}

} // namespace

QStringList step(int version, const ArchiveDialect& dialect)
{
    switch (version) {
    case 1:
        return first(dialect);
    case 2:
        return second();
    default:
        return {};
    }
}

} // namespace ArchiveSchema
