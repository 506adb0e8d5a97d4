// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Commands on LXL files: pack, unpack, verify, export, info.
#include "cli/cliaccount.h"
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "cli/loggersummary.h"
#include "cli/pdfsigning.h"
#include "core/checksum.h"
#include "core/inputfile.h"
#include "core/saveaside.h"
#include "core/settings.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "data/signedpdf.h"
#include "data/tabletdevice_data.h"
#include "onewire/romcode.h"
#include "onewire/tabletdevicefactory.h"
#include "report/jsonexport.h"
#include "report/pdfsigner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <memory>

namespace
{

using Image = std::unique_ptr<TabletDevice_Data>;

// An unusable key file makes every file look forged; say why once.
bool checkKey()
{
    QByteArray key;
    QString error;
    if (LxlKey::load(&key, &error))
        return true;
    Console::err(QCoreApplication::translate("FileCommands", "zelkor-cli: файл ключа LXL непригоден: %1").arg(error));
    return false;
}

QString hexByte(int value)
{
    return QString::number(value & 0xFF, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

QString romProblem(const QString& text, RomCode* rom)
{
    *rom = Rom::fromHex(text);
    if (rom->size() != 8)
        return QStringLiteral("expected 16 hexadecimal digits, family code first");
    const QByteArray bytes = Rom::toBytes(*rom);
    if (bytes.count('\0') == bytes.size())
        return QStringLiteral("all zero");
    if (Checksum::crc8(bytes) != 0)
        return QStringLiteral("CRC-8 mismatch: the last byte should be %1")
            .arg(hexByte(Checksum::crc8(bytes.left(7))));
    return QString();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    const QString error = SaveAside::write(path, bytes);
    if (!error.isEmpty())
        Console::err(error);
    return error.isEmpty();
}

// Why a file did not open; looked up without opening it (a FIFO would hang).
QString cannotOpen(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return QCoreApplication::translate("FileCommands", "не обычный файл (FIFO, устройство или папка): не прочитан");
    return QCoreApplication::translate("FileCommands", "файл не открывается");
}

// Loads an LXL file or says why not.
Image loadOrExplain(const QString& path)
{
    const int read = TabletDevice_Data::readFile(path);
    if (read < 0) {
        Console::err(QStringLiteral("%1: %2").arg(path, cannotOpen(path)));
        return nullptr;
    }
    if (read == 0) {
        Console::err(QCoreApplication::translate("FileCommands", "%1: не файл LXL или файл повреждён").arg(path));
        return nullptr;
    }
    Image image(TabletDevice_Data::loadFile(path));
    if (!image)
        Console::err(QCoreApplication::translate("FileCommands", "%1: регистратор этого типа не поддерживается").arg(path));
    return image;
}

} // namespace

int Commands::pack(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("pack"), QStringLiteral("--rom HEX16 --image RAW -o OUT.lxl"),
        QStringLiteral("Builds an LXL file from a logger's ROM code and a raw memory image (a dump\n"
                       "made with another tool); the logger's driver must be able to decode it."));
    args.addOption({ QStringLiteral("rom"),
        QStringLiteral("ROM code, 8 bytes in transmission order (family code "
                       "first, CRC-8 last) as 16 hex digits."),
        QStringLiteral("HEX16") });
    args.addOption({ QStringLiteral("image"), QStringLiteral("Raw memory image, byte i = logger address i."),
        QStringLiteral("RAW") });
    args.addOption({ { QStringLiteral("o"), QStringLiteral("output") }, QStringLiteral("LXL file to write."),
        QStringLiteral("OUT.lxl") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.isSet(QStringLiteral("rom")) || !args.isSet(QStringLiteral("image"))
        || !args.isSet(QStringLiteral("o")))
        return args.usageError(QStringLiteral("--rom, --image and -o are required"));
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));

    RomCode rom;
    const QString problem = romProblem(args.value(QStringLiteral("rom")), &rom);
    if (!problem.isEmpty()) {
        Console::err(QStringLiteral("pack: malformed ROM code: %1").arg(problem));
        return Console::Failure;
    }
    if (!TabletDeviceFactory::instance().hasFamily(rom[0])) {
        Console::err(QStringLiteral("pack: no driver for family code %1").arg(hexByte(rom[0])));
        return Console::Failure;
    }
    const QString rawPath = args.value(QStringLiteral("image"));
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly)) {
        Console::err(QStringLiteral("pack: cannot open %1").arg(rawPath));
        return Console::Failure;
    }
    const QByteArray memory = raw.read(LxlFile::MaxImageSize + 1);
    if (memory.size() > LxlFile::MaxImageSize) {
        Console::err(QStringLiteral("pack: %1 is larger than any logger memory (%2 bytes)")
                         .arg(rawPath)
                         .arg(LxlFile::MaxImageSize));
        return Console::Failure;
    }
    if (!checkKey())
        return Console::Failure;
    const Image image(TabletDevice_Data::fromImage(rom, memory));
    if (!image) {
        Console::err(QStringLiteral("pack: the driver cannot name the logger model from this image"));
        return Console::Failure;
    }
    const QString error = image->saveFile(args.value(QStringLiteral("o")));
    if (!error.isEmpty()) {
        Console::err(QStringLiteral("pack: %1: %2").arg(args.value(QStringLiteral("o")), error));
        return Console::Failure;
    }
    return Console::Success;
}

