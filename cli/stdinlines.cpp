// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stdinlines.h"

#include <QFile>

namespace StdinLines
{

bool next(QString* line)
{
    // One reader for the process: two would each buffer a part of the input.
    static QFile in;
    if (!in.isOpen() && !in.open(stdin, QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readLine(1024);
    if (bytes.isEmpty())
        return false;
    *line = QString::fromLocal8Bit(bytes);
    while (line->endsWith(QLatin1Char('\n')) || line->endsWith(QLatin1Char('\r')))
        line->chop(1);
    return true;
}

} // namespace StdinLines
