// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/accountbook.h"

#include "archive/archivestore.h"
#include "archive/auditentry.h"

#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace
{

// Reads a row selected with AccountColumns first, so indexes 0 to 5 follow that list's order. A
// role text that names no role leaves the default Operator, and each flag counts as set for any
// nonzero value.
Account accountFrom(const QSqlQuery& query)
{
    Account a;
    a.name = query.value(0).toString();
    a.fullName = query.value(1).toString();
    Account::roleFrom(query.value(2).toString(), &a.role);
    a.disabled = query.value(3).toInt() != 0;
    a.locked = query.value(4).toInt() != 0;
    a.failures = query.value(5).toInt();
    return a;
}

// The column order that accountFrom reads by index and insert binds in; find adds password_hash
// after it as index 6.
const QString AccountColumns = QStringLiteral("name, full_name, role, disabled, locked, failures");

} // namespace

AccountBook::AccountBook(ArchiveStore& storeValue)
    : store(storeValue)
{
}

QString AccountBook::lastError() const
{
    return store.lastError();
}

// Hands `work` to the store's writing transaction; callers put a row change and its audit entry in
// one `work`, so both are kept or neither.
bool AccountBook::transaction(const std::function<bool()>& work)
{
    return store.writeTransaction(work);
}

// Asks for at most one row and reports whether one came, so an empty table gives true with `some`
// false. A closed archive gives false with an error text before any query runs.
bool AccountBook::any(bool* some) const
{
    QSqlQuery query(store.database());
    if (!store.isOpen()) {
        store.errorText = QStringLiteral("the archive is not open");
        return false;
    }
    if (!query.exec(QStringLiteral("SELECT 1 FROM accounts LIMIT 1"))) {
        store.errorText = query.lastError().text();
        return false;
    }
    *some = query.next();
    return true;
}

// `passwordHash` may be null when only the account is wanted. No matching row leaves `account` as
// it was, sets `found` false and still returns true; false means the query itself failed.
bool AccountBook::find(const QString& name, Account* account, QString* passwordHash, bool* found) const
{
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("SELECT %1, password_hash FROM accounts WHERE name = ?").arg(AccountColumns));
    query.addBindValue(name);
    if (!store.exec(query))
        return false;
    *found = query.next();
    if (*found) {
        *account = accountFrom(query);
        if (passwordHash)
            *passwordHash = query.value(6).toString();
    }
    return true;
}

QVector<Account> AccountBook::all() const
{
    QVector<Account> out;
    QSqlQuery query(store.database());
    // An archive without accounts also gives an empty result; only the error text tells the two
    // apart.
    if (!query.exec(QStringLiteral("SELECT %1 FROM accounts ORDER BY name").arg(AccountColumns))) {
        store.errorText = query.lastError().text();
        return out;
    }
    while (query.next())
        out.append(accountFrom(query));
    return out;
}

bool AccountBook::insert(const Account& a, const QString& passwordHash)
{
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("INSERT INTO accounts (%1, password_hash) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(AccountColumns));
    // Binds in AccountColumns order and then the hash: the flags as 0 or 1, the role as its text,
    // e.g. Reviewer as "reviewer".
    for (const QVariant& v : { QVariant(a.name), QVariant(a.fullName), QVariant(Account::roleText(a.role)),
             QVariant(a.disabled ? 1 : 0), QVariant(a.locked ? 1 : 0), QVariant(a.failures), QVariant(passwordHash) })
        query.addBindValue(v);
    return store.exec(query);
}

bool AccountBook::setFlags(const QString& name, bool disabled, bool locked, int failures)
{
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("UPDATE accounts SET disabled = ?, locked = ?, failures = ? WHERE name = ?"));
    query.addBindValue(disabled ? 1 : 0);
    query.addBindValue(locked ? 1 : 0);
    query.addBindValue(failures);
    query.addBindValue(name);
    return store.exec(query);
}

