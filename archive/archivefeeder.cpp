// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivefeeder.h"

#include "archive/archivefeederworker.h"
#include "archive/archiveoptions.h"
#include "archive/archivestore.h"
#include "core/inputfile.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "loggers/tabletdevice.h"
#include "onewire/romcode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace
{
// Runs the archive's background import. ArchiveFeeder, on its own thread, writes each offered file
// into the on-disk queue and asks a worker that lives on a separate low-priority thread to drain
// it. The worker opens the store only when needed and imports entries one by one. It removes
// entries that were stored or could not be read, sets aside those the archive refuses for good,
// and on any other failure drops its connection and arms a single-shot retry timer. Results return
// only through queued signals, so the feeder's counts and texts change only on its own thread.
QPointer<ArchiveFeeder> installedFeeder;
} // namespace

ArchiveFeederWorker::ArchiveFeederWorker(const QString& queueFolder, int retryAfterMs)
    : queue(queueFolder)
    , retryMs(retryAfterMs)
{
}

ArchiveFeederWorker::~ArchiveFeederWorker() = default;

// Dropping the store makes the next ensureOpen connect to the new location; draining at once tries
// the queue there without waiting for a retry.
void ArchiveFeederWorker::setLocation(const ArchiveLocation& newLocation)
{
    location = newLocation;
    store.reset();
    drain();
}

void ArchiveFeederWorker::stop()
{
    delete retry;
    retry = nullptr;
    store.reset();
}

// An open store is reused. Otherwise a fresh one is made, and it is discarded again on failure so
// the next call starts clean. NewerSchema maps to Refused and every other open failure to Waiting,
// passed as an int to suit the signal.
bool ArchiveFeederWorker::ensureOpen(QString* problem, int* state)
{
    if (store && store->isOpen())
        return true;
    store = std::make_unique<ArchiveStore>();
    const ArchiveStore::OpenStatus status = store->open(location);
    if (status == ArchiveStore::OpenStatus::Open)
        return true;
    *problem = store->openProblemText(status);
    *state = int(status == ArchiveStore::OpenStatus::NewerSchema ? ArchiveFeeder::State::Refused
                                                                : ArchiveFeeder::State::Waiting);
    store.reset();
    return false;
}

void ArchiveFeederWorker::drain()
{
    // The timer is made on the first drain, which runs in the worker's thread, so it belongs to
    // that thread.
    if (!retry) {
        retry = new QTimer(this);
        retry->setSingleShot(true);
        connect(retry, &QTimer::timeout, this, &ArchiveFeederWorker::drain);
    }
    // A drain started by submit or retryNow cancels a pending retry, so the queue is not walked
    // twice.
    retry->stop();
    QStringList entries = queue.pending();
    if (entries.isEmpty()) {
        emit progress(int(ArchiveFeeder::State::Idle), 0, QString(), false);
        return;
    }
    QString problem;
    int state = 0;
    if (!ensureOpen(&problem, &state)) {
        emit progress(state, entries.size(), problem, false);
        retry->start(retryMs);
        return;
    }
    // New entries may arrive while we work: look again until none is left.
    while (!entries.isEmpty()) {
        for (int i = 0; i < entries.size(); ++i) {
            // Checked only between entries: an import already running is not interrupted, and no
            // Idle state is reported on the way out.
            if (stopping.loadRelaxed())
                return;
            // Counts the current entry as pending: with 3 entries, i = 0 reports 3.
            emit progress(int(ArchiveFeeder::State::Importing), entries.size() - i, QString(), false);
            QByteArray lxl;
            QString name;
            // An entry that cannot be read from the queue is dropped rather than retried.
            if (!ArchiveQueue::read(entries[i], &lxl, &name)) {
                ArchiveQueue::remove(entries[i]);
                continue;
            }
            const ArchiveStore::ImportResult result = store->importBytes(lxl, name);
            if (result.outcome == ArchiveStore::Outcome::Failed && result.permanent) {
                // This entry will never go in, and behind it the others would
                // wait for ever: set it aside with its reason and go on.
                const QString reason = ArchiveStore::problemText(result);
                // If the entry cannot be moved to the failed folder, it falls through to the
                // branch below and is retried like any archive trouble.
                if (queue.fail(entries[i], reason)) {
                    emit entryFailed(queue.failed().size(), QFileInfo(entries[i]).fileName() + QStringLiteral(": ")
                            + name + QStringLiteral(": ") + reason);
                    continue;
                }
            }
            if (result.outcome == ArchiveStore::Outcome::Failed) {
                // The connection is thrown away, so the retry reconnects from scratch.
                store.reset();
                emit progress(int(ArchiveFeeder::State::Waiting), entries.size() - i,
                    ArchiveStore::problemText(result), false);
                retry->start(retryMs);
                return;
            }
            // Stored, or never storable (not an LXL file): either way done.
            ArchiveQueue::remove(entries[i]);
            // With 3 entries, storing the one at i = 0 reports 2 left and tells the feeder that
            // one went in.
            if (result.stored())
                emit progress(int(ArchiveFeeder::State::Importing), entries.size() - i - 1, QString(), true);
        }
        // Picks up entries queued during the pass; the loop ends only when a fresh look finds
        // none.
        entries = queue.pending();
    }
    emit progress(int(ArchiveFeeder::State::Idle), 0, QString(), false);
}

