// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// The audit trail on SQLite: what one entry costs, verifying a trail of a
// million entries, and what accounts add to reading and programming loggers
// with zelkor-cli on a simulated line (the sign-in's Argon2id check and the
// entries), against the same commands without accounts.
#include "archive/accountservice.h"
#include "archive/archivestore.h"
#include "archive/audittrail.h"
#include "core/settings.h"
#include "core/tabletprogsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace
{

// Measures the audit trail on SQLite in three steps that main runs in order: the cost of single
// entries recorded through AccountService, verifying a trail of a million entries written by
// fillTrail, and zelkor-cli program and read runs against three archives. Each step prints its
// figures and a yes or no against its target constant. main returns 1 when a store cannot be
// opened, the fill fails or a CLI median shows failure. The CLI step is skipped with --no-cli; it
// starts zelkor-cli from the bench's own folder and shares the temporary HOME with it.
constexpr int Appends = 2000;
constexpr qint64 VerifyEntries = 1000000;
constexpr double AppendTargetMs = 2.0;
constexpr double VerifyTargetS = 10.0;
// Compares the run with audit entries to the run without an archive; the signed-in run is reported
// but has no target.
constexpr double SlowerTargetPercent = 5.0;
constexpr int CliRuns = 5;
const QString Password = QStringLiteral("bench-password");

const char* yesNo(bool ok)
{
    return ok ? "yes" : "no";
}

// A long chain written straight into the table, hashed as the trail hashes:
// appending a million entries one transaction each would take the bench an hour.
bool fillTrail(const ArchiveLocation& location, qint64 count)
{
    {
        // A connection of its own name, so it does not share the store's connections; it is closed
        // inside this block and removed at the end, once no QSqlDatabase handle to it is left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(location.sqlitePath());
        if (!db.open())
            return false;
        QSqlQuery query(db);
        // One transaction around every insert, so the million rows are committed once.
        query.exec(QStringLiteral("BEGIN"));
        // The table must already exist: main opens an ArchiveStore on this file first so that the
        // schema is created.
        query.prepare(QStringLiteral("INSERT INTO audit_trail (id, logged, station, user_name, action, rom,"
                                     " mission_start, details, reason, previous_hash, hash)"
                                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The first entry chains to an empty previous hash, and each later one to the hash of the
        // entry before it.
        QString previous = QString(QLatin1String(""));
        const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        for (qint64 id = 1; id <= count; ++id) {
            AuditEntry e;
            e.id = id;
            // 250 ms apart: a million entries span 250,000 s of logged time.
            e.time = start.addMSecs(id * 250);
            e.station = QStringLiteral("station-%1").arg(id % 3);
            e.user = QStringLiteral("olga");
            e.action = QStringLiteral("mission.start");
            // The low 8 hex digits of the ROM are id mod 100000, padded with zeros. For example,
            // id 1000 gives 41000000000003E8.
            e.rom = QStringLiteral("41000000%1").arg(id % 100000, 8, 16, QLatin1Char('0')).toUpper();
            e.missionStart = QStringLiteral("2026-01-01T08:00:00");
            e.details = QStringLiteral("{\"interval\":600,\"preset\":\"Vaccines\",\"tHigh\":8,\"tLow\":2}");
            e.reason = QString(QLatin1String(""));
            e.previousHash = previous;
            // The hash covers the entry's fields, its previous hash among them, so changing any
            // row breaks the chain from there on.
            e.hash = e.computeHash();
            previous = e.hash;
            // The bind order must match the column list of the INSERT.
            for (const QVariant& v : { QVariant(e.id), QVariant(AuditEntry::timeText(e.time)), QVariant(e.station),
                     QVariant(e.user), QVariant(e.action), QVariant(e.rom), QVariant(e.missionStart),
                     QVariant(e.details), QVariant(e.reason), QVariant(e.previousHash), QVariant(e.hash) })
                query.addBindValue(v);
            if (!query.exec())
                return false;
        }
        query.exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return true;
}

// Takes a copy so the caller's order is kept. With an even count it picks the upper of the two
// middle values, and an empty vector gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Milliseconds of one zelkor-cli run; negative when it failed.
double cliMs(const QStringList& arguments, const QString& archive, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits this process's environment, including the temporary HOME, so it finds the
    // stored preset and key.
    env.insert(QStringLiteral("ZELKOR_ARCHIVE"), archive);
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelkor-cli"), arguments);
    // The password goes to stdin; closing the channel lets --password-stdin see the end of input.
    process.write(input);
    process.closeWriteChannel();
    // A run that takes more than 120 s or exits with a non-zero code counts as failed; its stderr
    // is printed.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s\n", process.readAllStandardError().constData());
        return -1;
    }
    // The time includes starting the process, as a user's command would.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // Settings and key files go under the temporary folder, never the user's own.
    qputenv("HOME", folder.path().toUtf8());
    const ArchiveLocation location = ArchiveLocation::parse(folder.filePath(QStringLiteral("archive.sqlite")));

    // 1. One entry, as an action records it (its own transaction, chained).
    std::vector<double> costs;
    {
        // The store is closed at the end of this block, before step 2 opens other files.
        ArchiveStore store;
        if (store.open(location) != ArchiveStore::OpenStatus::Open)
            return 1;
        AccountService service(store);
        for (int i = 0; i < Appends; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (!service.record(QStringLiteral("file.save"), QStringLiteral("4100000000000A21"), {},
                    QJsonObject { { QStringLiteral("file"), QStringLiteral("/data/4100000000000A21.lxl") },
                        { QStringLiteral("sha256"), QString(64, QLatin1Char('a')) } })
                     .ok())
                return 1;
            costs.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    const double entryMs = median(costs);
    std::sort(costs.begin(), costs.end());
    // With 2000 costs the p99 index is 1980 of the sorted values.
    std::printf("audit entry on SQLite: median %.3f ms, p99 %.3f ms over %d (target <= %.1f ms): %s\n", entryMs,
        costs[size_t(costs.size() * 0.99)], Appends, AppendTargetMs, yesNo(entryMs <= AppendTargetMs));

    // 2. Verifying a million entries.
    const ArchiveLocation big = ArchiveLocation::parse(folder.filePath(QStringLiteral("big.sqlite")));
    {
        // Opened only to create the schema and then closed, so that fillTrail's own connection
        // writes into it.
        ArchiveStore store;
        if (store.open(big) != ArchiveStore::OpenStatus::Open)
            return 1;
    }
    if (!fillTrail(big, VerifyEntries))
        return 1;
    {
        ArchiveStore store;
        if (store.open(big) != ArchiveStore::OpenStatus::Open)
            return 1;
        QElapsedTimer timer;
        timer.start();
        // std::clock counts this process's processor time, not the wall time.
        const std::clock_t cpuStart = std::clock();
        const AuditTrail::Verification result = AuditTrail(store).verify();
        const double seconds = timer.nsecsElapsed() / 1e9;
        // The machine may be shared: the processor time shows what the work itself took.
        const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        std::printf("verify %lld entries: %.2f s (processor %.2f s), intact %s (target <= %.0f s): %s\n",
            result.entries, seconds, cpuSeconds, yesNo(result.intact), VerifyTargetS,
            yesNo(result.intact && seconds <= VerifyTargetS));
    }

    if (app.arguments().contains(QStringLiteral("--no-cli")))
        return 0;

    // 3. zelkor-cli read and program on a simulated line, without and with accounts.
    QFile line(folder.filePath(QStringLiteral("line.json")));
    if (!line.open(QIODevice::WriteOnly))
        return 1;
    // A simulated line with the adapter's ID chip and one DS1923.
    line.write(R"({ "devices": [ { "type": "AdapterId" }, { "type": "DS1923" } ] })");
    line.close();
    TabletProgSettings preset;
    preset.name = QStringLiteral("Bench");
    preset.mInterval = 600;
    // Stored under the temporary HOME, so that --preset Bench in the child finds it.
    Settings::instance().storePreset(preset);
    const QString port = QStringLiteral("sim:") + line.fileName();
    const QStringList program = { QStringLiteral("program"), QStringLiteral("--all"), QStringLiteral("--preset"),
        QStringLiteral("Bench"), QStringLiteral("--port"), port };
    const QStringList read = { QStringLiteral("read"), QStringLiteral("--all"), QStringLiteral("--lxl"),
        folder.filePath(QStringLiteral("lxl")), QStringLiteral("--port"), port };
    const QStringList as = { QStringLiteral("--as"), QStringLiteral("admin"), QStringLiteral("--password-stdin") };
    const QString without = folder.filePath(QStringLiteral("none.sqlite"));  // never made: as before accounts
    const QString recorded = folder.filePath(QStringLiteral("recorded.sqlite"));  // entries, nobody signs in
    const QString with = folder.filePath(QStringLiteral("accounts.sqlite"));
    {
        ArchiveStore store;
        // Opening the archive creates it, so the CLI records its audit entries there without
        // anyone signing in.
        if (store.open(ArchiveLocation::parse(recorded)) != ArchiveStore::OpenStatus::Open)
            return 1;
    }
    {
        ArchiveStore store;
        // Only this archive has an account, so only the signed-in runs need the password check.
        if (store.open(ArchiveLocation::parse(with)) != ArchiveStore::OpenStatus::Open
            || !AccountService(store).addUser(QStringLiteral("admin"), QStringLiteral("Anna"), Account::Role::Administrator, Password).ok())
            return 1;
    }
    for (const auto& command : { qMakePair(QStringLiteral("program"), program), qMakePair(QStringLiteral("read"), read) }) {
        std::vector<double> plain, entries, signedIn;
        for (int i = 0; i < CliRuns; ++i) {
            plain.push_back(cliMs(command.second, without, {}));
            entries.push_back(cliMs(command.second, recorded, {}));
            // The password is followed by a newline, as typed at a prompt.
            signedIn.push_back(cliMs(command.second + as, with, Password.toUtf8() + '\n'));
        }
        const double a = median(plain), b = median(entries), c = median(signedIn);
        // A failed run gives -1. A median at or below zero ends the bench with 1.
        if (a <= 0 || b <= 0 || c <= 0)
            return 1;
        // Percent slower than without an archive. For example, a = 200 ms and b = 206 ms give +3.0
        // %.
        const double slower = (b - a) / a * 100.0;
        std::printf("zelkor-cli %s on the simulated line (median of %d): %.0f ms without an archive, %.0f ms with its "
                    "audit entries (%+.1f %%, target <= %.0f %%: %s), %.0f ms signed in (the Argon2id check and the "
                    "sign-in's entry: %+.0f ms once per command)\n",
            qPrintable(command.first), CliRuns, a, b, slower, SlowerTargetPercent, yesNo(slower <= SlowerTargetPercent),
            c, c - b);
    }
    return 0;
}
