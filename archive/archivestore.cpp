// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivestore.h"

#include "archive/missionsummary.h"
#include "core/inputfile.h"
#include "core/settings.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "data/tabletdevice_data.h"
#include "onewire/romcode.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QVariant>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A busy SQLite or a PostgreSQL serialisation failure: tries of one import.
constexpr int Attempts = 8;
// Each field is zero-padded to a fixed width, so the stored text is always 19 characters and sorts
// in time order. timeFrom relies on that fixed width.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// An invalid time becomes the empty text rather than NULL. A mission without a start therefore
// gets one comparable value in the (rom, mission_start) key, and the insertFile subquery can match
// it with =.
QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(TimeFormat) : QString(QLatin1String(""));
}

// Qt binds a null QString as NULL; the archive's texts are never NULL.
QVariant text(const QString& value)
{
    // A null QString becomes the empty text, so no NULL reaches a text column, including one from
    // an unset comment or name.
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

// The stored form read back by hand: QDateTime::fromString with a format
// costs more than the rest of a listed row together.
QDateTime timeFrom(const QVariant& value, Qt::TimeSpec zone = Qt::LocalTime)
{
    // Any length other than 19 gives an invalid QDateTime. This covers the empty text, so a
    // missing start or sample time reads back as invalid, just as timeText wrote it.
    const QString text = value.toString();
    if (text.size() != 19)
        return {};
    // Fields sit at fixed offsets: year 0..3, month 5..6, day 8..9, hour 11..12, minute 14..15,
    // second 17..18. The separators between them are skipped, not checked.
    auto number = [&text](int from, int length) { return text.midRef(from, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // An unparsable digit pair gives 0, which makes a month or day invalid and returns an invalid
    // QDateTime. A zero hour, minute or second still passes.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, zone);
}

// NaN, meaning a figure the mission lacks, is bound as a typed NULL double. numberFrom turns that
// NULL back into NaN, so the two form a round trip.
QVariant number(double value)
{
    return std::isnan(value) ? QVariant(QVariant::Double) : QVariant(value);
}

double numberFrom(const QVariant& value)
{
    return value.isNull() ? NAN : value.toDouble();
}

// Reverses the order of character pairs, so "0A1B2C" becomes "2C1B0A". This lets a ROM code match
// in either byte order. For an odd length the first character is left out.
QString reversedRom(const QString& rom)
{
    QString out;
    for (int i = rom.size() - 2; i >= 0; i -= 2)
        out += rom.mid(i, 2);
    return out;
}

// Backslash is escaped first; otherwise the backslashes added for % and _ would be doubled. For
// example, "A_b" becomes "%a\_b%". This matches the ESCAPE '\' used in missions() and finds the
// text anywhere, with the user's wildcards taken literally.
QString likePattern(const QString& text)
{
    QString escaped = text.toLower();
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// What the text filter looks in: the ROM code in both orders and the comment.
QString searchText(const ArchiveMission& m)
{
    // Everything is lowered here and in likePattern, so the LIKE in missions() is case-insensitive
    // whatever the back end's default.
    return (m.rom + QLatin1Char(' ') + reversedRom(m.rom) + QLatin1Char(' ') + m.comment).toLower();
}

// Each store gets its own numbered Qt connection name. Several stores can therefore be open in one
// process without sharing a connection.
QAtomicInt connectionCounter;

} // namespace

/// One checked file on its way into the archive.
struct ArchiveImport {
    // The file exactly as read. It is stored whole in files.bytes and hashed for sha256.
    QByteArray bytes;
    // Hex SHA-256 of bytes. This is the files table's unique key, so the same image imported twice
    // is found by lookUp or hits ON CONFLICT.
    QString sha256;
    QString name;
    // The summary made from the decoded image. Its rom and missionStart pick the missions row.
    ArchiveMission mission;
};

/// The import's statements, prepared once per connection: on a server each
/// fresh statement costs a PREPARE and a DEALLOCATE round trip besides its
/// own, and on a busy machine round trips, not storing, took most of an import.
struct ArchiveStore::Statements {
    // Each query is tied to this connection, so the set must be destroyed before the connection is
    // removed; close() resets it first for that reason.
    explicit Statements(const QSqlDatabase& db)
        : knownFile(db)
        , insertFile(db)
        , upsertMission(db)
        , link(db)
    {
    }
    QSqlQuery knownFile;
    QSqlQuery insertFile;
    QSqlQuery upsertMission;
    QSqlQuery link;
};

// The dialect stays SQLite only until open() sets it from the location.
ArchiveStore::ArchiveStore()
    : connectionName(QStringLiteral("zelkor-archive-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    , dialect(ArchiveLocation::Kind::Sqlite)
{
}

ArchiveStore::~ArchiveStore()
{
    close();
}

QSqlDatabase ArchiveStore::database() const
{
    // Passing false returns the existing connection without opening it again.
    return QSqlDatabase::database(connectionName, false);
}

QString ArchiveStore::stationName()
{
    return QSysInfo::machineHostName();
}

bool ArchiveStore::isOpen() const
{
    // Before any open() or after close() the name is not registered, and this returns false.
    return QSqlDatabase::contains(connectionName) && database().isOpen();
}

void ArchiveStore::close()
{
    // The prepared queries hold the connection and would keep it in use through removeDatabase.
    statements.reset();  // they use the connection
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // The scope ends this handle before removeDatabase, which wants no QSqlDatabase copy of
        // the connection still alive.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void ArchiveStore::noteError(const QSqlError& error) const
{
    // Keeps the text and the dialect's classification of the last failure. runInTransaction and
    // the retry loops read lastTransient to decide whether to try again.
    errorText = error.text();
    lastTransient = dialect.isTransient(error);
    lastPermanent = dialect.isPermanent(error);
}

bool ArchiveStore::exec(QSqlQuery& query) const
{
    if (query.exec())
        return true;
    noteError(query.lastError());
    return false;
}

bool ArchiveStore::execText(const QString& statement) const
{
    QSqlQuery query(database());
    if (query.exec(statement))
        return true;
    noteError(query.lastError());
    return false;
}

// Prepares the four import statements on the first call and reuses them after that. If one fails
// to prepare, the error is noted, nullptr comes back, and nothing is kept, so the next call tries
// again.
ArchiveStore::Statements* ArchiveStore::prepared()
{
    if (statements)
        return statements.get();
    auto made = std::make_unique<Statements>(database());
    const QList<QPair<QSqlQuery*, QString>> texts = {
        // Known bytes, and the mission they came with.
        { &made->knownFile,
            QStringLiteral("SELECT f.id, l.mission_id FROM files f LEFT JOIN mission_files l ON l.file_id = f.id"
                           " WHERE f.sha256 = ?") },
        // No row back: another program stored the same bytes since we looked.
        // The mission as it stood comes back with the new file's id.
        { &made->insertFile,
            QStringLiteral("INSERT INTO files (sha256, bytes, size, name, station, imported)"
                           " VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (sha256) DO NOTHING"
                           " RETURNING id, (SELECT m.id FROM missions m WHERE m.rom = ? AND m.mission_start = ?)") },
        // No row back: the mission has a fuller file already and keeps showing it.
        { &made->upsertMission,
            QStringLiteral(
                "INSERT INTO missions (rom, mission_start, model, comment, first_sample, last_sample,"
                " sample_interval, samples, t_min, t_max, t_mean, mkt, h_min, h_max, h_mean, seconds_below,"
                " seconds_above, excursions, signature_valid, station, imported, file_id, search_text)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                " ON CONFLICT (rom, mission_start) DO UPDATE SET model = excluded.model,"
                " comment = excluded.comment, first_sample = excluded.first_sample,"
                " last_sample = excluded.last_sample, sample_interval = excluded.sample_interval,"
                " samples = excluded.samples, t_min = excluded.t_min, t_max = excluded.t_max,"
                " t_mean = excluded.t_mean, mkt = excluded.mkt, h_min = excluded.h_min,"
                " h_max = excluded.h_max, h_mean = excluded.h_mean, seconds_below = excluded.seconds_below,"
                " seconds_above = excluded.seconds_above, excursions = excluded.excursions,"
                " signature_valid = excluded.signature_valid, station = excluded.station,"
                " imported = excluded.imported, file_id = excluded.file_id, search_text = excluded.search_text"
                " WHERE excluded.samples > missions.samples RETURNING id") },
        { &made->link,
            QStringLiteral("INSERT INTO mission_files (mission_id, file_id, samples) VALUES (?, ?, ?)"
                           " ON CONFLICT (mission_id, file_id) DO NOTHING") },
    };
    // All four are prepared in turn, stopping at the first that fails.
    for (const auto& statement : texts) {
        if (!statement.first->prepare(statement.second)) {
            noteError(statement.first->lastError());
            return nullptr;
        }
    }
    // Stored only when every statement prepared, so a partial set is never reused.
    statements = std::move(made);
    return statements.get();
}

namespace
{

// The archive holds every logger image ever read: it is the user's alone.
// SQLite gives its -wal and -shm files the database file's rights, so a
// database made 0600 keeps them 0600 too. A database outside the program's
// folder that exists already keeps the rights its owner gave it.
void keepSqliteFilesPrivate(const QString& path)
{
    // A folder counts as ours when it equals the settings folder or lies under it. The added '/'
    // keeps a sibling folder whose name merely starts the same from counting.
    const QString folder = QFileInfo(path).absolutePath();
    const bool ours = folder == Settings::folder() || folder.startsWith(Settings::folder() + QLatin1Char('/'));
    if (ours)
        Settings::makeFolder();
    QDir().mkpath(folder);
    // O_EXCL creates the file only when it is absent, with 0600 less the umask. An existing
    // database makes open fail here and goes on to the checks below.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);  // SQLite takes an empty file for a new database
        return;
    }
    // Files outside the program's folder that already exist are left with the rights their owner
    // gave them.
    if (!ours)
        return;
    // Each of the database, -wal and -shm files that exists is checked. lstat does not follow
    // links. Only a regular file owned by this user that grants any group or other right is
    // narrowed, so 0644 becomes 0600.
    for (const QString& file : QStringList{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        struct stat st;
        const QByteArray name = QFile::encodeName(file);
        if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && (st.st_mode & 077) != 0)
            ::chmod(name.constData(), st.st_mode & 0700);
    }
}

} // namespace

// Closes any earlier connection, resets the error text and version, and connects with the
// dialect's driver. It then runs the dialect's after-open statements and migrates up to upTo. A
// failed connection or after-open statement gives Unreachable; anything later comes from migrate.
ArchiveStore::OpenStatus ArchiveStore::open(const ArchiveLocation& location, int upTo)
{
    close();
    where = location;
    dialect = ArchiveDialect(location.kind());
    errorText.clear();
    version = 0;
    if (!location.isPostgres())
        keepSqliteFilesPrivate(location.sqlitePath());
    {
        // The handle lives only in this block, so no copy outlasts a close() that happens later.
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
        dialect.configure(db, location);
        if (!db.open()) {
            errorText = db.lastError().text();
            return OpenStatus::Unreachable;
        }
    }
    for (const QString& statement : dialect.afterOpen())
        if (!execText(statement))
            return OpenStatus::Unreachable;
    // Called again because opening the database can create the -wal and -shm files, which the
    // first call could not yet narrow.
    if (!location.isPostgres())
        keepSqliteFilesPrivate(location.sqlitePath());  // the journal files made by the open
    return migrate(upTo);
}

// Begins a write with the dialect's statement, runs work, and commits. On any failure it sets
// *transient from the failing step and rolls back. lastTransient is cleared first, so a failure
// that notes no error counts as not transient and is not retried.
bool ArchiveStore::runInTransaction(const std::function<bool()>& work, bool* transient)
{
    lastTransient = false;
    if (!execText(dialect.beginWrite())) {
        *transient = lastTransient;
        return false;
    }
    if (work() && execText(QStringLiteral("COMMIT")))
        return true;
    *transient = lastTransient;
    // ROLLBACK goes through execText and would overwrite the error of the step that failed. The
    // reason and permanence are kept and restored after it.
    const QString reason = errorText;
    const bool permanent = lastPermanent;
    execText(QStringLiteral("ROLLBACK"));
    errorText = reason;
    lastPermanent = permanent;
    return false;
}

// Runs work in a transaction up to Attempts (8) times, retrying only failures the dialect calls
// transient. It returns false at once if the archive is not open.
bool ArchiveStore::writeTransaction(const std::function<bool()>& work)
{
    if (!isOpen()) {
        errorText = QStringLiteral("the archive is not open");
        return false;
    }
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        bool transient = false;
        if (runInTransaction(work, &transient))
            return true;
        if (!transient)
            break;
    }
    return false;
}

// The whole check and upgrade is one transaction. Either every step from the stored version to
// upTo applies and the version row is written, or nothing is. After a failure the connection is
// closed, so a half-known archive is never left open.
ArchiveStore::OpenStatus ArchiveStore::migrate(int upTo)
{
    OpenStatus status = OpenStatus::SchemaFailed;
    auto work = [&]() {
        // An empty lock text means the dialect needs no schema lock. Otherwise it keeps two
        // programs from migrating the same archive at once.
        const QString lock = dialect.lockSchema();
        if (!lock.isEmpty() && !execText(lock))
            return false;
        QSqlQuery exists(database());
        if (!exists.exec(dialect.schemaTableExists()) || !exists.next()) {
            errorText = exists.lastError().text();
            lastTransient = dialect.isTransient(exists.lastError());
            return false;
        }
        const bool made = exists.value(0).toBool();
        // The result is released before the next statement runs on the same connection.
        exists.finish();
        if (!made && !execText(QStringLiteral("CREATE TABLE IF NOT EXISTS archive_schema (version INTEGER NOT NULL)")))
            return false;
        QSqlQuery read(database());
        if (!read.exec(QStringLiteral("SELECT version FROM archive_schema"))) {
            errorText = read.lastError().text();
            return false;
        }
        // An archive_schema table without a row, as just created, means version 0.
        const bool hasRow = read.next();
        version = hasRow ? read.value(0).toInt() : 0;
        read.finish();
        // Returning false rolls back the transaction, and the status stays NewerSchema for the
        // caller.
        if (version > ArchiveSchema::Latest) {
            status = OpenStatus::NewerSchema;
            errorText = QStringLiteral("the archive has schema %1, this program knows up to %2")
                            .arg(version)
                            .arg(ArchiveSchema::Latest);
            return false;
        }
        // Runs steps version+1 to upTo. At version 1 with upTo 3 that is steps 2 and 3, then the
        // row is set to 3. When upTo is at or below the stored version, no step runs and no row is
        // written, while version keeps the stored number.
        for (int step = version + 1; step <= upTo; ++step)
            for (const QString& statement : ArchiveSchema::step(step, dialect))
                if (!execText(statement))
                    return false;
        if (upTo > version) {
            // The UPDATE needs the row to exist, so a fresh archive gets an INSERT instead.
            const QString write = hasRow ? QStringLiteral("UPDATE archive_schema SET version = %1")
                                         : QStringLiteral("INSERT INTO archive_schema (version) VALUES (%1)");
            if (!execText(write.arg(upTo)))
                return false;
            version = upTo;
        }
        status = OpenStatus::Open;
        return true;
    };
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        bool transient = false;
        if (runInTransaction(work, &transient))
            return OpenStatus::Open;
        // A newer schema ends the loop at once, since retrying cannot change it.
        if (!transient || status == OpenStatus::NewerSchema)
            break;
    }
    // Status can be Open here only when work succeeded but the commit failed. That is reported as
    // SchemaFailed.
    if (status == OpenStatus::Open)
        status = OpenStatus::SchemaFailed;
    // The error text and the version found are set again after close(), so openProblemText can
    // report them.
    const QString reason = errorText;
    const int found = version;
    close();
    errorText = reason;
    version = found;
    return status;
}

ArchiveStore::ImportResult ArchiveStore::importFile(const QString& path)
{
    // A FIFO or a device (also behind a link in an imported folder) is
    // refused before it is read: it would hang the import or never end.
    const InputFile::Result read = InputFile::read(path, LxlFile::MaxFileSize);
    if (!read.ok()) {
        ImportResult result;
        result.outcome = Outcome::Invalid;
        // A file too large for any LXL image is reported as not an LXL file. Every other read
        // failure counts as unopenable.
        result.problem = read.status == InputFile::Status::TooLarge ? Problem::NotLxl : Problem::CannotOpen;
        return result;
    }
    return importBytes(read.bytes, QFileInfo(path).fileName());
}

// Checks run in order: the key loads, the size is accepted and the bytes decode, a driver builds
// the image, and the image holds a mission. The first failure sets the problem with outcome
// Invalid, and a missing mission gives NoMission. Only then is the archive written, with up to
// Attempts tries.
ArchiveStore::ImportResult ArchiveStore::importBytes(const QByteArray& bytes, const QString& name)
{
    ImportResult result;
    result.outcome = Outcome::Invalid;
    QByteArray key;
    if (!LxlKey::load(&key)) {
        result.problem = Problem::KeyUnusable;
        return result;
    }
    QByteArray romBytes, memory;
    if (!LxlFile::isAcceptedSize(bytes.size()) || !LxlFile::decode(bytes, key, &romBytes, &memory)) {
        result.problem = Problem::NotLxl;
        return result;
    }
    const std::unique_ptr<TabletDevice_Data> image(TabletDevice_Data::fromImage(Rom::fromBytes(romBytes), memory));
    if (!image) {
        result.problem = Problem::NoDriver;
        return result;
    }
    ArchiveImport item;
    item.bytes = bytes;
    item.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    item.name = name;
    item.mission = MissionSummary::fromLogger(*image);
    if (!MissionSummary::isMission(item.mission)) {
        result.outcome = Outcome::NoMission;
        return result;
    }
    // Every mission reaching this point decoded with the key, and is stored with signature_valid
    // 1.
    item.mission.signatureValid = true;
    item.mission.station = stationName();
    item.mission.imported = QDateTime::currentDateTimeUtc();
    if (!isOpen()) {
        result.outcome = Outcome::Failed;
        result.problem = Problem::Database;
        result.detail = QStringLiteral("the archive is not open");
        return result;
    }
    // Set before the retries so a Failed result still names the mission and the hash.
    result.rom = item.mission.rom;
    result.missionStart = item.mission.missionStart;
    result.sha256 = item.sha256;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        lastTransient = false;
        lastPermanent = false;
        // Each attempt starts from a fresh copy, so a failed attempt leaves nothing behind in the
        // result.
        ImportResult attemptResult = result;
        bool known = false;
        // A failed lookup is retried only when the dialect called its error transient.
        if (!lookUp(item, &attemptResult, &known)) {
            if (!lastTransient)
                break;
            continue;
        }
        // A file is only ever committed together with its mission, so bytes
        // already there need no transaction (nor a writer's lock).
        if (known)
            return attemptResult;
        bool transient = false;
        if (runInTransaction([&]() { return importChecked(item, &attemptResult); }, &transient))
            return attemptResult;
        if (!transient)
            break;
    }
    result.outcome = Outcome::Failed;
    result.problem = Problem::Database;
    result.detail = errorText;
    result.permanent = lastPermanent;
    return result;
}

bool ArchiveStore::lookUp(const ArchiveImport& item, ImportResult* result, bool* known)
{
    // Runs outside any transaction. With known set, the outcome is AlreadyPresent, carrying the
    // linked mission's id.
    Statements* s = prepared();
    if (!s)
        return false;
    QSqlQuery& query = s->knownFile;
    query.bindValue(0, item.sha256);
    if (!exec(query))
        return false;
    *known = query.next();
    if (*known) {
        result->outcome = Outcome::AlreadyPresent;
        result->missionId = query.value(1).toLongLong();
    }
    // Finishing releases the result while keeping the prepared statement ready for the next
    // import.
    query.finish();
    return true;
}

bool ArchiveStore::importChecked(const ArchiveImport& item, ImportResult* result)
{
    Statements* s = prepared();
    if (!s)
        return false;
    const ArchiveMission& m = item.mission;
    // Values bind by position, so each list must follow the order of the placeholders in the
    // statement.
    auto bind = [](QSqlQuery& query, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
    };

    QSqlQuery& file = s->insertFile;
    // The first six values fill the files row. The last two feed the subquery that returns the
    // mission's id as it stood before this import.
    bind(file, { item.sha256, item.bytes, item.bytes.size(), text(item.name), text(m.station), timeText(m.imported),
                   text(m.rom), timeText(m.missionStart) });
    if (!exec(file))
        return false;
    // No row back means ON CONFLICT: another program stored the same bytes after lookUp. This
    // counts as AlreadyPresent, and the transaction commits nothing.
    if (!file.next()) {
        file.finish();
        result->outcome = Outcome::AlreadyPresent;
        return true;
    }
    const qint64 id = file.value(0).toLongLong();
    // A mission that did not exist yet gives NULL, read as 0. That 0 is what later selects Added.
    const qint64 before = file.value(1).toLongLong();
    file.finish();

    QSqlQuery& upsert = s->upsertMission;
    bind(upsert, { text(m.rom), timeText(m.missionStart), text(m.model), text(m.comment), timeText(m.firstSample),
                     timeText(m.lastSample), m.interval, m.samples, number(m.tMin), number(m.tMax), number(m.tMean),
                     number(m.mkt), number(m.hMin), number(m.hMax), number(m.hMean), m.secondsBelow, m.secondsAbove,
                     m.excursions, m.signatureValid ? 1 : 0, text(m.station), timeText(m.imported), id,
                     searchText(m) });
    if (!exec(upsert))
        return false;
    // A row back means the mission was inserted, or this file has more samples and replaced it.
    // With stored samples of 100, a new file of 250 is shown, while a new file of 100 is not.
    const bool shown = upsert.next();
    result->missionId = shown ? upsert.value(0).toLongLong() : before;
    upsert.finish();
    // Zero is left only when the mission did not exist at the insertFile subquery and the upsert
    // updated nothing.
    if (result->missionId == 0) {
        // A server only: another program added the mission after our look
        // and its file has as many samples.
        QSqlQuery mission(database());
        mission.prepare(QStringLiteral("SELECT id FROM missions WHERE rom = ? AND mission_start = ?"));
        mission.addBindValue(text(m.rom));
        mission.addBindValue(timeText(m.missionStart));
        if (!exec(mission) || !mission.next())
            return false;
        result->missionId = mission.value(0).toLongLong();
    }

    // Each file is linked with its sample count, which missionFiles sorts by. Linking the same
    // file twice does nothing.
    QSqlQuery& link = s->link;
    bind(link, { result->missionId, id, m.samples });
    if (!exec(link))
        return false;
    // A new mission gives Added, a fuller file gives Updated, and any other file joins the mission
    // as AddedFile without changing what it shows.
    result->outcome = before == 0 ? Outcome::Added : shown ? Outcome::Updated : Outcome::AddedFile;
    return true;
}

QVector<ArchiveMission> ArchiveStore::missions(const ArchiveFilter& filter) const
{
    QVector<ArchiveMission> out;
    if (!isOpen()) {
        errorText = QStringLiteral("the archive is not open");
        return out;
    }
    // Each set filter adds one condition, and its values are appended in the same order. The
    // conditions are joined with AND, and the values are bound positionally.
    QStringList where;
    QVariantList values;
    if (!filter.rom.isEmpty()) {
        where << QStringLiteral("(m.rom = ? OR m.rom = ?)");
        // The ROM filter matches the code as given or with its bytes reversed, in upper case, as
        // stored.
        values << filter.rom.toUpper() << reversedRom(filter.rom.toUpper());
    }
    if (!filter.text.isEmpty()) {
        where << QStringLiteral("m.search_text LIKE ? ESCAPE '\\'");
        values << likePattern(filter.text);
    }
    if (!filter.model.isEmpty()) {
        where << QStringLiteral("LOWER(m.model) LIKE ? ESCAPE '\\'");
        values << likePattern(filter.model);
    }
    if (filter.from.isValid()) {
        where << QStringLiteral("m.last_sample >= ?");
        // Keeps missions whose last sample is on or after the start of the from day, so a mission
        // running into the range is listed.
        values << timeText(QDateTime(filter.from, QTime(0, 0)));
    }
    if (filter.to.isValid()) {
        where << QStringLiteral("m.first_sample <> '' AND m.first_sample <= ?");
        values << timeText(QDateTime(filter.to, QTime(23, 59, 59)));
    }
    if (filter.excursionsOnly)
        where << QStringLiteral("m.excursions > 0");
    QString sql = QStringLiteral(
        "SELECT m.id, m.rom, m.model, m.comment, m.mission_start, m.first_sample, m.last_sample,"
        " m.sample_interval, m.samples, m.t_min, m.t_max, m.t_mean, m.mkt, m.h_min, m.h_max, m.h_mean,"
        " m.seconds_below, m.seconds_above, m.excursions, m.signature_valid, m.station, m.imported,"
        " f.name, m.file_id,"
        " (SELECT COUNT(*) FROM mission_files l WHERE l.mission_id = m.id)"
        " FROM missions m JOIN files f ON f.id = m.file_id");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // Newest last sample first, with the id settling ties. A mission without samples, having the
    // empty text, comes last.
    sql += QStringLiteral(" ORDER BY m.last_sample DESC, m.id DESC");
    // A limit of zero or less lists every match.
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!exec(query))
        return out;
    while (query.next()) {
        ArchiveMission m;
        // Columns are read by a running index in SELECT order. Adding a column means changing the
        // SELECT and this reading together.
        int c = 0;
        m.id = query.value(c++).toLongLong();
        m.rom = query.value(c++).toString();
        m.model = query.value(c++).toString();
        m.comment = query.value(c++).toString();
        m.missionStart = timeFrom(query.value(c++));
        m.firstSample = timeFrom(query.value(c++));
        m.lastSample = timeFrom(query.value(c++));
        m.interval = query.value(c++).toInt();
        m.samples = query.value(c++).toInt();
        for (double* figure : { &m.tMin, &m.tMax, &m.tMean, &m.mkt, &m.hMin, &m.hMax, &m.hMean })
            *figure = numberFrom(query.value(c++));
        m.secondsBelow = query.value(c++).toLongLong();
        m.secondsAbove = query.value(c++).toLongLong();
        m.excursions = query.value(c++).toInt();
        m.signatureValid = query.value(c++).toInt() != 0;
        m.station = query.value(c++).toString();
        // The import time was stored in UTC, unlike the logger's times, so it is read back as UTC.
        m.imported = timeFrom(query.value(c++), Qt::UTC);
        m.file = query.value(c++).toString();
        m.fileId = query.value(c++).toLongLong();
        m.fileCount = query.value(c++).toInt();
        out.append(m);
    }
    return out;
}

QByteArray ArchiveStore::fileBytes(qint64 fileId) const
{
    QSqlQuery query(database());
    query.prepare(QStringLiteral("SELECT bytes FROM files WHERE id = ?"));
    query.addBindValue(fileId);
    // An unknown id or a query error gives empty bytes.
    if (!exec(query) || !query.next())
        return {};
    return query.value(0).toByteArray();
}

TabletDevice_Data* ArchiveStore::loadImage(qint64 fileId) const
{
    QByteArray key, rom, memory;
    // Returns null when the key does not load or the stored bytes do not decode. importBytes holds
    // the same kind of result in a unique_ptr.
    if (!LxlKey::load(&key) || !LxlFile::decode(fileBytes(fileId), key, &rom, &memory))
        return nullptr;
    return TabletDevice_Data::fromImage(Rom::fromBytes(rom), memory);
}

QVector<QPair<qint64, QString>> ArchiveStore::missionFiles(qint64 missionId) const
{
    QVector<QPair<qint64, QString>> out;
    QSqlQuery query(database());
    // The file with the most samples comes first, and equal counts go by id. When the archive is
    // consistent, that first file is the one the mission shows.
    query.prepare(QStringLiteral("SELECT f.id, f.name FROM mission_files l JOIN files f ON f.id = l.file_id"
                                 " WHERE l.mission_id = ? ORDER BY l.samples DESC, f.id"));
    query.addBindValue(missionId);
    if (!exec(query))
        return out;
    while (query.next())
        out.append({ query.value(0).toLongLong(), query.value(1).toString() });
    return out;
}

// NewerSchema reports the version migrate kept after closing. Unreachable and SchemaFailed include
// the last error text.
QString ArchiveStore::openProblemText(OpenStatus status) const
{
    switch (status) {
    case OpenStatus::Open:
        return {};
    case OpenStatus::NewerSchema:
        return QCoreApplication::translate("ArchiveStore",
            "Архив создан более новой версией программы (схема %1, эта версия знает схемы до %2). "
            "Обновите программу, чтобы работать с ним.")
            .arg(version)
            .arg(ArchiveSchema::Latest);
    case OpenStatus::Unreachable:
        return QCoreApplication::translate("ArchiveStore", "Архив недоступен: %1").arg(errorText);
    case OpenStatus::SchemaFailed:
        break;
    }
    return QCoreApplication::translate("ArchiveStore", "Не удалось подготовить архив: %1").arg(errorText);
}

QString ArchiveStore::problemText(const ImportResult& result)
{
    switch (result.problem) {
    case Problem::None:
        return {};
    case Problem::CannotOpen:
        return QCoreApplication::translate("ArchiveStore", "файл не открывается");
    case Problem::NotLxl:
        return QCoreApplication::translate("ArchiveStore", "не файл LXL или файл повреждён");
    case Problem::KeyUnusable:
        return QCoreApplication::translate("ArchiveStore", "файл ключа LXL непригоден");
    case Problem::NoDriver:
        return QCoreApplication::translate("ArchiveStore", "регистратор этого типа не поддерживается");
    case Problem::Database:
        break;
    }
    // Database failures carry the back end's text in detail, set by importBytes after its last
    // attempt.
    return QCoreApplication::translate("ArchiveStore", "ошибка архива: %1").arg(result.detail);
}

QStringList ArchiveStore::consistencyProblems() const
{
    // Each count should be zero when every import committed file, link and mission together. Each
    // file has a link, each mission's file is among its links, and each mission shows at least its
    // fullest file's samples.
    const QList<QPair<QString, QString>> checks = {
        { QStringLiteral("files without a mission"),
            QStringLiteral("SELECT COUNT(*) FROM files f WHERE NOT EXISTS"
                           " (SELECT 1 FROM mission_files l WHERE l.file_id = f.id)") },
        { QStringLiteral("missions not showing one of their files"),
            QStringLiteral("SELECT COUNT(*) FROM missions m WHERE NOT EXISTS (SELECT 1 FROM mission_files l"
                           " WHERE l.mission_id = m.id AND l.file_id = m.file_id)") },
        { QStringLiteral("missions not showing their file with the most samples"),
            QStringLiteral("SELECT COUNT(*) FROM missions m WHERE m.samples <"
                           " (SELECT MAX(l.samples) FROM mission_files l WHERE l.mission_id = m.id)") },
    };
    QStringList problems;
    for (const auto& check : checks) {
        QSqlQuery query(database());
        // A query that fails is listed as its own problem, and the other checks still run.
        if (!query.exec(check.second) || !query.next()) {
            problems << query.lastError().text();
            continue;
        }
        if (query.value(0).toLongLong() != 0)
            problems << QStringLiteral("%1: %2").arg(query.value(0).toLongLong()).arg(check.first);
    }
    return problems;
}
