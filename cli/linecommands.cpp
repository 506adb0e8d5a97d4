// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Commands on the 1-Wire line: list, read.
#include "cli/cliaccount.h"
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "cli/lineaccess.h"
#include "data/autofilename.h"
#include "data/tabletdevice_data.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "onewire/seriallineport.h"
#include "onewire/termiosserialtransport.h"

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <memory>

namespace
{

// The SHA-256 of a file as written; empty when it cannot be read back.
QString fileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash sha(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !sha.addData(&file))
        return {};
    return QString::fromLatin1(sha.result().toHex());
}

bool saveImage(TabletDevice_Data* image, const CliArgs& args, CliAccount& account, const QString& rom,
    const QString& missionStart)
{
    bool ok = true;
    const QString base = AutoFileName::baseName(*image);
    for (const QString& format : { QStringLiteral("lxl"), QStringLiteral("pdf"), QStringLiteral("csv") }) {
        if (!args.isSet(format))
            continue;
        const QString folder = args.value(format);
        if (!QDir().mkpath(folder)) {
            Console::err(QCoreApplication::translate("LineCommands", "не удаётся создать папку %1").arg(folder));
            ok = false;
            continue;
        }
        const QString path
            = QDir(folder).filePath(AutoFileName::unique(folder, base, QLatin1Char('.') + format));
        const QString error = format == QLatin1String("lxl") ? image->saveFile(path)
            : format == QLatin1String("pdf")                 ? image->savePdf(path)
                                                             : image->saveCsv(path);
        if (error.isEmpty()) {
            Console::out(path);
            ok = account.record(QStringLiteral("file.save"), rom, missionStart,
                     QJsonObject { { QStringLiteral("file"), QFileInfo(path).absoluteFilePath() },
                         { QStringLiteral("format"), format }, { QStringLiteral("sha256"), fileSha256(path) } })
                && ok;
        } else {
            Console::err(QStringLiteral("%1: %2").arg(path, error));
            ok = false;
        }
    }
    return ok;
}

} // namespace

int Commands::list(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("list"), QStringLiteral("[--port NAME]"),
        QStringLiteral("Lists the loggers on the 1-Wire line: ROM text (as the program shows it)\n"
                       "and model, one per line."));
    LineAccess::addPortOption(args);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    const std::unique_ptr<AdapterSession> session = LineAccess::openLine(args, QStringLiteral("list"));
    if (!session)
        return Console::Failure;
    for (const TabletDevice* logger : session->loggers())
        Console::out(QStringLiteral("%1  %2").arg(logger->romText(), logger->modelName()));
    return Console::Success;
}

int Commands::read(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("read"),
        QStringLiteral("(ROM|--all) [--lxl DIR] [--pdf DIR] [--csv DIR] [--port NAME] [--as NAME]\n"
                       "     [--password-stdin] [--archive URL] [--overdrive]"),
        QStringLiteral("Reads loggers fully and saves them under the automatic file names (ROM\n"
                       "text, then _2, _3, ...; nothing is overwritten). ROM is the text 'list'\n"
                       "shows or the code with the family code first. Progress goes to stderr,\n"
                       "the names of the files written to stdout."));
    args.addPositional(QStringLiteral("ROM"), QStringLiteral("Logger to read."), QStringLiteral("ROM"));
    args.addOption({ QStringLiteral("all"), QStringLiteral("Read every logger on the line.") });
    args.addOption({ QStringLiteral("lxl"), QStringLiteral("Folder for LXL files."), QStringLiteral("DIR") });
    args.addOption(
        { QStringLiteral("pdf"), QStringLiteral("Folder for PDF reports."), QStringLiteral("DIR") });
    args.addOption(
        { QStringLiteral("csv"), QStringLiteral("Folder for CSV tables."), QStringLiteral("DIR") });
    args.addOption({ QStringLiteral("overdrive"),
        QStringLiteral("Read at overdrive speed; a logger that fails at it is read on at standard\n"
                       "speed. Default: the stored option (key overdrive in ~/Zelkor/line.ini).") });
    LineAccess::addPortOption(args);
    LineAccess::addPasswordOption(args);
    CliAccount::addOptions(args, false, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    const bool all = args.isSet(QStringLiteral("all"));
    if (all == (args.positional().size() == 1) || args.positional().size() > 1)
        return args.usageError(QStringLiteral("give one ROM code or --all"));
    if (!args.isSet(QStringLiteral("lxl")) && !args.isSet(QStringLiteral("pdf"))
        && !args.isSet(QStringLiteral("csv")))
        return args.usageError(QStringLiteral("nothing to save: give --lxl, --pdf and/or --csv"));

    CliAccount account;
    if (!account.begin(args, QStringLiteral("read"), CliAccount::Need::WhenAccounts))
        return Console::Failure;
    if (!LineAccess::takePassword(args, QStringLiteral("read")))
        return Console::Failure;
    const std::unique_ptr<AdapterSession> session = LineAccess::openLine(args, QStringLiteral("read"));
    if (!session)
        return Console::Failure;
    const QList<TabletDevice*> chosen = LineAccess::chosenLoggers(*session, args, QStringLiteral("read"));
    if (chosen.isEmpty())
        return Console::Failure;
    bool ok = true;
    for (TabletDevice* logger : chosen) {
        const QString name = logger->romText();
        if (args.isSet(QStringLiteral("overdrive")))
            logger->setOverdrive(true);
        if (!LineAccess::readLogger(logger, name)) {
            ok = false;
            continue;
        }
        const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromDevice(logger));
        logger->clearData();
        if (!image) {
            Console::err(QCoreApplication::translate("LineCommands", "%1: модель регистратора неизвестна").arg(name));
            ok = false;
            continue;
        }
        const QString rom = Rom::toHex(logger->romCode());
        const QString start = image->missionStartTime().isValid()
            ? image->missionStartTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
            : QString();
        if (!account.record(QStringLiteral("logger.read"), rom, start,
                QJsonObject { { QStringLiteral("model"), logger->modelName() } })) {
            ok = false;
            continue;
        }
        ok = saveImage(image.get(), args, account, rom, start) && ok;
    }
    return ok ? Console::Success : Console::Failure;
}

int Commands::ports(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("ports"), QStringLiteral("[--probe]"),
        QStringLiteral("Lists the 1-Wire ports that can be used now, one per line: each DS9490 USB\n"
                       "adapter (usb:BUS-ADDRESS), each serial port (serial:/dev/ttyUSB0), the demo\n"
                       "line and the line files. Give one to --port or put it in ZELKOR_PORT."));
    args.addOption({ QStringLiteral("probe"),
        QStringLiteral("List only the serial ports where a DS9097U (DS2480B) answers. This sends a\n"
                       "break and a few bytes to every serial port that is not in use.") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    const QString serial = QStringLiteral("serial:");
    for (const QString& port : LinePortRegistry::availablePorts()) {
        if (args.isSet(QStringLiteral("probe")) && port.startsWith(serial)) {
            TermiosSerialTransport transport;
            if (!SerialLinePort::probe(transport, port.mid(serial.size())))
                continue;
        }
        Console::out(port);
    }
    return Console::Success;
}
