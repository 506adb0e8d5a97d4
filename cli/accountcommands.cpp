// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Accounts and the audit trail: user add/list/disable/unlock/password, audit list/verify.
#include "archive/accountservice.h"
#include "archive/archiveoptions.h"
#include "archive/archivestore.h"
#include "cli/cliaccount.h"
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "cli/stdinlines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace
{

// Reports a refusal from the account service on standard error and gives the failure exit code.
int refused(const QString& command, const AccountService::Result& result)
{
    Console::err(QStringLiteral("zelkor-cli: %1: %2").arg(command, CliAccount::statusText(result)));
    return Console::Failure;
}

// The new password: the line after the --as account's.
bool newPassword(const QString& command, QString* password)
{
    // Called only after CliAccount::begin, so the line taken here follows any line the sign-in
    // read.
    if (StdinLines::next(password))
        return true;
    Console::err(QStringLiteral("zelkor-cli: %1: no new password on standard input (one line after the --as "
                                "account's)")
                     .arg(command));
    return false;
}

// Every argument is checked before the archive is opened, so usage errors never touch it. Only an
// open archive is needed, not a sign-in, because the first account may be added without --as; the
// service decides who may add.
int addUser(const QStringList& arguments)
{
    const QString command = QStringLiteral("user add");
    CliArgs args(command, QStringLiteral("NAME --full-name TEXT --role ROLE [--as ADMIN] --password-stdin"),
        QStringLiteral("Adds an account to the archive. The first account may be added by anyone who\n"
                       "can write the archive and must be an administrator; after that only an\n"
                       "administrator (--as) adds accounts. Standard input: the --as account's\n"
                       "password, then the new account's (at least 8 characters), one per line."));
    args.addPositional(QStringLiteral("NAME"), QStringLiteral("The sign-in name."), QStringLiteral("NAME"));
    args.addOption({ QStringLiteral("full-name"), QStringLiteral("The printed name signatures show."),
        QStringLiteral("TEXT") });
    args.addOption({ QStringLiteral("role"), QStringLiteral("operator, reviewer or administrator."),
        QStringLiteral("ROLE") });
    CliAccount::addOptions(args, true, true);
    // parse() returns a negative value to go on, or an exit code (help shown or bad arguments) to
    // stop with.
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().size() != 1)
        return args.usageError(QStringLiteral("give one account name"));
    Account::Role role = Account::Role::Operator;
    if (!Account::roleFrom(args.value(QStringLiteral("role")), &role))
        return args.usageError(QStringLiteral("--role: operator, reviewer or administrator"));
    if (!args.isSet(QStringLiteral("password-stdin")))
        return args.usageError(QStringLiteral("the new password comes from standard input: give --password-stdin"));
    CliAccount account;
    if (!account.begin(args, command, CliAccount::Need::ArchiveOpen))
        return Console::Failure;
    QString password;
    if (!newPassword(command, &password))
        return Console::Failure;
    const AccountService::Result result = account.accounts()->addUser(
        args.positional().first(), args.value(QStringLiteral("full-name")), role, password);
    // The plain text is overwritten with spaces once the service has used it.
    password.fill(QLatin1Char(' '));
    if (!result.ok())
        return refused(command, result);
    Console::out(QStringLiteral("%1  added").arg(args.positional().first()));
    return Console::Success;
}

int listUsers(const QStringList& arguments)
{
    const QString command = QStringLiteral("user list");
    CliArgs args(command, QStringLiteral("[--json] [--as NAME --password-stdin] [--archive URL]"),
        QStringLiteral("Lists the archive's accounts: name, role, state, printed name."));
    args.addOption({ QStringLiteral("json"), QStringLiteral("A JSON array instead of lines.") });
    CliAccount::addOptions(args, true, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    CliAccount account;
    if (!account.begin(args, command, CliAccount::Need::ArchiveOpen))
        return Console::Failure;
    // users() alone cannot tell an empty archive from a failed query; the archive's lastError
    // makes that distinction.
    const QVector<Account> users = account.accounts()->users();
    if (!account.archive()->lastError().isEmpty()) {
        Console::err(QStringLiteral("zelkor-cli: %1: %2").arg(command, account.archive()->lastError()));
        return Console::Failure;
    }
    // A disabled account shows as disabled even when it is also locked.
    auto state = [](const Account& a) {
        return a.disabled ? QStringLiteral("disabled") : a.locked ? QStringLiteral("locked") : QStringLiteral("active");
    };
    if (args.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const Account& a : users)
            array.append(QJsonObject { { QStringLiteral("name"), a.name }, { QStringLiteral("fullName"), a.fullName },
                { QStringLiteral("role"), Account::roleText(a.role) }, { QStringLiteral("disabled"), a.disabled },
                { QStringLiteral("locked"), a.locked } });
        // trimmed() drops the trailing newline toJson() adds, since Console::out writes whole
        // lines.
        Console::out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed());
        return Console::Success;
    }
    for (const Account& a : users)
        Console::out(QStringList { a.name, Account::roleText(a.role), state(a), a.fullName }.join(QStringLiteral("  ")));
    return Console::Success;
}

