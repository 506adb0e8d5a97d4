// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/auditentry.h"

#include <QString>
#include <QVector>

class ArchiveStore;

/// The archive's audit trail: append, list, verify. Entries are only ever
/// added; each takes the next id and the previous entry's hash under the
/// trail's lock, so every station sharing an archive adds to one chain.
class AuditTrail
{
public:
    struct Verification {
        bool intact = false;
        qint64 entries = 0;  ///< entries checked
        qint64 firstBad = 0;  ///< the first entry changed or missing (its id)
        QString problem;  ///< English, one line; empty when intact
    };

    explicit AuditTrail(ArchiveStore& store);

    /// Chains and stores `entry` (its id, previous hash and hash are set) in
    /// a transaction of its own. False, with lastError(), when it is not stored.
    bool append(AuditEntry* entry);
    /// The same inside a writing transaction the caller holds, so the entry
    /// and the change it records are committed together or not at all.
    bool appendInTransaction(AuditEntry* entry);

    /// Entries matching `filter`, oldest first.
    QVector<AuditEntry> entries(const AuditFilter& filter) const;
    /// Recomputes the chain from the stored rows only.
    Verification verify() const;

    QString lastError() const;

private:
    ArchiveStore& store;
};
