// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/accountservice.h"
#include "archive/archivestore.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class CliArgs;

/// The person behind a command: --as NAME with the password on the first
/// line of standard input, checked against the archive's accounts, and the
/// audit entries the command makes. Once the archive holds an account a
/// command that changes a logger or a record is refused without it, before
/// anything is touched. Without accounts the entries carry the login name.
class CliAccount
{
public:
    enum class Need {
        /// Logger commands: the archive is used when there is one; a command
        /// without --as still runs where none can be reached, its entries
        /// kept in the audit queue until the archive takes them.
        WhenAccounts,
        /// Archive commands: the archive must open; a sign-in when it holds accounts.
        ArchiveOpen,
        /// A sign-in always (signing, changing accounts).
        SignIn,
        /// Commands that change no logger and no record (exports): recorded
        /// under --as when given, else under the login name; never refused
        /// for want of a person.
        Optional,
    };

    /// --as NAME, and --password-stdin unless the command has it already;
    /// --archive URL unless the command has it already.
    static void addOptions(CliArgs& args, bool addPasswordOption, bool addArchiveOption);

    /// Opens the archive and signs in as `need` asks; false (the reason printed)
    /// when the command must stop. Reads the account's password from standard input.
    bool begin(const CliArgs& args, const QString& command, Need need);

    /// Whether entries go to an archive (one was opened) or wait in the queue for it.
    bool recording() const { return service != nullptr || queueing; }
    /// Adds an entry; false (printed) when it could not be stored. Nothing
    /// to do (true) when not recording.
    bool record(const QString& action, const QString& rom = QString(), const QString& missionStart = QString(),
        const QJsonObject& details = QJsonObject(), const QString& reason = QString());

    ~CliAccount();
    /// The password given for --as, for a step that asks it again (a signature).
    QString password() const { return secret; }

    ArchiveStore* archive() { return store.get(); }
    AccountService* accounts() { return service.get(); }

    /// English text for a refused or failed account action.
    static QString statusText(const AccountService::Result& result);

private:
    QString command;
    QString secret;
    bool queueing = false;  ///< the archive cannot be reached: entries wait on disk
    QString queueFolder;
    std::unique_ptr<ArchiveStore> store;
    std::unique_ptr<AccountService> service;
};
