// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// The mission archive on both stores: importing 1,000 full DS1925L files
// (125440 samples each, read once through the driver on the simulated line,
// each under a ROM code of its own), memory along the way, then listing one
// logger's missions among 10,000. SQLite in a temporary file; PostgreSQL on
// a server of its own (initdb into a temporary folder, unix socket only).
#include "archive/archivestore.h"
#include "bench/support/fullds1925.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "onewire/romcode.h"
#include "sim/simdevice.h"
#include "tests/support/pgserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int FullFiles = 1000;
constexpr int Missions = 10000;
constexpr double ImportTargetS = 20.0;
constexpr double ListTargetMs = 50.0;
constexpr double FlatMiB = 16.0;  // growth allowed from file 100 to file 1000

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

const char* yesNo(bool ok)
{
    return ok ? "yes" : "no";
}

void measure(const char* name, const ArchiveLocation& location, const QStringList& files, const QByteArray& smallImage,
    const QByteArray& key)
{
    std::printf("%s\n", name);
    ArchiveStore store;
    if (store.open(location) != ArchiveStore::OpenStatus::Open) {
        std::printf("  cannot open: %s\n", qPrintable(store.lastError()));
        return;
    }
    double rssAt100 = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < files.size(); ++i) {
        if (store.importFile(files[i]).outcome != ArchiveStore::Outcome::Added) {
            std::printf("  import of %s failed\n", qPrintable(files[i]));
            return;
        }
        if (i + 1 == 100)
            rssAt100 = rssMiB();
    }
    const double importS = timer.nsecsElapsed() / 1e9;
    const double rssAtEnd = rssMiB();
    std::printf("  import %d full DS1925L files: %.2f s, %.1f ms per file (target <= %.0f s): %s\n", FullFiles,
        importS, importS * 1000 / FullFiles, ImportTargetS, yesNo(importS <= ImportTargetS));
    std::printf("  memory: RSS %.1f MiB after 100 files, %.1f MiB after %d (flat: growth <= %.0f MiB): %s\n",
        rssAt100, rssAtEnd, FullFiles, FlatMiB, yesNo(rssAtEnd - rssAt100 <= FlatMiB));

    // The other 9,000 missions: short logs, so filling takes seconds.
    timer.restart();
    for (int i = FullFiles; i < Missions; ++i) {
        const QByteArray lxl = LxlFile::encode(sim::SimDevice::makeRom(0x53, 100000 + i), smallImage, key);
        if (!store.importBytes(lxl, QStringLiteral("small%1.lxl").arg(i)).stored()) {
            std::printf("  filling failed at %d\n", i);
            return;
        }
    }
    std::printf("  filled to %d missions with short logs: %.2f s\n", Missions, timer.nsecsElapsed() / 1e9);

    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        ArchiveFilter filter;
        // Every other look-up a logger of the full files, else one of the short ones.
        const quint64 serial = i % 2 ? 1000 + (i * 37) % FullFiles : 100000 + FullFiles + (i * 37) % (Missions - FullFiles);
        filter.rom = Rom::toHex(Rom::fromBytes(sim::SimDevice::makeRom(0x53, serial)));
        timer.restart();
        const int found = store.missions(filter).size();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (found != 1) {
            std::printf("  list by ROM found %d missions instead of 1\n", found);
            return;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  list by ROM among %d missions: median %.2f ms, worst %.2f ms (target <= %.0f ms): %s\n", Missions,
        ms[ms.size() / 2], ms.back(), ListTargetMs, yesNo(ms.back() <= ListTargetMs));
    timer.restart();
    const int all = store.missions({}).size();
    std::printf("  list all %d missions: %.1f ms\n", all, timer.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());  // the default key, never a user's key file
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));

    const auto full = bench::fullDs1925Image();
    const auto small = bench::ds1925Image(20);
    QByteArray key;
    if (!full || !small || !LxlKey::load(&key)) {
        std::printf("could not build the DS1925L images\n");
        return 1;
    }
    // The full files differ only in their ROM code: each is a mission of its own.
    const QString folder = home.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < FullFiles; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1.lxl").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(LxlFile::encode(sim::SimDevice::makeRom(0x53, 1000 + i), full->memoryImage(), key)) <= 0)
            return 1;
        files << path;
    }
    std::printf("DS1925L, %d samples, LXL file %lld bytes\n", full->series(0)->values.size(),
        QFileInfo(files.first()).size());

    measure("SQLite (WAL)", ArchiveLocation::parse(home.filePath(QStringLiteral("archive.sqlite"))), files,
        small->memoryImage(), key);

    PgServer server;
    QString error = server.start();
    ArchiveLocation pg;
    if (error.isEmpty())
        error = server.createDatabase(QStringLiteral("bench"), &pg);
    if (!error.isEmpty()) {
        std::printf("PostgreSQL: not measured: %s\n", qPrintable(error));
        return 0;
    }
    measure("PostgreSQL (unix socket, fsync off)", pg, files, small->memoryImage(), key);
    return 0;
}
