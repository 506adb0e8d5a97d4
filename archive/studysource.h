// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivemission.h"
#include "report/mappingstudy.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

class ArchiveStore;

/// The logs of a mapping study, taken from the archive: the mission of each
/// logger that has samples inside the window, or the missions chosen on the
/// archive page. Asks the store for rows and files; holds no SQL.
class StudySource
{
public:
    struct Entry {
        ArchiveMission mission;
        MappingStudy::Log log;
    };

    /// For each ROM code (either byte order), the latest mission with a sample
    /// in [from, to], in the order given. False with a translated reason when
    /// a code is malformed, a logger has no such mission (every one is named),
    /// or a file cannot be read.
    static bool forLoggers(const ArchiveStore& store, const QStringList& roms, const QDateTime& from,
        const QDateTime& to, QVector<Entry>* entries, QString* error);
    /// The temperature logs of these missions, in the order given.
    static bool forMissions(
        const ArchiveStore& store, const QVector<ArchiveMission>& missions, QVector<Entry>* entries, QString* error);
    /// Just the logs.
    static QVector<MappingStudy::Log> logs(const QVector<Entry>& entries);
};
