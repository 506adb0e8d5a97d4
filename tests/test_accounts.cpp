// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Accounts, the audit trail and signatures on missions, every case on SQLite
// and on a PostgreSQL server of the test's own.
#include "archive/accountservice.h"
#include "archive/archivestore.h"
#include "archive/audittrail.h"
#include "tests/support/archivefixtures.h"

#include <QCryptographicHash>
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

const QString AdminPassword = QStringLiteral("admin-secret");
const QString ReviewerPassword = QStringLiteral("reviewer-secret");
const QString OperatorPassword = QStringLiteral("operator-secret");

// A second connection of its own, as another program (or someone with the
// database's password and a SQL shell) would have.
class RawConnection
{
public:
    explicit RawConnection(const ArchiveLocation& location)
        : name(QStringLiteral("raw-%1").arg(++count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            location.isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location.isPostgres() ? location.database() : location.sqlitePath());
        db.setHostName(location.host());
        db.setPort(location.port());
        db.setUserName(location.user());
        opened = db.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    bool isOpen() const { return opened; }
    /// Empty on success, the database's message otherwise.
    QString exec(const QString& statement) const
    {
        QSqlQuery query(QSqlDatabase::database(name, false));
        return query.exec(statement) ? QString() : query.lastError().text();
    }

private:
    static inline int count = 0;
    QString name;
    bool opened = false;
};

} // namespace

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

private:
    /// A fresh archive with an administrator, a reviewer and an operator.
    std::unique_ptr<ArchiveStore> openWithAccounts(const QString& backend, ArchiveLocation* location = nullptr);

    ArchiveBackends backends;
    QByteArray first;
    QByteArray later;
};

void TestAccounts::initTestCase()
{
    first = demoMissionLxl(7, 3);
    later = demoMissionLxl(7, 6);
    QVERIFY(!first.isEmpty() && !later.isEmpty());
}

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
    bool exist = true;
    QVERIFY(service.accountsExist(&exist));
    QVERIFY(!exist);
    // Without accounts, entries carry the login name.
    QVERIFY(service.record(QStringLiteral("file.save")).ok());
    QCOMPARE(service.trail().entries({}).last().user, AccountService::loginName());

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
    QCOMPARE(service.addUser(QStringLiteral("olga"), QStringLiteral("Olga 2"), Role::Operator, OperatorPassword).status,
        Status::Invalid);

    AccountService station(store);  // another person at the program
    QVERIFY(station.signIn(QStringLiteral("olga"), OperatorPassword).ok());
    QCOMPARE(station.addUser(QStringLiteral("x"), QStringLiteral("X"), Role::Operator, OperatorPassword).status,
        Status::NotAllowed);
    QCOMPARE(station.disableUser(QStringLiteral("admin")).status, Status::NotAllowed);
    QCOMPARE(station.changePassword(QStringLiteral("admin"), QStringLiteral("taken-over")).status, Status::NotAllowed);
    QVERIFY(station.changePassword(QStringLiteral("olga"), QStringLiteral("new-secret")).ok());
    QCOMPARE(station.signIn(QStringLiteral("olga"), OperatorPassword).status, Status::WrongPassword);
    QVERIFY(station.signIn(QStringLiteral("olga"), QStringLiteral("new-secret")).ok());

    QVERIFY(service.disableUser(QStringLiteral("olga")).ok());
    QCOMPARE(station.signIn(QStringLiteral("olga"), QStringLiteral("new-secret")).status, Status::Disabled);
    QCOMPARE(station.signIn(QStringLiteral("nobody"), QStringLiteral("whatever1")).status, Status::WrongPassword);

    QStringList actions;
    for (const AuditEntry& e : service.trail().entries({}))
        actions << e.action + QLatin1Char(' ') + e.user;
    const QString admin = QStringLiteral("admin");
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
    QCOMPARE(service.signIn(QStringLiteral("olga"), QStringLiteral("wrong-one")).status, Status::Locked);
    // Locked: the right password no longer lets in, and does not unlock.
    QCOMPARE(service.signIn(QStringLiteral("olga"), OperatorPassword).status, Status::Locked);
    QCOMPARE(service.signedIn()->name, QStringLiteral("olga"));  // still the earlier session
    QCOMPARE(service.unlockUser(QStringLiteral("olga")).status, Status::NotAllowed);

    AccountService admin(*store);
    QVERIFY(admin.signIn(QStringLiteral("admin"), AdminPassword).ok());
    QCOMPARE(admin.unlockUser(QStringLiteral("nobody")).status, Status::NotFound);
    QVERIFY(admin.unlockUser(QStringLiteral("olga")).ok());
    QVERIFY(service.signIn(QStringLiteral("olga"), OperatorPassword).ok());

    AuditFilter lockouts;
    lockouts.action = QStringLiteral("user.lockout");
    QCOMPARE(service.trail().entries(lockouts).size(), 1);
    AuditFilter unlocks;
    unlocks.action = QStringLiteral("user.unlock");
    const QVector<AuditEntry> unlocked = service.trail().entries(unlocks);
    QCOMPARE(unlocked.size(), 1);
    QCOMPARE(unlocked[0].user, QStringLiteral("admin"));
    QVERIFY2(unlocked[0].details.contains(QStringLiteral("\"locked\":true")), qPrintable(unlocked[0].details));
    const QVector<Account> accounts = admin.users();
    QCOMPARE(accounts.size(), 3);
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
    QVERIFY(store->importBytes(first, QStringLiteral("a.lxl")).stored());
    QVERIFY(service.signMission(store->missions({}).first(), QStringLiteral("reviewed"), {}, ReviewerPassword).ok());
    const qint64 entries = service.trail().entries({}).size();

    RawConnection raw(location);
    QVERIFY(raw.isOpen());
    for (const QString& statement : { QStringLiteral("UPDATE audit_trail SET user_name = 'someone' WHERE id = 2"),
             QStringLiteral("DELETE FROM audit_trail WHERE id = 2"), QStringLiteral("DELETE FROM audit_trail"),
             QStringLiteral("UPDATE mission_signatures SET meaning = 'approved'"),
             QStringLiteral("DELETE FROM mission_signatures") }) {
        const QString error = raw.exec(statement);
        QVERIFY2(error.contains(QStringLiteral("append-only")), qPrintable(statement + QStringLiteral(": ") + error));
    }
    if (location.isPostgres())
        QVERIFY(raw.exec(QStringLiteral("TRUNCATE audit_trail CASCADE")).contains(QStringLiteral("append-only")));
    QCOMPARE(service.trail().entries({}).size(), entries);
    QVERIFY(service.trail().verify().intact);
}

