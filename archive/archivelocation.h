// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

/// Where the mission archive lives: a SQLite file (the default,
/// HOME/Zelkor/archive.sqlite) or a PostgreSQL database named by a URL in
/// libpq's URI form:
///   postgresql://[user[:password]@][host][:port][/database][?param=value&...]
/// with percent-encoded parts, `host` and `port` also as parameters (a host
/// that begins with "/" is the folder of the server's unix socket).
class ArchiveLocation
{
public:
    enum class Kind { Sqlite, Postgres };

    /// The default: the SQLite file HOME/Zelkor/archive.sqlite.
    ArchiveLocation();

    /// A `postgresql://` or `postgres://` URL, `sqlite:PATH`, a plain file
    /// path, or an empty text for the default. On a malformed URL `error` gets
    /// the reason (in English, for the log and the command line) and the
    /// default is returned.
    static ArchiveLocation parse(const QString& text, QString* error = nullptr);
    /// HOME/Zelkor/archive.sqlite.
    static QString defaultSqlitePath();

    Kind kind() const { return kindValue; }
    bool isPostgres() const { return kindValue == Kind::Postgres; }
    QString sqlitePath() const { return path; }
    QString host() const { return hostValue; }
    int port() const { return portValue; }  ///< -1: libpq's default
    QString database() const { return databaseValue; }
    QString user() const { return userValue; }
    QString password() const { return passwordValue; }
    void setPassword(const QString& password) { passwordValue = password; }
    /// libpq options beyond host, port, database, user and password
    /// (sslmode, connect_timeout, ...), in the URL's order.
    QList<QPair<QString, QString>> options() const { return optionList; }

    /// A PostgreSQL server reached over the network: neither a unix socket
    /// nor a loopback address.
    bool isRemote() const;
    /// The URL's sslmode; empty when it names none.
    QString sslMode() const;

    /// The URL or path without the password: what is stored and shown.
    QString toString() const;
    bool operator==(const ArchiveLocation& other) const;

private:
    Kind kindValue = Kind::Sqlite;
    QString path;
    QString hostValue;
    int portValue = -1;
    QString databaseValue;
    QString userValue;
    QString passwordValue;
    QList<QPair<QString, QString>> optionList;
};

Q_DECLARE_METATYPE(ArchiveLocation)
