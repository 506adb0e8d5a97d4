// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// Batch conversion of a day's archive: a folder of full DS1925L LXL files
// (125440 samples each) converted to PDF and CSV by `zelkor-cli convert`,
// once with one job and once with one job per core. Prints files per second
// for each and the speed-up; the target is a speed-up of at least 0.8 × the
// number of cores. The tool is run as a separate process, as a user runs it.
//
//   bench_convert [FILES]     (default 200)
#include "bench/support/fullds1925.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace
{

struct Timing {
    double wall = -1; ///< seconds; negative when the tool failed
    double cpu = 0; ///< user + system seconds of the tool
};

double childCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One run of the tool. On a machine shared with other work the wall time
// shows the load as much as the tool; the CPU time does not, so both are kept.
Timing convert(const QString& home, const QString& in, const QString& out, int jobs)
{
    const double cpuBefore = childCpuSeconds();
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    tool.setProcessEnvironment(env);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelkor-cli"),
        { QStringLiteral("convert"), in, QStringLiteral("--pdf"), QStringLiteral("--csv"),
            QStringLiteral("-o"), out, QStringLiteral("--jobs"), QString::number(jobs) });
    Timing timing;
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return timing;
    timing.wall = double(timer.nsecsElapsed()) / 1e9;
    timing.cpu = childCpuSeconds() - cpuBefore;
    return timing;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    QTemporaryDir home;
    QTemporaryDir work;
    if (files < 1 || !home.isValid() || !work.isValid())
        return 2;
    // The files are written and read under the same (default) key.
    qputenv("HOME", home.path().toUtf8());

    const auto image = bench::fullDs1925Image();
    if (!image) {
        std::fprintf(stderr, "bench_convert: the full DS1925L image could not be made\n");
        return 1;
    }
    const QDir dir(work.path());
    dir.mkpath(QStringLiteral("in"));
    for (int i = 0; i < files; ++i) {
        const QString error = image->saveFile(
            dir.filePath(QStringLiteral("in/ds1925-%1.lxl").arg(i, 4, 10, QLatin1Char('0'))));
        if (!error.isEmpty()) {
            std::fprintf(stderr, "bench_convert: %s\n", qPrintable(error));
            return 1;
        }
    }

    const int cores = QThread::idealThreadCount();
    const Timing one
        = convert(home.path(), dir.filePath(QStringLiteral("in")), dir.filePath(QStringLiteral("out1")), 1);
    const Timing all = convert(
        home.path(), dir.filePath(QStringLiteral("in")), dir.filePath(QStringLiteral("outN")), cores);
    if (one.wall <= 0 || all.wall <= 0) {
        std::fprintf(stderr, "bench_convert: zelkor-cli convert failed\n");
        return 1;
    }
    const double speedUp = one.wall / all.wall;
    std::printf("%d full DS1925L files to PDF and CSV\n", files);
    std::printf("  1 job:   %7.2f s  %6.2f files/s  (CPU %.2f s, %.3f s per file)\n", one.wall,
        files / one.wall, one.cpu, one.cpu / files);
    std::printf("  %d jobs:  %7.2f s  %6.2f files/s  (CPU %.2f s, %.3f s per file)\n", cores, all.wall,
        files / all.wall, all.cpu, all.cpu / files);
    // Cores busy on average = CPU / wall: on an idle machine about 1 for one
    // job and about the number of jobs for more; far less means the machine
    // was busy with other work and the wall times measure that.
    std::printf(
        "  cores busy: %.2f with 1 job, %.2f with %d jobs\n", one.cpu / one.wall, all.cpu / all.wall, cores);
    std::printf("  load average at the end: %.1f\n", [] {
        double load[1] = { 0 };
        return getloadavg(load, 1) == 1 ? load[0] : -1.0;
    }());
    std::printf("  speed-up:   %.2f on %d cores (target >= %.2f): %s\n", speedUp, cores, 0.8 * cores,
        speedUp >= 0.8 * cores ? "met" : "NOT met");
    return 0;
}