void TestAccounts::verifyFindsTampering_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<qint64>("firstBad");
    QTest::addColumn<QString>("problem");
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
    QCOMPARE(found.firstBad, firstBad);
    QCOMPARE(found.problem, problem);
}

void TestAccounts::twoStationsKeepOneChain()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    constexpr int PerStation = 150;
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
    std::future<QString> one = std::async(std::launch::async, station, 1);
    std::future<QString> two = std::async(std::launch::async, station, 2);
    QCOMPARE(one.get(), QString());
    QCOMPARE(two.get(), QString());

    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    AuditTrail trail(store);
    const AuditTrail::Verification result = trail.verify();
    QVERIFY2(result.intact, qPrintable(result.problem));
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
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(first, QCryptographicHash::Sha256).toHex());

    AccountService operatorSession(*store);
    QVERIFY(operatorSession.signIn(QStringLiteral("olga"), OperatorPassword).ok());
    QCOMPARE(operatorSession.signMission(mission, QStringLiteral("reviewed"), {}, OperatorPassword).status,
        Status::NotAllowed);
    AccountService nobody(*store);
    QCOMPARE(nobody.signMission(mission, QStringLiteral("reviewed"), {}, OperatorPassword).status, Status::NotAllowed);

    AccountService reviewer(*store);
    QVERIFY(reviewer.signIn(QStringLiteral("rita"), ReviewerPassword).ok());
    QCOMPARE(reviewer.signMission(mission, QStringLiteral("liked"), {}, ReviewerPassword).status, Status::Invalid);
    QCOMPARE(reviewer.signMission(mission, QStringLiteral("reviewed"), {}, QStringLiteral("not-hers")).status,
        Status::WrongPassword);
    MissionSignature signature;
    QVERIFY(reviewer.signMission(mission, QStringLiteral("approved"), QStringLiteral("batch 12 release"),
        ReviewerPassword, &signature).ok());
    QCOMPARE(signature.fileSha256, sha);
    QCOMPARE(signature.name, QStringLiteral("Rita Reviewer"));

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

QTEST_GUILESS_MAIN(TestAccounts)
#include "test_accounts.moc"
