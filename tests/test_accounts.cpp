// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Accounts, the audit trail and signatures on missions, every case on SQLite
// and on a PostgreSQL server of the test's own.
#include "archive/accountservice.h"
#include "archive/archivestore.h"
#include "archive/auditqueue.h"
#include "archive/audittrail.h"
#include "core/settings.h"
#include "core/tabletprogsettings.h"
#include "tests/support/archivefixtures.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <future>
#include <memory>

using Status = AccountService::Status;
using Role = Account::Role;

namespace
{

// These passwords are fed both to AccountService and, with a trailing newline, to the CLI's
// standard input. The five-letter "short" is refused as Invalid in firstAccountAndRights while
// these are accepted.
const QString AdminPassword = QStringLiteral("admin-secret");
const QString ReviewerPassword = QStringLiteral("reviewer-secret");
const QString OperatorPassword = QStringLiteral("operator-secret");

// A second connection of its own, as another program (or someone with the
// database's password and a SQL shell) would have.
class RawConnection
{
public:
    // A static counter gives each instance its own Qt connection name. QSqlDatabase::addDatabase
    // with a name already in use would replace the live connection.
    explicit RawConnection(const ArchiveLocation& location)
        : name(QStringLiteral("raw-%1").arg(++count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            location.isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        // The SQLite driver takes the file path as its database name. Host, port and user are set
        // for both drivers, and no password is set.
        db.setDatabaseName(location.isPostgres() ? location.database() : location.sqlitePath());
        db.setHostName(location.host());
        db.setPort(location.port());
        db.setUserName(location.user());
        opened = db.open();
    }
    ~RawConnection()
    {
        // database(name, false) fetches the connection without reopening it. No copy of the handle
        // outlives this scope, so the connection is closed before removeDatabase drops the name.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    bool isOpen() const { return opened; }
    /// Empty on success, the database's message otherwise.
    QString exec(const QString& statement) const
    {
        // Passing false keeps a connection that failed to open from being opened again here. A
        // statement on it then just returns the driver's error text.
        QSqlQuery query(QSqlDatabase::database(name, false));
        return query.exec(statement) ? QString() : query.lastError().text();
    }

private:
    // The counter is shared by every instance and never reset, so connection names stay unique for
    // the whole test process.
    static inline int count = 0;
    QString name;
    bool opened = false;
};

} // namespace

// Most slots get their rows from ArchiveBackends::addRows, which runs each case once per backend.
// verifyFindsTampering builds its own rows, and stationRoleMayOnlyAddToTheTrail and
// commandLineQueuesWhileCutOff run on PostgreSQL only.
class TestAccounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstAccountAndRights_data() { ArchiveBackends::addRows(); }
    void firstAccountAndRights();
    void wrongPasswordsLockUntilUnlocked_data() { ArchiveBackends::addRows(); }
    void wrongPasswordsLockUntilUnlocked();
    void trailRefusesUpdateAndDelete_data() { ArchiveBackends::addRows(); }
    void trailRefusesUpdateAndDelete();
    void verifyFindsTampering_data();
    void verifyFindsTampering();
    void twoStationsKeepOneChain_data() { ArchiveBackends::addRows(); }
    void twoStationsKeepOneChain();
    void signatureHoldsTheFileHash_data() { ArchiveBackends::addRows(); }
    void signatureHoldsTheFileHash();
    void queuedEntriesSurviveAndKeepTheirOrder_data() { ArchiveBackends::addRows(); }
    void queuedEntriesSurviveAndKeepTheirOrder();
    void stationRoleMayOnlyAddToTheTrail();
    void commandLineQueuesWhileCutOff();
    void commandLineNeedsAPerson_data() { ArchiveBackends::addRows(); }
    void commandLineNeedsAPerson();

private:
    struct Run {
        // The exit code stays -1 when the process times out or does not exit normally. A check
        // against 0 or 1 then fails rather than passing by accident.
        int exitCode = -1;
        QString out;
        QString err;
    };
    /// zelkor-cli on `archive` with `input` on its standard input.
    static Run cli(const QStringList& arguments, const QString& archive, const QByteArray& input = QByteArray());

    /// A fresh archive with an administrator, a reviewer and an operator.
    std::unique_ptr<ArchiveStore> openWithAccounts(const QString& backend, ArchiveLocation* location = nullptr);

    // fresh(backend, &location) prepares an empty archive for each call and returns error text,
    // which is empty on success.
    ArchiveBackends backends;
    // Both byte arrays come from demoMissionLxl with the same first argument.
    // signatureHoldsTheFileHash shows that importing the later one counts as Updated against the
    // same mission.
    QByteArray first;
    QByteArray later;
};

void TestAccounts::initTestCase()
{
    first = demoMissionLxl(7, 3);
    later = demoMissionLxl(7, 6);
    // Every case that imports or programs depends on both demo files, so an empty one stops the
    // run here.
    QVERIFY(!first.isEmpty() && !later.isEmpty());
}

// The order matters. The first addUser works without anyone signed in because no accounts exist
// yet; after that, only the signed-in administrator may add the reviewer and the operator. The
// local service is discarded, so callers must sign in on a service of their own. On any failure
// this returns nullptr and leaves *location untouched.
std::unique_ptr<ArchiveStore> TestAccounts::openWithAccounts(const QString& backend, ArchiveLocation* location)
{
    ArchiveLocation where;
    const QString error = backends.fresh(backend, &where);
    if (!error.isEmpty()) {
        qWarning().noquote() << error;
        return nullptr;
    }
    auto store = std::make_unique<ArchiveStore>();
    if (store->open(where) != ArchiveStore::OpenStatus::Open)
        return nullptr;
    AccountService service(*store);
    if (!service.addUser(QStringLiteral("admin"), QStringLiteral("Anna Admin"), Role::Administrator, AdminPassword).ok()
        || !service.signIn(QStringLiteral("admin"), AdminPassword).ok()
        || !service.addUser(QStringLiteral("rita"), QStringLiteral("Rita Reviewer"), Role::Reviewer, ReviewerPassword).ok()
        || !service.addUser(QStringLiteral("olga"), QStringLiteral("Olga Operator"), Role::Operator, OperatorPassword).ok())
        return nullptr;
    if (location)
        *location = where;
    return store;
}

void TestAccounts::firstAccountAndRights()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    AccountService service(store);
    // The flag starts as true so that the next check proves accountsExist() actually wrote false.
    bool exist = true;
    QVERIFY(service.accountsExist(&exist));
    QVERIFY(!exist);
    // Without accounts, entries carry the login name.
    QVERIFY(service.record(QStringLiteral("file.save")).ok());
    QCOMPARE(service.trail().entries({}).last().user, AccountService::loginName());

