// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/accountservice.h"

#include "archive/archivemission.h"
#include "archive/archivestore.h"
#include "archive/passwordhash.h"
#include "core/clock.h"

#include <QCryptographicHash>

#include <pwd.h>
#include <unistd.h>

namespace
{

using Result = AccountService::Result;
using Status = AccountService::Status;

Result ok()
{
    return { Status::Ok, {} };
}

Result refused(Status status, const QString& detail)
{
    return { status, detail };
}

/// The stored form of a new password, or why there is none.
Result newHash(const QString& password, QString* hash)
{
    // The length is checked before hashing, so a short password never reaches PasswordHash::make;
    // an empty result from make is treated as a failure and nothing is stored.
    if (password.size() < PasswordHash::MinimumLength)
        return refused(Status::Invalid,
            QStringLiteral("a password has at least %1 characters").arg(PasswordHash::MinimumLength));
    *hash = PasswordHash::make(password);
    return hash->isEmpty() ? refused(Status::Failed, QStringLiteral("the password could not be hashed")) : ok();
}

// A sign-in name has 1 to 64 characters, none of them white space or unprintable: "jsmith" passes,
// "j smith" and an empty name do not.
bool validName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name)
        if (c.isSpace() || !c.isPrint())
            return false;
    return true;
}

} // namespace

AccountService::AccountService(ArchiveStore& storeValue)
    : store(storeValue)
    , book(storeValue)
    , auditTrail(storeValue)
{
}

QString AccountService::loginName()
{
    // The passwd entry of the effective user comes first; without one, or with an empty name, the
    // USER variable, and failing that the numeric id, e.g. "uid 1000".
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("uid %1").arg(geteuid()) : user;
}

// True with `exist` set, or false with the archive's error text put in `error` when one is given.
bool AccountService::accountsExist(bool* exist, QString* error) const
{
    if (book.any(exist))
        return true;
    if (error)
        *error = book.lastError();
    return false;
}

QString AccountService::actor() const
{
    // The signed-in account's name, or the operating-system login name when nobody is signed in,
    // so entries made before a sign-in still name someone.
    return current.name.isEmpty() ? loginName() : current.name;
}

AuditEntry AccountService::entry(const QString& action, const QString& rom, const QString& missionStart,
    const QJsonObject& details, const QString& reason, const QString& user) const
{
    AuditEntry e;
    e.time = Clock::instance().now().toUTC();
    e.station = ArchiveStore::stationName();
    // A nonempty `user` overrides actor(): sign-in entries name the account that was tried, not
    // whoever is signed in. The time comes from the project clock, in UTC.
    e.user = user.isEmpty() ? actor() : user;
    e.action = action;
    e.rom = rom;
    e.missionStart = missionStart;
    e.details = AuditEntry::detailsText(details);
    e.reason = reason;
    return e;
}

Result AccountService::failed() const
{
    return refused(Status::Failed, store.lastError());
}

// Records one entry under the current actor; a failed write becomes Status::Failed with the
// store's error.
Result AccountService::record(const QString& action, const QString& rom, const QString& missionStart,
    const QJsonObject& details, const QString& reason)
{
    AuditEntry e = entry(action, rom, missionStart, details, reason);
    return auditTrail.append(&e) ? ok() : failed();
}

Result AccountService::checkPassword(const QString& name, const QString& password, Account* found)
{
    Account account;
    QString hash;
    bool known = false;
    if (!book.find(name, &account, &hash, &known))
        return failed();
    // Each refusal made before a password comparison is recorded as user.login-failed with its
    // reason; when that entry cannot be written, the caller gets Failed instead of the refusal.
    auto failure = [&](const QString& why, Status status) {
        AuditEntry e = entry(QStringLiteral("user.login-failed"), {}, {},
            QJsonObject { { QStringLiteral("account"), name }, { QStringLiteral("why"), why } }, {}, name);
        return auditTrail.append(&e) ? refused(status, why) : failed();
    };
    if (!known) {
        // Hash anyway: an unknown name must cost what a known one costs.
        static const QString stand = PasswordHash::make(QStringLiteral("no account has this"));
        PasswordHash::matches(stand, password);
        return failure(QStringLiteral("unknown account"), Status::WrongPassword);
    }
    // Disabled is checked before locked, so an account that is both is reported as disabled;
    // neither case compares the password or raises the failure count.
    if (account.disabled)
        return failure(QStringLiteral("the account is disabled"), Status::Disabled);
    if (account.locked)
        return failure(QStringLiteral("the account is locked"), Status::Locked);
    if (PasswordHash::matches(hash, password)) {
        // A right password clears an earlier run of failures, e.g. two wrong tries followed by a
        // right one set failures back to 0. Disabled and locked can be written as false because
        // both were checked just above.
        if (account.failures != 0) {
            account.failures = 0;
            if (!book.transaction([&]() { return book.setFlags(name, false, false, 0); }))
                return failed();
        }
        *found = account;
        return ok();
    }
    bool locked = false;
    // The count, its audit entry and, at the limit, the lock and its own entry go in one
    // transaction. When countFailure returns MaxFailures or more, the account is locked with
    // disabled written as false, which holds here because disabled accounts returned earlier.
    const bool stored = book.transaction([&]() {
        int failures = 0;
        if (!book.countFailure(name, &failures))
            return false;
        AuditEntry e = entry(QStringLiteral("user.login-failed"), {}, {},
            QJsonObject { { QStringLiteral("account"), name }, { QStringLiteral("why"), QStringLiteral("wrong password") },
                { QStringLiteral("failures"), failures } },
            {}, name);
        if (!auditTrail.appendInTransaction(&e))
            return false;
        if (failures < MaxFailures)
            return true;
        locked = true;
        AuditEntry lockout = entry(QStringLiteral("user.lockout"), {}, {},
            QJsonObject { { QStringLiteral("account"), name }, { QStringLiteral("failures"), failures } }, {}, name);
        return book.setFlags(name, false, true, failures) && auditTrail.appendInTransaction(&lockout);
    });
    if (!stored)
        return failed();
    // Locked comes back only from the try that locked the account; later tries stop at the locked
    // check above, with its own text.
    return locked ? refused(Status::Locked, QStringLiteral("the account is locked after %1 wrong passwords").arg(MaxFailures))
                  : refused(Status::WrongPassword, QStringLiteral("wrong password"));
}

