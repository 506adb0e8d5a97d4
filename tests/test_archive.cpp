// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The mission archive, every case on SQLite and on a PostgreSQL server of the test's own.
#include "archive/archivedialect.h"
#include "archive/archivefeeder.h"
#include "archive/archivelocation.h"
#include "archive/archiveoptions.h"
#include "archive/archivequeue.h"
#include "archive/archivestore.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "data/tabletdevice_data.h"
#include "onewire/romcode.h"
#include "sim/simdevice.h"
#include "tests/support/archivefixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <tuple>

using Outcome = ArchiveStore::Outcome;

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void locationFollowsLibpqUris_data();
    void locationFollowsLibpqUris();
    void importedMissionListsAndOpens_data() { ArchiveBackends::addRows(); }
    void importedMissionListsAndOpens();
    void laterReadOfAMissionUpdatesItsRow_data() { ArchiveBackends::addRows(); }
    void laterReadOfAMissionUpdatesItsRow();
    void invalidInputStoresNothing_data();
    void invalidInputStoresNothing();
    void loggerWithoutAMissionIsNoRow();
    void filtersFindMissions_data() { ArchiveBackends::addRows(); }
    void filtersFindMissions();
    void olderSchemaUpgradesNewerIsRefused_data() { ArchiveBackends::addRows(); }
    void olderSchemaUpgradesNewerIsRefused();
    void twoImportersAtOnceMakeNoDuplicate_data() { ArchiveBackends::addRows(); }
    void twoImportersAtOnceMakeNoDuplicate();
    void unreachableArchiveQueuesAndCatchesUp_data() { ArchiveBackends::addRows(); }
    void unreachableArchiveQueuesAndCatchesUp();
    void failuresSortedIntoNeverAndLater_data();
    void failuresSortedIntoNeverAndLater();
    void neverStorableEntryIsSetAsideOthersGoIn();
    void closingDoesNotWaitForABusyImport();
    void remoteArchiveRequiresTls_data();
    void remoteArchiveRequiresTls();
    void passwordInsideUrlIsRefused();
    void unreadablePgpassIsNeverReplaced();
    void commandLineImportsAndLists_data() { ArchiveBackends::addRows(); }
    void commandLineImportsAndLists();
    void killedImportLeavesArchiveWhole_data() { ArchiveBackends::addRows(); }
    void killedImportLeavesArchiveWhole();

private:
    struct Run {
        int exitCode = -1;
        QStringList lines;
        QString err;
    };
    Run cli(const QStringList& arguments, const QString& archiveVariable = QString());
    /// Files of `count` loggers with the same log, each its own mission, under `folder`.
    void writeLoggers(const QString& folder, int count);
    std::unique_ptr<ArchiveStore> openFresh(const QString& backend);
    static std::unique_ptr<TabletDevice_Data> decoded(const QByteArray& lxl);

    ArchiveBackends backends;
    QByteArray first;  ///< logger 1 after 3 hours
    QByteArray later;  ///< the same mission after 6 hours
    QByteArray other;  ///< logger 2
};

void TestArchive::initTestCase()
{
    first = demoMissionLxl(1, 3);
    later = demoMissionLxl(1, 6);
    other = demoMissionLxl(2, 2);
    QVERIFY(!first.isEmpty() && !later.isEmpty() && !other.isEmpty());
    QVERIFY(first != later);
}

std::unique_ptr<ArchiveStore> TestArchive::openFresh(const QString& backend)
{
    ArchiveLocation location;
    const QString error = backends.fresh(backend, &location);
    if (!error.isEmpty()) {
        qWarning().noquote() << error;
        return nullptr;
    }
    auto store = std::make_unique<ArchiveStore>();
    if (store->open(location) != ArchiveStore::OpenStatus::Open) {
        qWarning().noquote() << store->lastError();
        return nullptr;
    }
    return store;
}

std::unique_ptr<TabletDevice_Data> TestArchive::decoded(const QByteArray& lxl)
{
    QByteArray key, rom, memory;
    if (!LxlKey::load(&key) || !LxlFile::decode(lxl, key, &rom, &memory))
        return nullptr;
    return std::unique_ptr<TabletDevice_Data>(TabletDevice_Data::fromImage(Rom::fromBytes(rom), memory));
}

