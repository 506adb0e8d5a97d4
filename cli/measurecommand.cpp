// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// measure: readings on command from loggers without a mission.
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "cli/lineaccess.h"
#include "core/clock.h"
#include "core/units.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <csignal>
#include <memory>

namespace
{

std::atomic<bool> interrupted { false };

void onInterrupt(int)
{
    interrupted = true;
}

QString humanLine(const TabletDevice& logger, const LiveReading& reading)
{
    QString line = QStringLiteral("%1  %2  %3")
                       .arg(logger.romText(), logger.modelName(),
                           reading.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!reading.ok())
        return line + QStringLiteral("  ") + QObject::tr("Отказ: %1").arg(reading.error);
    line += QStringLiteral("  %1 %2").arg(formatValue(reading.temperature, QuantityTemperature),
        unitSymbol(QuantityTemperature));
    if (reading.hasHumidity)
        line += QStringLiteral("  %1 %2").arg(formatValue(reading.humidity, QuantityHumidity),
            unitSymbol(QuantityHumidity));
    line += QStringLiteral("  ") + QObject::tr("счётчик замеров: %1").arg(reading.deviceSamples);
    if (reading.clockStarted)
        line += QStringLiteral("  ") + QObject::tr("(часы запущены)");
    return line;
}

QJsonObject jsonReading(const TabletDevice& logger, const LiveReading& reading)
{
    QJsonObject o;
    o[QStringLiteral("rom")] = logger.romText();
    o[QStringLiteral("model")] = logger.modelName();
    o[QStringLiteral("time")] = reading.time.toString(Qt::ISODate);
    o[QStringLiteral("temperature")] = reading.ok() ? QJsonValue(reading.temperature) : QJsonValue();
    if (reading.hasHumidity)
        o[QStringLiteral("humidity")] = reading.humidity;
    o[QStringLiteral("error")] = reading.ok() ? QJsonValue() : QJsonValue(reading.error);
    return o;
}

} // namespace

int Commands::measure(const QStringList& arguments)
{
    const QString command = QStringLiteral("measure");
    CliArgs args(command,
        QStringLiteral("(ROM|--all) [--every S] [--count N] [--start-clock] [--json] [--port NAME]\n"
                       "     [--password-stdin]"),
        QStringLiteral("Has loggers without a mission measure now and prints each reading: ROM\n"
                       "text, model, time, temperature (and humidity), the device sample counter.\n"
                       "Every reading adds one to that counter and uses the battery. A logger on\n"
                       "a mission, or with its clock stopped, is refused: converting with the\n"
                       "clock stopped can ruin a DS1922/DS1923. --json prints one array of\n"
                       "{rom, model, time, temperature, humidity, error} at the end (°C, %RH).\n"
                       "Exit 1 when any reading was refused or failed."));
    args.addPositional(QStringLiteral("ROM"), QStringLiteral("Logger to read."), QStringLiteral("ROM"));
    args.addOption({ QStringLiteral("all"), QStringLiteral("Every logger on the line.") });
    args.addOption({ QStringLiteral("every"),
        QStringLiteral("Seconds from one round of readings to the next (default 10)."), QStringLiteral("S") });
    args.addOption({ QStringLiteral("count"),
        QStringLiteral("Rounds of readings (default 1; 0: until Ctrl+C)."), QStringLiteral("N") });
    args.addOption({ QStringLiteral("start-clock"),
        QStringLiteral("Start a stopped logger clock first (it keeps running).") });
    args.addOption({ QStringLiteral("json"), QStringLiteral("JSON array on stdout instead of lines.") });
    LineAccess::addPortOption(args);
    LineAccess::addPasswordOption(args);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    const bool all = args.isSet(QStringLiteral("all"));
    if (int(all) + args.positional().size() != 1)
        return args.usageError(QStringLiteral("give one ROM code or --all"));
    bool ok = true;
    const int every = args.isSet(QStringLiteral("every")) ? args.value(QStringLiteral("every")).toInt(&ok) : 10;
    if (!ok || every < 1 || every > 86400)
        return args.usageError(QStringLiteral("--every takes whole seconds from 1 to 86400"));
    const int count = args.isSet(QStringLiteral("count")) ? args.value(QStringLiteral("count")).toInt(&ok) : 1;
    if (!ok || count < 0)
        return args.usageError(QStringLiteral("--count takes a number from 0 up"));
    if (!LineAccess::takePassword(args, command))
        return Console::Failure;

    const std::unique_ptr<AdapterSession> session = LineAccess::openLine(args, command);
    if (!session)
        return Console::Failure;
    const QList<TabletDevice*> chosen = LineAccess::chosenLoggers(*session, args, command);
    if (chosen.isEmpty())
        return Console::Failure;

    const bool json = args.isSet(QStringLiteral("json"));
    const bool startClock = args.isSet(QStringLiteral("start-clock"));
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QJsonArray readings;
    QList<TabletDevice*> identified;
    bool allGood = true;
    const qint64 startMs = Clock::instance().elapsedMs();
    for (int round = 0; !interrupted && (count == 0 || round < count); ++round) {
        // Rounds keep their rhythm whatever a round took.
        const qint64 dueMs = startMs + qint64(round) * every * 1000;
        while (!interrupted && Clock::instance().elapsedMs() < dueMs)
            Clock::delayMs(int(std::min<qint64>(dueMs - Clock::instance().elapsedMs(), 200)));
        if (interrupted)
            break;
        for (TabletDevice* logger : chosen) {
            LiveReading reading;
            if (!identified.contains(logger) && !logger->identify()) {
                reading.refusal = LiveReading::Refusal::NoAnswer;
                reading.error = QObject::tr("Ошибка: Возможно, защищено паролем");
                reading.time = Clock::instance().now();
            } else {
                identified.append(logger);
                reading = logger->forcedConversion(startClock);
            }
            allGood = allGood && reading.ok();
            if (json)
                readings.append(jsonReading(*logger, reading));
            else
                Console::out(humanLine(*logger, reading));
        }
    }
    if (json)
        Console::write(QJsonDocument(readings).toJson(QJsonDocument::Indented));
    return allGood ? Console::Success : Console::Failure;
}