enum class Change { Disable, Unlock, Password };

// One body serves disable, unlock and password. All three need a signed-in --as account, and
// whether that account may change the named one is left to the service.
int changeUser(const QStringList& arguments, Change change)
{
    const QString command = change == Change::Disable ? QStringLiteral("user disable")
        : change == Change::Unlock                    ? QStringLiteral("user unlock")
                                                      : QStringLiteral("user password");
    const QString what = change == Change::Disable
        ? QStringLiteral("Disables an account (administrators); it can no longer sign in.")
        : change == Change::Unlock
        ? QStringLiteral("Lifts the lockout of an account after wrong passwords (administrators).")
        : QStringLiteral("Sets a new password: one's own, or any account's as an administrator.\n"
                         "Standard input: the --as account's password, then the new one.");
    CliArgs args(command, QStringLiteral("NAME --as NAME --password-stdin [--archive URL]"), what);
    args.addPositional(QStringLiteral("NAME"), QStringLiteral("The account."), QStringLiteral("NAME"));
    CliAccount::addOptions(args, true, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().size() != 1)
        return args.usageError(QStringLiteral("give one account name"));
    CliAccount account;
    if (!account.begin(args, command, CliAccount::Need::SignIn))
        return Console::Failure;
    const QString name = args.positional().first();
    AccountService::Result result;
    if (change == Change::Password) {
        QString password;
        if (!newPassword(command, &password))
            return Console::Failure;
        result = account.accounts()->changePassword(name, password);
        password.fill(QLatin1Char(' '));
    } else {
        // Disable and unlock take no standard-input line beyond the sign-in password.
        result = change == Change::Disable ? account.accounts()->disableUser(name) : account.accounts()->unlockUser(name);
    }
    if (!result.ok())
        return refused(command, result);
    Console::out(QStringLiteral("%1  %2").arg(name,
        change == Change::Disable ? QStringLiteral("disabled")
            : change == Change::Unlock ? QStringLiteral("unlocked")
                                       : QStringLiteral("password changed")));
    return Console::Success;
}

// yyyy-MM-dd (the whole day) or yyyy-MM-ddTHH:mm:ss, UTC.
bool timeBound(const QString& text, bool end, QDateTime* time)
{
    // Only a bare 10-character day counts as a whole day; as an end bound it closes at
    // 23:59:59.999, so a --to day includes every entry of that day. Anything else must parse as an
    // ISO date-time.
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid() && text.size() == 10) {
        *time = end ? QDateTime(day, QTime(23, 59, 59, 999), Qt::UTC) : QDateTime(day, QTime(0, 0), Qt::UTC);
        return true;
    }
    *time = QDateTime::fromString(text, Qt::ISODate);
    if (!time->isValid())
        return false;
    // A time with no offset is relabelled as UTC with the same clock fields; one that carries an
    // offset keeps it.
    if (time->timeSpec() == Qt::LocalTime)
        time->setTimeSpec(Qt::UTC);
    return true;
}