    // The first account must be an administrator. An operator is refused as Invalid even with an
    // acceptable password.
    QCOMPARE(service.addUser(QStringLiteral("olga"), QStringLiteral("Olga"), Role::Operator, OperatorPassword).status,
        Status::Invalid);
    QCOMPARE(service.addUser(QStringLiteral("admin"), QStringLiteral("Anna"), Role::Administrator, QStringLiteral("short")).status,
        Status::Invalid);
    QVERIFY(service.addUser(QStringLiteral("admin"), QStringLiteral("Anna Admin"), Role::Administrator, AdminPassword).ok());
    QVERIFY(service.accountsExist(&exist) && exist);
    // Now only a signed-in administrator adds, disables, unlocks.
    QCOMPARE(service.addUser(QStringLiteral("rita"), QStringLiteral("Rita"), Role::Reviewer, ReviewerPassword).status,
        Status::NotAllowed);
    QVERIFY(service.signIn(QStringLiteral("admin"), AdminPassword).ok());
    QCOMPARE(service.signedIn()->fullName, QStringLiteral("Anna Admin"));
    QVERIFY(service.addUser(QStringLiteral("olga"), QStringLiteral("Olga Operator"), Role::Operator, OperatorPassword).ok());
    // A second account with a name that already exists is refused as Invalid.
    QCOMPARE(service.addUser(QStringLiteral("olga"), QStringLiteral("Olga 2"), Role::Operator, OperatorPassword).status,
        Status::Invalid);

    // Two services on one store keep separate sessions. Signing in here does not change who is
    // signed in on `service`.
    AccountService station(store);  // another person at the program
    QVERIFY(station.signIn(QStringLiteral("olga"), OperatorPassword).ok());
    QCOMPARE(station.addUser(QStringLiteral("x"), QStringLiteral("X"), Role::Operator, OperatorPassword).status,
        Status::NotAllowed);
    QCOMPARE(station.disableUser(QStringLiteral("admin")).status, Status::NotAllowed);
    // An operator may change only their own password: the administrator's is refused, their own
    // goes through.
    QCOMPARE(station.changePassword(QStringLiteral("admin"), QStringLiteral("taken-over")).status, Status::NotAllowed);
    QVERIFY(station.changePassword(QStringLiteral("olga"), QStringLiteral("new-secret")).ok());
    // The old password now fails. It is logged as a failed login, as the expected trail below
    // shows.
    QCOMPARE(station.signIn(QStringLiteral("olga"), OperatorPassword).status, Status::WrongPassword);
    QVERIFY(station.signIn(QStringLiteral("olga"), QStringLiteral("new-secret")).ok());

    // The administrator's session disables the account, and the other session's next sign-in sees
    // it. The disabled state is therefore read from the store, not held per service.
    QVERIFY(service.disableUser(QStringLiteral("olga")).ok());
    QCOMPARE(station.signIn(QStringLiteral("olga"), QStringLiteral("new-secret")).status, Status::Disabled);
    // An unknown name gets the same status as a wrong password, yet the trail still logs the
    // attempt under that name.
    QCOMPARE(station.signIn(QStringLiteral("nobody"), QStringLiteral("whatever1")).status, Status::WrongPassword);

    QStringList actions;
    for (const AuditEntry& e : service.trail().entries({}))
        actions << e.action + QLatin1Char(' ') + e.user;
    const QString admin = QStringLiteral("admin");
    // Refused calls (Invalid, NotAllowed) leave no entry. The first user.add carries the login
    // name because no one was signed in yet. After that, each entry names the actor, not the
    // target: "user.disable admin" is the administrator disabling the operator. The operator has
    // two login-failed entries, one for the old password and one for the disabled account.
    QCOMPARE(actions,
        QStringList({ QStringLiteral("file.save ") + AccountService::loginName(),
            QStringLiteral("user.add ") + AccountService::loginName(), QStringLiteral("user.login admin"),
            QStringLiteral("user.add admin"), QStringLiteral("user.login olga"), QStringLiteral("user.password olga"),
            QStringLiteral("user.login-failed olga"), QStringLiteral("user.login olga"), QStringLiteral("user.disable admin"),
            QStringLiteral("user.login-failed olga"), QStringLiteral("user.login-failed nobody") }));
    QVERIFY(service.trail().verify().intact);
}

