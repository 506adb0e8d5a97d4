// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/auditentry.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace
{
// Fixed width, with milliseconds and a literal trailing Z, so stored times sort as text in the
// same order as the times themselves; the trail's from/to filters compare them that way.
const QString Format = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");
} // namespace

QString AuditEntry::timeText(const QDateTime& time)
{
    return time.toUTC().toString(Format);
}

QDateTime AuditEntry::timeFrom(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Format);
    // The text is read as a clock reading with no zone, and the spec is then set to UTC, because
    // timeText always wrote it in UTC.
    time.setTimeSpec(Qt::UTC);
    return time;
}

QString AuditEntry::detailsText(const QJsonObject& details)
{
    // An empty object gives empty text rather than "{}", so an entry without details stores and
    // hashes an empty field.
    return details.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact));
}

QString AuditEntry::hashWithTime(const QString& storedTime) const
{
    // One buffer, one hash: a verifier runs this a million times.
    QByteArray text;
    text.reserve(512);
    // Each field becomes its UTF-8 byte count, a colon, the bytes and a newline; for example "ab"
    // becomes "2:ab\n", so moving characters from one field into the next changes the hashed text.
    auto field = [&text](const QString& value) {
        const QByteArray bytes = value.toUtf8();
        text += QByteArray::number(bytes.size());
        text += ':';
        text += bytes;
        text += '\n';
    };
    field(QString::number(id));
    field(storedTime);
    field(station);
    field(user);
    field(action);
    field(rom);
    field(missionStart);
    field(details);
    field(reason);
    field(previousHash);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}