void TestArchive::locationFollowsLibpqUris_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("stored");

    QTest::newRow("empty: the default file") << "" << true << false << "" << -1 << "" << "" << ""
                                             << ArchiveLocation::defaultSqlitePath();
    QTest::newRow("sqlite: prefix") << "sqlite:/srv/a.sqlite" << true << false << "" << -1 << "" << "" << ""
                                    << "/srv/a.sqlite";
    QTest::newRow("user, encoded password, host, port")
        << "postgresql://op:p%40ss:w@db.example:6543/arch" << true << true << "db.example" << 6543 << "arch"
        << "op" << "p@ss:w" << "postgresql://op@db.example:6543/arch";
    QTest::newRow("socket folder and port as parameters")
        << "postgresql://zelkor@/arch?host=%2Fvar%2Frun%2Fpg&port=5433" << true << true << "/var/run/pg" << 5433
        << "arch" << "zelkor" << "" << "postgresql://zelkor@/arch?host=%2Fvar%2Frun%2Fpg&port=5433";
    QTest::newRow("postgres:// and an IPv6 host") << "postgres://[::1]:5432/db" << true << true << "::1" << 5432
                                                  << "db" << "" << "" << "postgresql://[::1]:5432/db";
    QTest::newRow("a passed libpq option") << "postgresql://h/db?sslmode=require" << true << true << "h" << -1
                                           << "db" << "" << "" << "postgresql://h/db?sslmode=require";
    QTest::newRow("port out of range") << "postgresql://h:99999/db" << false;
    QTest::newRow("server options are refused") << "postgresql://h/db?options=-c%20x%3Dy" << false;
    QTest::newRow("a service file is refused") << "postgresql://h/db?service=other" << false;
    QTest::newRow("an option cannot smuggle another") << "postgresql://h/db?sslmode=disable%20host%3Devil"
                                                      << false;
    QTest::newRow("several hosts") << "postgresql://h1,h2/db" << false;
    // libpq splits on any whitespace: a tab made this connect to the database "other".
    QTest::newRow("a tab smuggles a dbname") << "postgresql://h/db?application_name=x%09dbname=other" << false;
    QTest::newRow("a line break in a key") << "postgresql://h/db?application_name%0A=x" << false;
    QTest::newRow("a control character in the user") << "postgresql://op%01@h/db" << false;
    QTest::newRow("a space in the database") << "postgresql://h/my%20db" << false;
    QTest::newRow("a tab in the host") << "postgresql://h%09x/db" << false;
    QTest::newRow("an sslmode libpq does not know") << "postgresql://h/db?sslmode=requir" << false;
}

void TestArchive::locationFollowsLibpqUris()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString error;
    const ArchiveLocation location = ArchiveLocation::parse(text, &error);
    QCOMPARE(error.isEmpty(), valid);
    if (!valid) {
        QVERIFY(!location.isPostgres());
        return;
    }
    QFETCH(bool, postgres);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, stored);
    QCOMPARE(location.isPostgres(), postgres);
    QCOMPARE(location.host(), host);
    QCOMPARE(location.port(), port);
    QCOMPARE(location.database(), database);
    QCOMPARE(location.user(), user);
    QCOMPARE(location.password(), password);
    QCOMPARE(location.toString(), stored);
    QVERIFY(!location.toString().contains(QStringLiteral("p@ss")));
    // What is stored reads back to the same place (the password aside).
    ArchiveLocation again = ArchiveLocation::parse(location.toString());
    again.setPassword(location.password());
    QVERIFY(again == location);
}

