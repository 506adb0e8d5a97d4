// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/auditqueue.h"

#include "core/inputfile.h"
#include "core/saveaside.h"

#include "archive/audittrail.h"
#include "core/settings.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{
// Only names ending in this suffix count as queued; a file renamed to ".audit.damaged" no longer
// matches the pattern in pending().
const QString Suffix = QStringLiteral(".audit");
const QString Magic = QStringLiteral("zelkor-audit-queue-1");
// A queued entry is a few hundred bytes; a bigger file is not one of ours.
constexpr qint64 MaxEntryBytes = 1 << 20;
// One count shared by every queue in the process. It is atomic, so entries made at the same
// millisecond by different threads still get distinct names.
QAtomicInt sequence;
} // namespace

AuditQueue::AuditQueue(const QString& folderPath)
    : folder(folderPath)
{
}

QString AuditQueue::folderFor(const ArchiveLocation& location)
{
    // The first 16 hex digits of the SHA-256 of the location text, so the same location always
    // maps to the same queue folder.
    const QByteArray key = QCryptographicHash::hash(location.toString().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return Settings::folder() + QStringLiteral("/audit-queue/") + QString::fromLatin1(key);
}

bool AuditQueue::enqueue(const AuditEntry& e)
{
    // Inside ~/Zelkor, which only the user may enter.
    Settings::makeFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    // The entry's own time, then a count in this program, then the process:
    // the names sort in the order the entries were made.
    const QString name = QStringLiteral("%1-%2-%3%4")
                             .arg(e.time.toMSecsSinceEpoch(), 14, 10, QLatin1Char('0'))
                             .arg(sequence.fetchAndAddRelaxed(1) & 0xFFFFF, 7, 10, QLatin1Char('0'))
                             .arg(QCoreApplication::applicationPid())
                             .arg(Suffix);
    // The id, previous hash and hash are left out; the trail sets them when the entry is appended.
    // SaveAside::write returning an empty text counts as written.
    const QJsonObject object { { QStringLiteral("format"), Magic }, { QStringLiteral("time"), AuditEntry::timeText(e.time) },
        { QStringLiteral("station"), e.station }, { QStringLiteral("user"), e.user },
        { QStringLiteral("action"), e.action }, { QStringLiteral("rom"), e.rom },
        { QStringLiteral("missionStart"), e.missionStart }, { QStringLiteral("details"), e.details },
        { QStringLiteral("reason"), e.reason } };
    // The user's alone, like the archive queue: it names loggers and people.
    return SaveAside::write(QDir(folder).filePath(name), QJsonDocument(object).toJson(QJsonDocument::Compact), 0600)
        .isEmpty();
}

// QDir::Name sorts the names as text. The 14-digit zero-padded millisecond time and the 7-digit
// count (masked to 20 bits, so at most 1048575) keep that order equal to the order the entries
// were made.
QStringList AuditQueue::pending() const
{
    const QDir dir(folder);
    QStringList entries;
    for (const QString& name : dir.entryList({ QStringLiteral("*") + Suffix }, QDir::Files, QDir::Name))
        entries << dir.filePath(name);
    return entries;
}

bool AuditQueue::read(const QString& path, AuditEntry* e)
{
    // Reading is capped at MaxEntryBytes, so an unreadable or oversized file fails here.
    const InputFile::Result input = InputFile::read(path, MaxEntryBytes);
    if (!input.ok())
        return false;
    // Text that is not a JSON object yields an empty object, whose missing format field fails the
    // Magic check.
    const QJsonObject o = QJsonDocument::fromJson(input.bytes).object();
    if (o.value(QStringLiteral("format")).toString() != Magic)
        return false;
    *e = AuditEntry();
    e->time = AuditEntry::timeFrom(o.value(QStringLiteral("time")).toString());
    e->station = o.value(QStringLiteral("station")).toString();
    e->user = o.value(QStringLiteral("user")).toString();
    e->action = o.value(QStringLiteral("action")).toString();
    e->rom = o.value(QStringLiteral("rom")).toString();
    e->missionStart = o.value(QStringLiteral("missionStart")).toString();
    e->details = o.value(QStringLiteral("details")).toString();
    e->reason = o.value(QStringLiteral("reason")).toString();
    // Only a parseable time and a non-empty action are required; every other field may be empty.
    return e->time.isValid() && !e->action.isEmpty();
}

bool AuditQueue::flushInto(AuditTrail& trail)
{
    for (const QString& path : pending()) {
        AuditEntry e;
        if (!read(path, &e)) {
            // Renaming takes the file out of pending(), so one unreadable file cannot stop every
            // later flush.
            QFile::rename(path, path + QStringLiteral(".damaged"));
            continue;
        }
        // append sets the id and hashes. Stopping at the first failure keeps the order: a later
        // entry is never chained before an earlier one that is still waiting.
        if (!trail.append(&e))
            return false;
        QFile::remove(path);
    }
    return true;
}
