// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/processinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ProcessInfo::name(qint64 pid)
{
    if (pid <= 0)
        return QString();
    // /proc/<pid>/comm holds the process's short name and a newline; readLine(64) bounds the read,
    // and trimmed() drops the newline.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.readLine(64)).trimmed();
}

qint64 ProcessInfo::holderOf(const QString& path)
{
    // Resolving links and relative parts makes the path comparable with the targets of the /proc
    // fd links; a path that does not exist gives an empty string and 0.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return 0;
    const qint64 self = QCoreApplication::applicationPid();
    const QDir proc(QStringLiteral("/proc"));
    // Only numeric entries are processes; this process is skipped so its own open descriptor is
    // not reported.
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == self)
            continue;
        // Another user's descriptors are not ours to list: that process stays unnamed.
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        // Each fd entry is a link to what that descriptor has open; the first process found with
        // the target is returned.
        for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target)
                return pid;
    }
    return 0;
}

QString ProcessInfo::describe(qint64 pid)
{
    if (pid <= 0)
        return QString();
    const QString program = name(pid);
    // Without a readable name, only the number is shown.
    return program.isEmpty()
        ? QCoreApplication::translate("ProcessInfo", "процесс %1").arg(pid)
        : QCoreApplication::translate("ProcessInfo", "%1 (процесс %2)").arg(program).arg(pid);
}