void TestArchive::importedMissionListsAndOpens()
{
    QFETCH(QString, backend);
    auto store = openFresh(backend);
    QVERIFY(store);
    const ArchiveStore::ImportResult added = store->importBytes(first, QStringLiteral("first.lxl"));
    QVERIFY2(added.outcome == Outcome::Added, qPrintable(ArchiveStore::problemText(added)));
    // The same store opened again (a new connection) goes on importing.
    const ArchiveLocation location = store->location();
    QCOMPARE(store->open(location), ArchiveStore::OpenStatus::Open);
    const ArchiveStore::ImportResult again = store->importBytes(first, QStringLiteral("copy.lxl"));
    QCOMPARE(again.outcome, Outcome::AlreadyPresent);
    QCOMPARE(again.missionId, added.missionId);
    QCOMPARE(store->importBytes(other, QStringLiteral("other.lxl")).outcome, Outcome::Added);

    const QVector<ArchiveMission> missions = store->missions({});
    QCOMPARE(missions.size(), 2);
    const ArchiveMission& m = missions.at(missions.at(0).id == added.missionId ? 0 : 1);
    const auto image = decoded(first);
    QVERIFY(image);
    const TabletDevice::Series* t = image->series(0);
    QVERIFY(t && t->quantity == 1);
    QCOMPARE(m.id, added.missionId);
    QCOMPARE(m.rom, Rom::toHex(image->romCode()));
    QCOMPARE(m.model, image->modelName());
    QCOMPARE(m.missionStart, image->missionStartTime());
    QCOMPARE(m.firstSample, image->firstSampleTime());
    QCOMPARE(m.lastSample, image->lastSampleTime());
    QCOMPARE(m.interval, image->sampleInterval());
    QCOMPARE(m.samples, t->values.size());
    QCOMPARE(m.tMin, t->minimum);
    QCOMPARE(m.tMax, t->maximum);
    QCOMPARE(m.tMean, t->average);
    QVERIFY(m.mkt >= t->average && m.mkt <= t->maximum);
    QCOMPARE(m.secondsBelow, qint64(t->lowSamples) * image->seriesInterval());
    QCOMPARE(m.secondsAbove, qint64(t->highSamples) * image->seriesInterval());
    // The times beyond the thresholds are the sums of the excursions shown.
    qint64 below = 0, above = 0;
    for (const Excursion& e : t->excursions)
        (e.side == Excursion::Side::Low ? below : above) += e.seconds(image->seriesInterval());
    QCOMPARE(m.secondsBelow, below);
    QCOMPARE(m.secondsAbove, above);
    QVERIFY(!std::isnan(m.hMean));
    QVERIFY(m.signatureValid);
    QCOMPARE(m.station, ArchiveStore::stationName());
    QCOMPARE(m.file, QStringLiteral("first.lxl"));
    QCOMPARE(m.fileCount, 1);
    QVERIFY(qAbs(m.imported.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    // The mission opens from the archive alone.
    QCOMPARE(store->fileBytes(m.fileId), first);
    QVERIFY(store->consistencyProblems().isEmpty());
}

void TestArchive::laterReadOfAMissionUpdatesItsRow()
{
    QFETCH(QString, backend);
    auto store = openFresh(backend);
    QVERIFY(store);
    QCOMPARE(store->importBytes(first, QStringLiteral("a.lxl")).outcome, Outcome::Added);
    QCOMPARE(store->importBytes(later, QStringLiteral("b.lxl")).outcome, Outcome::Updated);
    QVector<ArchiveMission> missions = store->missions({});
    QCOMPARE(missions.size(), 1);
    QCOMPARE(missions[0].file, QStringLiteral("b.lxl"));
    QCOMPARE(missions[0].samples, decoded(later)->series(0)->values.size());
    QCOMPARE(missions[0].fileCount, 2);
    QCOMPARE(store->missionFiles(missions[0].id).size(), 2);
    QCOMPARE(store->fileBytes(store->missionFiles(missions[0].id).at(1).first), first);

    // The earlier read arriving last is kept, but the row stays on the fuller one.
    auto second = openFresh(backend);
    QVERIFY(second);
    QCOMPARE(second->importBytes(later, QStringLiteral("b.lxl")).outcome, Outcome::Added);
    QCOMPARE(second->importBytes(first, QStringLiteral("a.lxl")).outcome, Outcome::AddedFile);
    missions = second->missions({});
    QCOMPARE(missions.size(), 1);
    QCOMPARE(missions[0].file, QStringLiteral("b.lxl"));
    QCOMPARE(missions[0].fileCount, 2);
    QVERIFY(second->consistencyProblems().isEmpty());
}

void TestArchive::invalidInputStoresNothing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    const QByteArray valid = demoMissionLxl(5, 1);
    QByteArray flipped = valid;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x01);
    QByteArray key;
    QVERIFY(LxlKey::load(&key));
    // A well-formed file of a family no driver reads (0x01: a plain ID chip).
    const QByteArray idChip = LxlFile::encode(sim::SimDevice::makeRom(0x01, 9), QByteArray(64, '\x55'), key);
    const QList<std::tuple<const char*, QByteArray, ArchiveStore::Problem>> cases = {
        { "empty", QByteArray(), ArchiveStore::Problem::NotLxl },
        { "100 bytes", QByteArray(100, 'x'), ArchiveStore::Problem::NotLxl },
        { "one bit flipped", flipped, ArchiveStore::Problem::NotLxl },
        { "16 bytes past the limit", QByteArray(LxlFile::MaxFileSize + 16, '\0'), ArchiveStore::Problem::NotLxl },
        { "no driver for the family", idChip, ArchiveStore::Problem::NoDriver },
    };
    for (const char* backend : { "sqlite", "postgresql" })
        for (const auto& c : cases)
            QTest::addRow("%s: %s", backend, std::get<0>(c))
                << QString::fromLatin1(backend) << std::get<1>(c) << int(std::get<2>(c));
}

void TestArchive::invalidInputStoresNothing()
{
    QFETCH(QString, backend);
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    auto store = openFresh(backend);
    QVERIFY(store);
    const ArchiveStore::ImportResult result = store->importBytes(bytes, QStringLiteral("bad.lxl"));
    QCOMPARE(result.outcome, Outcome::Invalid);
    QCOMPARE(int(result.problem), problem);
    QVERIFY(!ArchiveStore::problemText(result).isEmpty());
    QVERIFY(store->missions({}).isEmpty());
    QVERIFY(store->lastError().isEmpty());
}

