// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// zelkor-cli: the program's files and loggers from a shell, on the same core.
#include "cli/clicommand.h"
#include "cli/console.h"
#include "core/displaysettings.h"
#include "core/version.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{

QString overview()
{
    QString text = QStringLiteral("Usage: zelkor-cli <command> [arguments]\n\nCommands:\n");
    int width = 0;
    for (const CliCommand& c : CliCommand::all())
        width = std::max(width, int(qstrlen(c.name)));
    for (const CliCommand& c : CliCommand::all())
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(c.name).leftJustified(width), QString::fromLatin1(c.summary));
    return text + QStringLiteral("\n'zelkor-cli <command> --help' describes a command; "
                                 "'zelkor-cli --version' prints the version.");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelkor-cli"));
    // The line layer and the drivers trace through their own logging category,
    // silent unless QT_LOGGING_RULES="zelkor=true" asks for it.
    DisplaySettings::installTranslation();
    DisplaySettings::apply();

    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        Console::err(overview());
        return Console::Usage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        Console::out(overview());
        return Console::Success;
    }
    if (name == QLatin1String("--version")) {
        Console::out(QStringLiteral("zelkor-cli %1").arg(programVersion()));
        return Console::Success;
    }
    for (const CliCommand& c : CliCommand::all())
        if (name == QLatin1String(c.name))
            return c.run(arguments);
    Console::err(QStringLiteral("zelkor-cli: unknown command '%1'").arg(name));
    Console::err(overview());
    return Console::Usage;
}
