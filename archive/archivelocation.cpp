// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivelocation.h"

#include "core/settings.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace
{

// The libpq parameters a URL may pass on besides the connection's own parts.
// Others (a `service` file, `options` sent to the server) could change what
// the program connects to behind the user's back, so they are refused.
const QStringList PassedOptions = { QStringLiteral("sslmode"), QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"), QStringLiteral("sslrootcert"), QStringLiteral("sslcert"),
    QStringLiteral("sslkey"), QStringLiteral("target_session_attrs"), QStringLiteral("passfile") };

// Percent-decodes one URL part: the %XX sequences become bytes, and the result is read as UTF-8.
// For example, "s%40fe" becomes "s@fe". Decoding happens only after the part has been split out,
// so an encoded "@", ":", "/" or "?" never acts as a separator.
QString decoded(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// The reverse of decoded(): letters, digits and "-._~" stay as they are, and every other byte is
// encoded. A user "a@b" therefore becomes "a%40b", which parse() splits and decodes back to the
// same name.
QString encoded(const QString& part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

// libpq's values for sslmode; anything else it would refuse only at connect time.
const QStringList SslModes = { QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
    QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full") };

// libpq splits its connection string on any whitespace, so a tab or a line
// break in a value starts a parameter of the sender's choosing (another
// dbname, host or service). No part of an archive URL needs either.
bool plainText(const QString& text)
{
    // Rejects any Unicode space, not only ASCII space and tab. It also rejects control characters
    // such as NUL and invisible format characters. An empty text passes, so parts left out of the
    // URL are allowed.
    for (const QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return true;
}

bool parsePort(const QString& text, int* port)
{
    bool ok = false;
    // The value must convert as a whole and lie in 1..65535, so "0", "65536" and "5432x" are
    // refused. On failure *port keeps its old value, which is -1 unless an earlier port was
    // accepted.
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return false;
    *port = value;
    return true;
}

} // namespace

// The default every failed parse() returns: kind Sqlite, port -1 and the default file.
ArchiveLocation::ArchiveLocation()
    : path(defaultSqlitePath())
{
}

QString ArchiveLocation::defaultSqlitePath()
{
    return Settings::folder() + QStringLiteral("/archive.sqlite");
}

ArchiveLocation ArchiveLocation::parse(const QString& input, QString* error)
{
    // Surrounding whitespace is dropped, so a value with a trailing newline still parses. A text
    // that is empty after trimming yields the default.
    const QString text = input.trimmed();
    ArchiveLocation location;
    if (text.isEmpty())
        return location;
    static const QRegularExpression scheme(QStringLiteral("^postgres(ql)?://"));
    const QRegularExpressionMatch schemeMatch = scheme.match(text);
    if (!schemeMatch.hasMatch()) {
        // Removes the 7-character "sqlite:" prefix. Only "~/" is expanded. For example,
        // "sqlite:~/a.db" becomes HOME + "/a.db", while "~ann/a.db" stays a relative name.
        QString file = text.startsWith(QLatin1String("sqlite:")) ? text.mid(7) : text;
        if (file.startsWith(QLatin1String("~/")))
            file = QDir::homePath() + file.mid(1);
        if (file.isEmpty()) {
            if (error)
                *error = QStringLiteral("no SQLite file named");
            return location;
        }
        // A relative name is resolved against the current working directory, and cleanPath folds
        // ".." away. For example, "data/../a.db" run from /home/x gives /home/x/a.db.
        location.path = QDir::cleanPath(QDir().absoluteFilePath(file));
        return location;
    }
    // Every error path returns a fresh default rather than the partly filled pg, so callers never
    // see half a PostgreSQL location.
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return ArchiveLocation();
    };
    ArchiveLocation pg;
    pg.kindValue = Kind::Postgres;
    // Cleared so that operator== and toString() do not carry the default SQLite file into a
    // PostgreSQL location.
    pg.path.clear();
    QString rest = text.mid(schemeMatch.capturedLength());
    QString query;
    const int question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest = rest.left(question);
    }
    // The first "/" after the authority starts the database name. For example, "h/db/x" names the
    // database "db/x", and a bare "h/" names an empty one.
    const int slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash >= 0 ? rest.left(slash) : rest;
    if (slash >= 0)
        pg.databaseValue = decoded(rest.mid(slash + 1));
    // The password may hold an encoded "@", never a bare one: the last "@" ends the user part.
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString user = authority.left(at);
        authority = authority.mid(at + 1);
        // Only the first ":" separates user from password, so "ann:a:b" gives user "ann" and
        // password "a:b".
        const int colon = user.indexOf(QLatin1Char(':'));
        pg.userValue = decoded(colon >= 0 ? user.left(colon) : user);
        if (colon >= 0)
            pg.passwordValue = decoded(user.mid(colon + 1));
    }
    if (authority.contains(QLatin1Char(',')))
        return fail(QStringLiteral("several hosts in one URL are not supported"));
    QString hostPart = authority;
    QString portPart;
    // Bracketed IPv6 host. "[::1]:5433" gives host "::1" and port "5433". "[::1]:" gives an empty
    // port, which keeps -1. The bracketed host is not percent-decoded.
    if (hostPart.startsWith(QLatin1Char('['))) {
        const int close = hostPart.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(QStringLiteral("unterminated IPv6 address"));
        portPart = hostPart.mid(close + 1);
        hostPart = hostPart.mid(1, close - 1);
        if (!portPart.isEmpty() && !portPart.startsWith(QLatin1Char(':')))
            return fail(QStringLiteral("unexpected text after the IPv6 address"));
        portPart = portPart.mid(1);
    } else {
        // The last ":" is the port separator, and decoding happens afterwards. An encoded "%3A"
        // inside the host therefore never splits off a port.
        const int colon = hostPart.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            portPart = hostPart.mid(colon + 1);
            hostPart = hostPart.left(colon);
        }
        hostPart = decoded(hostPart);
    }
    // The parts are checked after decoding, so "%0A" or "%09" is caught as well as a literal tab
    // or newline.
    for (const QString& part : { pg.databaseValue, pg.userValue, pg.passwordValue, hostPart })
        if (!plainText(part))
            return fail(QStringLiteral("spaces or control characters in the URL"));
    pg.hostValue = hostPart;
    if (!portPart.isEmpty() && !parsePort(portPart, &pg.portValue))
        return fail(QStringLiteral("invalid port \"%1\"").arg(portPart));
    // Empty pairs from "&&" or a trailing "&" are skipped. A repeated host, port, dbname, user or
    // password replaces the earlier value, so the last one wins.
    const QStringList pairs = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        // Only the first "=" splits the pair, so a value may itself contain "=".
        const int equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            return fail(QStringLiteral("parameter \"%1\" has no value").arg(pair));
        const QString key = decoded(pair.left(equals));
        const QString value = decoded(pair.mid(equals + 1));
        if (!plainText(key) || !plainText(value))
            return fail(QStringLiteral("spaces or control characters in parameter \"%1\"").arg(key.simplified()));
        if (key == QLatin1String("host")) {
            pg.hostValue = value;
        } else if (key == QLatin1String("port")) {
            if (!parsePort(value, &pg.portValue))
                return fail(QStringLiteral("invalid port \"%1\"").arg(value));
        } else if (key == QLatin1String("dbname")) {
            pg.databaseValue = value;
        } else if (key == QLatin1String("user")) {
            pg.userValue = value;
        } else if (key == QLatin1String("password")) {
            pg.passwordValue = value;
        } else if (key == QLatin1String("sslmode") && !SslModes.contains(value)) {
            return fail(QStringLiteral("sslmode must be one of %1").arg(SslModes.join(QStringLiteral(", "))));
        } else if (PassedOptions.contains(key)) {
            // Qt's option list is split on ";" and libpq's values may be quoted.
            if (value.contains(QLatin1Char(';'))
                || value.contains(QLatin1Char('\'')) || value.contains(QLatin1Char('\\')))
                return fail(QStringLiteral("unsupported characters in parameter \"%1\"").arg(key));
            // Kept in URL order. A repeated option is appended again rather than replaced.
            pg.optionList.append({ key, value });
        } else {
            return fail(QStringLiteral("unsupported parameter \"%1\"").arg(key));
        }
    }
    return pg;
}

