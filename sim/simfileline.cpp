// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simfileline.h"

#include "core/saveaside.h"

#include "core/inputfile.h"
#include "core/logging.h"
#include "core/processinfo.h"
#include "onewire/romcode.h"
#include "sim/simadapterid.h"
#include "sim/simdevice.h"
#include "sim/simdeviceregistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QtDebug>

#include <memory>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

/// Far above any real line (a DS1925 keeps 128 KiB, about 260 KiB as hex).
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
/// While bytes flow, the file is written at most this often (real time).
constexpr qint64 SaveIntervalMs = 1000;

/// Why the line file cannot be trusted where it lies; empty when it can.
/// Another user who may write the folder can swap the file between our read
/// and our write, or plant one of their own for us to load and rewrite. In a
/// sticky folder (/tmp) only a file's owner may rename or remove it, so a
/// file of our own there stays ours; one of another user's does not.
QString untrustedPlace(const QString& path)
{
    const QFileInfo info(path);
    struct stat folder {};
    if (::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) != 0 || !(folder.st_mode & S_IWOTH))
        return {};
    const QString where = QDir::toNativeSeparators(info.absolutePath());
    if (!(folder.st_mode & S_ISVTX))
        return QCoreApplication::translate("SimFileLine",
            "Файл линии %1 не открыт: в папку %2 может писать любой пользователь. Перенесите файл в свою папку.")
            .arg(QDir::toNativeSeparators(path), where);
    struct stat file {};
    if (::lstat(QFile::encodeName(path).constData(), &file) == 0 && file.st_uid != ::geteuid())
        return QCoreApplication::translate("SimFileLine",
            "Файл линии %1 не открыт: он принадлежит другому пользователю, а в папку %2 может писать любой "
            "пользователь.")
            .arg(QDir::toNativeSeparators(path), where);
    return {};
}

QString userName(uint uid)
{
    const struct passwd* user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

quint64 freshSerial()
{
    return QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull;
}

}  // namespace

SimFileLine::SimFileLine(const QString& path) : filePath(path) {}

SimFileLine::~SimFileLine() = default;

QString SimFileLine::lockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}

bool SimFileLine::takeLock()
{
    if (lock && lock->isLocked())
        return true;
    lock = std::make_unique<QLockFile>(lockPath(filePath));
    // A session may last all day: only a lock whose program is gone is stale,
    // never one that is merely old.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return true;
    if (lock->error() != QLockFile::LockFailedError) {
        // No lock file can be made beside a line file in a read-only folder;
        // nor can the line be written back there, so nothing another program
        // does can be lost: go on as before locks.
        qCDebug(zelkorLog) << "Warning: SimFileLine: no lock beside" << filePath;
        lock.reset();
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString program;
    // Another user's program: name the lock file and whose it is, the one
    // thing the user can act on (ask them, or choose another line file).
    struct stat lockInfo {};
    const QByteArray lockName = QFile::encodeName(lockPath(filePath));
    if (::lstat(lockName.constData(), &lockInfo) == 0 && lockInfo.st_uid != ::geteuid()) {
        setFault(Fault::Busy,
            QCoreApplication::translate("SimFileLine",
                "Файл линии %1 занят программой пользователя %2: файл блокировки %3 принадлежит ему.")
                .arg(QDir::toNativeSeparators(filePath), userName(lockInfo.st_uid),
                    QDir::toNativeSeparators(lockPath(filePath))));
        lock.reset();
        return false;
    }
    const QString holder = lock->getLockInfo(&pid, &host, &program)
            && (host.isEmpty() || host == QSysInfo::machineHostName())
        ? ProcessInfo::describe(pid)
        : QString();
    const QString name = QDir::toNativeSeparators(filePath);
    setFault(Fault::Busy,
        holder.isEmpty()
            ? QCoreApplication::translate("SimFileLine", "Файл линии %1 занят другой программой.").arg(name)
            : QCoreApplication::translate("SimFileLine", "Файл линии %1 занят программой %2.").arg(name, holder));
    lock.reset();
    return false;
}

bool SimFileLine::load(QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        qCDebug(zelkorLog) << "Warning: SimFileLine:" << filePath << why;
        return false;
    };
    const QString untrusted = untrustedPlace(filePath);
    if (!untrusted.isEmpty()) {
        refusedFile = true;
        setFault(Fault::PermissionDenied, untrusted);
        return fail(untrusted);
    }
    QFile file(filePath);
    if (!file.exists()) {
        refusedFile = false;
        clearDevices();
        foreignEntries = QJsonArray();
        addDevice(new SimAdapterId(freshSerial()));
        needsSave = true;
        return true;
    }
    // From here a file that cannot be taken is left as it is: nothing of
    // ours is written over it until it loads.
    refusedFile = true;
    // A FIFO under the name would stop the program at the open.
    const InputFile::Result read = InputFile::read(filePath, MaxFileSize);
    if (read.status == InputFile::Status::TooLarge)
        return fail(QStringLiteral("file too large"));
    if (!read.ok())
        return fail(read.error);
    const QByteArray& data = read.bytes;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    if (doc.isNull() || !doc.isObject())
        return fail(parseError.errorString());
    const QJsonValue list = doc.object().value(QStringLiteral("devices"));
    if (!list.isArray())
        return fail(QStringLiteral("no \"devices\" list"));
    // Counted before anything is made: a line file of 20,000 loggers took
    // a minute and a gigabyte to load and was written back hundreds of times its size.
    // The adapter's own ID chip aside (one, not any number of them).
    int loggers = 0;
    bool idChip = false;
    for (const QJsonValue& value : list.toArray()) {
        const bool id = value.toObject().value(QStringLiteral("type")).toString() == QLatin1String("AdapterId");
        if (!id || idChip)
            ++loggers;
        idChip = idChip || id;
    }
    if (loggers > MaxLoggers) {
        const QString tooMany = QCoreApplication::translate("SimFileLine",
            "В файле линии %1 регистраторов: %2, а на одной линии может быть не больше %3. Файл оставлен как есть.")
                                    .arg(QDir::toNativeSeparators(filePath))
                                    .arg(loggers)
                                    .arg(MaxLoggers);
        setFault(Fault::NoAdapter, tooMany);
        return fail(tooMany);
    }

    std::vector<std::unique_ptr<SimDevice>> made;
    QJsonArray foreign;
    bool fresh = false;
    for (const QJsonValue& value : list.toArray()) {
        const QJsonObject entry = value.toObject();
        const QString type = entry.value(QStringLiteral("type")).toString();
        const QString romText = entry.value(QStringLiteral("rom")).toString();
        std::unique_ptr<SimDevice> device;
        if (romText.isEmpty()) {
            device.reset(SimDeviceRegistry::createNew(type, freshSerial()));
            fresh = fresh || device;
        } else {
            // Any 16 hex digits, a bad CRC-8 too: a file may stage that fault.
            device.reset(SimDeviceRegistry::create(type, Rom::toBytes(Rom::fromHex(romText))));
        }
        if (!device) {
            qCDebug(zelkorLog) << "Warning: SimFileLine: entry kept but not simulated:" << type << romText;
            foreign.append(entry);
            continue;
        }
        device->setAttached(entry.value(QStringLiteral("attached")).toBool(true));
        device->loadState(entry.value(QStringLiteral("state")).toObject());
        made.push_back(std::move(device));
    }
    clearDevices();
    for (auto& device : made)
        addDevice(device.release());
    foreignEntries = foreign;
    refusedFile = false;
    needsSave = fresh;
    noteFileTime();
    fileDigest = qHash(data);
    savedByteCount = byteCount();
    return true;
}

