// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/account.h"
#include "archive/accountbook.h"
#include "archive/audittrail.h"
#include "archive/missionsignature.h"

#include <QJsonObject>
#include <QString>

class ArchiveStore;
struct ArchiveMission;

/// Who works with the program and what they did, written once for the GUI,
/// the command line and any later front end: sign in (with lockout after
/// MaxFailures wrong passwords in a row), the roles' rights, the audit trail
/// and signatures on missions.
///
/// Recording is part of each action here: a change and its audit entry are
/// committed together, and an action whose entry cannot be stored is not
/// done. Without accounts in the archive nobody signs in and entries name the
/// operating system's login name.
class AccountService
{
public:
    static constexpr int MaxFailures = 5;

    enum class Status {
        Ok,
        WrongPassword,  ///< or no such account: the two are not told apart
        Locked,
        Disabled,
        NotAllowed,  ///< nobody signed in, or the role may not do it
        Invalid,  ///< a name, role, meaning or password the rules refuse (see `detail`)
        NotFound,
        Failed  ///< the archive could not store it; nothing changed
    };
    struct Result {
        Status status = Status::Failed;
        QString detail;  ///< English: which rule, or the database's message
        bool ok() const { return status == Status::Ok; }
    };

    /// `store` must be open and stay so while the service is used.
    explicit AccountService(ArchiveStore& store);

    /// Whether the archive holds an account, so a person must sign in to
    /// change anything. False with `error` set when it cannot tell.
    bool accountsExist(bool* exist, QString* error = nullptr) const;

    /// Checks the password and, when it fits, makes `name` the signed-in
    /// person. Every attempt is recorded (user.login, user.login-failed,
    /// user.lockout).
    Result signIn(const QString& name, const QString& password);
    void signOut();
    /// The person signed in; null when nobody is.
    const Account* signedIn() const { return current.name.isEmpty() ? nullptr : &current; }
    /// The name entries carry: the account signed in, else the login name.
    QString actor() const;
    /// The printed name of the person signed in; empty when nobody is.
    QString printedName() const { return current.fullName; }

    /// Adds an entry for an action done under actor(). An entry not stored
    /// is a failed action: callers must not go on (or must undo).
    Result record(const QString& action, const QString& rom = QString(), const QString& missionStart = QString(),
        const QJsonObject& details = QJsonObject(), const QString& reason = QString());

    /// The first account may be added by anyone and must be an administrator;
    /// after that only a signed-in administrator adds accounts.
    Result addUser(const QString& name, const QString& fullName, Account::Role role, const QString& password);
    Result disableUser(const QString& name);
    /// Lifts a lockout and the count of wrong passwords.
    Result unlockUser(const QString& name);
    /// A person changes their own password; an administrator anyone's.
    Result changePassword(const QString& name, const QString& newPassword);
    QVector<Account> users() const;

    /// Signs `mission` (reviewers and administrators) with `meaning`; the
    /// password is asked again and counts towards a lockout when wrong.
    Result signMission(const ArchiveMission& mission, const QString& meaning, const QString& reason,
        const QString& password, MissionSignature* signature = nullptr);
    QHash<qint64, QVector<MissionSignature>> signatures(const QVector<qint64>& missionIds) const;

    AuditTrail& trail() { return auditTrail; }

    /// The operating system's name of the person running the program.
    static QString loginName();

private:
    AuditEntry entry(const QString& action, const QString& rom, const QString& missionStart,
        const QJsonObject& details, const QString& reason = QString(), const QString& user = QString()) const;
    /// Checks `password` for `name` and records a failure (and a lockout);
    /// `found` gets the account on success.
    Result checkPassword(const QString& name, const QString& password, Account* found);
    Result failed() const;
    /// Only a signed-in administrator, once the archive holds accounts.
    Result requireAdministrator() const;
    Result changeFlags(const QString& name, const QString& action, bool disable);

    ArchiveStore& store;
    AccountBook book;
    AuditTrail auditTrail;
    Account current;
};