// Empty optional fields become JSON null rather than empty strings. Details appear as a nested
// object only when the stored text parses to a JSON object, otherwise null. The id is stored as a
// double, the number type QJsonValue holds.
QJsonObject toJson(const AuditEntry& e)
{
    const QJsonDocument details = QJsonDocument::fromJson(e.details.toUtf8());
    return QJsonObject { { QStringLiteral("id"), double(e.id) },
        { QStringLiteral("time"), AuditEntry::timeText(e.time) }, { QStringLiteral("station"), e.station },
        { QStringLiteral("user"), e.user }, { QStringLiteral("action"), e.action },
        { QStringLiteral("rom"), e.rom.isEmpty() ? QJsonValue() : QJsonValue(e.rom) },
        { QStringLiteral("missionStart"), e.missionStart.isEmpty() ? QJsonValue() : QJsonValue(e.missionStart) },
        { QStringLiteral("details"), details.isObject() ? QJsonValue(details.object()) : QJsonValue() },
        { QStringLiteral("reason"), e.reason.isEmpty() ? QJsonValue() : QJsonValue(e.reason) },
        { QStringLiteral("hash"), e.hash } };
}

int listAudit(const QStringList& arguments)
{
    const QString command = QStringLiteral("audit list");
    CliArgs args(command,
        QStringLiteral("[--rom ROM] [--user NAME] [--action A] [--from T] [--to T] [--json]\n"
                       "     [--as NAME --password-stdin] [--archive URL]"),
        QStringLiteral("Lists the audit trail, oldest first. Times are UTC: T is yyyy-MM-dd (the\n"
                       "whole day) or yyyy-MM-ddTHH:mm:ss. Once the archive holds accounts, for\n"
                       "reviewers and administrators."));
    args.addOption({ QStringLiteral("rom"), QStringLiteral("Only this logger."), QStringLiteral("ROM") });
    args.addOption({ QStringLiteral("user"), QStringLiteral("Only this person."), QStringLiteral("NAME") });
    args.addOption({ QStringLiteral("action"), QStringLiteral("Only this action (mission.start, ...)."),
        QStringLiteral("A") });
    args.addOption({ QStringLiteral("from"), QStringLiteral("Only entries at or after T."), QStringLiteral("T") });
    args.addOption({ QStringLiteral("to"), QStringLiteral("Only entries at or before T."), QStringLiteral("T") });
    args.addOption({ QStringLiteral("json"), QStringLiteral("A JSON array instead of lines.") });
    CliAccount::addOptions(args, true, true);
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    AuditFilter filter;
    filter.rom = args.value(QStringLiteral("rom"));
    filter.user = args.value(QStringLiteral("user"));
    filter.action = args.value(QStringLiteral("action"));
    // Both bounds go through one loop; only --to gets the end-of-day time, and each fills its own
    // filter field.
    for (const QString& name : { QStringLiteral("from"), QStringLiteral("to") })
        if (args.isSet(name)
            && !timeBound(args.value(name), name == QLatin1String("to"),
                name == QLatin1String("from") ? &filter.from : &filter.to))
            return args.usageError(QStringLiteral("--%1: expected yyyy-MM-dd or yyyy-MM-ddTHH:mm:ss").arg(name));
    CliAccount account;
    if (!account.begin(args, command, CliAccount::Need::ArchiveOpen))
        return Console::Failure;
    // With no one signed in there is no role check at this point; only a signed-in account without
    // review rights is refused.
    const Account* person = account.accounts()->signedIn();
    if (person && !person->mayReview()) {
        Console::err(QStringLiteral("zelkor-cli: %1: for reviewers and administrators").arg(command));
        return Console::Failure;
    }
    const QVector<AuditEntry> entries = account.accounts()->trail().entries(filter);
    if (!account.archive()->lastError().isEmpty()) {
        Console::err(QStringLiteral("zelkor-cli: %1: %2").arg(command, account.archive()->lastError()));
        return Console::Failure;
    }
    if (args.isSet(QStringLiteral("json"))) {
        QJsonArray array;
        for (const AuditEntry& e : entries)
            array.append(toJson(e));
        Console::out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed());
        return Console::Success;
    }
    // Optional fields are appended only when set, so plain-text lines differ in field count; a
    // reason carries a prefix so it can be told apart from details.
    for (const AuditEntry& e : entries) {
        QStringList fields { QString::number(e.id), AuditEntry::timeText(e.time), e.station, e.user, e.action };
        if (!e.rom.isEmpty())
            fields << e.rom;
        if (!e.missionStart.isEmpty())
            fields << e.missionStart;
        if (!e.details.isEmpty())
            fields << e.details;
        if (!e.reason.isEmpty())
            fields << QStringLiteral("reason: ") + e.reason;
        Console::out(fields.join(QStringLiteral("  ")));
    }
    return Console::Success;
}