ArchiveFeeder::ArchiveFeeder(const ArchiveLocation& location, const QString& queueFolder, QObject* parent)
    : QObject(parent)
    , queue(queueFolder)
    , thread(new QThread)
{
    worker = new ArchiveFeederWorker(queueFolder, RetryMs);
    worker->moveToThread(thread);
    // The worker closes its connection in its own thread, as it opened it.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &ArchiveFeederWorker::progress, this, &ArchiveFeeder::onProgress, Qt::QueuedConnection);
    connect(worker, &ArchiveFeederWorker::entryFailed, this, &ArchiveFeeder::onEntryFailed, Qt::QueuedConnection);
    thread->setObjectName(QStringLiteral("archive"));
    thread->start(QThread::LowPriority);
    // Left from the last run: on its way in, until the worker says otherwise.
    pendingCount = queue.count();
    if (pendingCount > 0)
        currentState = State::Importing;
    const QStringList failedEntries = queue.failed();
    failedCount = failedEntries.size();
    if (!failedEntries.isEmpty())
        lastFailure = QFileInfo(failedEntries.last()).fileName() + QStringLiteral(": ")
            + ArchiveQueue::failReason(failedEntries.last());
    // Queued to the worker, whose setLocation also starts the first drain.
    setLocation(location);
}

namespace
{
// Workers still busy when their feeder was closed; kept reachable, and their
// QThread never destroyed while it runs (that would abort the program).
QList<QPointer<QThread>> abandonedThreads;
} // namespace

ArchiveFeeder::~ArchiveFeeder()
{
    if (installedFeeder == this)
        installedFeeder = nullptr;
    // An import in progress may wait on a server (a lock, a slow network) for
    // its statement timeout. Closing the program does not wait for that: the
    // transaction is not committed, so the archive stays whole, and what is
    // still queued waits on disk for the next start.
    worker->requestStop();
    thread->quit();
    // Waits at most CloseWaitMs. A thread that stops in time is deleted here; otherwise it deletes
    // itself when it finishes, and its QPointer in abandonedThreads becomes null.
    if (thread->wait(CloseWaitMs)) {
        delete thread;
        return;
    }
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    abandonedThreads.append(thread);
}

bool ArchiveFeeder::waitForClosedWorkers(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // All threads share one budget: with 1000 ms, if the first takes 600 the second gets at most
    // 400. qMax keeps the wait from going negative.
    for (const QPointer<QThread>& left : abandonedThreads)
        if (left && !left->wait(qMax<qint64>(0, timeoutMs - waited.elapsed())))
            return false;
    // Cleared only when every thread has finished.
    abandonedThreads.clear();
    return true;
}

void ArchiveFeeder::install(ArchiveFeeder* feeder)
{
    installedFeeder = feeder;
}

