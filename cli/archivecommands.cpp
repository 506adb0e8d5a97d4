// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The mission archive: archive import, archive list.
#include "archive/accountservice.h"
#include "archive/archiveoptions.h"
#include "archive/archivestore.h"
#include "archive/missionsummary.h"
#include "cli/cliaccount.h"
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "core/settings.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace
{

const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QCommandLineOption archiveOption()
{
    return { QStringLiteral("archive"),
        QStringLiteral("The archive: a postgresql:// URL or a SQLite file (default: $ZELKOR_ARCHIVE, "
                       "else the one chosen in the program, else ~/Zelkor/archive.sqlite)."),
        QStringLiteral("URL") };
}

// Opens the archive the arguments name, or says why not.
bool openArchive(const CliArgs& args, ArchiveStore* store)
{
    QString error;
    const ArchiveLocation location = ArchiveOptions::resolve(args.value(QStringLiteral("archive")), &error);
    if (!error.isEmpty()) {
        Console::err(QStringLiteral("zelkor-cli: archive: malformed URL: %1").arg(error));
        return false;
    }
    const ArchiveStore::OpenStatus status = store->open(location);
    if (status == ArchiveStore::OpenStatus::Open)
        return true;
    Console::err(QStringLiteral("zelkor-cli: archive %1: %2").arg(location.toString(), store->lastError()));
    return false;
}

QString invalidReason(const ArchiveStore::ImportResult& result)
{
    switch (result.problem) {
    case ArchiveStore::Problem::CannotOpen:
        return QStringLiteral("cannot open the file");
    case ArchiveStore::Problem::NotLxl:
        return QStringLiteral("not a valid LXL file");
    case ArchiveStore::Problem::KeyUnusable:
        return QStringLiteral("unusable LXL key file");
    case ArchiveStore::Problem::NoDriver:
        return QStringLiteral("no driver can decode this logger");
    case ArchiveStore::Problem::Database:
    case ArchiveStore::Problem::None:
        break;
    }
    return result.detail;
}

// Named files as given; folders by every .lxl file under them, in name order.
QStringList filesOf(const QStringList& given)
{
    QStringList files;
    for (const QString& path : given) {
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        QStringList found;
        QDirIterator it(path, { QStringLiteral("*.lxl"), QStringLiteral("*.LXL") }, QDir::Files | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        found.sort();
        found.removeDuplicates();
        files << found;
    }
    return files;
}

int importFiles(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("archive import"), QStringLiteral("PATH... [--archive URL] [--as NAME --password-stdin]"),
        QStringLiteral("Imports LXL files into the mission archive; a folder stands for every .lxl\n"
                       "file under it. One line per file: '<file>  added', '<file>  already present',\n"
                       "'<file>  no mission, not archived' (a logger never started) or\n"
                       "'<file>  invalid: <reason>'. Exit 1 when any file is invalid or could not\n"
                       "be stored; the others are imported all the same."));
    args.addPositional(QStringLiteral("PATH"), QStringLiteral("LXL file or folder."), QStringLiteral("PATH..."));
    CliAccount::addOptions(args, true, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().isEmpty())
        return args.usageError(QStringLiteral("no file or folder given"));
    CliAccount account;
    if (!account.begin(args, QStringLiteral("archive import"), CliAccount::Need::ArchiveOpen))
        return Console::Failure;
    ArchiveStore& store = *account.archive();
    bool allStored = true;
    for (const QString& file : filesOf(args.positional())) {
        const ArchiveStore::ImportResult result = store.importFile(file);
        if (result.stored() && result.outcome != ArchiveStore::Outcome::AlreadyPresent
            && !account.record(QStringLiteral("archive.import"), result.rom,
                result.missionStart.isValid() ? result.missionStart.toString(TimeFormat) : QString(),
                QJsonObject { { QStringLiteral("file"), QFileInfo(file).absoluteFilePath() },
                    { QStringLiteral("sha256"), result.sha256 }, { QStringLiteral("missionId"), double(result.missionId) } }))
            return Console::Failure;
        QString what;
        switch (result.outcome) {
        case ArchiveStore::Outcome::Added:
        case ArchiveStore::Outcome::Updated:
        case ArchiveStore::Outcome::AddedFile:
            what = QStringLiteral("added");
            break;
        case ArchiveStore::Outcome::AlreadyPresent:
            what = QStringLiteral("already present");
            break;
        case ArchiveStore::Outcome::NoMission:
            what = QStringLiteral("no mission, not archived");
            break;
        case ArchiveStore::Outcome::Invalid:
            what = QStringLiteral("invalid: ") + invalidReason(result);
            break;
        case ArchiveStore::Outcome::Failed:
            what = QStringLiteral("failed: ") + result.detail;
            break;
        }
        allStored = allStored && (result.stored() || result.outcome == ArchiveStore::Outcome::NoMission);
        Console::out(file + QStringLiteral("  ") + what);
    }
    return allStored ? Console::Success : Console::Failure;
}

QJsonValue jsonTime(const QDateTime& time)
{
    return time.isValid() ? QJsonValue(time.toString(TimeFormat)) : QJsonValue();
}

QJsonValue jsonNumber(double value)
{
    return std::isnan(value) ? QJsonValue() : QJsonValue(value);
}

QJsonObject toJson(const ArchiveMission& m)
{
    return QJsonObject {
        { QStringLiteral("rom"), MissionSummary::shownRom(m.rom) },
        { QStringLiteral("model"), m.model },
        { QStringLiteral("comment"), m.comment },
        { QStringLiteral("missionStart"), jsonTime(m.missionStart) },
        { QStringLiteral("firstSample"), jsonTime(m.firstSample) },
        { QStringLiteral("lastSample"), jsonTime(m.lastSample) },
        { QStringLiteral("interval"), m.interval },
        { QStringLiteral("samples"), m.samples },
        { QStringLiteral("tMin"), jsonNumber(m.tMin) },
        { QStringLiteral("tMax"), jsonNumber(m.tMax) },
        { QStringLiteral("tMean"), jsonNumber(m.tMean) },
        { QStringLiteral("mkt"), jsonNumber(m.mkt) },
        { QStringLiteral("hMin"), jsonNumber(m.hMin) },
        { QStringLiteral("hMax"), jsonNumber(m.hMax) },
        { QStringLiteral("hMean"), jsonNumber(m.hMean) },
        { QStringLiteral("secondsBelow"), double(m.secondsBelow) },
        { QStringLiteral("secondsAbove"), double(m.secondsAbove) },
        { QStringLiteral("excursions"), m.excursions },
        { QStringLiteral("signatureValid"), m.signatureValid },
        { QStringLiteral("station"), m.station },
        { QStringLiteral("imported"), m.imported.isValid() ? QJsonValue(m.imported.toString(Qt::ISODate)) : QJsonValue() },
        { QStringLiteral("file"), m.file },
        { QStringLiteral("files"), m.fileCount },
    };
}

QJsonArray toJson(const QVector<MissionSignature>& signatures)
{
    QJsonArray out;
    for (const MissionSignature& s : signatures)
        out.append(QJsonObject { { QStringLiteral("user"), s.user }, { QStringLiteral("name"), s.name },
            { QStringLiteral("time"), s.time.toString(Qt::ISODateWithMs) }, { QStringLiteral("meaning"), s.meaning },
            { QStringLiteral("reason"), s.reason }, { QStringLiteral("fileSha256"), s.fileSha256 },
            { QStringLiteral("current"), s.current } });
    return out;
}

QString figure(double value)
{
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', 2);
}

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
}

