// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// diagnose: the self-test to run first on a real adapter.
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "cli/lineaccess.h"
#include "core/clock.h"
#include "core/saveaside.h"
#include "core/settings.h"
#include "onewire/adapterdiagnosis.h"
#include "onewire/libusbtransport.h"
#include "onewire/lineportregistry.h"
#include "onewire/termiosserialtransport.h"
#include "onewire/usblineport.h"

#include <QDir>

int Commands::diagnose(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("diagnose"), QStringLiteral("[--port NAME] [--output DIR] [--overdrive]"),
        QStringLiteral("Self-test of the adapter on the port: how the DS9490 (DS2490) or DS9097U\n"
                       "(DS2480B) behaves where the program relies on it, then every logger on the\n"
                       "line read (state, memory at overdrive, found again by a standard search).\n"
                       "Nothing is written to any logger. The report, zelkor-diagnose-DATE.txt in\n"
                       "~/Zelkor/diagnose unless --output names a folder, holds every step with its raw bytes and timing: send it with a bug report.\n"
                       "It is written again after every step, so an interrupted run keeps what\n"
                       "was found. Each step is PASS, WARN (differs from the data sheets in a way\n"
                       "the program handles) or FAIL."));
    LineAccess::addPortOption(args);
    args.addOption({ QStringLiteral("output"), QStringLiteral("Folder for the report (default: ~/Zelkor/diagnose)."),
        QStringLiteral("DIR") });
    args.addOption({ QStringLiteral("overdrive"),
        QStringLiteral("Read the loggers at overdrive on a serial: port too. A DS9097U's standard reset\n"
                       "may leave a DS1922/DS1923/DS1925 in overdrive until it is taken off the probe.") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    if (args.isSet(QStringLiteral("port")))
        LinePortRegistry::setPortName(args.value(QStringLiteral("port")));
    const QString name = LinePortRegistry::defaultPortName();
    if (name.isEmpty()) {
        Console::err(QStringLiteral("diagnose: no port configured: give --port"));
        return Console::Failure;
    }
    const QString scheme = name.section(QLatin1Char(':'), 0, 0);
    const QString address = name.section(QLatin1Char(':'), 1);
    AdapterDiagnosis diagnosis;
    diagnosis.setSerialOverdrive(args.isSet(QStringLiteral("overdrive")));
    // Not the current folder by default: a predictable name in a shared
    // folder is where another user would plant a link.
    const bool given = args.isSet(QStringLiteral("output"));
    const QString folder = given ? args.value(QStringLiteral("output")) : Settings::folder() + QStringLiteral("/diagnose");
    const QString path = QDir(folder).filePath(AdapterDiagnosis::fileName(Clock::instance().now().date()));
    QString saveError;
    const auto save = [&]() {
        const bool made = given ? QDir().mkpath(folder) : Settings::makeFolder(QStringLiteral("diagnose"));
        saveError = made ? SaveAside::write(path, diagnosis.report(name).toUtf8()) : QString();
        return made && saveError.isEmpty();
    };
    bool saved = true;
    // Progress on standard error; the report rewritten after every step.
    diagnosis.setProgress([&](const AdapterDiagnosis::Step& step, bool finished) {
        if (!finished) {
            Console::err(QStringLiteral("diagnose: %1 …").arg(step.title));
            return;
        }
        Console::err(QStringLiteral("diagnose: %1 %2").arg(AdapterDiagnosis::resultMark(step.result), step.title));
        saved = save() && saved;
    });
    if (scheme == QLatin1String("usb")) {
        if (!UsbLinePort::isValidAddress(address))
            return args.usageError(QStringLiteral("'%1' is no USB address (BUS-ADDRESS)").arg(address));
        diagnosis.runUsb(std::make_unique<LibUsbTransport>(), address);
    } else if (scheme == QLatin1String("serial")) {
        if (!address.startsWith(QLatin1Char('/')))
            return args.usageError(QStringLiteral("a serial port is named by its absolute path"));
        diagnosis.runSerial(std::make_unique<TermiosSerialTransport>(), address);
    } else {
        const std::shared_ptr<LinePort> port = LinePortRegistry::create(name);
        if (!port) {
            Console::err(QStringLiteral("diagnose: no such port: %1").arg(name));
            return Console::Failure;
        }
        diagnosis.runPort(port);
    }
    if (!save() || !saved) {
        Console::err(QStringLiteral("diagnose: cannot write %1%2")
                         .arg(path, saveError.isEmpty() ? QString() : QStringLiteral(": ") + saveError));
        return Console::Failure;
    }
    for (const AdapterDiagnosis::Step& step : diagnosis.steps())
        Console::out(QStringLiteral("%1  %2: %3").arg(AdapterDiagnosis::resultMark(step.result), step.title, step.detail));
    Console::out(QStringLiteral("Report written to %1").arg(path));
    return diagnosis.failures() == 0 ? Console::Success : Console::Failure;
}