int Commands::unpack(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("unpack"), QStringLiteral("IN.lxl --image OUT.bin"),
        QStringLiteral("Writes the memory image of an LXL file and prints its ROM code\n"
                       "(16 hex digits, family code first)."));
    args.addPositional(
        QStringLiteral("IN.lxl"), QStringLiteral("LXL file to read."), QStringLiteral("IN.lxl"));
    args.addOption(
        { QStringLiteral("image"), QStringLiteral("File for the memory image."), QStringLiteral("OUT.bin") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().size() != 1 || !args.isSet(QStringLiteral("image")))
        return args.usageError(QStringLiteral("one LXL file and --image are required"));
    if (!checkKey())
        return Console::Failure;

    const QString path = args.positional().first();
    RomCode rom;
    QByteArray memory;
    const int read = TabletDevice_Data::readFile(path, &rom, &memory);
    if (read <= 0) {
        Console::err(QStringLiteral("unpack: %1: %2")
                         .arg(path,
                             read < 0 ? cannotOpen(path)
                                      : QCoreApplication::translate("FileCommands", "не файл LXL или файл повреждён")));
        return Console::Failure;
    }
    if (!writeBytes(args.value(QStringLiteral("image")), memory)) {
        Console::err(QStringLiteral("unpack: cannot write %1").arg(args.value(QStringLiteral("image"))));
        return Console::Failure;
    }
    Console::out(Rom::toHex(rom));
    return Console::Success;
}

int Commands::verify(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("verify"), QStringLiteral("PATH... [--ca FILE]"),
        QStringLiteral("Checks LXL files for damage: one line '<path>: valid' or '<path>: invalid'\n"
                       "each. The checksum shows that a file is whole and unchanged since it was\n"
                       "written under this installation's key, not who wrote it. A signed PDF\n"
                       "report gives '<path>: signed by ..., at ..., meaning ...' or '<path>: not\n"
                       "valid: <reason>'. A folder stands for every plain file directly in it (FIFOs\n"
                       "and devices are refused, not read). Exit 0 when all are valid, 1 otherwise."));
    args.addPositional(
        QStringLiteral("PATH"), QStringLiteral("LXL file, signed PDF or folder."), QStringLiteral("PATH..."));
    args.addOption({ QStringLiteral("ca"),
        QStringLiteral("PEM certificates of the certificate authority a PDF signer's certificate\n"
                       "must lead to."),
        QStringLiteral("FILE") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().isEmpty())
        return args.usageError(QStringLiteral("no file or folder given"));

    bool allValid = true;
    bool keyChecked = false;
    for (const QString& given : args.positional()) {
        QStringList files { given };
        if (QFileInfo(given).isDir()) {
            const QDir folder(given);
            files.clear();
            for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
                files.append(folder.filePath(name));
        }
        for (const QString& file : files) {
            if (PdfSigning::isPdf(file)) {
                allValid = PdfSigning::verifyPdf(file, args.value(QStringLiteral("ca"))) && allValid;
                continue;
            }
            if (!keyChecked) {
                keyChecked = true;
                allValid = checkKey() && allValid;
            }
            const int read = TabletDevice_Data::readFile(file);
            const bool valid = read > 0;
            allValid = allValid && valid;
            if (read < 0)
                Console::err(QStringLiteral("%1: %2").arg(file, cannotOpen(file)));
            Console::out(QStringLiteral("%1: %2").arg(
                file, valid ? QStringLiteral("valid") : QStringLiteral("invalid")));
        }
    }
    return allValid ? Console::Success : Console::Failure;
}