Result AccountService::signIn(const QString& name, const QString& password)
{
    Account account;
    const Result checked = checkPassword(name, password, &account);
    if (!checked.ok())
        return checked;
    AuditEntry e = entry(QStringLiteral("user.login"), {}, {}, QJsonObject { { QStringLiteral("account"), name } }, {}, name);
    // The sign-in is recorded before `current` changes, so a failed audit write leaves nobody
    // newly signed in.
    if (!auditTrail.append(&e))
        return failed();
    current = account;
    return ok();
}

void AccountService::signOut()
{
    // An empty account name makes actor() fall back to the login name again.
    current = Account();
}

Result AccountService::requireAdministrator() const
{
    bool exist = false;
    if (!book.any(&exist))
        return failed();
    // While the archive holds no account at all, anyone passes, so the first account can be set
    // up; once one exists, only a signed-in administrator passes.
    if (exist && !(signedIn() && current.isAdministrator()))
        return refused(Status::NotAllowed, QStringLiteral("only an administrator may do this"));
    return ok();
}

Result AccountService::addUser(const QString& name, const QString& fullName, Account::Role role, const QString& password)
{
    if (!validName(name))
        return refused(Status::Invalid, QStringLiteral("a name is 1 to 64 printable characters without spaces"));
    if (fullName.trimmed().isEmpty())
        return refused(Status::Invalid, QStringLiteral("the printed full name is empty"));
    QString hash;
    if (const Result made = newHash(password, &hash); !made.ok())
        return made;
    Result result = ok();
    const bool stored = book.transaction([&]() {
        // Reset at the start of each run, since the transaction may run `work` again after a
        // transient failure and a refusal from an earlier run must not stick.
        result = ok();
        bool exist = false;
        if (!book.any(&exist))
            return false;
        // These checks run inside the writing transaction, so they judge the table as the insert
        // finds it: the first account has to be an administrator, and later ones need a signed-in
        // administrator.
        if (!exist && role != Account::Role::Administrator) {
            result = refused(Status::Invalid, QStringLiteral("the first account must be an administrator"));
            return false;
        }
        if (exist && !(signedIn() && current.isAdministrator())) {
            result = refused(Status::NotAllowed, QStringLiteral("only an administrator may add accounts"));
            return false;
        }
        Account known;
        bool found = false;
        if (!book.find(name, &known, nullptr, &found))
            return false;
        if (found) {
            result = refused(Status::Invalid, QStringLiteral("an account named '%1' exists").arg(name));
            return false;
        }
        Account account;
        account.name = name;
        account.fullName = fullName.trimmed();
        account.role = role;
        AuditEntry e = entry(QStringLiteral("user.add"), {}, {},
            QJsonObject { { QStringLiteral("account"), name }, { QStringLiteral("fullName"), account.fullName },
                { QStringLiteral("role"), Account::roleText(role) } });
        return book.insert(account, hash) && auditTrail.appendInTransaction(&e);
    });
    if (stored)
        return ok();
    // A false transaction with `result` still ok means the database failed rather than a rule, so
    // the store's error is returned.
    return result.ok() ? failed() : result;
}