bool AccountBook::setPasswordHash(const QString& name, const QString& passwordHash)
{
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("UPDATE accounts SET password_hash = ? WHERE name = ?"));
    query.addBindValue(passwordHash);
    query.addBindValue(name);
    return store.exec(query);
}

bool AccountBook::countFailure(const QString& name, int* failures)
{
    // Counted in the database: two stations' wrong passwords both count.
    QSqlQuery query(store.database());
    // RETURNING hands back the incremented value from the same statement, e.g. 2 becomes 3 and 3
    // is returned. A name with no row returns no row, and the call gives false.
    query.prepare(QStringLiteral("UPDATE accounts SET failures = failures + 1 WHERE name = ? RETURNING failures"));
    query.addBindValue(name);
    if (!store.exec(query) || !query.next())
        return false;
    *failures = query.value(0).toInt();
    return true;
}

bool AccountBook::shownFileSha256(qint64 missionId, QString* sha256) const
{
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("SELECT f.sha256 FROM missions m JOIN files f ON f.id = m.file_id WHERE m.id = ?"));
    query.addBindValue(missionId);
    if (!store.exec(query))
        return false;
    *sha256 = query.next() ? query.value(0).toString() : QString();
    return true;
}

bool AccountBook::insertSignature(const MissionSignature& s)
{
    QSqlQuery query(store.database());
    query.prepare(QStringLiteral("INSERT INTO mission_signatures (mission_id, user_name, full_name, signed, meaning,"
                                 " reason, file_sha256, audit_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // A null reason is bound as empty text rather than SQL NULL; the time goes in as AuditEntry's
    // text form, and audit_id ties the signature to the entry recorded with it.
    for (const QVariant& v : { QVariant(s.missionId), QVariant(s.user), QVariant(s.name),
             QVariant(AuditEntry::timeText(s.time)), QVariant(s.meaning), QVariant(s.reason.isNull() ? QString(QLatin1String("")) : s.reason),
             QVariant(s.fileSha256), QVariant(s.auditId) })
        query.addBindValue(v);
    return store.exec(query);
}

QHash<qint64, QVector<MissionSignature>> AccountBook::signatures(const QVector<qint64>& missionIds) const
{
    QHash<qint64, QVector<MissionSignature>> out;
    if (missionIds.isEmpty())
        return out;
    // One placeholder per id, e.g. ids 4 and 9 give "IN (?,?)"; the ids are then bound in the same
    // order.
    QStringList marks;
    for (int i = 0; i < missionIds.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT s.id, s.mission_id, s.user_name, s.full_name, s.signed, s.meaning, s.reason,"
                                 " s.file_sha256, s.audit_id, f.sha256 FROM mission_signatures s"
                                 " JOIN missions m ON m.id = s.mission_id JOIN files f ON f.id = m.file_id"
                                 " WHERE s.mission_id IN (%1) ORDER BY s.id")
                      .arg(marks.join(QLatin1Char(','))));
    for (qint64 id : missionIds)
        query.addBindValue(id);
    // A failed query returns the hash empty, just as a request for no missions does.
    if (!store.exec(query))
        return out;
    while (query.next()) {
        MissionSignature s;
        s.id = query.value(0).toLongLong();
        s.missionId = query.value(1).toLongLong();
        s.user = query.value(2).toString();
        s.name = query.value(3).toString();
        s.time = AuditEntry::timeFrom(query.value(4).toString());
        s.meaning = query.value(5).toString();
        s.reason = query.value(6).toString();
        s.fileSha256 = query.value(7).toString();
        s.auditId = query.value(8).toLongLong();
        // Compares the hash stored at signing with the hash of the file the mission shows now
        // (column 9); a signature made before the mission's file changed reads false.
        s.current = s.fileSha256 == query.value(9).toString();
        // Rows come in s.id order, so each mission's list keeps that order; a mission without
        // signatures gets no key at all.
        out[s.missionId].append(s);
    }
    return out;
}