void TestAccounts::wrongPasswordsLockUntilUnlocked()
{
    QFETCH(QString, backend);
    auto store = openWithAccounts(backend);
    QVERIFY(store);
    AccountService service(*store);
    // A right password clears the count: four, right, four more do not lock.
    for (int i = 0; i < AccountService::MaxFailures - 1; ++i)
        QCOMPARE(service.signIn(QStringLiteral("olga"), QStringLiteral("wrong-one")).status, Status::WrongPassword);
    QVERIFY(service.signIn(QStringLiteral("olga"), OperatorPassword).ok());
    for (int i = 0; i < AccountService::MaxFailures - 1; ++i)
        QCOMPARE(service.signIn(QStringLiteral("olga"), QStringLiteral("wrong-one")).status, Status::WrongPassword);
    // The MaxFailures-th wrong password in a row returns Locked instead of WrongPassword.
    QCOMPARE(service.signIn(QStringLiteral("olga"), QStringLiteral("wrong-one")).status, Status::Locked);
    // Locked: the right password no longer lets in, and does not unlock.
    QCOMPARE(service.signIn(QStringLiteral("olga"), OperatorPassword).status, Status::Locked);
    QCOMPARE(service.signedIn()->name, QStringLiteral("olga"));  // still the earlier session
    // An operator cannot unlock an account, not even their own.
    QCOMPARE(service.unlockUser(QStringLiteral("olga")).status, Status::NotAllowed);

    AccountService admin(*store);
    QVERIFY(admin.signIn(QStringLiteral("admin"), AdminPassword).ok());
    // Unlike signIn, unlockUser tells an unknown name apart and returns NotFound.
    QCOMPARE(admin.unlockUser(QStringLiteral("nobody")).status, Status::NotFound);
    QVERIFY(admin.unlockUser(QStringLiteral("olga")).ok());
    QVERIFY(service.signIn(QStringLiteral("olga"), OperatorPassword).ok());

    AuditFilter lockouts;
    lockouts.action = QStringLiteral("user.lockout");
    // Only one lockout entry exists, although the correct password was refused once more after the
    // lock.
    QCOMPARE(service.trail().entries(lockouts).size(), 1);
    AuditFilter unlocks;
    unlocks.action = QStringLiteral("user.unlock");
    const QVector<AuditEntry> unlocked = service.trail().entries(unlocks);
    QCOMPARE(unlocked.size(), 1);
    QCOMPARE(unlocked[0].user, QStringLiteral("admin"));
    // The unlock entry's details are compact JSON, so the key and value appear with no space
    // between them.
    QVERIFY2(unlocked[0].details.contains(QStringLiteral("\"locked\":true")), qPrintable(unlocked[0].details));
    const QVector<Account> accounts = admin.users();
    QCOMPARE(accounts.size(), 3);
    // The operator's count went back to zero with the sign-in after the unlock, and the other two
    // accounts never failed.
    for (const Account& a : accounts)
        QVERIFY(!a.locked && a.failures == 0);
}

void TestAccounts::trailRefusesUpdateAndDelete()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    auto store = openWithAccounts(backend, &location);
    QVERIFY(store);
    AccountService service(*store);
    QVERIFY(service.signIn(QStringLiteral("rita"), ReviewerPassword).ok());
    // Importing and signing puts a row into mission_signatures and a mission.sign entry into the
    // trail, so both guarded tables have rows to attack.
    QVERIFY(store->importBytes(first, QStringLiteral("a.lxl")).stored());
    QVERIFY(service.signMission(store->missions({}).first(), QStringLiteral("reviewed"), {}, ReviewerPassword).ok());
    const qint64 entries = service.trail().entries({}).size();

    RawConnection raw(location);
    QVERIFY(raw.isOpen());
    // The guards are still in place here. Each statement must fail with a message containing
    // "append-only" on both backends, and row 2 exists because openWithAccounts already logged
    // several entries.
    for (const QString& statement : { QStringLiteral("UPDATE audit_trail SET user_name = 'someone' WHERE id = 2"),
             QStringLiteral("DELETE FROM audit_trail WHERE id = 2"), QStringLiteral("DELETE FROM audit_trail"),
             QStringLiteral("UPDATE mission_signatures SET meaning = 'approved'"),
             QStringLiteral("DELETE FROM mission_signatures") }) {
        const QString error = raw.exec(statement);
        QVERIFY2(error.contains(QStringLiteral("append-only")), qPrintable(statement + QStringLiteral(": ") + error));
    }
    // Only PostgreSQL is tried with TRUNCATE, since SQLite has no TRUNCATE statement. CASCADE does
    // not get past the guard either.
    if (location.isPostgres())
        QVERIFY(raw.exec(QStringLiteral("TRUNCATE audit_trail CASCADE")).contains(QStringLiteral("append-only")));
    // The count taken before the attempts must be unchanged, and the chain must still verify.
    QCOMPARE(service.trail().entries({}).size(), entries);
    QVERIFY(service.trail().verify().intact);
}

void TestAccounts::verifyFindsTampering_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<qint64>("firstBad");
    QTest::addColumn<QString>("problem");
    // firstBad is the entry id verify() must report first, and problem is its exact message. The
    // ids refer to the five entries faults() records in a fresh archive, so they run 1 to 5.
    const struct {
        const char* name;
        const char* statement;
        qint64 firstBad;
        const char* problem;
    } cases[] = {
        { "a changed field", "UPDATE audit_trail SET details = '{\"account\":\"eve\"}' WHERE id = 3", 3,
            "entry 3 was changed" },
        { "a changed time", "UPDATE audit_trail SET logged = '2020-01-01T00:00:00.000Z' WHERE id = 4", 4,
            "entry 4 was changed" },
        // Its own hash made anew: the next entry no longer names it.
        { "a changed row with its hash rehashed", "UPDATE audit_trail SET user_name = 'eve', hash = 'ab' WHERE id = 2",
            2, "entry 2 was changed" },
        { "a deleted row", "DELETE FROM audit_trail WHERE id = 3", 3, "entry 3 is missing" },
        { "deleted rows", "DELETE FROM audit_trail WHERE id IN (2, 3)", 2, "entries 2 to 3 are missing" },
        { "a deleted first row", "DELETE FROM audit_trail WHERE id = 1", 1, "entry 1 is missing" },
    };
    // These rows cross every case with both backend names directly rather than through
    // ArchiveBackends::addRows.
    for (const char* backend : { "sqlite", "postgresql" })
        for (const auto& c : cases)
            QTest::addRow("%s: %s", backend, c.name) << QString::fromLatin1(backend) << QString::fromUtf8(c.statement)
                                                     << c.firstBad << QString::fromLatin1(c.problem);
}

