// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// convert: LXL files to PDF reports and CSV tables, on every core.
#include "cli/cliargs.h"
#include "cli/clicommand.h"
#include "cli/console.h"
#include "core/clock.h"
#include "data/aes256.h"
#include "data/fileconversion.h"
#include "data/lxlkey.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{

// One source: where it is, how it is named on stdout, and the folder its
// target names are taken relative to.
struct Source {
    QString path;
    QString shown;
    QString inputPath;
    bool fromFolder = false;
};

// "Now" fixed at SOURCE_DATE_EPOCH, so the save and creation times written
// into CSV and PDF files do not differ between two runs.
class FixedTimeClock : public RealClock
{
public:
    explicit FixedTimeClock(const QDateTime& time)
        : time(time)
    {
    }
    QDateTime now() const override { return time; }

private:
    QDateTime time;
};

std::optional<QDateTime> sourceDateEpoch()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds);
}

QVector<Source> collectSources(const QStringList& given)
{
    QVector<Source> sources;
    for (const QString& path : given) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            sources.append({ path, path, info.absolutePath(), false });
            continue;
        }
        const QDir folder(path);
        for (const QString& file : FileConversion::plainFiles(path))
            sources.append(
                { file, folder.filePath(QFileInfo(file).fileName()), info.absoluteFilePath(), true });
    }
    return sources;
}

// Sources whose targets share a name run one after another in the given
// order, as they would in one sequential run, so "exists" means the same
// thing whatever the number of jobs; all others run in parallel.
std::vector<std::vector<int>> groupByTarget(const QVector<Source>& sources)
{
    std::vector<std::vector<int>> groups;
    QHash<QString, int> groupOf;
    for (int i = 0; i < sources.size(); ++i) {
        const QString base = FileConversion::targetBase(
            FileConversion::relativePath(sources.at(i).path, sources.at(i).inputPath));
        const auto found = groupOf.constFind(base);
        if (found != groupOf.constEnd()) {
            groups[std::size_t(*found)].push_back(i);
            continue;
        }
        groupOf.insert(base, int(groups.size()));
        groups.push_back({ i });
    }
    return groups;
}

} // namespace

