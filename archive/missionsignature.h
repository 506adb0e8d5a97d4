// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

/// An electronic signature on a mission: who, when, what it means, and the
/// SHA-256 of the very file the mission showed then, so it cannot be moved
/// to another record and shows when a later read replaced what was signed.
struct MissionSignature {
    qint64 id = 0;
    qint64 missionId = 0;
    QString user;  ///< the account
    QString name;  ///< the printed name at signing
    QDateTime time;  ///< UTC
    QString meaning;  ///< "reviewed", "approved", "released"
    QString reason;
    QString fileSha256;
    qint64 auditId = 0;  ///< the trail's entry of this signing
    bool current = false;  ///< the mission still shows the signed file

    /// The meanings a signature may have.
    static bool isMeaning(const QString& text)
    {
        return text == QLatin1String("reviewed") || text == QLatin1String("approved")
            || text == QLatin1String("released");
    }
};
