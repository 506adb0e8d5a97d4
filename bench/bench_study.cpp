// Zelkor: time and memory of a temperature-mapping study. SPDX-License-Identifier: GPL-3.0-or-later
//
// Sixty DS1925L missions of 16,000 samples each in a SQLite archive; a child
// process then does what `zelkor-cli study` does — open the archive, find and
// decode each logger's mission, compute the study over the whole window and
// write the PDF, CSV and JSON — and prints its wall time, CPU time and peak
// memory. Target: at most 2 s and 200 MB.
#include "archive/archivestore.h"
#include "archive/studysource.h"
#include "bench/support/fullds1925.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "onewire/romcode.h"
#include "report/mappingstudy.h"
#include "report/studyreport.h"
#include "sim/simdevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace
{

// Sixty loggers of 16,000 samples each make 960,000 samples in the study; TargetMs and TargetMb
// are the limits measure() checks the total wall time and the peak resident memory against.
constexpr int Loggers = 60;
constexpr int Samples = 16000;
constexpr double TargetMs = 2000;
constexpr double TargetMb = 200;

// CPU time used by the whole process, all threads together, in milliseconds; only the difference
// of two calls is meaningful.
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// ru_maxrss is this process's resident-memory high-water mark, in kilobytes on Linux, which the KB
// columns and the division by 1024 for the MB target assume; it never goes down.
long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Builds the ROM the same way main() does for its imports (family 0x53, serial 500 + i), so the
// study asks for exactly the sixty imported missions.
QString romOf(int i)
{
    return Rom::toHex(Rom::fromBytes(sim::SimDevice::makeRom(0x53, 500 + quint64(i))));
}

// Runs in a fresh child process so the peak memory it reports covers only process start-up plus
// this work; returns 1 on any failure, 2 when a target is missed and 0 when both are met.
int measure(const QString& archive, const QString& out)
{
    // Taken before any work, so base KB against peak KB shows what the study itself added.
    const long baseKb = peakKb();
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    ArchiveStore store;
    if (store.open(ArchiveLocation::parse(archive)) != ArchiveStore::OpenStatus::Open) {
        std::fprintf(stderr, "cannot open the archive\n");
        return 1;
    }
    QStringList roms;
    for (int i = 0; i < Loggers; ++i)
        roms << romOf(i);
    // All sixty missions come from one memory image, so any mission's first and last sample bound
    // the whole window; value(0) yields a default mission when the archive lists none.
    ArchiveMission any = store.missions({}).value(0);
    MappingStudy::Options options;
    options.from = any.firstSample;
    options.to = any.lastSample;
    // The study evaluates the samples against its own limits, low 2 and high 8, rather than each
    // logger's.
    options.studyLimits = true;
    options.low = 2;
    options.high = 8;
    QVector<StudySource::Entry> entries;
    QString error;
    if (!StudySource::forLoggers(store, roms, options.from, options.to, &entries, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Load time covers opening the archive and finding and decoding every mission; compute and
    // write times are taken as differences from the same wall timer.
    const double loadMs = wall.nsecsElapsed() / 1e6;
    const MappingStudy study = MappingStudy::compute(StudySource::logs(entries), {}, options);
    // The entries are dropped once the study is computed, so they need not be held while the
    // reports are written.
    entries.clear();
    const double computeMs = wall.nsecsElapsed() / 1e6 - loadMs;
    const QString pdf = out + QStringLiteral("/study.pdf");
    // Each writer returns an error text, empty on success; the first failure stops the rest
    // through short-circuit evaluation.
    if (!StudyReport::writePdf(study, pdf, {}).isEmpty()
        || !StudyReport::writeCsv(study, out + QStringLiteral("/study.csv")).isEmpty()
        || !StudyReport::writeJson(study, out + QStringLiteral("/study.json")).isEmpty()) {
        std::fprintf(stderr, "cannot write the study\n");
        return 1;
    }
    const double totalMs = wall.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpu0;
    int samples = 0;
    for (const MappingStudy::Position& p : study.positions())
        samples += p.samples;
    // The row's columns match the header main() prints, with write ms being total minus load minus
    // compute.
    std::printf("%8d %9d %8.0f %10.0f %8.0f %8.0f %8.0f %8.0f %8ld %8ld\n", int(study.positions().size()), samples,
        loadMs, computeMs, totalMs - loadMs - computeMs, totalMs, cpu, QFileInfo(pdf).size() / 1024.0, baseKb,
        peakKb());
    // Flushed because the parent forwards this process's stdout and prints nothing itself between
    // runs.
    std::fflush(stdout);
    const bool fast = totalMs <= TargetMs;
    const bool small = peakKb() / 1024.0 <= TargetMb;
    std::printf("target: <= %.0f ms %s, <= %.0f MB peak %s\n", TargetMs, fast ? "met" : "MISSED", TargetMb,
        small ? "met" : "MISSED");
    return fast && small ? 0 : 2;
}

} // namespace

// The parent builds the archive and starts the child three times; the child, started with
// --measure, only measures.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    // The child inherits both variables, so it keeps the parent's HOME and key and leaves its own
    // temporary directory unused.
    if (!qEnvironmentVariableIsSet("ZELKOR_BENCH_CHILD")) {
        qputenv("HOME", home.path().toUtf8());  // the default key, never a user's key file
        qputenv("ZELKOR_BENCH_CHILD", "1");
    }
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--measure") == 0)
        return measure(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTemporaryDir work;
    const QString archive = work.filePath(QStringLiteral("archive.sqlite"));
    {
        // One image of Samples samples, encoded sixty times under different ROMs, so every mission
        // has the same sample times.
        const auto image = bench::ds1925Image(Samples);
        QByteArray key;
        // The loaded key encodes the LXL files; the child finds the same key because it shares
        // this HOME.
        if (!image || !LxlKey::load(&key)) {
            std::fprintf(stderr, "could not read the simulated DS1925L\n");
            return 1;
        }
        ArchiveStore store;
        if (store.open(ArchiveLocation::parse(archive)) != ArchiveStore::OpenStatus::Open)
            return 1;
        for (int i = 0; i < Loggers; ++i) {
            const QByteArray lxl
                = LxlFile::encode(sim::SimDevice::makeRom(0x53, 500 + quint64(i)), image->memoryImage(), key);
            if (!store.importBytes(lxl, QStringLiteral("%1.lxl").arg(i)).stored()) {
                std::fprintf(stderr, "import failed\n");
                return 1;
            }
        }
    }
    // load: archive open, missions found and decoded; compute: the figures;
    // write: PDF + CSV + JSON; peak: the measuring process's peak RSS.
    std::printf("%8s %9s %8s %10s %8s %8s %8s %8s %8s %8s\n", "loggers", "samples", "load ms", "compute ms",
        "write ms", "total ms", "cpu ms", "pdf KB", "base KB", "peak KB");
    std::fflush(stdout);
    int worst = 0;
    // Three separate processes give three independent peaks. The highest exit code wins, so a
    // missed target (2) outranks failures (1); a child that does not finish within ten minutes
    // ends the run with 1.
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Every run writes its PDF, CSV and JSON into the same work directory, replacing the
        // previous run's files.
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--measure"), archive, work.path() });
        if (!child.waitForFinished(600000))
            return 1;
        worst = std::max(worst, child.exitCode());
    }
    return worst;
}