bool SimFileLine::save(QString* error)
{
    if (refusedFile) {
        const QString why = QStringLiteral("the file on disk did not load; it is not written over");
        if (error)
            *error = why;
        qCDebug(zelkorLog) << "Warning: SimFileLine:" << filePath << why;
        return false;
    }
    QJsonArray list;
    for (const SimDevice* device : devices()) {
        QJsonObject entry;
        entry.insert(QStringLiteral("type"), device->typeName());
        entry.insert(QStringLiteral("rom"), Rom::toHex(Rom::fromBytes(device->rom())));
        entry.insert(QStringLiteral("attached"), device->isAttached());
        const QJsonObject state = device->saveState();
        if (!state.isEmpty())
            entry.insert(QStringLiteral("state"), state);
        list.append(entry);
    }
    for (const QJsonValue& entry : foreignEntries)
        list.append(entry);
    QJsonObject root;
    root.insert(QStringLiteral("devices"), list);

    const QByteArray data = QJsonDocument(root).toJson();
    const QString written = SaveAside::write(filePath, data);
    if (!written.isEmpty()) {
        if (error)
            *error = written;
        qCDebug(zelkorLog) << "Warning: SimFileLine: cannot write" << filePath << written;
        return false;
    }
    noteFileTime();
    fileDigest = qHash(data);
    savedByteCount = byteCount();
    needsSave = false;
    sinceSave.start();
    return true;
}

bool SimFileLine::open()
{
    if (!takeLock())
        return false;
    // Each session sees the file as it is now, read under the lock: the
    // program that had the line before may have written it, and loggers may
    // have been added or taken off by editing it.
    if (((fileTime.isNull() || fileChanged() || contentChanged()) && !load()) || !SimLine::open()) {
        lock.reset();
        return false;
    }
    if (needsSave)
        save();
    return true;
}

void SimFileLine::close()
{
    SimLine::close();
    if (needsSave || byteCount() != savedByteCount)
        save();
    // Only once the line is written back may the next program read it.
    lock.reset();
}

LinePort::ResetResult SimFileLine::reset()
{
    syncWithFile();
    return SimLine::reset();
}

void SimFileLine::syncWithFile()
{
    // A reset is the only moment the bus model may change its devices.
    if (fileChanged()) {
        load();
        return;
    }
    const bool dirty = needsSave || byteCount() != savedByteCount;
    if (dirty && (!sinceSave.isValid() || sinceSave.elapsed() >= SaveIntervalMs))
        save();
}

bool SimFileLine::fileChanged() const
{
    const QFileInfo info(filePath);
    return info.exists() && info.lastModified() != fileTime;
}

bool SimFileLine::contentChanged() const
{
    // The file time alone can miss an edit made within its resolution of our
    // own write; a session start is rare enough to look at the bytes.
    const InputFile::Result read = InputFile::read(filePath, MaxFileSize);
    return read.ok() && qHash(read.bytes) != fileDigest;
}

void SimFileLine::noteFileTime()
{
    fileTime = QFileInfo(filePath).lastModified();
}

}  // namespace sim
