// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivelocation.h"
#include "archive/archivequeue.h"

#include <QObject>
#include <QString>
#include <QThread>

class ArchiveFeederWorker;
class TabletDevice;

/// Feeds the archive in the background: files go into the on-disk queue at
/// once (reading and saving a logger never wait for the archive) and a
/// thread of its own imports them. While the archive cannot be reached the
/// entries stay queued and are tried again every `RetryMs`, and after a
/// restart; the state says so.
///
/// The program installs one feeder (`install`); the pages hand it what they
/// read, save and open through `offerLogger` and `offerFile`, which do
/// nothing without a feeder or with automatic import switched off.
class ArchiveFeeder : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Idle,  ///< everything queued is in the archive
        Importing,  ///< working through the queue
        Waiting,  ///< the archive cannot be reached; entries wait
        Refused  ///< the archive is of a newer program; entries wait
    };
    static constexpr int RetryMs = 30000;
    /// Closing waits at most this long for an import in progress.
    static constexpr int CloseWaitMs = 2000;

    explicit ArchiveFeeder(const ArchiveLocation& location, const QString& queueFolder = ArchiveQueue::defaultFolder(),
        QObject* parent = nullptr);
    ~ArchiveFeeder() override;

    static void install(ArchiveFeeder* feeder);
    static ArchiveFeeder* installed();
    /// A logger just read: its memory as an LXL file (the installation's key).
    static void offerLogger(const TabletDevice& logger);
    /// A file just saved or opened.
    static void offerFile(const QString& path);

    /// Queues LXL bytes and wakes the worker; false when the queue cannot be written.
    bool submit(const QByteArray& lxl, const QString& name);
    /// Another archive from now on (the queue stays).
    void setLocation(const ArchiveLocation& location);
    /// Tries the queue now instead of at the next retry.
    void retryNow();

    State state() const { return currentState; }
    int pending() const { return pendingCount; }
    /// Why it waits (translated), empty otherwise.
    QString problem() const { return problemText; }
    /// A line for the status bar and the archive page (translated).
    QString stateText() const;
    /// Entries the archive can never take, set aside in the queue's failed/ folder.
    int failed() const { return failedCount; }
    /// How many were set aside, where, and the last one's reason (translated); empty when none.
    QString failedText() const;

    /// Waits for the workers of closed feeders that were still importing; for tests.
    static bool waitForClosedWorkers(int timeoutMs);

signals:
    void stateChanged();
    /// A file went in (or was there already); the page refreshes its table.
    void imported();

private slots:
    void onProgress(int state, int pending, const QString& problem, bool storedOne);
    void onEntryFailed(int count, const QString& reason);

private:
    QString queueText() const;

    ArchiveQueue queue;
    QThread* thread;  ///< left running (not destroyed) when closed in the middle of an import
    ArchiveFeederWorker* worker = nullptr;
    State currentState = State::Idle;
    int pendingCount = 0;
    QString problemText;
    int failedCount = 0;
    QString lastFailure;
};