// Needs no account: it opens the archive directly and recomputes the chain. The verdict goes to
// standard output whether the chain is intact or broken, and the exit code tells the two apart.
int verifyAudit(const QStringList& arguments)
{
    const QString command = QStringLiteral("audit verify");
    CliArgs args(command, QStringLiteral("[--archive URL]"),
        QStringLiteral("Recomputes the audit trail's chain from the stored entries alone. Exit 0 and\n"
                       "'intact: N entries', or exit 1 naming the first entry that was changed or\n"
                       "is missing."));
    args.addOption({ QStringLiteral("archive"),
        QStringLiteral("The archive: a postgresql:// URL or a SQLite file."), QStringLiteral("URL") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (!args.positional().isEmpty())
        return args.usageError(QStringLiteral("unexpected argument '%1'").arg(args.positional().first()));
    QString error;
    // The resolved location comes back whether or not --archive was given; error is set only for a
    // malformed URL.
    const ArchiveLocation location = ArchiveOptions::resolve(args.value(QStringLiteral("archive")), &error);
    if (!error.isEmpty())
        return args.usageError(QStringLiteral("--archive: malformed URL: %1").arg(error));
    ArchiveStore store;
    if (store.open(location) != ArchiveStore::OpenStatus::Open) {
        Console::err(QStringLiteral("zelkor-cli: %1: archive %2: %3").arg(command, location.toString(), store.lastError()));
        return Console::Failure;
    }
    const AuditTrail::Verification result = AuditTrail(store).verify();
    if (result.intact) {
        Console::out(QStringLiteral("intact: %1 entries").arg(result.entries));
        return Console::Success;
    }
    Console::out(QStringLiteral("broken: %1").arg(result.problem));
    return Console::Failure;
}

// Subcommands are matched exactly and before the help check. An empty argument list prints usage
// on standard error with the usage exit code, and so does an unknown subcommand, with a message
// naming it.
int dispatch(const QStringList& arguments, const QString& usage,
    const QList<QPair<QString, std::function<int(const QStringList&)>>>& subs, const QString& name)
{
    if (arguments.isEmpty()) {
        Console::err(usage);
        return Console::Usage;
    }
    const QString sub = arguments.first();
    for (const auto& s : subs)
        if (sub == s.first)
            return s.second(arguments.mid(1));
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        Console::out(usage);
        return Console::Success;
    }
    Console::err(QStringLiteral("zelkor-cli: %1: unknown subcommand '%2'\n%3").arg(name, sub, usage));
    return Console::Usage;
}

} // namespace

// The three account changes share changeUser(); each lambda binds its Change value.
int Commands::user(const QStringList& arguments)
{
    const QString usage = QStringLiteral(
        "Usage: zelkor-cli user add NAME --full-name TEXT --role ROLE [--as ADMIN] --password-stdin\n"
        "       zelkor-cli user list [--json]\n"
        "       zelkor-cli user disable NAME --as ADMIN --password-stdin\n"
        "       zelkor-cli user unlock NAME --as ADMIN --password-stdin\n"
        "       zelkor-cli user password NAME --as NAME --password-stdin");
    return dispatch(arguments, usage,
        { { QStringLiteral("add"), addUser }, { QStringLiteral("list"), listUsers },
            { QStringLiteral("disable"), [](const QStringList& a) { return changeUser(a, Change::Disable); } },
            { QStringLiteral("unlock"), [](const QStringList& a) { return changeUser(a, Change::Unlock); } },
            { QStringLiteral("password"), [](const QStringList& a) { return changeUser(a, Change::Password); } } },
        QStringLiteral("user"));
}

// Only two subcommands, list and verify; help and unknown words are handled by dispatch().
int Commands::audit(const QStringList& arguments)
{
    const QString usage = QStringLiteral(
        "Usage: zelkor-cli audit list [--rom ROM] [--user NAME] [--action A] [--from T] [--to T] [--json]\n"
        "       zelkor-cli audit verify [--archive URL]");
    return dispatch(arguments, usage, { { QStringLiteral("list"), listAudit }, { QStringLiteral("verify"), verifyAudit } },
        QStringLiteral("audit"));
}
