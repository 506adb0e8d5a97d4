// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/lineaccess.h"

#include "cli/cliargs.h"
#include "cli/console.h"
#include "cli/stdinlines.h"
#include "core/settings.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"

#include <QCoreApplication>
#include <QFile>

namespace LineAccess
{

static const QString PortOption = QStringLiteral("port");
static const QString WaitOption = QStringLiteral("wait");
/// A read of a full DS1925 through a serial adapter takes minutes; a command
/// started meanwhile should not fail at once, nor wait for ever.
static const int DefaultWaitSeconds = 60;

void addPortOption(CliArgs& args)
{
    args.addOption({ PortOption,
        QStringLiteral("1-Wire port, e.g. sim:demo; default: $ZELKOR_PORT, then the first line "
                       "of ~/Zelkor/port.txt."),
        QStringLiteral("NAME") });
    args.addOption({ WaitOption,
        QStringLiteral("Seconds to wait for a line another program uses (default %1).").arg(DefaultWaitSeconds),
        QStringLiteral("SECONDS") });
}

// Opens the line; null (with the reason printed) when there is no usable adapter.
std::unique_ptr<AdapterSession> openLine(const CliArgs& args, const QString& command)
{
    if (args.isSet(PortOption))
        LinePortRegistry::setPortName(args.value(PortOption));
    int waitSeconds = DefaultWaitSeconds;
    if (args.isSet(WaitOption)) {
        bool ok = false;
        waitSeconds = args.value(WaitOption).toInt(&ok);
        if (!ok || waitSeconds < 0 || waitSeconds > 24 * 3600) {
            Console::err(QCoreApplication::translate("LineAccess", "%1: --wait принимает число секунд").arg(command));
            return nullptr;
        }
    }
    LinePortRegistry::setBusyWaitMs(waitSeconds * 1000);
    // Said as the wait begins, not after it: who holds the line and for how
    // long this command will wait for it.
    LinePortRegistry::setBusyNotice([command](const QString& cause, int waitMs) {
        Console::err(QCoreApplication::translate("LineAccess", "%1: %2 Ожидание освобождения линии: до %3 с (--wait).")
                         .arg(command, cause)
                         .arg(waitMs / 1000));
    });
    auto session = std::make_unique<AdapterSession>();
    session->poll();
    if (session->state() != AdapterSession::Found) {
        const QString port = LinePortRegistry::defaultPortName();
        Console::err(QCoreApplication::translate("LineAccess", "%1: %2 (порт: %3)")
                         .arg(command, AdapterSession::stateText(session->state()),
                             port.isEmpty() ? QCoreApplication::translate("LineAccess", "не выбран") : port));
        if (!session->stateDetail().isEmpty())
            Console::err(QStringLiteral("%1: %2").arg(command, session->stateDetail()));
        return nullptr;
    }
    return session;
}

bool matchesRom(const TabletDevice& logger, const QString& text)
{
    return text.compare(logger.romText(), Qt::CaseInsensitive) == 0
        || text.compare(Rom::toHex(logger.romCode()), Qt::CaseInsensitive) == 0;
}

// identify, every memory step with its percentage on stderr, decode.
bool readLogger(TabletDevice* logger, const QString& name)
{
    logger->clearData();
    if (!logger->identify()) {
        Console::err(
            QCoreApplication::translate("LineAccess", "%1: регистратор не отвечает или защищён паролем").arg(name));
        return false;
    }
    bool finished = false;
    int percent = 0;
    int shown = -1;
    while (!finished) {
        if (!logger->readMemoryStep(&finished, &percent)) {
            Console::endProgress();
            Console::err(QCoreApplication::translate("LineAccess", "%1: чтение не удалось").arg(name));
            return false;
        }
        if (percent != shown)
            Console::progress(QStringLiteral("%1: %2%").arg(name).arg(percent), percent);
        shown = percent;
    }
    Console::endProgress();
    logger->decode();
    return true;
}

} // namespace LineAccess

namespace LineAccess
{

QList<TabletDevice*> chosenLoggers(const AdapterSession& session, const CliArgs& args, const QString& command)
{
    const bool all = args.isSet(QStringLiteral("all"));
    QList<TabletDevice*> chosen;
    for (TabletDevice* logger : session.loggers())
        if (all || matchesRom(*logger, args.positional().first()))
            chosen.append(logger);
    if (chosen.isEmpty())
        Console::err(all ? QCoreApplication::translate("LineAccess", "%1: на линии нет регистраторов").arg(command)
                         : QCoreApplication::translate("LineAccess", "%1: регистратора %2 на линии нет").arg(command, args.positional().first()));
    return chosen;
}

void addPasswordOption(CliArgs& args)
{
    args.addOption({ QStringLiteral("password-stdin"),
        QStringLiteral("Read passwords from standard input, one per line: with --as first the\n"
                       "account's, then the loggers' access password (never give one as an\n"
                       "argument: other users can see those).") });
}

bool takePassword(const CliArgs& args, const QString& command)
{
    if (!args.isSet(QStringLiteral("password-stdin")))
        return true;
    // After an account's password (--as) when there is one; no line: no logger password.
    QString line;
    StdinLines::next(&line);
    if (line.size() > 8) {
        Console::err(QCoreApplication::translate("LineAccess", "%1: пароль регистратора не длиннее 8 символов").arg(command));
        return false;
    }
    const QByteArray bytes = TabletDevice::passwordBytes(line);
    Settings::instance().setPasswordEnabled(!line.isEmpty());
    Settings::instance().setPassword(reinterpret_cast<const uint8_t*>(bytes.constData()));
    return true;
}

} // namespace LineAccess