QString line(const ArchiveMission& m)
{
    return QStringList { MissionSummary::shownRom(m.rom), m.model, timeText(m.missionStart),
        timeText(m.firstSample) + QStringLiteral(" .. ") + timeText(m.lastSample),
        QStringLiteral("%1 x %2 s").arg(m.samples).arg(m.interval),
        QStringLiteral("t %1/%2/%3 MKT %4").arg(figure(m.tMin), figure(m.tMax), figure(m.tMean), figure(m.mkt)),
        QStringLiteral("excursions %1").arg(m.excursions), m.file }
        .join(QStringLiteral("  "));
}

int listMissions(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("archive list"),
        QStringLiteral("[--rom ROM] [--model TEXT] [--from DATE] [--to DATE] [--excursions] [--json] "
                       "[--archive URL]"),
        QStringLiteral("Lists the missions of the archive, the newest first: one line each, or with\n"
                       "--json an array of objects (times as yyyy-MM-ddTHH:mm:ss, logger time;\n"
                       "figures in °C and %RH, null where there is none)."));
    args.addOption({ QStringLiteral("rom"), QStringLiteral("Only this logger (16 hex digits, either byte order)."),
        QStringLiteral("ROM") });
    args.addOption({ QStringLiteral("model"), QStringLiteral("Only models containing TEXT."), QStringLiteral("TEXT") });
    args.addOption({ QStringLiteral("from"), QStringLiteral("Only missions with samples on or after DATE (yyyy-MM-dd)."),
        QStringLiteral("DATE") });
    args.addOption({ QStringLiteral("to"), QStringLiteral("Only missions with samples on or before DATE (yyyy-MM-dd)."),
        QStringLiteral("DATE") });
    args.addOption({ QStringLiteral("excursions"), QStringLiteral("Only missions with an excursion.") });
    args.addOption({ QStringLiteral("json"), QStringLiteral("A JSON array instead of lines.") });
    args.addOption(archiveOption());
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    ArchiveFilter filter;
    filter.rom = args.value(QStringLiteral("rom"));
    filter.model = args.value(QStringLiteral("model"));
    filter.excursionsOnly = args.isSet(QStringLiteral("excursions"));
    for (const QString& name : { QStringLiteral("from"), QStringLiteral("to") }) {
        if (!args.isSet(name))
            continue;
        const QDate date = QDate::fromString(args.value(name), Qt::ISODate);
        if (!date.isValid())
            return args.usageError(QStringLiteral("--%1: expected a date as yyyy-MM-dd").arg(name));
        (name == QLatin1String("from") ? filter.from : filter.to) = date;
    }
    ArchiveStore store;
    if (!openArchive(args, &store))
        return Console::Failure;
    const QVector<ArchiveMission> missions = store.missions(filter);
    if (!store.lastError().isEmpty()) {
        Console::err(QStringLiteral("zelkor-cli: archive: %1").arg(store.lastError()));
        return Console::Failure;
    }
    if (args.isSet(QStringLiteral("json"))) {
        QVector<qint64> ids;
        for (const ArchiveMission& m : missions)
            ids << m.id;
        const auto signatures = AccountService(store).signatures(ids);
        if (!store.lastError().isEmpty()) {
            Console::err(QStringLiteral("zelkor-cli: archive: %1").arg(store.lastError()));
            return Console::Failure;
        }
        QJsonArray array;
        for (const ArchiveMission& m : missions) {
            QJsonObject object = toJson(m);
            object.insert(QStringLiteral("signatures"), toJson(signatures.value(m.id)));
            array.append(object);
        }
        Console::out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed());
        return Console::Success;
    }
    for (const ArchiveMission& m : missions)
        Console::out(line(m));
    return Console::Success;
}

