// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archiveoptions.h"

#include "core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
const QString LocationKey = QStringLiteral("location");
const QString AutoImportKey = QStringLiteral("autoImport");

QVariant stored(const QString& key, const QVariant& fallback)
{
    return QSettings(ArchiveOptions::filePath(), QSettings::IniFormat).value(key, fallback);
}

void store(const QString& key, const QVariant& value)
{
    Settings::makeFolder();
    QSettings settings(ArchiveOptions::filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

// A pgpass field: ":" and "\" escaped with "\".
QString pgpassField(const QString& value)
{
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char(':'), QLatin1String("\\:"));
    return out;
}
} // namespace

QString ArchiveOptions::filePath()
{
    return Settings::folder() + QStringLiteral("/archive.ini");
}

ArchiveLocation ArchiveOptions::location(QString* error)
{
    ArchiveLocation location = ArchiveLocation::parse(stored(LocationKey, QString()).toString());
    // Never written here by the program: put in by hand, and readable by
    // whoever may read the file. Not used, so the program asks for it.
    if (!location.password().isEmpty()) {
        location.setPassword(QString());
        if (error)
            *error = passwordRefusal(filePath());
    }
    return location;
}

QString ArchiveOptions::passwordRefusal(const QString& where)
{
    // In English like the URL's other errors (the log, the command line).
    return QStringLiteral("a password inside the URL (%1) is refused: put it in %2 (mode 0600), "
                          "or type it in the program's archive settings")
        .arg(where, pgpassPath());
}

void ArchiveOptions::setLocation(const ArchiveLocation& location)
{
    store(LocationKey, location.toString());
}

bool ArchiveOptions::autoImport()
{
    return stored(AutoImportKey, true).toBool();
}

void ArchiveOptions::setAutoImport(bool on)
{
    store(AutoImportKey, on);
}

ArchiveLocation ArchiveOptions::resolve(const QString& option, QString* error)
{
    // A password on the command line shows in every user's process list,
    // and one in a variable reaches every program started from that shell.
    auto refusingPassword = [error](const ArchiveLocation& location, const QString& where) {
        if (!location.password().isEmpty()) {
            *error = passwordRefusal(where);
            return ArchiveLocation();
        }
        return location;
    };
    if (!option.isEmpty())
        return refusingPassword(ArchiveLocation::parse(option, error), QStringLiteral("--archive"));
    const QString environment = qEnvironmentVariable("ZELKOR_ARCHIVE");
    if (!environment.isEmpty())
        return refusingPassword(ArchiveLocation::parse(environment, error), QStringLiteral("$ZELKOR_ARCHIVE"));
    QString refused;
    const ArchiveLocation stored = location(&refused);
    if (!refused.isEmpty()) {
        *error = refused;
        return ArchiveLocation();
    }
    return stored;
}

QString ArchiveOptions::pgpassPath()
{
    const QString file = qEnvironmentVariable("PGPASSFILE");
    return file.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : file;
}

QString ArchiveOptions::savePassword(const ArchiveLocation& location)
{
    if (!location.isPostgres() || location.password().isEmpty())
        return QStringLiteral("no password to save");
    const QString host = location.host().isEmpty() ? QStringLiteral("localhost") : location.host();
    const QString key = QStringList { pgpassField(host),
        location.port() > 0 ? QString::number(location.port()) : QStringLiteral("*"),
        location.database().isEmpty() ? QStringLiteral("*") : pgpassField(location.database()),
        location.user().isEmpty() ? QStringLiteral("*") : pgpassField(location.user()) }
                            .join(QLatin1Char(':'));
    QStringList lines;
    QFile old(pgpassPath());
    // Rewritten from what it holds: one that cannot be read (another
    // owner's, a folder, a special file) would lose every other line.
    const QFileInfo oldInfo(pgpassPath());
    if (oldInfo.exists() || oldInfo.isSymLink()) {
        if (!oldInfo.isFile() || !old.open(QIODevice::ReadOnly | QIODevice::Text))
            return QCoreApplication::translate("ArchiveOptions", "файл есть, но прочитать его нельзя");
    }
    if (old.isOpen()) {
        QTextStream in(&old);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.startsWith(key + QLatin1Char(':')))
                lines << line;
        }
    }
    lines << key + QLatin1Char(':') + pgpassField(location.password());
    // Made 0600 from the start (libpq ignores a pgpass file others can read,
    // and nobody else may see the password even for a moment), then renamed
    // over the old file.
    const QByteArray target = QFile::encodeName(pgpassPath());
    const QByteArray temporary = target + ".zelkor-new";
    const QByteArray content = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(temporary.constData());
        return reason;
    }
    return {};
}
