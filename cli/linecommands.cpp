// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Commands on the 1-Wire line: list, read.
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"

int Commands::list(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("list"), QStringLiteral("[--port NAME]"),
                 QStringLiteral("Lists the loggers on the configured 1-Wire port."));
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    Console::err(QStringLiteral("list: the 1-Wire line is not available in this build yet"));
    return Console::Failure;
}

int Commands::read(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("read"), QStringLiteral("(ROM|--all) [--lxl DIR] [--pdf DIR] [--csv DIR]"),
                 QStringLiteral("Reads loggers fully and saves them."));
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    Console::err(QStringLiteral("read: the 1-Wire line is not available in this build yet"));
    return Console::Failure;
}
