// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

/// One line of the audit trail. `hash` covers every other field and the
/// previous entry's hash, so a changed, removed or reordered entry breaks the
/// chain where it happened.
struct AuditEntry {
    qint64 id = 0;  ///< 1, 2, 3, ... without gaps
    QDateTime time;  ///< UTC, milliseconds
    QString station;
    QString user;  ///< the account, or the operating system's login name without accounts
    QString action;  ///< "mission.start", "user.login", ...
    QString rom;  ///< 16 hexadecimal digits, family code first; empty when no logger
    QString missionStart;  ///< the logger's time as yyyy-MM-ddTHH:mm:ss; empty when none
    QString details;  ///< compact JSON, kept as text so the hash covers the very bytes stored
    QString reason;
    QString previousHash;  ///< hexadecimal; empty for the first entry
    QString hash;

    /// The stored form of `time`.
    static QString timeText(const QDateTime& time);
    static QDateTime timeFrom(const QString& text);
    /// Compact JSON text for `details`.
    static QString detailsText(const QJsonObject& details);

    /// SHA-256 (hexadecimal) over each field as length-prefixed UTF-8, in a
    /// fixed order, then the previous hash: no two different entries share the text.
    QString computeHash() const { return hashWithTime(timeText(time)); }
    /// The same with the time as stored: a verifier hashes the stored text
    /// itself (and reading a million times back into dates costs seconds).
    QString hashWithTime(const QString& storedTime) const;
};

/// What `AuditTrail::entries` looks for; an empty field does not filter.
struct AuditFilter {
    QString rom;  ///< either byte order
    QString user;
    QString action;
    QDateTime from;  ///< UTC, inclusive
    QDateTime to;  ///< UTC, inclusive
    int limit = 0;  ///< 0: every entry
};
