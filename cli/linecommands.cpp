// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Commands on the 1-Wire line: list, read. They need the line layer.
#include "cli/clicommand.h"
#include "cli/console.h"

int Commands::list(const QStringList&)
{
    Console::err(QStringLiteral("list: the 1-Wire line is not available in this build yet"));
    return Console::Failure;
}

int Commands::read(const QStringList&)
{
    Console::err(QStringLiteral("read: the 1-Wire line is not available in this build yet"));
    return Console::Failure;
}