int Commands::convert(const QStringList& arguments)
{
    CliArgs args(QStringLiteral("convert"),
        QStringLiteral("(FILE|DIR)... [--pdf] [--csv] [--json] -o OUTDIR [--jobs N] [--replace|--skip]"),
        QStringLiteral("Converts LXL files to PDF reports, CSV tables and/or JSON documents in\n"
                       "OUTDIR, named after each source without its last extension. A folder\n"
                       "stands for every plain file directly in it; its files that are not LXL\n"
                       "files are left out, but a '.lxl' file that cannot be read fails. One line\n"
                       "'<source>: <result>' per file (with the reason for a file that cannot be\n"
                       "read), in the order given; progress on stderr.\n"
                       "Without --replace or --skip an existing target is left alone and counts as\n"
                       "an error. Targets are written aside and renamed into place, never half\n"
                       "written. With SOURCE_DATE_EPOCH set, files carry that time as their save\n"
                       "time. Exit 1 when any file failed."));
    args.addPositional(
        QStringLiteral("PATH"), QStringLiteral("LXL file or folder."), QStringLiteral("PATH..."));
    args.addOption({ QStringLiteral("pdf"), QStringLiteral("Write the PDF report.") });
    args.addOption({ QStringLiteral("csv"), QStringLiteral("Write the CSV table.") });
    args.addOption({ QStringLiteral("json"), QStringLiteral("Write the JSON document (see the README).") });
    args.addOption({ { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("Folder for the files written."), QStringLiteral("OUTDIR") });
    args.addOption({ QStringLiteral("jobs"),
        QStringLiteral("Files converted at once (default: one per core)."), QStringLiteral("N") });
    args.addOption({ QStringLiteral("replace"), QStringLiteral("Replace existing targets.") });
    args.addOption({ QStringLiteral("skip"), QStringLiteral("Leave existing targets and go on.") });
    if (const int stop = args.parse(arguments); stop >= 0)
        return stop;
    if (args.positional().isEmpty())
        return args.usageError(QStringLiteral("no file or folder given"));
    if (!args.isSet(QStringLiteral("o")))
        return args.usageError(QStringLiteral("-o OUTDIR is required"));
    if (!args.isSet(QStringLiteral("pdf")) && !args.isSet(QStringLiteral("csv"))
        && !args.isSet(QStringLiteral("json")))
        return args.usageError(QStringLiteral("nothing to write: give --pdf, --csv and/or --json"));
    if (args.isSet(QStringLiteral("replace")) && args.isSet(QStringLiteral("skip")))
        return args.usageError(QStringLiteral("--replace and --skip exclude each other"));
    int jobs = QThread::idealThreadCount();
    if (args.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        jobs = args.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || jobs < 1)
            return args.usageError(QStringLiteral("--jobs takes a whole number of 1 or more"));
    }

    QByteArray key;
    QString keyError;
    if (!LxlKey::load(&key, &keyError)) {
        Console::err(QStringLiteral("zelkor-cli: unusable LXL key file: %1").arg(keyError));
        return Console::Failure;
    }
    const QString outDir = args.value(QStringLiteral("o"));
    if (!QDir().mkpath(outDir)) {
        Console::err(QStringLiteral("convert: cannot create the folder %1").arg(outDir));
        return Console::Failure;
    }

    // Everything the workers share is set up here and only read from now on:
    // the settings store, the display formats and the translation (at start
    // in main), the cipher tables (built with the first cipher), the clock.
    const Aes256 warmUp(key);
    std::optional<FixedTimeClock> fixedClock;
    if (const auto time = sourceDateEpoch()) {
        fixedClock.emplace(*time);
        Clock::install(&*fixedClock);
    }

    const QVector<Source> sources = collectSources(args.positional());
    const std::vector<std::vector<int>> groups = groupByTarget(sources);
    FileConversion::Conflict onConflict = FileConversion::Conflict::Refuse;
    if (args.isSet(QStringLiteral("replace")))
        onConflict = FileConversion::Conflict::Replace;
    else if (args.isSet(QStringLiteral("skip")))
        onConflict = FileConversion::Conflict::Skip;
    std::atomic<bool> conflicts { false };
    const auto ask = [onConflict, &conflicts](const QString&) {
        conflicts = true;
        return onConflict;
    };

    std::vector<std::optional<FileConversion::Result>> results(std::size_t(sources.size()));
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> nextGroup { 0 };
    const auto work = [&] {
        for (std::size_t g = nextGroup++; g < groups.size(); g = nextGroup++) {
            for (const int i : groups[g]) {
                const Source& source = sources.at(i);
                FileConversion::Options options;
                options.toPdf = args.isSet(QStringLiteral("pdf"));
                options.toCsv = args.isSet(QStringLiteral("csv"));
                options.toJson = args.isSet(QStringLiteral("json"));
                options.inputPath = source.inputPath;
                options.outputPath = outDir;
                FileConversion::Result result = FileConversion::convert(source.path, options, ask);
                const std::lock_guard<std::mutex> lock(mutex);
                results[std::size_t(i)] = std::move(result);
                ready.notify_one();
            }
        }
    };
    std::vector<std::thread> workers;
    for (int j = 0; j < qMin(jobs, int(groups.size())); ++j)
        workers.emplace_back(work);

    // Lines in the order given, each as soon as it and all before it are done.
    bool failed = false;
    int leftOut = 0;
    for (int i = 0; i < sources.size(); ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return results[std::size_t(i)].has_value(); });
        const FileConversion::Result result = *results[std::size_t(i)];
        lock.unlock();
        Console::progress(QStringLiteral("convert: %1/%2 files").arg(i + 1).arg(sources.size()),
            100 * (i + 1) / int(sources.size()));
        if (result.foreign() && sources.at(i).fromFolder) {
            ++leftOut;
            continue;
        }
        const QString line
            = result.reason.isEmpty() ? result.text : result.text + QLatin1Char(' ') + result.reason;
        Console::out(QStringLiteral("%1: %2").arg(sources.at(i).shown, line));
        for (const QString& error : result.errors)
            Console::err(QStringLiteral("convert: %1").arg(error));
        failed = failed || result.failed();
    }
    for (std::thread& worker : workers)
        worker.join();
    Console::endProgress();
    Clock::install(nullptr);
    if (leftOut > 0)
        Console::err(QStringLiteral("convert: %1 file(s) in the folders given are not LXL files; left out")
                         .arg(leftOut));
    if (conflicts && onConflict == FileConversion::Conflict::Refuse)
        Console::err(QStringLiteral("convert: existing targets were left alone; give --replace or --skip"));
    return failed ? Console::Failure : Console::Success;
}
