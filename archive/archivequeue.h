// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// Files waiting for the archive, kept on disk (HOME/Zelkor/archive-queue by
/// default) so that nothing is lost while the archive cannot be reached or
/// the program is closed: one file per entry, written whole or not at all,
/// removed only once the archive has it.
class ArchiveQueue
{
public:
    explicit ArchiveQueue(const QString& folder = defaultFolder());
    static QString defaultFolder();

    /// Adds LXL bytes under their original file name; false when the entry cannot be written.
    bool enqueue(const QByteArray& lxl, const QString& name);
    /// Entries, oldest first.
    QStringList pending() const;
    int count() const { return pending().size(); }
    /// Reads an entry back; false for a damaged entry.
    static bool read(const QString& entry, QByteArray* lxl, QString* name);
    static void remove(const QString& entry);

    /// Moves an entry the archive can never take into failed/ beside the
    /// queue, with `reason` in a text file of the same name + ".reason", so
    /// the entries behind it go on and the user can see why it stays out.
    /// False when it cannot be moved (it then stays queued).
    bool fail(const QString& entry, const QString& reason) const;
    /// Entries moved aside by fail(), oldest first.
    QStringList failed() const;
    /// The reason given for a failed entry.
    static QString failReason(const QString& failedEntry);
    QString failedFolder() const;

private:
    QString folder;
};
