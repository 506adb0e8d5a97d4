// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Commands that program loggers: presets, program, stop, hibernate.
#include "cli/cliaccount.h"
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "cli/lineaccess.h"
#include "core/clock.h"
#include "core/settings.h"
#include "loggers/presetprogrammer.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/romcode.h"

#include <QJsonObject>
#include <QCoreApplication>
#include <QSet>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

namespace
{

enum class Action { Program, Stop, Hibernate };

std::atomic<bool> interrupted { false };

void onInterrupt(int)
{
    interrupted = true;
}

int pcOffsetSeconds()
{
    return QDateTime::currentDateTime().offsetFromUtc();
}

// What a new mission was given, for the audit trail.
QJsonObject missionSettings(const TabletProgSettings& p, const QString& comment)
{
    QJsonObject settings { { QStringLiteral("preset"), p.name }, { QStringLiteral("interval"), p.mInterval },
        { QStringLiteral("temperatureMode"), p.tMode }, { QStringLiteral("tLow"), p.tLow },
        { QStringLiteral("tHigh"), p.tHigh }, { QStringLiteral("humidityMode"), p.hMode },
        { QStringLiteral("rollover"), p.mRollover }, { QStringLiteral("syncClock"), p.mSyncDt },
        { QStringLiteral("zone"), p.mPcTz } };
    if (p.hMode != 0) {
        settings.insert(QStringLiteral("hLow"), p.hLow);
        settings.insert(QStringLiteral("hHigh"), p.hHigh);
    }
    if (!p.mStartDtDisable)
        settings.insert(QStringLiteral("start"), p.mStartDt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    if (p.cMode == 1)
        settings.insert(QStringLiteral("comment"), p.cValue);
    else if (p.cMode == 2)
        settings.insert(QStringLiteral("comment"), comment);
    return settings;
}

// identify + state; then the action, and its audit entry. One result line per logger.
bool handle(TabletDevice* logger, Action action, const PresetProgrammer& programmer, const QString& comment,
    CliAccount& account, const TabletProgSettings& preset)
{
    const QString name = logger->romText();
    logger->clearData();
    PresetProgrammer::Result result;
    if (!logger->identify())
        result.status = QObject::tr("Ошибка: Возможно, защищено паролем");
    else if (!logger->readState())
        result.status = QObject::tr("Ошибка чтения!");
    else if (!logger->prepareWriteAccess())
        result.status = QObject::tr("Ошибка программирования: Возможно, защищено паролем");
    else if (action == Action::Program)
        result = programmer.startNewMission(*logger, comment, PresetProgrammer::blockingWaiter());
    else if (action == Action::Stop)
        result = programmer.stopMission(*logger);
    else
        result = programmer.hibernate(*logger);
    logger->clearData();
    Console::out(QStringLiteral("%1  %2  %3").arg(name, logger->modelName(), result.status));
    // Every attempt, done or not: a failed one may have changed the logger too.
    QJsonObject details { { QStringLiteral("model"), logger->modelName() }, { QStringLiteral("done"), result.good },
        { QStringLiteral("result"), result.status } };
    if (action == Action::Program)
        details.insert(QStringLiteral("new"), missionSettings(preset, comment));
    const QString what = action == Action::Program ? QStringLiteral("mission.start")
        : action == Action::Stop                   ? QStringLiteral("mission.stop")
                                                   : QStringLiteral("clock.stop");
    const bool recorded = account.record(what, Rom::toHex(logger->romCode()), QString(), details);
    return result.good && recorded;
}

// The loggers attached from now on, each once, until interrupted or `limit`
// (0: none) have been handled.
bool watch(AdapterSession& session, Action action, const PresetProgrammer& programmer, const QString& comment,
           int limit, CliAccount& account, const TabletProgSettings& preset)
{
    QSet<QString> known;
    for (const TabletDevice* logger : session.loggers())
        known.insert(logger->romText());
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    Console::err(QCoreApplication::translate("ProgramCommands", "ожидание регистраторов; Ctrl+C завершает"));
    bool ok = true;
    int handled = 0;
    while (!interrupted && (limit == 0 || handled < limit)) {
        session.poll();
        for (TabletDevice* logger : session.loggers()) {
            const QString rom = logger->romText();
            if (known.contains(rom))
                continue;
            known.insert(rom);
            ok = handle(logger, action, programmer, comment, account, preset) && ok;
            ++handled;
            break;  // the list may have changed while it was handled
        }
        Clock::delayMs(1000);
    }
    return ok;
}

int run(const QStringList& arguments, Action action)
{
    const QString command = action == Action::Program ? QStringLiteral("program")
        : action == Action::Stop                      ? QStringLiteral("stop")
                                                      : QStringLiteral("hibernate");
    const QString what = action == Action::Program
        ? QStringLiteral("Starts a new mission on loggers from a stored preset (see 'presets'): the\n"
                         "settings the preset holds, the clock set as the preset says, no passwords.\n"
                         "A logger that cannot take a setting as given is not started.")
        : action == Action::Stop ? QStringLiteral("Stops the mission of loggers.")
                                 : QStringLiteral("Stops the clock of loggers for storage.");
    CliArgs args(command,
        QStringLiteral("(ROM|--all|--watch)%1 [--port NAME] [--as NAME] [--password-stdin] [--archive URL]")
            .arg(action == Action::Program ? QStringLiteral(" --preset NAME [--comment TEXT]") : QString()),
        what + QStringLiteral("\nOne line per logger: ROM text, model, result. Exit 1 when any failed."));
    args.addPositional(QStringLiteral("ROM"), QStringLiteral("Logger to program."), QStringLiteral("ROM"));
    args.addOption({ QStringLiteral("all"), QStringLiteral("Every logger on the line.") });
    args.addOption({ QStringLiteral("watch"),
        QStringLiteral("Keep running and handle each logger attached from now on, until Ctrl+C.") });
    args.addOption({ QStringLiteral("max"), QStringLiteral("With --watch: stop after N loggers."),
        QStringLiteral("N") });
    if (action == Action::Program) {
        args.addOption({ QStringLiteral("preset"), QStringLiteral("Name of the stored preset."),
            QStringLiteral("NAME") });
        args.addOption({ QStringLiteral("comment"),
            QStringLiteral("Comment to write (for presets that ask for it at the start)."),
            QStringLiteral("TEXT") });
    }
    LineAccess::addPortOption(args);
    LineAccess::addPasswordOption(args);
    CliAccount::addOptions(args, false, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    const bool all = args.isSet(QStringLiteral("all"));
    const bool watching = args.isSet(QStringLiteral("watch"));
    if (int(all) + int(watching) + args.positional().size() != 1)
        return args.usageError(QStringLiteral("give one ROM code, --all or --watch"));

    TabletProgSettings preset;
    if (action == Action::Program) {
        const int index = Settings::instance().presetIndex(args.value(QStringLiteral("preset")));
        if (!args.isSet(QStringLiteral("preset")) || index >= Settings::instance().presetCount())
            return args.usageError(QStringLiteral("no stored preset named '%1' (see 'presets')")
                                       .arg(args.value(QStringLiteral("preset"))));
        preset = Settings::instance().preset(index);
        preset.progMode = 1;
        if (preset.cMode == 2 && !args.isSet(QStringLiteral("comment")))
            return args.usageError(QStringLiteral("the preset asks for the comment: give --comment"));
    }
    // Who does it, before the line is touched: a refusal leaves the loggers as they were.
    CliAccount account;
    if (!account.begin(args, command, CliAccount::Need::WhenAccounts))
        return Console::Failure;
    if (!LineAccess::takePassword(args, command))
        return Console::Failure;

    const std::unique_ptr<AdapterSession> session = LineAccess::openLine(args, command);
    if (!session)
        return Console::Failure;
    const PresetProgrammer programmer(preset, pcOffsetSeconds());
    // Only `program` defines the option; asking the parser for it elsewhere makes Qt warn.
    const QString comment = action == Action::Program ? args.value(QStringLiteral("comment")) : QString();
    if (watching)
        return watch(*session, action, programmer, comment, args.value(QStringLiteral("max")).toInt(), account, preset)
            ? Console::Success
            : Console::Failure;
    const QList<TabletDevice*> chosen = LineAccess::chosenLoggers(*session, args, command);
    if (chosen.isEmpty())
        return Console::Failure;
    bool ok = true;
    for (TabletDevice* logger : chosen)
        ok = handle(logger, action, programmer, comment, account, preset) && ok;
    return ok ? Console::Success : Console::Failure;
}

} // namespace

int Commands::presets(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("presets"), QString(),
        QStringLiteral("Lists the stored programming presets: name, interval, thresholds."));
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    const Settings& settings = Settings::instance();
    for (int i = 0; i < settings.presetCount(); ++i) {
        const TabletProgSettings p = settings.preset(i);
        QString line = QStringLiteral("%1  interval %2 s  T %3..%4 °C").arg(p.name).arg(p.mInterval).arg(p.tLow).arg(p.tHigh);
        if (p.hMode != 0)
            line += QStringLiteral("  RH %1..%2 %").arg(p.hLow).arg(p.hHigh);
        if (!p.mStartDtDisable)
            line += QStringLiteral("  start %1").arg(p.mStartDt.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        Console::out(line);
    }
    return Console::Success;
}

int Commands::program(const QStringList& arguments)
{
    return run(arguments, Action::Program);
}

int Commands::stop(const QStringList& arguments)
{
    return run(arguments, Action::Stop);
}

int Commands::hibernate(const QStringList& arguments)
{
    return run(arguments, Action::Hibernate);
}
