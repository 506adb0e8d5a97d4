// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cliargs.h"

#include "cli/console.h"

CliArgs::CliArgs(const QString& name, const QString& usage, const QString& description)
    : command(name)
    , synopsis(usage)
{
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
}

void CliArgs::addPositional(const QString& name, const QString& description, const QString& syntax)
{
    parser.addPositionalArgument(name, description, syntax);
}

int CliArgs::parse(const QStringList& arguments)
{
    // QCommandLineParser takes the program name first.
    if (!parser.parse(QStringList { QStringLiteral("zelkor-cli ") + command } + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        Console::out(helpText());
        return Console::Success;
    }
    return -1;
}

int CliArgs::usageError(const QString& reason) const
{
    Console::err(QStringLiteral("zelkor-cli %1: %2").arg(command, reason));
    Console::err(helpText());
    return Console::Usage;
}

QString CliArgs::helpText() const
{
    // Qt's own usage line names the executable's path and no command.
    QString text = parser.helpText().trimmed();
    const int firstBreak = text.indexOf(QLatin1Char('\n'));
    text = firstBreak < 0 ? QString() : text.mid(firstBreak);
    return QStringLiteral("Usage: zelkor-cli %1 %2").arg(command, synopsis) + text;
}
