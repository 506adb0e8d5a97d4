// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"
#include "archive/auditentry.h"

#include <QString>
#include <QStringList>

class AuditTrail;

/// Audit entries a station made while the archive could not be reached,
/// kept on disk (see folderFor) in the order they were
/// made, one file each, written whole or not at all. They get their id and
/// hash only when they go into the trail, under its lock, so the archive
/// keeps one chain however many stations were cut off.
class AuditQueue
{
public:
    explicit AuditQueue(const QString& folder);
    /// The queue of one archive (HOME/Zelkor/audit-queue/<a hash of its
    /// URL>): entries wait for the archive they belong to, even when the
    /// station is pointed at another one meanwhile.
    static QString folderFor(const ArchiveLocation& location);

    /// Keeps `entry` (its time, station, user, action, ROM, mission start,
    /// details, reason); false when it cannot be written.
    bool enqueue(const AuditEntry& entry);
    /// Entries, oldest first.
    QStringList pending() const;
    int count() const { return pending().size(); }
    static bool read(const QString& file, AuditEntry* entry);

    /// Moves every waiting entry into `trail`, oldest first, each removed once
    /// stored. Stops at the first that cannot be stored (the rest keep
    /// waiting); false then. A damaged file is set aside as `.damaged`.
    bool flushInto(AuditTrail& trail);

private:
    QString folder;
};
