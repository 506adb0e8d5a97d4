// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cliaccount.h"

#include "archive/archiveoptions.h"
#include "archive/auditqueue.h"
#include "cli/cliargs.h"
#include "cli/console.h"
#include "cli/stdinlines.h"
#include "core/clock.h"

#include <QFileInfo>

void CliAccount::addOptions(CliArgs& args, bool addPasswordOption, bool addArchiveOption)
{
    args.addOption({ QStringLiteral("as"),
        QStringLiteral("Act as this account of the archive; its password is the first line of\n"
                       "standard input (--password-stdin). Needed once the archive holds accounts."),
        QStringLiteral("NAME") });
    if (addPasswordOption)
        args.addOption({ QStringLiteral("password-stdin"),
            QStringLiteral("Read passwords from standard input, one per line: first the --as\n"
                           "account's, then a new one where the command sets one.") });
    if (addArchiveOption)
        args.addOption({ QStringLiteral("archive"),
            QStringLiteral("The archive: a postgresql:// URL or a SQLite file (default: $ZELKOR_ARCHIVE,\n"
                           "else the one chosen in the program, else ~/Zelkor/archive.sqlite)."),
            QStringLiteral("URL") });
}

QString CliAccount::statusText(const AccountService::Result& result)
{
    using Status = AccountService::Status;
    switch (result.status) {
    case Status::Ok:
        return {};
    case Status::WrongPassword:
        return QStringLiteral("wrong name or password");
    case Status::Locked:
        return QStringLiteral("the account is locked; an administrator must unlock it");
    case Status::Disabled:
        return QStringLiteral("the account is disabled");
    case Status::NotAllowed:
    case Status::Invalid:
    case Status::NotFound:
        return result.detail;
    case Status::Failed:
        break;
    }
    return QStringLiteral("the archive could not record it, nothing was done: %1").arg(result.detail);
}

CliAccount::~CliAccount()
{
    secret.fill(QLatin1Char(' '));
}

bool CliAccount::begin(const CliArgs& args, const QString& commandName, Need need)
{
    command = commandName;
    const bool acting = args.isSet(QStringLiteral("as"));
    if (acting && !args.isSet(QStringLiteral("password-stdin"))) {
        Console::err(QStringLiteral("zelkor-cli: %1: --as needs --password-stdin").arg(command));
        return false;
    }
    QString error;
    const ArchiveLocation location = ArchiveOptions::resolve(args.value(QStringLiteral("archive")), &error);
    if (!error.isEmpty()) {
        Console::err(QStringLiteral("zelkor-cli: archive: malformed URL: %1").arg(error));
        return false;
    }
    // No archive was ever made here: no accounts, nothing to record into.
    const bool optional = need == Need::WhenAccounts || need == Need::Optional;
    if (optional && !acting && !location.isPostgres() && !QFileInfo::exists(location.sqlitePath()))
        return true;
    store = std::make_unique<ArchiveStore>();
    if (store->open(location) != ArchiveStore::OpenStatus::Open) {
        const QString reason = QStringLiteral("archive %1: %2").arg(location.toString(), store->lastError());
        store.reset();
        if (optional && !acting) {
            // Cut off from the archive: the entries wait on disk for it.
            queueFolder = AuditQueue::folderFor(location);
            Console::err(QStringLiteral("zelkor-cli: %1: %2; the audit entries wait in %3")
                             .arg(command, reason, queueFolder));
            queueing = true;
            return true;
        }
        Console::err(QStringLiteral("zelkor-cli: %1: %2").arg(command, reason));
        return false;
    }
    service = std::make_unique<AccountService>(*store);
    // What this station kept while cut off goes in first, so the chain keeps their order.
    AuditQueue queue(AuditQueue::folderFor(location));
    if (queue.count() > 0 && !queue.flushInto(service->trail()))
        Console::err(QStringLiteral("zelkor-cli: %1: queued audit entries could not go into the archive: %2")
                         .arg(command, store->lastError()));
    bool exist = false;
    if (!service->accountsExist(&exist, &error)) {
        Console::err(QStringLiteral("zelkor-cli: %1: archive: %2").arg(command, error));
        return false;
    }
    if (!acting) {
        if ((!exist && need != Need::SignIn) || need == Need::Optional)
            return true;
        Console::err(exist ? QStringLiteral("zelkor-cli: %1: the archive holds accounts: give --as NAME "
                                            "--password-stdin; nothing was done")
                                 .arg(command)
                           : QStringLiteral("zelkor-cli: %1: the archive holds no account yet (see 'user add')")
                                 .arg(command));
        return false;
    }
    if (!exist) {
        Console::err(QStringLiteral("zelkor-cli: %1: the archive holds no account yet (see 'user add')").arg(command));
        return false;
    }
    QString& password = secret;
    if (!StdinLines::next(&password)) {
        Console::err(QStringLiteral("zelkor-cli: %1: no password on standard input").arg(command));
        return false;
    }
    const AccountService::Result result = service->signIn(args.value(QStringLiteral("as")), password);
    if (!result.ok()) {
        Console::err(QStringLiteral("zelkor-cli: %1: %2; nothing was done").arg(command, statusText(result)));
        return false;
    }
    return true;
}

bool CliAccount::record(const QString& action, const QString& rom, const QString& missionStart,
    const QJsonObject& details, const QString& reason)
{
    if (queueing) {
        AuditEntry e;
        e.time = Clock::instance().now().toUTC();
        e.station = ArchiveStore::stationName();
        e.user = AccountService::loginName();
        e.action = action;
        e.rom = rom;
        e.missionStart = missionStart;
        e.details = AuditEntry::detailsText(details);
        e.reason = reason;
        if (AuditQueue(queueFolder).enqueue(e))
            return true;
        Console::err(QStringLiteral("zelkor-cli: %1: the audit entry %2 could not be kept in %3")
                         .arg(command, action, queueFolder));
        return false;
    }
    if (!service)
        return true;
    const AccountService::Result result = service->record(action, rom, missionStart, details, reason);
    if (result.ok())
        return true;
    Console::err(QStringLiteral("zelkor-cli: %1: the audit trail could not record %2: %3")
                     .arg(command, action, result.detail));
    return false;
}
