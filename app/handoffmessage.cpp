// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/handoffmessage.h"

#include <QDataStream>
#include <QtEndian>

// Writes the layout that decode() reads by hand: version, count, then each string. The two must
// change together. An empty list encodes to eight bytes: version 1, then count 0.
QByteArray HandoffMessage::encode(const QStringList& arguments)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // Pinning the stream version fixes the QString form that decode() expects: a big-endian byte
    // count (0xFFFFFFFF for a null string), then UTF-16 big-endian units.
    out.setVersion(QDataStream::Qt_5_15);
    out << ProtocolVersion << quint32(arguments.size());
    for (const QString& argument : arguments)
        out << argument;
    return message;
}

HandoffMessage::Status HandoffMessage::decode(const QByteArray& bytes, QStringList* arguments, int* used)
{
    arguments->clear();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 at = 0;
    // Reads a big-endian quint32 only when four bytes remain, so a short buffer ends as Incomplete
    // instead of reading past its end.
    auto word = [&](quint32* value) {
        if (at + 4 > size)
            return false;
        *value = qFromBigEndian<quint32>(data + at);
        at += 4;
        return true;
    };
    quint32 version = 0;
    quint32 count = 0;
    if (!word(&version))
        return Status::Incomplete;
    if (version != ProtocolVersion)
        return Status::Malformed;
    if (!word(&count))
        return Status::Incomplete;
    // Counted here: a list reader would reserve room for whatever count a stranger sends.
    if (count > MaxArguments)
        return Status::Malformed;
    QStringList read;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!word(&length))
            return Status::Incomplete;
        if (length == 0xFFFFFFFFu) {
            read.append(QString());
            continue;
        }
        // An odd byte count cannot be UTF-16. The size limit is checked before the bytes arrive,
        // so a peer claiming 2,000,000 bytes after 12 received is Malformed at once, not awaited.
        if (length % 2 != 0 || at + length > MaxSize)
            return Status::Malformed;
        if (at + length > size)
            return Status::Incomplete;
        QString text(int(length / 2), Qt::Uninitialized);
        for (quint32 c = 0; c < length / 2; ++c)
            text[int(c)] = QChar(qFromBigEndian<quint16>(data + at + 2 * c));
        at += length;
        read.append(text);
    }
    *arguments = read;
    if (used)
        *used = int(at);
    return Status::Complete;
}