bool ArchiveLocation::isRemote() const
{
    if (kindValue != Kind::Postgres)
        return false;
    // No host: libpq's default unix socket; "/..." a socket folder, "@..." an abstract socket.
    if (hostValue.isEmpty() || hostValue.startsWith(QLatin1Char('/')) || hostValue.startsWith(QLatin1Char('@')))
        return false;
    // Matched in any letter case. Any other host name counts as remote, even one that resolves to
    // a loopback address.
    if (hostValue.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression loopback(
        QStringLiteral("^(127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|::1|0:0:0:0:0:0:0:1|::ffff:127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3})$"),
        QRegularExpression::CaseInsensitiveOption);
    return !loopback.match(hostValue).hasMatch();
}

QString ArchiveLocation::sslMode() const
{
    // If the URL names sslmode more than once, the first one is returned.
    for (const auto& option : optionList)
        if (option.first == QLatin1String("sslmode"))
            return option.second;
    return {};
}

QString ArchiveLocation::toString() const
{
    // A SQLite location is returned as its bare absolute path, which parse() reads back as a plain
    // file.
    if (kindValue == Kind::Sqlite)
        return path;
    QString url = QStringLiteral("postgresql://");
    if (!userValue.isEmpty())
        url += encoded(userValue) + QLatin1Char('@');
    QStringList params;
    if (hostValue.startsWith(QLatin1Char('/'))) {
        params << QStringLiteral("host=") + encoded(hostValue);
        if (portValue > 0)
            params << QStringLiteral("port=") + QString::number(portValue);
    } else {
        // A host containing ":" is an IPv6 address. It is bracketed unencoded so that parse()
        // takes the bracket branch again.
        url += hostValue.contains(QLatin1Char(':')) ? QLatin1Char('[') + hostValue + QLatin1Char(']')
                                                     : encoded(hostValue);
        if (portValue > 0)
            url += QLatin1Char(':') + QString::number(portValue);
    }
    // The "/" is always written, so an empty database comes out as a trailing "/".
    url += QLatin1Char('/') + encoded(databaseValue);
    for (const auto& option : optionList)
        params << option.first + QLatin1Char('=') + encoded(option.second);
    if (!params.isEmpty())
        url += QLatin1Char('?') + params.join(QLatin1Char('&'));
    return url;
}

bool ArchiveLocation::operator==(const ArchiveLocation& other) const
{
    // The password is part of the comparison, so two locations that differ only in the password
    // are unequal.
    return kindValue == other.kindValue && path == other.path && hostValue == other.hostValue
        && portValue == other.portValue && databaseValue == other.databaseValue
        && userValue == other.userValue && passwordValue == other.passwordValue
        && optionList == other.optionList;
}
