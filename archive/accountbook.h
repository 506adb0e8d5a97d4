// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/account.h"
#include "archive/missionsignature.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>

class ArchiveStore;

/// The accounts and the mission signatures as the archive stores them. The
/// rules (who may do what, lockout, recording) are AccountService's; this
/// class only reads and writes rows, inside the caller's transaction where
/// a change must go in together with its audit entry.
class AccountBook
{
public:
    explicit AccountBook(ArchiveStore& store);

    /// Whether the archive holds any account; false with lastError() on failure.
    bool any(bool* some) const;
    /// The account `name` and its password hash; `found` false when there is none.
    bool find(const QString& name, Account* account, QString* passwordHash, bool* found) const;
    /// Every account by name; empty with lastError() on failure.
    QVector<Account> all() const;

    bool insert(const Account& account, const QString& passwordHash);
    bool setFlags(const QString& name, bool disabled, bool locked, int failures);
    bool setPasswordHash(const QString& name, const QString& passwordHash);
    /// Counts a wrong password; `failures` gets the count in a row.
    bool countFailure(const QString& name, int* failures);

    /// The SHA-256 of the file mission `missionId` shows now; empty when there is none.
    bool shownFileSha256(qint64 missionId, QString* sha256) const;
    bool insertSignature(const MissionSignature& signature);
    /// The signatures of the missions, oldest first, each with `current` set.
    QHash<qint64, QVector<MissionSignature>> signatures(const QVector<qint64>& missionIds) const;

    /// Runs `work` in one writing transaction, tried again while the failure is transient.
    bool transaction(const std::function<bool()>& work);
    QString lastError() const;

private:
    ArchiveStore& store;
};