void TestAccounts::verifyFindsTampering()
{
    QFETCH(QString, backend);
    QFETCH(QString, tamper);
    QFETCH(qint64, firstBad);
    QFETCH(QString, problem);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    auto store = std::make_unique<ArchiveStore>();
    QCOMPARE(store->open(location), ArchiveStore::OpenStatus::Open);
    AccountService service(*store);
    // Five records in a fresh archive give entries 1 to 5, which the ids in the data rows depend
    // on.
    for (int i = 0; i < 5; ++i)
        QVERIFY(service.record(QStringLiteral("file.save"), {}, {}, QJsonObject { { QStringLiteral("n"), i } }).ok());
    const AuditTrail::Verification whole = service.trail().verify();
    QVERIFY(whole.intact);
    QCOMPARE(whole.entries, 5);
    QCOMPARE(whole.problem, QString());

    // Whoever tampers removes the guard first, as the owner of the database can.
    RawConnection raw(location);
    QVERIFY(raw.isOpen());
    if (location.isPostgres()) {
        // Each tampering statement below must succeed (empty error), so the update and delete
        // guards have to be off first. On PostgreSQL that means disabling user triggers; on
        // SQLite, dropping the two named triggers.
        QCOMPARE(raw.exec(QStringLiteral("ALTER TABLE audit_trail DISABLE TRIGGER USER")), QString());
    } else {
        QCOMPARE(raw.exec(QStringLiteral("DROP TRIGGER audit_trail_no_update")), QString());
        QCOMPARE(raw.exec(QStringLiteral("DROP TRIGGER audit_trail_no_delete")), QString());
    }
    if (tamper.contains(QStringLiteral("hash = 'ab'"))) {
        // Rehash entry 2 the way the program would, after the change.
        AuditEntry two = service.trail().entries({})[1];
        two.user = QStringLiteral("eve");
        tamper.replace(QStringLiteral("'ab'"), QStringLiteral("'%1'").arg(two.computeHash()));
    }
    QCOMPARE(raw.exec(tamper), QString());
    const AuditTrail::Verification found = service.trail().verify();
    QVERIFY(!found.intact);
    // The rows give the first bad id and the exact wording, such as "entries 2 to 3 are missing"
    // when ids 2 and 3 are both deleted.
    QCOMPARE(found.firstBad, firstBad);
    QCOMPARE(found.problem, problem);
}

void TestAccounts::twoStationsKeepOneChain()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    // Each of the two stations writes 150 entries, so 300 are expected in one chain.
    constexpr int PerStation = 150;
    // Each call opens its own ArchiveStore and AccountService on its own thread. It returns an
    // empty string on success, or the open or record error so that QCOMPARE shows it.
    auto station = [&](int number) {
        ArchiveStore store;
        if (store.open(location) != ArchiveStore::OpenStatus::Open)
            return store.lastError();
        AccountService service(store);
        for (int i = 0; i < PerStation; ++i) {
            const auto result = service.record(QStringLiteral("file.save"), {}, {},
                QJsonObject { { QStringLiteral("station"), number }, { QStringLiteral("n"), i } });
            if (!result.ok())
                return result.detail;
        }
        return QString();
    };
    // std::launch::async forces both stations onto separate threads at once, so their appends
    // really interleave.
    std::future<QString> one = std::async(std::launch::async, station, 1);
    std::future<QString> two = std::async(std::launch::async, station, 2);
    QCOMPARE(one.get(), QString());
    QCOMPARE(two.get(), QString());

    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    AuditTrail trail(store);
    const AuditTrail::Verification result = trail.verify();
    QVERIFY2(result.intact, qPrintable(result.problem));
    // The trail must verify intact with all 300 entries, none lost to the concurrent writers.
    QCOMPARE(result.entries, 2 * PerStation);
    // Each station's entries in the order it made them.
    int next[3] = { 0, 0, 0 };
    for (const AuditEntry& e : trail.entries({})) {
        const QJsonObject d = QJsonDocument::fromJson(e.details.toUtf8()).object();
        const int number = d[QStringLiteral("station")].toInt();
        QCOMPARE(d[QStringLiteral("n")].toInt(), next[number]++);
    }
}

