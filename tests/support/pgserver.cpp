// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pgserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>
#include <pwd.h>

namespace
{

// Debian keeps each major version's tools in /usr/lib/postgresql/N/bin; the newest wins.
QString findBinFolder()
{
    // Each subfolder is named after a major version. Sorting by toInt descending puts "16" before
    // "9", which a plain string sort would not. A non-numeric name converts to 0 and sorts last.
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
        [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        // A version is used only when it has both tools; otherwise the next older one is tried.
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// Tries "postgres" first, then "nobody"; empty when neither exists in the password database.
QString unprivilegedUser()
{
    for (const char* name : { "postgres", "nobody" })
        if (getpwnam(name))
            return QString::fromLatin1(name);
    return {};
}

} // namespace

PgServer::~PgServer()
{
    stop();
}

// Empty before start and after stop, because stop resets folder.
QString PgServer::socketFolder() const
{
    return folder ? folder->path() : QString();
}

// Needs folder, so only start and stop call it. Merged channels put stderr into the failure text.
// Under root the tool runs through runuser -u <user> -- <tool> <args>. On a timeout the process is
// killed and reaped, so none is left behind. Empty result only for a normal exit with code 0.
QString PgServer::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder->path());
    const QString tool = binFolder + QLatin1Char('/') + program;
    if (runAs.isEmpty())
        process.start(tool, arguments);
    else
        process.start(QStringLiteral("runuser"), QStringList { QStringLiteral("-u"), runAs, QStringLiteral("--"), tool } + arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return program + QStringLiteral(" did not finish");
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
    return {};
}

QString PgServer::start()
{
    // A second start is a no-op: no second initdb or server.
    if (running)
        return {};
    binFolder = findBinFolder();
    if (binFolder.isEmpty())
        return QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed (Debian: postgresql)");
    // Short: a unix socket's path is limited to about 100 bytes.
    folder = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/zelkor-pg-XXXXXX"));
    if (!folder->isValid())
        return QStringLiteral("no temporary folder");
    // PostgreSQL refuses to run as root. The folder is handed to the chosen user so that it can
    // write the data folder, the socket and the log.
    if (geteuid() == 0) {
        runAs = unprivilegedUser();
        if (runAs.isEmpty())
            return QStringLiteral("running as root and no unprivileged user to run the server");
        // Cannot be null: unprivilegedUser just found this name with getpwnam.
        const passwd* user = getpwnam(runAs.toLatin1().constData());
        if (chown(QFile::encodeName(folder->path()).constData(), user->pw_uid, user->pw_gid) != 0)
            return QStringLiteral("cannot hand the server folder to %1").arg(runAs);
    }
    const QString data = folder->path() + QStringLiteral("/data");
    // Trust authentication with superuser zelkor is why tests connect without a password.
    // --no-sync skips flushing to disk, which only a throwaway cluster can afford.
    QString error = run(QStringLiteral("initdb"),
        { QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("zelkor"), QStringLiteral("--auth=trust"),
            QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-sync"), QStringLiteral("--no-locale") },
        120000);
    if (!error.isEmpty())
        return error;
    // listen_addresses empty: no TCP at all, only the socket in our folder.
    const QString options = QStringLiteral("-c listen_addresses= -k %1 -p %2 -c fsync=off -c full_page_writes=off")
                                .arg(folder->path())
                                .arg(Port);
    // -w -t 60 makes pg_ctl wait up to 60 s for the server to accept connections. The outer 90 s
    // limit is longer, so pg_ctl's own timeout is what gets reported.
    error = run(QStringLiteral("pg_ctl"),
        { QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
            folder->path() + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
            QStringLiteral("60"), QStringLiteral("start") },
        90000);
    // The server log is appended to explain the failure; if it cannot be opened, readAll adds
    // nothing.
    if (!error.isEmpty()) {
        QFile log(folder->path() + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        return error + QString::fromLocal8Bit(log.readAll());
    }
    // Set only after a successful start, so stop (and the destructor) acts only on a server that
    // runs.
    running = true;
    return {};
}

void PgServer::stop()
{
    if (!running)
        return;
    // Immediate mode does not wait for open connections; its result is ignored. Resetting folder
    // afterwards deletes the data folder, the log and the socket.
    run(QStringLiteral("pg_ctl"),
        { QStringLiteral("-D"), folder->path() + QStringLiteral("/data"), QStringLiteral("-m"),
            QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop") });
    running = false;
    folder.reset();
}

QString PgServer::createDatabase(const QString& name, ArchiveLocation* location, const QString& encoding)
{
    const QString url = QStringLiteral("postgresql://zelkor@/%1?host=%2&port=%3").arg(name, socketFolder()).arg(Port);
    *location = ArchiveLocation::parse(url);
    const QString connection = QStringLiteral("zelkor-test-admin");
    QString error;
    {
        // Connects to the maintenance database "postgres" because the new one does not exist yet.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(socketFolder());
        db.setPort(Port);
        db.setUserName(QStringLiteral("zelkor"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // Another encoding needs the bare template and a locale that fits any.
            const QString with = encoding.isEmpty() ? QString()
                : QStringLiteral(" ENCODING '%1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0").arg(encoding);
            // The name is quoted as an identifier, so its case is kept, e.g. "Archive" stays
            // capitalised.
            if (!query.exec(QStringLiteral("CREATE DATABASE \"%1\"%2").arg(name, with)))
                error = query.lastError().text();
        }
        db.close();
    }
    // Runs only after the inner block has destroyed db, so no handle still uses the connection
    // when it is removed.
    QSqlDatabase::removeDatabase(connection);
    return error;
}
