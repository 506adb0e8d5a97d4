// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/// Line output of the command-line tool, UTF-8 whatever the locale.
class Console
{
public:
    enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

    static void out(const QString& line);
    static void err(const QString& line);
    /// Raw bytes to standard output; an error text when they did not all go out.
    static QString write(const QByteArray& bytes);
    /// Progress on stderr: on a terminal one line that overwrites itself,
    /// elsewhere a line per tenth of `percent`, so logs stay short.
    static void progress(const QString& text, int percent);
    /// Ends a progress line on a terminal.
    static void endProgress();
};