ArchiveFeeder* ArchiveFeeder::installed()
{
    return installedFeeder;
}

void ArchiveFeeder::offerLogger(const TabletDevice& logger)
{
    // Does nothing when there is no feeder, auto-import is off or the logger has no memory image;
    // a missing key or a failed encoding also queues nothing.
    if (!installedFeeder || !ArchiveOptions::autoImport() || logger.memoryImage().isEmpty())
        return;
    QByteArray key;
    if (!LxlKey::load(&key))
        return;
    const QByteArray lxl = LxlFile::encode(Rom::toBytes(logger.romCode()), logger.memoryImage(), key);
    if (!lxl.isEmpty())
        installedFeeder->submit(lxl, logger.romText() + QStringLiteral(".lxl"));
}

void ArchiveFeeder::offerFile(const QString& path)
{
    if (!installedFeeder || !ArchiveOptions::autoImport())
        return;
    // Reads at most MaxFileSize bytes; files of a size LxlFile does not accept are not queued.
    const QByteArray bytes = InputFile::read(path, LxlFile::MaxFileSize).bytes;
    if (LxlFile::isAcceptedSize(bytes.size()))
        installedFeeder->submit(bytes, QFileInfo(path).fileName());
}

bool ArchiveFeeder::submit(const QByteArray& lxl, const QString& name)
{
    if (!queue.enqueue(lxl, name))
        return false;
    // Counted at once for the status line; the worker's next progress report replaces it with the
    // real number.
    ++pendingCount;
    emit stateChanged();
    QMetaObject::invokeMethod(worker, &ArchiveFeederWorker::drain, Qt::QueuedConnection);
    return true;
}

void ArchiveFeeder::setLocation(const ArchiveLocation& location)
{
    // The location is captured by value, so the worker's setLocation runs in its own thread on its
    // own copy.
    QMetaObject::invokeMethod(
        worker, [w = worker, location]() { w->setLocation(location); }, Qt::QueuedConnection);
}

void ArchiveFeeder::retryNow()
{
    QMetaObject::invokeMethod(worker, &ArchiveFeederWorker::drain, Qt::QueuedConnection);
}

void ArchiveFeeder::onEntryFailed(int count, const QString& reason)
{
    failedCount = count;
    lastFailure = reason;
    emit stateChanged();
}

void ArchiveFeeder::onProgress(int state, int pending, const QString& problem, bool storedOne)
{
    // The int comes from the worker's State cast, which keeps the signal's argument types simple.
    currentState = State(state);
    pendingCount = pending;
    problemText = problem;
    emit stateChanged();
    if (storedOne)
        emit imported();
}

QString ArchiveFeeder::queueText() const
{
    switch (currentState) {
    case State::Idle:
        return QCoreApplication::translate("ArchiveFeeder", "Архив: все файлы в архиве");
    case State::Importing:
        return QCoreApplication::translate("ArchiveFeeder", "Архив: импорт, в очереди %1").arg(pendingCount);
    case State::Waiting:
    case State::Refused:
        break;
    }
    return QCoreApplication::translate("ArchiveFeeder", "Архив: в очереди %1, ожидание архива (%2)")
        .arg(pendingCount)
        .arg(problemText);
}

QString ArchiveFeeder::stateText() const
{
    if (failedCount == 0)
        return queueText();
    // "Everything is in the archive" would not be true.
    if (currentState == State::Idle && pendingCount == 0)
        return QCoreApplication::translate("ArchiveFeeder", "Архив: %1").arg(failedText());
    return queueText() + QStringLiteral("; ") + failedText();
}

QString ArchiveFeeder::failedText() const
{
    if (failedCount == 0)
        return {};
    // The folder is shown with the platform's separators so the user can find the set-aside files.
    return QCoreApplication::translate("ArchiveFeeder", "не приняты архивом: %1, отложены в %2 (последний — %3)")
        .arg(failedCount)
        .arg(QDir::toNativeSeparators(queue.failedFolder()), lastFailure);
}