Result AccountService::changeFlags(const QString& name, const QString& action, bool disable)
{
    const Result allowed = requireAdministrator();
    if (!allowed.ok())
        return allowed;
    Result result = ok();
    const bool stored = book.transaction([&]() {
        result = ok();
        Account account;
        bool found = false;
        if (!book.find(name, &account, nullptr, &found))
            return false;
        if (!found) {
            result = refused(Status::NotFound, QStringLiteral("no account named '%1'").arg(name));
            return false;
        }
        QJsonObject details { { QStringLiteral("account"), name } };
        if (disable) {
            details.insert(QStringLiteral("old"), QJsonObject { { QStringLiteral("disabled"), account.disabled } });
            details.insert(QStringLiteral("new"), QJsonObject { { QStringLiteral("disabled"), true } });
        } else {
            details.insert(QStringLiteral("old"), QJsonObject { { QStringLiteral("locked"), account.locked },
                                                      { QStringLiteral("failures"), account.failures } });
            details.insert(QStringLiteral("new"),
                QJsonObject { { QStringLiteral("locked"), false }, { QStringLiteral("failures"), 0 } });
        }
        AuditEntry e = entry(action, {}, {}, details);
        // Disabling sets disabled and keeps locked and failures as they were; unlocking keeps
        // disabled as it was, clears locked and sets failures to 0, e.g. locked with 5 failures
        // becomes unlocked with 0.
        return book.setFlags(name, disable || account.disabled, disable && account.locked, disable ? account.failures : 0)
            && auditTrail.appendInTransaction(&e);
    });
    if (stored)
        return ok();
    return result.ok() ? failed() : result;
}

Result AccountService::disableUser(const QString& name)
{
    return changeFlags(name, QStringLiteral("user.disable"), true);
}

Result AccountService::unlockUser(const QString& name)
{
    return changeFlags(name, QStringLiteral("user.unlock"), false);
}

Result AccountService::changePassword(const QString& name, const QString& newPassword)
{
    // An account's owner may change its own password and an administrator anyone's; the old
    // password is not asked for here.
    if (!signedIn() || (current.name != name && !current.isAdministrator()))
        return refused(Status::NotAllowed, QStringLiteral("only the account's owner or an administrator may do this"));
    QString hash;
    if (const Result made = newHash(newPassword, &hash); !made.ok())
        return made;
    Result result = ok();
    const bool stored = book.transaction([&]() {
        result = ok();
        Account account;
        bool found = false;
        if (!book.find(name, &account, nullptr, &found))
            return false;
        if (!found) {
            result = refused(Status::NotFound, QStringLiteral("no account named '%1'").arg(name));
            return false;
        }
        AuditEntry e = entry(QStringLiteral("user.password"), {}, {}, QJsonObject { { QStringLiteral("account"), name } });
        return book.setPasswordHash(name, hash) && auditTrail.appendInTransaction(&e);
    });
    if (stored)
        return ok();
    return result.ok() ? failed() : result;
}

QVector<Account> AccountService::users() const
{
    return book.all();
}

Result AccountService::signMission(const ArchiveMission& mission, const QString& meaning, const QString& reason,
    const QString& password, MissionSignature* signature)
{
    if (!signedIn())
        return refused(Status::NotAllowed, QStringLiteral("nobody is signed in"));
    if (!current.mayReview())
        return refused(Status::NotAllowed, QStringLiteral("an operator may not sign records"));
    if (!MissionSignature::isMeaning(meaning))
        return refused(Status::Invalid, QStringLiteral("the meaning is reviewed, approved or released"));
    Account checked;
    // The password is checked again even though the signer is signed in; a wrong one counts toward
    // lockout and is recorded like a failed sign-in.
    const Result again = checkPassword(current.name, password, &checked);
    if (!again.ok())
        return again;
    // What was signed, from the stored bytes themselves.
    const QByteArray bytes = store.fileBytes(mission.fileId);
    // No stored bytes for the file means no signature.
    if (bytes.isEmpty())
        return refused(Status::NotFound, QStringLiteral("the mission's file is not in the archive"));
    MissionSignature s;
    s.missionId = mission.id;
    s.user = current.name;
    s.name = current.fullName;
    s.meaning = meaning;
    s.reason = reason;
    s.fileSha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    // A mission without a valid start gets an empty start text in the entry.
    const QString start = mission.missionStart.isValid()
        ? mission.missionStart.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
        : QString();
    AuditEntry e = entry(QStringLiteral("mission.sign"), mission.rom, start,
        QJsonObject { { QStringLiteral("meaning"), meaning }, { QStringLiteral("name"), current.fullName },
            { QStringLiteral("file"), mission.file }, { QStringLiteral("fileSha256"), s.fileSha256 } },
        reason);
    // The signature takes the entry's time, so both show the same instant.
    s.time = e.time;
    // The audit entry is appended first so that its id exists to go into the signature row; both
    // commit together or neither does.
    const bool stored = book.transaction([&]() {
        if (!auditTrail.appendInTransaction(&e))
            return false;
        s.auditId = e.id;
        return book.insertSignature(s);
    });
    if (!stored)
        return failed();
    // Set without a lookup, because the hash was just computed from the mission's stored file.
    s.current = true;
    if (signature)
        *signature = s;
    return ok();
}

QHash<qint64, QVector<MissionSignature>> AccountService::signatures(const QVector<qint64>& missionIds) const
{
    return book.signatures(missionIds);
}