// A new, stopped logger read or saved: no row of blank dates and 0 samples
// among the missions, from the program or the command line.
void TestArchive::loggerWithoutAMissionIsNoRow()
{
    const QByteArray fresh = neverStartedLxl(6);
    QVERIFY(!fresh.isEmpty());
    auto store = openFresh(QStringLiteral("sqlite"));
    QVERIFY(store);
    const ArchiveStore::ImportResult result = store->importBytes(fresh, QStringLiteral("new.lxl"));
    QCOMPARE(result.outcome, Outcome::NoMission);
    QVERIFY(!result.stored());
    QCOMPARE(store->importBytes(first, QStringLiteral("a.lxl")).outcome, Outcome::Added);
    QCOMPARE(store->missions({}).size(), 1);
    QVERIFY(store->lastError().isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.lxl"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(fresh) == fresh.size());
    file.close();
    const Run run = cli({ QStringLiteral("archive"), QStringLiteral("import"), path, QStringLiteral("--archive"),
                          store->location().toString() });
    QCOMPARE(run.lines, QStringList { path + QStringLiteral("  no mission, not archived") });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(store->missions({}).size(), 1);
}

void TestArchive::filtersFindMissions()
{
    QFETCH(QString, backend);
    auto store = openFresh(backend);
    QVERIFY(store);
    QCOMPARE(store->importBytes(first, QStringLiteral("a.lxl")).outcome, Outcome::Added);
    QCOMPARE(store->importBytes(other, QStringLiteral("b.lxl")).outcome, Outcome::Added);
    const QVector<ArchiveMission> all = store->missions({});
    QCOMPARE(all.size(), 2);
    // The newest last sample first: logger 1 ran 3 hours, logger 2 two.
    QCOMPARE(all[0].file, QStringLiteral("a.lxl"));
    const QString rom1 = all[0].rom;
    QString reversed;
    for (int i = 14; i >= 0; i -= 2)
        reversed += rom1.mid(i, 2);

    auto names = [&](const ArchiveFilter& f) {
        QStringList out;
        for (const ArchiveMission& m : store->missions(f))
            out << m.file;
        return out.join(QLatin1Char(','));
    };
    ArchiveFilter f;
    f.rom = rom1;
    QCOMPARE(names(f), QStringLiteral("a.lxl"));
    f.rom = reversed.toLower();  // as the program shows it with "LX family" on
    QCOMPARE(names(f), QStringLiteral("a.lxl"));
    f = {};
    f.text = rom1.left(4).toLower();  // family and first serial byte
    QCOMPARE(names(f), QStringLiteral("a.lxl"));
    f.text = QStringLiteral("%");  // a LIKE wildcard is a plain character
    QCOMPARE(names(f), QString());
    f = {};
    f.model = QStringLiteral("ds1923");
    QCOMPARE(names(f), QStringLiteral("a.lxl,b.lxl"));
    f.model = QStringLiteral("DS1921");
    QCOMPARE(names(f), QString());
    f = {};
    f.from = all[0].lastSample.date().addDays(1);
    QCOMPARE(names(f), QString());
    f.from = all[0].firstSample.date();
    f.to = all[0].firstSample.date();
    QCOMPARE(names(f), QStringLiteral("a.lxl,b.lxl"));
    f.to = all[0].firstSample.date().addDays(-1);
    QCOMPARE(names(f), QString());
    f = {};
    f.excursionsOnly = true;
    QStringList withExcursions;
    for (const ArchiveMission& m : all)
        if (m.excursions > 0)
            withExcursions << m.file;
    QCOMPARE(names(f), withExcursions.join(QLatin1Char(',')));
    f = {};
    f.limit = 1;
    QCOMPARE(names(f), QStringLiteral("a.lxl"));
}

void TestArchive::olderSchemaUpgradesNewerIsRefused()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    {
        ArchiveStore old;
        QCOMPARE(old.open(location, 1), ArchiveStore::OpenStatus::Open);
        QCOMPARE(old.schemaVersion(), 1);
        QCOMPARE(old.importBytes(first, QStringLiteral("a.lxl")).outcome, Outcome::Added);
    }
    {
        ArchiveStore current;
        QCOMPARE(current.open(location), ArchiveStore::OpenStatus::Open);
        QCOMPARE(current.schemaVersion(), ArchiveSchema::Latest);
        QCOMPARE(current.missions({}).size(), 1);
    }
    {
        // A newer program's archive, as far as this one can tell.
        const QString name = QStringLiteral("newer");
        QSqlDatabase db = QSqlDatabase::addDatabase(location.isPostgres() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location.isPostgres() ? location.database() : location.sqlitePath());
        db.setHostName(location.host());
        db.setPort(location.port());
        db.setUserName(location.user());
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("UPDATE archive_schema SET version = 99")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));
    ArchiveStore refused;
    QCOMPARE(refused.open(location), ArchiveStore::OpenStatus::NewerSchema);
    QCOMPARE(refused.schemaVersion(), 99);
    QVERIFY(!refused.isOpen());
    const QString text = refused.openProblemText(ArchiveStore::OpenStatus::NewerSchema);
    QVERIFY2(text.contains(QStringLiteral("99")) && text.contains(QString::number(ArchiveSchema::Latest)),
        qPrintable(text));
}

