// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simfileline.h"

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
#include <QSaveFile>
#include <QSysInfo>
#include <QtDebug>

#include <memory>
#include <vector>

namespace sim {

namespace {

/// Far above any real line (a DS1925 keeps 128 KiB, about 260 KiB as hex).
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
/// While bytes flow, the file is written at most this often (real time).
constexpr qint64 SaveIntervalMs = 1000;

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
    QFile file(filePath);
    if (!file.exists()) {
        clearDevices();
        foreignEntries = QJsonArray();
        addDevice(new SimAdapterId(freshSerial()));
        needsSave = true;
        return true;
    }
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
    needsSave = fresh;
    noteFileTime();
    fileDigest = qHash(data);
    savedByteCount = byteCount();
    return true;
}

bool SimFileLine::save(QString* error)
{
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
    QSaveFile file(filePath);
    // flush() first: Qt 5's commit() misses a short write (a full disk) in its own flush.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) < 0 || !file.flush() || !file.commit()) {
        if (error)
            *error = file.errorString();
        qCDebug(zelkorLog) << "Warning: SimFileLine: cannot write" << filePath << file.errorString();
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