int signMission(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("archive sign"),
        QStringLiteral("--rom ROM [--mission-start T] --meaning reviewed|approved|released [--reason TEXT]\n"
                       "     --as NAME --password-stdin [--archive URL]"),
        QStringLiteral("Signs a mission of the archive (reviewers and administrators): the account,\n"
                       "its printed name, the UTC time, the meaning, the reason and the SHA-256 of\n"
                       "the file the mission shows now. Without --mission-start, the logger's newest\n"
                       "mission. The password on standard input is asked again for the signature."));
    args.addOption({ QStringLiteral("rom"), QStringLiteral("The logger (16 hex digits, either byte order)."),
        QStringLiteral("ROM") });
    args.addOption({ QStringLiteral("mission-start"), QStringLiteral("The mission's start, yyyy-MM-ddTHH:mm:ss."),
        QStringLiteral("T") });
    args.addOption({ QStringLiteral("meaning"), QStringLiteral("reviewed, approved or released."),
        QStringLiteral("MEANING") });
    args.addOption({ QStringLiteral("reason"), QStringLiteral("Why, as the signature shows it."), QStringLiteral("TEXT") });
    CliAccount::addOptions(args, true, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    if (!args.isSet(QStringLiteral("rom")))
        return args.usageError(QStringLiteral("give --rom"));
    const QString meaning = args.value(QStringLiteral("meaning"));
    if (!MissionSignature::isMeaning(meaning))
        return args.usageError(QStringLiteral("--meaning: reviewed, approved or released"));
    QDateTime start;
    if (args.isSet(QStringLiteral("mission-start"))) {
        start = QDateTime::fromString(args.value(QStringLiteral("mission-start")), TimeFormat);
        if (!start.isValid())
            return args.usageError(QStringLiteral("--mission-start: expected yyyy-MM-ddTHH:mm:ss"));
    }
    CliAccount account;
    if (!account.begin(args, QStringLiteral("archive sign"), CliAccount::Need::SignIn))
        return Console::Failure;
    ArchiveFilter filter;
    filter.rom = args.value(QStringLiteral("rom"));
    const QVector<ArchiveMission> missions = account.archive()->missions(filter);
    const ArchiveMission* chosen = nullptr;
    for (const ArchiveMission& m : missions)  // the newest first
        if (!start.isValid() || m.missionStart == start) {
            chosen = &m;
            break;
        }
    if (!chosen) {
        Console::err(QStringLiteral("zelkor-cli: archive sign: no such mission in the archive"));
        return Console::Failure;
    }
    // The password given for --as is the signature's too: one person, one line.
    const AccountService::Result result = account.accounts()->signMission(*chosen, meaning,
        args.value(QStringLiteral("reason")), account.password(), nullptr);
    if (!result.ok()) {
        Console::err(QStringLiteral("zelkor-cli: archive sign: %1").arg(CliAccount::statusText(result)));
        return Console::Failure;
    }
    Console::out(QStringLiteral("%1  %2  %3 by %4").arg(MissionSummary::shownRom(chosen->rom),
        timeText(chosen->missionStart), meaning, account.accounts()->printedName()));
    return Console::Success;
}

} // namespace

int Commands::archive(const QStringList& arguments)
{
    const QString usage = QStringLiteral("Usage: zelkor-cli archive import PATH... [--archive URL] [--as NAME --password-stdin]\n"
                                         "       zelkor-cli archive list [--rom ROM] [--model TEXT] [--from DATE] "
                                         "[--to DATE] [--excursions] [--json] [--archive URL]\n"
                                         "       zelkor-cli archive sign --rom ROM [--mission-start T] --meaning MEANING "
                                         "[--reason TEXT] --as NAME --password-stdin");
    if (arguments.isEmpty()) {
        Console::err(usage);
        return Console::Usage;
    }
    const QString sub = arguments.first();
    if (sub == QLatin1String("import"))
        return importFiles(arguments.mid(1));
    if (sub == QLatin1String("list"))
        return listMissions(arguments.mid(1));
    if (sub == QLatin1String("sign"))
        return signMission(arguments.mid(1));
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        Console::out(usage);
        return Console::Success;
    }
    Console::err(QStringLiteral("zelkor-cli: archive: unknown subcommand '%1'\n%2").arg(sub, usage));
    return Console::Usage;
}