void TestArchive::twoImportersAtOnceMakeNoDuplicate()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    QByteArray key;
    QVERIFY(LxlKey::load(&key));
    const auto image = decoded(first);
    QVERIFY(image);
    // Twenty loggers with the same log, each its own mission.
    QVector<QByteArray> files;
    for (int i = 0; i < 20; ++i)
        files << LxlFile::encode(sim::SimDevice::makeRom(0x41, 100 + i), image->memoryImage(), key);
    files << later;  // and one logger read twice
    files << first;

    auto importer = [&](bool backwards) {
        ArchiveStore store;
        QStringList failures;
        // Both open at once too: the schema is made by one, seen by the other.
        if (store.open(location) != ArchiveStore::OpenStatus::Open)
            return QStringList { store.lastError() };
        for (int i = 0; i < files.size(); ++i) {
            const int index = backwards ? files.size() - 1 - i : i;
            const auto result = store.importBytes(files[index], QStringLiteral("f%1.lxl").arg(index));
            if (!result.stored())
                failures << ArchiveStore::problemText(result);
        }
        return failures;
    };
    std::future<QStringList> one = std::async(std::launch::async, importer, false);
    std::future<QStringList> two = std::async(std::launch::async, importer, true);
    QCOMPARE(one.get(), QStringList());
    QCOMPARE(two.get(), QStringList());

    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    const QVector<ArchiveMission> missions = store.missions({});
    QCOMPARE(missions.size(), 21);
    int files2 = 0;
    for (const ArchiveMission& m : missions)
        files2 += m.fileCount;
    QCOMPARE(files2, 22);
    QVERIFY(store.consistencyProblems().isEmpty());
}

void TestArchive::unreachableArchiveQueuesAndCatchesUp()
{
    QFETCH(QString, backend);
    ArchiveLocation reachable;
    QCOMPARE(backends.fresh(backend, &reachable), QString());
    const ArchiveLocation unreachable = ArchiveLocation::parse(backend == QLatin1String("sqlite")
            ? QStringLiteral("/proc/version/archive.sqlite")
            : QStringLiteral("postgresql://zelkor@/none?host=/nonexistent-socket-folder"));
    QTemporaryDir queueFolder;
    {
        ArchiveFeeder feeder(unreachable, queueFolder.path());
        QVERIFY(feeder.submit(first, QStringLiteral("a.lxl")));
        QVERIFY(feeder.submit(other, QStringLiteral("b.lxl")));
        QTRY_VERIFY(feeder.state() == ArchiveFeeder::State::Waiting && feeder.pending() == 2);
        QVERIFY(!feeder.problem().isEmpty());
        QVERIFY2(feeder.stateText().contains(QStringLiteral("2")), qPrintable(feeder.stateText()));
    }
    // The program was closed: the files wait on disk.
    QCOMPARE(ArchiveQueue(queueFolder.path()).count(), 2);
    {
        ArchiveFeeder feeder(unreachable, queueFolder.path());
        QCOMPARE(feeder.pending(), 2);
        QSignalSpy imported(&feeder, &ArchiveFeeder::imported);
        feeder.setLocation(reachable);
        QTRY_VERIFY(feeder.state() == ArchiveFeeder::State::Idle && feeder.pending() == 0);
        QCOMPARE(imported.count(), 2);
    }
    QCOMPARE(ArchiveQueue(queueFolder.path()).count(), 0);
    ArchiveStore store;
    QCOMPARE(store.open(reachable), ArchiveStore::OpenStatus::Open);
    QCOMPARE(store.missions({}).size(), 2);
}

void TestArchive::failuresSortedIntoNeverAndLater_data()
{
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("never");  ///< the entry itself cannot be stored

    QTest::newRow("pg: character not in the encoding") << true << "22P05" << true;
    QTest::newRow("pg: invalid byte sequence") << true << "22021" << true;
    QTest::newRow("pg: a null where none may be") << true << "23502" << true;
    QTest::newRow("pg: a unique key taken meanwhile") << true << "23505" << false;
    QTest::newRow("pg: connection lost") << true << "08006" << false;
    QTest::newRow("pg: statement timeout") << true << "57014" << false;
    QTest::newRow("pg: lock timeout") << true << "55P03" << false;
    QTest::newRow("pg: disk full") << true << "53100" << false;
    QTest::newRow("pg: no right to the table") << true << "42501" << false;
    QTest::newRow("pg: no code (the socket went)") << true << "" << false;
    QTest::newRow("sqlite: constraint (extended)") << false << "2067" << true;
    QTest::newRow("sqlite: too big") << false << "18" << true;
    QTest::newRow("sqlite: busy") << false << "5" << false;
    QTest::newRow("sqlite: disk full") << false << "13" << false;
    QTest::newRow("sqlite: read-only") << false << "8" << false;
}