void TestAccounts::signatureHoldsTheFileHash()
{
    QFETCH(QString, backend);
    auto store = openWithAccounts(backend);
    QVERIFY(store);
    QVERIFY(store->importBytes(first, QStringLiteral("first.lxl")).stored());
    const ArchiveMission mission = store->missions({}).first();
    // This is the lowercase hex SHA-256 of the imported bytes. Both the signature and the signing
    // entry's details must carry it.
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex());

    AccountService operatorSession(*store);
    QVERIFY(operatorSession.signIn(QStringLiteral("olga"), OperatorPassword).ok());
    // An operator cannot sign, and neither can a service with no one signed in.
    QCOMPARE(operatorSession.signMission(mission, QStringLiteral("reviewed"), {}, OperatorPassword).status,
        Status::NotAllowed);
    AccountService nobody(*store);
    QCOMPARE(nobody.signMission(mission, QStringLiteral("reviewed"), {}, OperatorPassword).status, Status::NotAllowed);

    AccountService reviewer(*store);
    QVERIFY(reviewer.signIn(QStringLiteral("rita"), ReviewerPassword).ok());
    // A meaning outside the accepted ones is Invalid. Signing asks for the password again, and a
    // wrong one is refused even though the reviewer is already signed in.
    QCOMPARE(reviewer.signMission(mission, QStringLiteral("liked"), {}, ReviewerPassword).status, Status::Invalid);
    QCOMPARE(reviewer.signMission(mission, QStringLiteral("reviewed"), {}, QStringLiteral("not-hers")).status,
        Status::WrongPassword);
    MissionSignature signature;
    QVERIFY(reviewer.signMission(mission, QStringLiteral("approved"), QStringLiteral("batch 12 release"),
        ReviewerPassword, &signature).ok());
    QCOMPARE(signature.fileSha256, sha);
    QCOMPARE(signature.name, QStringLiteral("Rita Reviewer"));

    // Each call reads back from the store. signatures() takes mission ids and returns a map keyed
    // by id, and value() yields an empty list for an id that is absent.
    auto stored = [&]() { return reviewer.signatures({ mission.id }).value(mission.id); };
    QCOMPARE(stored().size(), 1);
    const MissionSignature s = stored().first();
    QCOMPARE(s.user, QStringLiteral("rita"));
    QCOMPARE(s.name, QStringLiteral("Rita Reviewer"));
    QCOMPARE(s.meaning, QStringLiteral("approved"));
    QCOMPARE(s.reason, QStringLiteral("batch 12 release"));
    QCOMPARE(s.fileSha256, sha);
    QVERIFY(s.current);
    QCOMPARE(s.time.timeSpec(), Qt::UTC);
    AuditFilter signings;
    signings.action = QStringLiteral("mission.sign");
    const QVector<AuditEntry> entries = reviewer.trail().entries(signings);
    QCOMPARE(entries.size(), 1);
    // The stored signature points at its mission.sign entry by id, and that entry carries the
    // mission's ROM, the reason and the hash.
    QCOMPARE(entries[0].id, s.auditId);
    QCOMPARE(entries[0].rom, mission.rom);
    QCOMPARE(entries[0].reason, QStringLiteral("batch 12 release"));
    QVERIFY(entries[0].details.contains(sha));

    // A later read of the same mission: the signature stays on the earlier file.
    QCOMPARE(store->importBytes(later, QStringLiteral("later.lxl")).outcome, ArchiveStore::Outcome::Updated);
    QCOMPARE(stored().size(), 1);
    QVERIFY(!stored().first().current);
    QCOMPARE(stored().first().fileSha256, sha);
}