int Commands::exportFile(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("export"),
        QStringLiteral("IN.lxl [--csv OUT] [--pdf OUT [--sign FILE.p12 [--meaning TEXT]]] [--json OUT] "
                       "[--as NAME --password-stdin] [--archive URL]"),
        QStringLiteral("Writes the CSV table, the PDF report and/or the JSON document of an LXL\n"
                       "file. OUT '-' writes the JSON document to standard output."));
    args.addPositional(
        QStringLiteral("IN.lxl"), QStringLiteral("LXL file to read."), QStringLiteral("IN.lxl"));
    args.addOption({ QStringLiteral("csv"), QStringLiteral("CSV file to write."), QStringLiteral("OUT") });
    args.addOption({ QStringLiteral("pdf"), QStringLiteral("PDF file to write."), QStringLiteral("OUT") });
    args.addOption({ QStringLiteral("json"), QStringLiteral("JSON file to write ('-': standard output)."),
        QStringLiteral("OUT") });
    CliAccount::addOptions(args, true, true);
    PdfSigning::addSignOptions(args);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().size() != 1)
        return args.usageError(QStringLiteral("exactly one LXL file is required"));
    if ((args.isSet(QStringLiteral("sign")) || args.isSet(QStringLiteral("meaning")))
        && !args.isSet(QStringLiteral("pdf")))
        return args.usageError(QStringLiteral("--sign and --meaning need --pdf"));
    if (args.isSet(QStringLiteral("meaning")) && !args.isSet(QStringLiteral("sign")))
        return args.usageError(QStringLiteral("--meaning needs --sign"));
    if (!args.isSet(QStringLiteral("csv")) && !args.isSet(QStringLiteral("pdf"))
        && !args.isSet(QStringLiteral("json")))
        return args.usageError(QStringLiteral("nothing to write: give --csv, --pdf and/or --json"));
    if (!checkKey())
        return Console::Failure;
    const Image image = loadOrExplain(args.positional().first());
    if (!image)
        return Console::Failure;
    // The person first (the first line of standard input is the account's
    // password), then the key: a wrong password leaves no file.
    CliAccount account;
    if (!account.begin(args, QStringLiteral("export"), CliAccount::Need::Optional))
        return Console::Failure;
    std::unique_ptr<PdfSigner> signer;
    if (!PdfSigning::loadSigner(args, QStringLiteral("export"), &signer))
        return Console::Failure;
    if (signer && account.accounts() && !account.accounts()->printedName().isEmpty())
        signer->signerName = account.accounts()->printedName();
    const QString rom = Rom::toHex(image->romCode());
    const QString start = image->missionStartTime().isValid()
        ? image->missionStartTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        : QString();

    int result = Console::Success;
    auto report = [&](const QString& target, const QString& error) {
        if (error.isEmpty()) {
            const QString file = target == QLatin1String("-") ? target : QFileInfo(target).absoluteFilePath();
            if (!account.record(QStringLiteral("file.export"), rom, start,
                    QJsonObject { { QStringLiteral("source"), QFileInfo(args.positional().first()).absoluteFilePath() },
                        { QStringLiteral("file"), file } }))
                result = Console::Failure;
            return;
        }
        Console::err(QStringLiteral("export: %1: %2")
                         .arg(target == QLatin1String("-") ? QStringLiteral("standard output") : target, error));
        result = Console::Failure;
    };
    if (args.isSet(QStringLiteral("csv")))
        report(args.value(QStringLiteral("csv")), image->saveCsv(args.value(QStringLiteral("csv"))));
    if (args.isSet(QStringLiteral("pdf"))) {
        const QString target = args.value(QStringLiteral("pdf"));
        const QString error = SignedPdf::save(*image, target, signer.get());
        report(target, error);
        if (error.isEmpty() && signer) {
            QFile signedFile(target);
            QCryptographicHash sha(QCryptographicHash::Sha256);
            if (signedFile.open(QIODevice::ReadOnly))
                sha.addData(&signedFile);
            if (!account.record(QStringLiteral("report.sign"), rom, start,
                    QJsonObject { { QStringLiteral("file"), QFileInfo(target).absoluteFilePath() },
                        { QStringLiteral("sha256"), QString::fromLatin1(sha.result().toHex()) },
                        { QStringLiteral("signer"), signer->signerName },
                        { QStringLiteral("meaning"), signer->meaning } }))
                result = Console::Failure;
        }
    }
    if (args.isSet(QStringLiteral("json"))) {
        const QString target = args.value(QStringLiteral("json"));
        if (target == QLatin1String("-"))
            report(QStringLiteral("-"),
                Console::write(JsonExport::document(*image, Settings::instance().activationEnergy())));
        else
            report(target, JsonExport::write(*image, target));
    }
    return result;
}

int Commands::info(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("info"), QStringLiteral("IN.lxl"),
        QStringLiteral("Prints a summary of an LXL file: model, serial number, mission, log\n"
                       "settings, sample counts and statistics."));
    args.addPositional(
        QStringLiteral("IN.lxl"), QStringLiteral("LXL file to read."), QStringLiteral("IN.lxl"));
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().size() != 1)
        return args.usageError(QStringLiteral("exactly one LXL file is required"));
    if (!checkKey())
        return Console::Failure;
    const Image image = loadOrExplain(args.positional().first());
    if (!image)
        return Console::Failure;
    for (const QString& line : LoggerSummary::lines(*image))
        Console::out(line);
    return Console::Success;
}