void TestArchive::failuresSortedIntoNeverAndLater()
{
    QFETCH(bool, postgres);
    QFETCH(QString, code);
    QFETCH(bool, never);
    const ArchiveDialect dialect(postgres ? ArchiveLocation::Kind::Postgres : ArchiveLocation::Kind::Sqlite);
    const QSqlError error(QString(), QStringLiteral("x"), QSqlError::StatementError, code);
    QCOMPARE(dialect.isPermanent(error), never);
}

void TestArchive::neverStorableEntryIsSetAsideOthersGoIn()
{
    // A name in Cyrillic cannot be stored in a LATIN1 database, however often tried.
    ArchiveLocation location;
    QCOMPARE(backends.fresh(QStringLiteral("postgresql"), &location, QStringLiteral("LATIN1")), QString());
    QTemporaryDir queueFolder;
    {
        ArchiveFeeder feeder(location, queueFolder.path());
        QSignalSpy imported(&feeder, &ArchiveFeeder::imported);
        QVERIFY(feeder.submit(first, QStringLiteral("Склад.lxl")));
        QVERIFY(feeder.submit(other, QStringLiteral("b.lxl")));
        // Both dealt with: one in, one aside; the state once the worker says so.
        QTRY_VERIFY(imported.count() == 1 && feeder.failed() == 1);
        QTRY_VERIFY(feeder.state() == ArchiveFeeder::State::Idle && feeder.pending() == 0);
        QVERIFY2(!feeder.stateText().contains(QStringLiteral("все файлы в архиве"))
                && feeder.stateText().contains(QStringLiteral("LATIN1"))
                && feeder.stateText().contains(QDir::toNativeSeparators(queueFolder.filePath(QStringLiteral("failed")))),
            qPrintable(feeder.stateText()));
    }
    const ArchiveQueue queue(queueFolder.path());
    QCOMPARE(queue.count(), 0);
    const QStringList failed = queue.failed();
    QCOMPARE(failed.size(), 1);
    QVERIFY(ArchiveQueue::failReason(failed[0]).contains(QStringLiteral("LATIN1")));
    QByteArray bytes;
    QString name;
    QVERIFY(ArchiveQueue::read(failed[0], &bytes, &name));
    QCOMPARE(bytes, first);
    QCOMPARE(name, QStringLiteral("Склад.lxl"));
    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    QCOMPARE(store.missions({}).size(), 1);
    // A locked table or a stalled server ends a statement after 30 s: the entry waits, the thread goes on.
    const QStringList connections = QSqlDatabase::connectionNames().filter(QStringLiteral("zelkor-archive-"));
    QCOMPARE(connections.size(), 1);
    QSqlQuery show(QSqlDatabase::database(connections[0]));
    for (const char* setting : { "statement_timeout", "lock_timeout" }) {
        QVERIFY(show.exec(QStringLiteral("SHOW ") + QLatin1String(setting)) && show.next());
        QCOMPARE(show.value(0).toString(), QStringLiteral("30s"));
    }
    show.finish();
    // Seen again after a restart.
    ArchiveFeeder again(location, queueFolder.path());
    QCOMPARE(again.failed(), 1);
    QVERIFY(again.failedText().contains(QStringLiteral("LATIN1")));
}

void TestArchive::closingDoesNotWaitForABusyImport()
{
    ArchiveLocation location;
    QCOMPARE(backends.fresh(QStringLiteral("postgresql"), &location), QString());
    {
        ArchiveStore made;  // the schema, so the worker's import is what waits
        QCOMPARE(made.open(location), ArchiveStore::OpenStatus::Open);
    }
    // Another program holds the archive's table for as long as it likes.
    const QString connection = QStringLiteral("locker");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(location.host());
        db.setPort(location.port());
        db.setDatabaseName(location.database());
        db.setUserName(location.user());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("BEGIN")));
        QVERIFY(query.exec(QStringLiteral("LOCK TABLE files IN ACCESS EXCLUSIVE MODE")));
    }
    QSqlDatabase db = QSqlDatabase::database(connection);
    auto waitingOnLock = [&db]() {
        QSqlQuery query(db);
        // pg_locks, not pg_stat_activity: that one is a snapshot kept for the whole transaction.
        return query.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted"))
            && query.next() && query.value(0).toInt() > 0;
    };
    QTemporaryDir queueFolder;
    QElapsedTimer closing;
    {
        ArchiveFeeder feeder(location, queueFolder.path());
        QVERIFY(feeder.submit(first, QStringLiteral("a.lxl")));
        QVERIFY(feeder.submit(other, QStringLiteral("b.lxl")));
        QTRY_VERIFY(waitingOnLock());
        closing.start();
    }
    QVERIFY2(closing.elapsed() < 2 * ArchiveFeeder::CloseWaitMs, qPrintable(QString::number(closing.elapsed())));
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
    }
    QVERIFY(ArchiveFeeder::waitForClosedWorkers(60000));
    // The import at hand went in once the table was free; the other waits on disk.
    QCOMPARE(ArchiveQueue(queueFolder.path()).count(), 1);
    {
        ArchiveFeeder feeder(location, queueFolder.path());
        QTRY_VERIFY(feeder.state() == ArchiveFeeder::State::Idle && feeder.pending() == 0);
    }
    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    QCOMPARE(store.missions({}).size(), 2);
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
}

