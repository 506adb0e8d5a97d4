// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

/// Which program holds something, so a "busy" message can name it. Linux
/// only (it reads /proc); elsewhere, and for processes of other users, it
/// knows nothing and callers fall back to "another program".
class ProcessInfo
{
public:
    /// The short name of process `pid` ("zelkor-cli", "owserver"); empty
    /// when it is not running or cannot be looked at.
    static QString name(qint64 pid);
    /// A process other than this one with `path` open; 0 when none is seen.
    static qint64 holderOf(const QString& path);
    /// "owserver (процесс 812)" for the message about a busy line; empty for
    /// a pid of 0 or below.
    static QString describe(qint64 pid);
};
