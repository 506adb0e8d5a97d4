// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/audittrail.h"

#include "archive/archivestore.h"

#include <QSqlQuery>
#include <QVariant>

namespace
{

// Reverses the byte order of a hex ROM, two digits at a time: "28FF0A" gives i = 4, 2, 0 and so
// "0AFF28".
QString reversedRom(const QString& rom)
{
    QString out;
    for (int i = rom.size() - 2; i >= 0; i -= 2)
        out += rom.mid(i, 2);
    return out;
}

QVariant text(const QString& value)
{
    // A null string is bound as empty text, not SQL NULL, so the column holds the same text the
    // hash covered.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

// The column order fixes the value indices used in fieldsFrom and the order of the bound values in
// the insert.
const QString Columns = QStringLiteral(
    "id, logged, station, user_name, action, rom, mission_start, details, reason, previous_hash, hash");

/// Every field of a row but its time, which the verifier hashes as stored.
void fieldsFrom(const QSqlQuery& query, AuditEntry* entry)
{
    // Index 1 (logged) is skipped: verify hashes that text as stored, and entryFrom parses it
    // separately.
    AuditEntry& e = *entry;
    e.id = query.value(0).toLongLong();
    e.station = query.value(2).toString();
    e.user = query.value(3).toString();
    e.action = query.value(4).toString();
    e.rom = query.value(5).toString();
    e.missionStart = query.value(6).toString();
    e.details = query.value(7).toString();
    e.reason = query.value(8).toString();
    e.previousHash = query.value(9).toString();
    e.hash = query.value(10).toString();
}

AuditEntry entryFrom(const QSqlQuery& query)
{
    AuditEntry e;
    fieldsFrom(query, &e);
    e.time = AuditEntry::timeFrom(query.value(1).toString());
    return e;
}

} // namespace

AuditTrail::AuditTrail(ArchiveStore& storeValue)
    : store(storeValue)
{
}

QString AuditTrail::lastError() const
{
    return store.lastError();
}

bool AuditTrail::append(AuditEntry* entry)
{
    // writeTransaction may run the work again after a transient failure; each run reads the head
    // anew, so a retry takes a fresh id and previous hash.
    return store.writeTransaction([&]() { return appendInTransaction(entry); });
}

bool AuditTrail::appendInTransaction(AuditEntry* entry)
{
    // The dialect's statement that serialises appenders, so two stations cannot read the same head
    // and take the same id. An empty statement means nothing is run.
    const QString lock = store.dialect.lockAuditTrail();
    if (!lock.isEmpty() && !store.execText(lock))
        return false;
    QSqlQuery head(store.database());
    head.setForwardOnly(true);
    // The row with the highest id gives both the next id and the hash to link to.
    if (!head.exec(QStringLiteral("SELECT id, hash FROM audit_trail ORDER BY id DESC LIMIT 1"))) {
        // This query runs directly rather than through store.exec, so the error text and whether
        // it is transient are recorded by hand; the transient flag lets writeTransaction decide to
        // retry.
        store.errorText = head.lastError().text();
        store.lastTransient = store.dialect.isTransient(head.lastError());
        return false;
    }
    // For an empty trail the entry becomes id 1 with an empty previous hash, which is what verify
    // expects of the first row.
    entry->id = 1;
    entry->previousHash = QString(QLatin1String(""));
    if (head.next()) {
        entry->id = head.value(0).toLongLong() + 1;
        entry->previousHash = head.value(1).toString();
    }
    // Releases the head's result before the insert runs on the same connection.
    head.finish();
    // The hash is computed only after the id and previous hash are set, because both are part of
    // the hashed text.
    entry->hash = entry->computeHash();
    QSqlQuery insert(store.database());
    insert.prepare(QStringLiteral("INSERT INTO audit_trail (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(Columns));
    // Values are bound in Columns order. The time is bound as timeText, the very text computeHash
    // hashed.
    for (const QVariant& v : { QVariant(entry->id), QVariant(AuditEntry::timeText(entry->time)), text(entry->station),
             text(entry->user), text(entry->action), text(entry->rom), text(entry->missionStart), text(entry->details),
             text(entry->reason), text(entry->previousHash), text(entry->hash) })
        insert.addBindValue(v);
    return store.exec(insert);
}

QVector<AuditEntry> AuditTrail::entries(const AuditFilter& filter) const
{
    QVector<AuditEntry> out;
    if (!store.isOpen()) {
        store.errorText = QStringLiteral("the archive is not open");
        return out;
    }
    QStringList where;
    QVariantList values;
    if (!filter.rom.isEmpty()) {
        where << QStringLiteral("(rom = ? OR rom = ?)");
        // Matches the ROM in either byte order. Both forms are upper-cased, so only rows stored in
        // upper case match.
        values << filter.rom.toUpper() << reversedRom(filter.rom.toUpper());
    }
    if (!filter.user.isEmpty()) {
        where << QStringLiteral("user_name = ?");
        values << filter.user;
    }
    if (!filter.action.isEmpty()) {
        where << QStringLiteral("action = ?");
        values << filter.action;
    }
    // The stored times are fixed-width UTC texts: they compare as the times do.
    if (filter.from.isValid()) {
        where << QStringLiteral("logged >= ?");
        values << AuditEntry::timeText(filter.from);
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("logged <= ?");
        values << AuditEntry::timeText(filter.to);
    }
    QString sql = QStringLiteral("SELECT %1 FROM audit_trail").arg(Columns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY id");
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!store.exec(query))
        return out;
    while (query.next())
        out.append(entryFrom(query));
    return out;
}

AuditTrail::Verification AuditTrail::verify() const
{
    Verification result;
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    if (!store.isOpen() || !query.exec(QStringLiteral("SELECT %1 FROM audit_trail ORDER BY id").arg(Columns))) {
        result.problem = store.isOpen() ? query.lastError().text() : QStringLiteral("the archive is not open");
        return result;
    }
    // The walk expects ids 1, 2, 3, ... and each row's previous hash to equal the hash of the row
    // before it; the first row must link to the empty text.
    qint64 expected = 1;
    QString previous = QString(QLatin1String(""));
    AuditEntry e;
    while (query.next()) {
        fieldsFrom(query, &e);
        const QString storedTime = query.value(1).toString();
        // For example, when 4 is expected but 7 is read, the result is "entries 4 to 6 are
        // missing" with firstBad 4. A trail whose first row is 2 reports entry 1 as missing.
        if (e.id != expected) {
            result.firstBad = expected;
            result.problem = e.id == expected + 1
                ? QStringLiteral("entry %1 is missing").arg(expected)
                : QStringLiteral("entries %1 to %2 are missing").arg(expected).arg(e.id - 1);
            return result;
        }
        // Its own fields (its link included) changed: its hash no longer fits.
        // A fitting hash that the next entry does not name: the one before
        // was changed and its hash made anew.
        const qint64 changed = e.hashWithTime(storedTime) != e.hash ? e.id : e.previousHash != previous ? e.id - 1 : 0;
        // For example, when row 5's own hash fits but its previous hash differs from row 4's
        // stored hash, firstBad is 4.
        if (changed != 0) {
            result.firstBad = changed;
            result.problem = QStringLiteral("entry %1 was changed").arg(changed);
            return result;
        }
        // previous advances only after a row passes both checks.
        previous = e.hash;
        ++expected;
        ++result.entries;
    }
    // A trail with no rows comes out intact with 0 entries.
    result.intact = true;
    return result;
}
