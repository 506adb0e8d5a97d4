// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivedialect.h"
#include "archive/archivelocation.h"
#include "archive/archivemission.h"
#include "archive/archiveschema.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;
class TabletDevice_Data;

/// The mission archive over one Qt SQL connection (SQLite or PostgreSQL).
/// Each file's bytes are kept once, keyed by their SHA-256; each mission
/// (ROM code + mission start) has one row showing the file with the most
/// samples, and every file of it stays. Every import is one transaction
/// behind unique keys, so several programs may import the same files at once
/// and a killed import leaves nothing half-written.
///
/// One store is one connection: use it from the thread that opened it.
class ArchiveStore
{
public:
    enum class OpenStatus { Open, Unreachable, NewerSchema, SchemaFailed };
    enum class Outcome {
        Added,  ///< a new mission
        Updated,  ///< a known mission, more samples: the row now shows this file
        AddedFile,  ///< a known mission, no more samples: the file is kept beside it
        AlreadyPresent,  ///< these very bytes are in the archive
        NoMission,  ///< a logger that was never started: no mission to list; nothing stored
        Invalid,  ///< not a file the program can open; nothing stored
        Failed  ///< the archive could not store it (unreachable, error); nothing stored
    };
    enum class Problem { None, CannotOpen, NotLxl, KeyUnusable, NoDriver, Database };
    struct ImportResult {
        Outcome outcome = Outcome::Failed;
        Problem problem = Problem::None;
        QString detail;  ///< the database's own message for Problem::Database
        qint64 missionId = 0;
        /// Failed for what this file holds (text the database's encoding
        /// cannot take, a value a rule refuses): another try cannot store it.
        /// False when the archive itself failed (connection lost, a timeout).
        bool permanent = false;
        QString rom;  ///< the file's logger, once the file was decoded
        QDateTime missionStart;
        QString sha256;
        bool stored() const
        {
            return outcome != Outcome::Invalid && outcome != Outcome::Failed && outcome != Outcome::NoMission;
        }
    };

    ArchiveStore();
    ~ArchiveStore();
    ArchiveStore(const ArchiveStore&) = delete;
    ArchiveStore& operator=(const ArchiveStore&) = delete;

    /// Connects and brings the schema up to `upTo` (tests stop early to
    /// make an older archive). Refuses an archive of a newer schema.
    OpenStatus open(const ArchiveLocation& location, int upTo = ArchiveSchema::Latest);
    bool isOpen() const;
    void close();
    /// Why the last open or query failed (the database's text, or the schema numbers).
    QString lastError() const { return errorText; }
    /// The schema step of the open archive (the newer number when refused).
    int schemaVersion() const { return version; }
    const ArchiveLocation& location() const { return where; }

    /// Reads and checks the file, then imports it; `name` defaults to the file's name.
    ImportResult importFile(const QString& path);
    /// Imports LXL file bytes after the same checks the file page makes.
    ImportResult importBytes(const QByteArray& bytes, const QString& name);

    /// Missions matching `filter`, the newest last sample first; empty with
    /// lastError() set on failure.
    QVector<ArchiveMission> missions(const ArchiveFilter& filter) const;
    /// The stored bytes of a file; empty when there is none.
    QByteArray fileBytes(qint64 fileId) const;
    /// The logger image of a stored file, decoded after the same checks as an
    /// opened file; null when it cannot be read. Owned by the caller.
    TabletDevice_Data* loadImage(qint64 fileId) const;
    /// The files of a mission, most samples first: (file id, name).
    QVector<QPair<qint64, QString>> missionFiles(qint64 missionId) const;

    /// What breaks the archive's rules (a file without its mission, a row not
    /// showing the file with the most samples), one text each; empty when whole.
    QStringList consistencyProblems() const;

    /// This station's name in the archive: the host name.
    static QString stationName();
    /// A one-line message (translated) for an open that failed.
    QString openProblemText(OpenStatus status) const;
    /// A one-line reason (translated) for an import that did not store.
    static QString problemText(const ImportResult& result);

private:
    // The account and trail tables share this connection and its transactions.
    friend class AccountBook;
    friend class AuditTrail;

    QSqlDatabase database() const;
    void noteError(const QSqlError& error) const;
    bool exec(QSqlQuery& query) const;
    bool execText(const QString& statement) const;
    OpenStatus migrate(int upTo);
    bool runInTransaction(const std::function<bool()>& work, bool* transient);
    /// `work` in one writing transaction, tried again while the failure is transient.
    bool writeTransaction(const std::function<bool()>& work);
    struct Statements;
    Statements* prepared();
    /// Whether these bytes are stored already (`known`); false when the look failed.
    bool lookUp(const struct ArchiveImport& item, ImportResult* result, bool* known);
    bool importChecked(const struct ArchiveImport& item, ImportResult* result);

    QString connectionName;
    ArchiveLocation where;
    ArchiveDialect dialect;
    int version = 0;
    mutable QString errorText;
    mutable bool lastTransient = false;
    mutable bool lastPermanent = false;
    std::unique_ptr<Statements> statements;
};
