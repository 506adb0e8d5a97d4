// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

/// The message a later start hands to the running program: in QDataStream's
/// Qt 5.15 form, a quint32 protocol version, a quint32 count and that many
/// QStrings (a quint32 byte count, 0xFFFFFFFF for a null string, then UTF-16
/// big-endian). Read here by hand, from bytes alone, so that whatever a peer
/// sends is judged before anything is allocated for it.
class HandoffMessage
{
public:
    enum class Status {
        Complete,  ///< a whole message; `arguments` holds it
        Incomplete,  ///< a valid start; the rest may still be on its way
        Malformed  ///< not one of our messages (version, count, size, odd length): drop the peer
    };
    static constexpr quint32 ProtocolVersion = 1;
    /// Far above any command line; a peer that sends more is not one of us.
    static constexpr int MaxSize = 1024 * 1024;
    static constexpr quint32 MaxArguments = 10000;

    static QByteArray encode(const QStringList& arguments);
    /// Reads the message at the start of `bytes`; `used` gets its length when complete.
    static Status decode(const QByteArray& bytes, QStringList* arguments, int* used = nullptr);
};