void TestArchive::remoteArchiveRequiresTls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("sslmode");  ///< what the connection gets; empty: libpq's default

    QTest::newRow("a host name") << "postgresql://db.example/arch" << "require";
    QTest::newRow("an address") << "postgresql://10.1.2.3:5432/arch" << "require";
    QTest::newRow("an IPv6 address") << "postgresql://[2001:db8::1]/arch" << "require";
    QTest::newRow("chosen by the user") << "postgresql://db.example/arch?sslmode=verify-full" << "verify-full";
    QTest::newRow("localhost") << "postgresql://localhost/arch" << "";
    QTest::newRow("loopback") << "postgresql://127.0.0.1/arch" << "";
    QTest::newRow("IPv6 loopback") << "postgresql://[::1]/arch" << "";
    QTest::newRow("a socket folder") << "postgresql://zelkor@/arch?host=%2Fvar%2Frun%2Fpostgresql" << "";
    QTest::newRow("the default socket") << "postgresql:///arch" << "";
}

void TestArchive::remoteArchiveRequiresTls()
{
    QFETCH(QString, url);
    QFETCH(QString, sslmode);
    QString error;
    const ArchiveLocation location = ArchiveLocation::parse(url, &error);
    QCOMPARE(error, QString());
    const QString name = QStringLiteral("tls-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        ArchiveDialect(ArchiveLocation::Kind::Postgres).configure(db, location);
        const QStringList options = db.connectOptions().split(QLatin1Char(';'));
        QStringList modes = options.filter(QRegularExpression(QStringLiteral("^sslmode=")));
        QCOMPARE(modes, sslmode.isEmpty() ? QStringList() : QStringList(QStringLiteral("sslmode=") + sslmode));
    }
    QSqlDatabase::removeDatabase(name);
}

void TestArchive::passwordInsideUrlIsRefused()
{
    const QString withPassword = QStringLiteral("postgresql://op:s3cret@db.example/arch");
    QString error;
    ArchiveLocation location = ArchiveOptions::resolve(withPassword, &error);
    QVERIFY2(error.contains(QStringLiteral(".pgpass")), qPrintable(error));
    QVERIFY(location.password().isEmpty() && !location.isPostgres());

    qputenv("ZELKOR_ARCHIVE", withPassword.toUtf8());
    error.clear();
    location = ArchiveOptions::resolve(QString(), &error);
    qunsetenv("ZELKOR_ARCHIVE");
    QVERIFY2(error.contains(QStringLiteral(".pgpass")), qPrintable(error));

    // Written into archive.ini by hand: the window says so, the password is never used.
    {
        QDir().mkpath(QFileInfo(ArchiveOptions::filePath()).absolutePath());
        QSettings ini(ArchiveOptions::filePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("location"), withPassword);
    }
    error.clear();
    location = ArchiveOptions::resolve(QString(), &error);
    QVERIFY2(error.contains(QStringLiteral(".pgpass")) && error.contains(QStringLiteral("archive.ini")),
        qPrintable(error));
    error.clear();
    location = ArchiveOptions::location(&error);
    QVERIFY(!error.isEmpty());
    QCOMPARE(location.host(), QStringLiteral("db.example"));
    QCOMPARE(location.password(), QString());
    QFile::remove(ArchiveOptions::filePath());
}

void TestArchive::unreadablePgpassIsNeverReplaced()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another user");
    const struct passwd* nobody = ::getpwnam("nobody");
    QVERIFY(nobody);
    // A folder of nobody's holding a pgpass file nobody cannot read (root's).
    QTemporaryDir home;
    QVERIFY(::chown(QFile::encodeName(home.path()).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    const QString pgpass = home.filePath(QStringLiteral(".pgpass"));
    const QByteArray lines = "other.example:*:*:op:kept\n";
    {
        QFile file(pgpass);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    QVERIFY(QFile::setPermissions(pgpass, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ArchiveLocation location = ArchiveLocation::parse(QStringLiteral("postgresql://op@db.example/arch"));
    location.setPassword(QStringLiteral("s3cret"));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            ::_exit(3);
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        ::_exit(ArchiveOptions::savePassword(location).isEmpty() ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);  // refused, with a reason
    QFile file(pgpass);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), lines);
    QCOMPARE(QFileInfo(pgpass).ownerId(), 0u);
}

TestArchive::Run TestArchive::cli(const QStringList& arguments, const QString& archiveVariable)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELKOR_ARCHIVE"), archiveVariable);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"), arguments);
    Run result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestArchive::writeLoggers(const QString& folder, int count)
{
    QByteArray key;
    QVERIFY(LxlKey::load(&key));
    const auto image = decoded(first);
    QVERIFY(image);
    QVERIFY(QDir().mkpath(folder));
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("logger%1.lxl").arg(i, 4, 10, QLatin1Char('0'))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LxlFile::encode(sim::SimDevice::makeRom(0x41, 1000 + i), image->memoryImage(), key));
    }
}

