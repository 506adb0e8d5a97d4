// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"
#include "archive/archivequeue.h"

#include <QAtomicInt>
#include <QObject>
#include <QTimer>

#include <memory>

class ArchiveStore;

/// The feeder's thread: opens the archive, imports the queue oldest first,
/// and when the archive fails keeps the entries and tries again later.
class ArchiveFeederWorker : public QObject
{
    Q_OBJECT

public:
    ArchiveFeederWorker(const QString& queueFolder, int retryMs);
    ~ArchiveFeederWorker() override;

    /// From any thread: finish the entry at hand and take no other.
    void requestStop() { stopping.storeRelaxed(1); }

public slots:
    void setLocation(const ArchiveLocation& location);
    void drain();
    void stop();

signals:
    /// state as ArchiveFeeder::State.
    void progress(int state, int pending, const QString& problem, bool storedOne);
    /// An entry the archive can never take went to failed/: how many are there, and why this one.
    void entryFailed(int failedCount, const QString& reason);

private:
    bool ensureOpen(QString* problem, int* state);

    ArchiveQueue queue;
    ArchiveLocation location;
    std::unique_ptr<ArchiveStore> store;
    QTimer* retry = nullptr;
    int retryMs;
    QAtomicInt stopping;
};