void TestAccounts::queuedEntriesSurviveAndKeepTheirOrder()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    QTemporaryDir folder;
    const QDateTime t0(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    {
        // The queue lives only in this block. Destroying it stands for the program closing, and
        // its entries must stay on disk.
        AuditQueue queue(folder.path());
        for (int i = 0; i < 12; ++i) {
            AuditEntry e;
            // Integer division gives i = 0..3 → +0 ms, 4..7 → +1 ms, 8..11 → +2 ms. The times
            // alone cannot order the entries, so the queue must keep the order in which they were
            // added.
            e.time = t0.addMSecs(i / 4);  // several in one millisecond
            e.station = QStringLiteral("cut-off");
            e.user = QStringLiteral("olga");
            e.action = QStringLiteral("mission.stop");
            e.rom = QStringLiteral("4100000000000A21");
            e.details = AuditEntry::detailsText(QJsonObject { { QStringLiteral("n"), i } });
            QVERIFY(queue.enqueue(e));
        }
    }
    // This file, written by hand into the queue folder, holds no valid entry.
    QFile damaged(QDir(folder.path()).filePath(QStringLiteral("00000000000001-0000000-1.audit")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an entry");
    damaged.close();

    // The program was closed and started again; meanwhile another station wrote.
    AuditQueue queue(folder.path());
    // The count is 13: the twelve entries plus the damaged file.
    QCOMPARE(queue.count(), 13);
    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    AccountService service(store);
    // This entry goes in directly before the flush, so it becomes entries[0] and the flushed ones
    // follow from index 1.
    QVERIFY(service.record(QStringLiteral("file.save")).ok());
    QVERIFY(queue.flushInto(service.trail()));
    QCOMPARE(queue.count(), 0);
    QVERIFY(QFile::exists(damaged.fileName() + QStringLiteral(".damaged")));  // set aside, not lost

    const QVector<AuditEntry> entries = service.trail().entries({});
    // One direct entry plus the twelve queued ones. The damaged file is renamed rather than
    // inserted.
    QCOMPARE(entries.size(), 13);
    for (int i = 0; i < 12; ++i) {
        const AuditEntry& e = entries[i + 1];
        QCOMPARE(QJsonDocument::fromJson(e.details.toUtf8()).object()[QStringLiteral("n")].toInt(), i);
        QCOMPARE(e.time, t0.addMSecs(i / 4));  // when it happened, not when it went in
        QCOMPARE(e.user, QStringLiteral("olga"));
        QCOMPARE(e.station, QStringLiteral("cut-off"));
    }
    QVERIFY(service.trail().verify().intact);
}

// The grants the README gives for the stations' PostgreSQL role: everything
// a station does works, and the trail can be neither changed nor unguarded.
void TestAccounts::stationRoleMayOnlyAddToTheTrail()
{
    ArchiveLocation owner;
    QCOMPARE(backends.fresh(QStringLiteral("postgresql"), &owner), QString());
    {
        // The block closes the owner's store once the schema exists, before the grants are made.
        ArchiveStore made;  // the owner's first start makes the schema
        QCOMPARE(made.open(owner), ArchiveStore::OpenStatus::Open);
    }
    {
        RawConnection raw(owner);
        QVERIFY(raw.isOpen());
        // The trail and signature tables get only SELECT and INSERT, the other tables also UPDATE,
        // and no table gets DELETE.
        for (const QString& grant : {
                 QStringLiteral("CREATE ROLE zelkor_station LOGIN"),
                 QStringLiteral("GRANT CONNECT ON DATABASE %1 TO zelkor_station").arg(owner.database()),
                 QStringLiteral("GRANT USAGE ON SCHEMA public TO zelkor_station"),
                 QStringLiteral("GRANT SELECT ON archive_schema TO zelkor_station"),
                 QStringLiteral("GRANT SELECT, INSERT ON audit_trail, mission_signatures TO zelkor_station"),
                 QStringLiteral("GRANT SELECT, INSERT, UPDATE ON files, missions, mission_files, accounts TO zelkor_station"),
                 QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO zelkor_station"),
             })
            QCOMPARE(raw.exec(grant), QString());
    }
    // The station connects to the same database and host as the role created above, with no
    // password.
    const ArchiveLocation station = ArchiveLocation::parse(
        QStringLiteral("postgresql://zelkor_station@/%1?host=%2").arg(owner.database(), owner.host()));
    ArchiveStore store;
    QVERIFY2(store.open(station) == ArchiveStore::OpenStatus::Open, qPrintable(store.lastError()));
    AccountService service(store);
    // With no accounts yet, the first one is an administrator. A wrong password must come back as
    // WrongPassword under these grants, not as a database error.
    QVERIFY(service.addUser(QStringLiteral("rita"), QStringLiteral("Rita Reviewer"), Role::Administrator, ReviewerPassword).ok());
    QVERIFY(service.signIn(QStringLiteral("rita"), QStringLiteral("wrong-password")).status == Status::WrongPassword);
    QVERIFY(service.signIn(QStringLiteral("rita"), ReviewerPassword).ok());
    QVERIFY(store.importBytes(first, QStringLiteral("a.lxl")).stored());
    // The second import is a later read of the same mission, so this checks that the station's
    // grants cover that case too.
    QVERIFY(store.importBytes(later, QStringLiteral("b.lxl")).stored());
    QVERIFY(service.signMission(store.missions({}).first(), QStringLiteral("reviewed"), {}, ReviewerPassword).ok());
    QVERIFY(service.trail().verify().intact);

    RawConnection raw(station);
    QVERIFY(raw.isOpen());
    // Here the station role must be refused by PostgreSQL privileges before any trigger runs, so
    // the message must come from the server's permission checks.
    for (const QString& statement : { QStringLiteral("UPDATE audit_trail SET user_name = 'eve'"),
             QStringLiteral("DELETE FROM audit_trail"), QStringLiteral("DELETE FROM mission_signatures"),
             QStringLiteral("ALTER TABLE audit_trail DISABLE TRIGGER USER"),
             QStringLiteral("DROP TRIGGER audit_trail_append_only ON audit_trail") }) {
        const QString error = raw.exec(statement);
        QVERIFY2(error.contains(QStringLiteral("permission denied")) || error.contains(QStringLiteral("must be owner")),
            qPrintable(statement + QStringLiteral(": ") + error));
    }
}

// A station cut off from its server: the logger is programmed all the same,
// its entry waits on disk and goes in, first, when the archive answers again.
void TestAccounts::commandLineQueuesWhileCutOff()
{
    ArchiveLocation server;
    QCOMPARE(backends.fresh(QStringLiteral("postgresql"), &server), QString());
    // This database does not exist yet on the server, so the first CLI run cannot reach its
    // archive.
    const ArchiveLocation later = ArchiveLocation::parse(
        QStringLiteral("postgresql://zelkor@/comes_later?host=%1").arg(server.host()));
    QTemporaryDir work;
    QFile line(work.filePath(QStringLiteral("line.json")));
    QVERIFY(line.open(QIODevice::WriteOnly));
    // The file describes a simulated line with an adapter and one logger, and the "sim:" port
    // prefix points the CLI at it.
    line.write(R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1922L" } ] })");
    line.close();
    const QString port = QStringLiteral("sim:") + line.fileName();
    // The CLI finds the preset by this name through Settings, where storePreset keeps it.
    TabletProgSettings preset;
    preset.name = QStringLiteral("Offline");
    Settings::instance().storePreset(preset);
    // AuditQueue::folderFor(later) gives the folder for this archive, so the test can count the
    // files the CLI leaves there.
    const AuditQueue queue(AuditQueue::folderFor(later));

    Run r = cli({ QStringLiteral("program"), QStringLiteral("--all"), QStringLiteral("--preset"),
                    QStringLiteral("Offline"), QStringLiteral("--port"), port },
        later.toString());
    // Programming still succeeds without the archive. The CLI reports on stderr that the entry
    // waits in the queue, and exactly one entry waits.
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("wait in")), qPrintable(r.err));
    QCOMPARE(queue.count(), 1);

    // The temporary connection creates the database and is destroyed at the end of this statement.
    QCOMPARE(RawConnection(server).exec(QStringLiteral("CREATE DATABASE comes_later")), QString());
    r = cli({ QStringLiteral("stop"), QStringLiteral("--all"), QStringLiteral("--port"), port }, later.toString());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The stop run empties the queue. mission.start therefore comes before mission.stop, with a
    // time no later than it.
    QCOMPARE(queue.count(), 0);
    ArchiveStore store;
    QCOMPARE(store.open(later), ArchiveStore::OpenStatus::Open);
    AuditTrail trail(store);
    const QVector<AuditEntry> entries = trail.entries({});
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].action, QStringLiteral("mission.start"));
    // This archive has no accounts, so the queued entry carries the login name.
    QCOMPARE(entries[0].user, AccountService::loginName());
    QCOMPARE(entries[1].action, QStringLiteral("mission.stop"));
    QVERIFY(entries[0].time <= entries[1].time);
    QVERIFY(trail.verify().intact);
}