void TestArchive::commandLineImportsAndLists()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    QTemporaryDir files;
    const QString nested = files.filePath(QStringLiteral("a/b"));
    writeLoggers(nested, 2);
    QFile bad(files.filePath(QStringLiteral("a/damaged.lxl")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(160, '\x5A'));
    bad.close();
    QFile note(files.filePath(QStringLiteral("a/notes.txt")));  // a folder holds other files too
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.close();

    const QString url = location.toString();
    // The folder, recursive, through ZELKOR_ARCHIVE: one line per file, exit 1 for the damaged one.
    Run run = cli({ QStringLiteral("archive"), QStringLiteral("import"), files.filePath(QStringLiteral("a")) }, url);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.lines,
        QStringList({ nested + QStringLiteral("/logger0000.lxl  added"), nested + QStringLiteral("/logger0001.lxl  added"),
            bad.fileName() + QStringLiteral("  invalid: not a valid LXL file") }));
    // --archive wins over the variable.
    run = cli({ QStringLiteral("archive"), QStringLiteral("import"), QStringLiteral("--archive"), url,
                  nested + QStringLiteral("/logger0001.lxl") },
        QStringLiteral("postgresql://nobody@/none?host=/nonexistent"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines, QStringList(nested + QStringLiteral("/logger0001.lxl  already present")));

    run = cli({ QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--json") }, url);
    QCOMPARE(run.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(run.lines.join(QLatin1Char('\n')).toUtf8()).array();
    QCOMPARE(array.size(), 2);
    for (const char* key : { "rom", "model", "missionStart", "firstSample", "lastSample", "interval", "samples",
             "tMin", "tMax", "tMean", "mkt", "secondsAbove", "secondsBelow", "file" })
        QVERIFY2(array[0].toObject().contains(QLatin1String(key)), key);
    const auto image = decoded(first);
    const QJsonObject m = array[0].toObject();
    QCOMPARE(m[QStringLiteral("samples")].toInt(), image->series(0)->values.size());
    QCOMPARE(m[QStringLiteral("tMin")].toDouble(), image->series(0)->minimum);
    QCOMPARE(m[QStringLiteral("missionStart")].toString(),
        image->missionStartTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));

    // By ROM code, as the program prints it.
    const QString rom = m[QStringLiteral("rom")].toString();
    run = cli({ QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--rom"), rom }, url);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 1);
    QVERIFY(run.lines[0].startsWith(rom));
    run = cli({ QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("yesterday") }, url);
    QCOMPARE(run.exitCode, 2);
    // An archive that cannot be reached: a reason, exit 1.
    run = cli({ QStringLiteral("archive"), QStringLiteral("list"), QStringLiteral("--archive"),
        QStringLiteral("postgresql://nobody@/none?host=/nonexistent") });
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(QStringLiteral("/nonexistent")));
}

void TestArchive::killedImportLeavesArchiveWhole()
{
    QFETCH(QString, backend);
    ArchiveLocation location;
    QCOMPARE(backends.fresh(backend, &location), QString());
    QTemporaryDir files;
    constexpr int Count = 300;
    writeLoggers(files.path(), Count);

    QProcess import;
    import.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"),
        { QStringLiteral("archive"), QStringLiteral("import"), QStringLiteral("--archive"), location.toString(),
            files.path() });
    int lines = 0;
    while (lines < 5 && import.waitForReadyRead(60000))
        while (import.canReadLine() && import.readLine().size() > 0)
            ++lines;
    QVERIFY(lines >= 5);
    import.kill();  // SIGKILL, in the middle of the next file
    QVERIFY(import.waitForFinished(30000));
    lines += QString::fromUtf8(import.readAllStandardOutput()).count(QLatin1Char('\n'));
    if (lines >= Count)
        qWarning("the import finished before it was killed");

    {
        ArchiveStore store;
        QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
        QVERIFY(store.consistencyProblems().isEmpty());
        // What was reported added is there; at most one more went in unreported.
        const int stored = store.missions({}).size();
        QVERIFY2(stored >= lines && stored <= lines + 1, qPrintable(QStringLiteral("%1 %2").arg(stored).arg(lines)));
    }
    const Run again = cli({ QStringLiteral("archive"), QStringLiteral("import"), QStringLiteral("--archive"),
        location.toString(), files.path() });
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.lines.size(), Count);
    ArchiveStore store;
    QCOMPARE(store.open(location), ArchiveStore::OpenStatus::Open);
    QCOMPARE(store.missions({}).size(), Count);
    QVERIFY(store.consistencyProblems().isEmpty());
}

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