TestAccounts::Run TestAccounts::cli(const QStringList& arguments, const QString& archive, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The archive comes from the environment. ZELKOR_PORT is emptied so that a value inherited
    // from the test's environment cannot reach the child; ports are passed with --port instead.
    env.insert(QStringLiteral("ZELKOR_ARCHIVE"), archive);
    env.insert(QStringLiteral("ZELKOR_PORT"), QString());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"), arguments);
    // Input is written before the write channel closes, so --password-stdin reads one line per
    // password and then end of file. Several passwords are joined with newlines.
    process.write(input);
    process.closeWriteChannel();
    Run result;
    // 120000 ms is two minutes. On a timeout or an abnormal exit the Run keeps exit code -1 and
    // empty output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestAccounts::commandLineNeedsAPerson()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    const QString url = location.toString();
    QTemporaryDir work;
    QFile line(work.filePath(QStringLiteral("line.json")));
    QVERIFY(line.open(QIODevice::WriteOnly));
    line.write(R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1923" } ] })");
    line.close();
    const QString port = QStringLiteral("sim:") + line.fileName();
    TabletProgSettings preset;
    preset.name = QStringLiteral("Vaccines");
    preset.tLow = 2;
    preset.tHigh = 8;
    preset.mInterval = 600;
    Settings::instance().storePreset(preset);
    // Re-reading the simulated line file shows whether a CLI run wrote anything to the logger.
    auto lineBytes = [&line]() {
        QFile f(line.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The lambda lists the trail as JSON as the administrator. A failed run gives an empty array,
    // so a broken query shows up as a size mismatch.
    auto audit = [&](const QStringList& filter) {
        const Run r = cli(QStringList { QStringLiteral("audit"), QStringLiteral("list"), QStringLiteral("--json"),
                              QStringLiteral("--as"), QStringLiteral("admin"), QStringLiteral("--password-stdin") }
                + filter,
            url, AdminPassword.toUtf8() + '\n');
        return r.exitCode == 0 ? QJsonDocument::fromJson(r.out.toUtf8()).array() : QJsonArray();
    };
    const QStringList program = { QStringLiteral("program"), QStringLiteral("--all"), QStringLiteral("--preset"),
        QStringLiteral("Vaccines"), QStringLiteral("--port"), port };
    // The administrator's password is always the first line of stdin, ahead of any password the
    // command itself reads.
    const QStringList asAdmin = { QStringLiteral("--as"), QStringLiteral("admin"), QStringLiteral("--password-stdin") };

    // The first account: anyone, an administrator only.
    Run r = cli({ QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("admin"), QStringLiteral("--full-name"),
                    QStringLiteral("Anna Admin"), QStringLiteral("--role"), QStringLiteral("administrator"),
                    QStringLiteral("--password-stdin") },
        url, AdminPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = cli({ QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("rita"), QStringLiteral("--full-name"),
              QStringLiteral("Rita Reviewer"), QStringLiteral("--role"), QStringLiteral("reviewer"),
              QStringLiteral("--password-stdin") },
        url, ReviewerPassword.toUtf8() + '\n');
    // Once an account exists, adding one without --as is refused with exit code 1.
    QCOMPARE(r.exitCode, 1);  // now only an administrator adds
    r = cli(QStringList { QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("rita"),
                QStringLiteral("--full-name"), QStringLiteral("Rita Reviewer"), QStringLiteral("--role"),
                QStringLiteral("reviewer") }
            + asAdmin,
        url, AdminPassword.toUtf8() + '\n' + ReviewerPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = cli(QStringList { QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("olga"),
                QStringLiteral("--full-name"), QStringLiteral("Olga Operator"), QStringLiteral("--role"),
                QStringLiteral("operator") }
            + asAdmin,
        url, AdminPassword.toUtf8() + '\n' + OperatorPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // Without a person, or with a wrong password: refused, the logger untouched.
    const QByteArray before = lineBytes();
    r = cli(program, url);
    QCOMPARE(r.exitCode, 1);
    // With no --as, the refusal names the missing option. With a wrong password the line bytes
    // must stay as they were.
    QVERIFY2(r.err.contains(QStringLiteral("--as NAME")), qPrintable(r.err));
    r = cli(program + asAdmin, url, "wrong-password\n");
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(lineBytes(), before);
    r = cli(program + asAdmin, url, AdminPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY(lineBytes() != before);
    const QJsonArray started = audit({ QStringLiteral("--action"), QStringLiteral("mission.start") });
    QCOMPARE(started.size(), 1);
    const QJsonObject start = started[0].toObject();
    QCOMPARE(start[QStringLiteral("user")].toString(), QStringLiteral("admin"));
    // The entry's rom must be 16 characters long. Its details.new holds the settings written, with
    // interval 600 coming from the preset's mInterval.
    QCOMPARE(start[QStringLiteral("rom")].toString().size(), 16);
    const QJsonObject settings = start[QStringLiteral("details")].toObject()[QStringLiteral("new")].toObject();
    QCOMPARE(settings[QStringLiteral("interval")].toInt(), 600);
    QCOMPARE(settings[QStringLiteral("preset")].toString(), QStringLiteral("Vaccines"));

    // Read and save: the logger's read and each file with its SHA-256.
    const QString lxl = work.filePath(QStringLiteral("lxl"));
    r = cli(QStringList { QStringLiteral("read"), QStringLiteral("--all"), QStringLiteral("--lxl"), lxl,
                QStringLiteral("--port"), port, QStringLiteral("--as"), QStringLiteral("olga"),
                QStringLiteral("--password-stdin") },
        url, OperatorPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The read prints the saved file's path on stdout, and the test reads the file back to hash
    // it.
    const QString saved = r.out.trimmed();
    QFile savedFile(saved);
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = savedFile.readAll();
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(savedBytes, QCryptographicHash::Sha256).toHex());
    const QJsonArray saves = audit({ QStringLiteral("--action"), QStringLiteral("file.save"), QStringLiteral("--user"),
        QStringLiteral("olga") });
    QCOMPARE(saves.size(), 1);
    // The file.save entry logged for the operator must carry the SHA-256 of exactly the bytes that
    // were saved.
    QCOMPARE(saves[0].toObject()[QStringLiteral("details")].toObject()[QStringLiteral("sha256")].toString(), sha);
    QCOMPARE(audit({ QStringLiteral("--action"), QStringLiteral("logger.read") }).size(), 1);

    // Into the archive and signed: an operator is refused, a reviewer signs.
    r = cli({ QStringLiteral("archive"), QStringLiteral("import"), saved }, url);
    QCOMPARE(r.exitCode, 1);
    r = cli({ QStringLiteral("archive"), QStringLiteral("import"), saved, QStringLiteral("--as"), QStringLiteral("olga"),
              QStringLiteral("--password-stdin") },
        url, OperatorPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString rom = start[QStringLiteral("rom")].toString();
    const QStringList sign = { QStringLiteral("archive"), QStringLiteral("sign"), QStringLiteral("--rom"), rom,
        QStringLiteral("--meaning"), QStringLiteral("approved"), QStringLiteral("--reason"), QStringLiteral("QA release"),
        QStringLiteral("--password-stdin"), QStringLiteral("--as") };
    // `sign` ends with --as, so the account name is appended. The operator is refused with a
    // message naming the role; the reviewer then signs.
    r = cli(sign + QStringList { QStringLiteral("olga") }, url, OperatorPassword.toUtf8() + '\n');
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("operator")), qPrintable(r.err));
    r = cli(sign + QStringList { QStringLiteral("rita") }, url, ReviewerPassword.toUtf8() + '\n');
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Listing the archive needs no --as.
    r = cli({ QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--json") }, url);
    QCOMPARE(r.exitCode, 0);
    const QJsonArray missions = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(missions.size(), 1);
    const QJsonArray signatures = missions[0].toObject()[QStringLiteral("signatures")].toArray();
    QCOMPARE(signatures.size(), 1);
    const QJsonObject signature = signatures[0].toObject();
    QCOMPARE(signature[QStringLiteral("user")].toString(), QStringLiteral("rita"));
    QCOMPARE(signature[QStringLiteral("name")].toString(), QStringLiteral("Rita Reviewer"));
    QCOMPARE(signature[QStringLiteral("meaning")].toString(), QStringLiteral("approved"));
    QCOMPARE(signature[QStringLiteral("reason")].toString(), QStringLiteral("QA release"));
    QCOMPARE(signature[QStringLiteral("fileSha256")].toString(), sha);
    QVERIFY(signature[QStringLiteral("current")].toBool());
    // The time string ends in 'Z', so the signature time is given in UTC.
    QVERIFY(signature[QStringLiteral("time")].toString().endsWith(QLatin1Char('Z')));

    // An export changes nothing: no person needed, the login name recorded.
    r = cli({ QStringLiteral("export"), saved, QStringLiteral("--csv"), work.filePath(QStringLiteral("out.csv")) }, url);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonArray exports = audit({ QStringLiteral("--action"), QStringLiteral("file.export") });
    QCOMPARE(exports.size(), 1);
    QCOMPARE(exports[0].toObject()[QStringLiteral("user")].toString(), AccountService::loginName());

    // Every action above is in one unbroken trail; a removed entry is named.
    QStringList actions;
    for (const QJsonValue& e : audit({}))
        actions << e.toObject()[QStringLiteral("action")].toString();
    for (const char* action : { "user.add", "user.login", "user.login-failed", "mission.start", "logger.read",
             "file.save", "archive.import", "mission.sign", "file.export" })
        QVERIFY2(actions.contains(QLatin1String(action)), action);
    // After all the steps above, verify must exit 0 and print a line starting "intact: ".
    r = cli({ QStringLiteral("audit"), QStringLiteral("verify") }, url);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("intact: ")), qPrintable(r.out));
    RawConnection raw(location);
    QVERIFY(raw.isOpen());
    // On SQLite only the delete trigger is dropped, which is enough because the next statement
    // only deletes.
    QCOMPARE(raw.exec(location.isPostgres() ? QStringLiteral("ALTER TABLE audit_trail DISABLE TRIGGER USER")
                                            : QStringLiteral("DROP TRIGGER audit_trail_no_delete")),
        QString());
    QCOMPARE(raw.exec(QStringLiteral("DELETE FROM audit_trail WHERE action = 'mission.start'")), QString());
    r = cli({ QStringLiteral("audit"), QStringLiteral("verify") }, url);
    QCOMPARE(r.exitCode, 1);
    // With the mission.start entry deleted, verify exits 1 and reports an entry as missing.
    QVERIFY2(r.out.contains(QStringLiteral("is missing")), qPrintable(r.out));
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, since these cases use no widgets.
QTEST_GUILESS_MAIN(TestAccounts)
#include "test_accounts.moc"
