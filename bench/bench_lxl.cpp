// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// Opening and exporting the largest file there is: a DS1925L whose log holds
// all 125440 8-bit samples, read once through the driver on the simulated
// line and saved as LXL. Timed: loading the file to a logger image (decipher
// and check, driver decode, image copy), each step alone, writing it again,
// and the CSV export. Best and median of several runs, in milliseconds.
#include "bench/support/fullds1925.h"
#include "core/clock.h"
#include "core/unitformat.h"
#include "data/tabletdevice_data.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "sim/simadapterid.h"
#include "sim/simds1925.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

constexpr int Runs = 15;

struct Timing {
    double best = 0;
    double median = 0;
};

Timing timeIt(const std::function<bool()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return { -1, -1 };
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms.front(), ms[ms.size() / 2] };
}

void print(const char* what, const Timing& t, const QString& extra = QString())
{
    std::printf("%-40s %9.2f %9.2f  %s\n", what, t.best, t.median, qPrintable(extra));
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8()); // the default key, never a user's key file
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));
    temperatureFormat.precision = 4;

    const std::unique_ptr<TabletDevice_Data> image = bench::fullDs1925Image();
    if (!image || !image->series(0)) {
        std::printf("could not build the DS1925L image\n");
        return 1;
    }
    const QString lxl = home.filePath(QStringLiteral("full.lxl"));
    const QString csv = home.filePath(QStringLiteral("full.csv"));
    if (!image->saveFile(lxl).isEmpty())
        return 1;
    std::printf("DS1925L, %d samples, memory image %d bytes, LXL file %lld bytes\n",
        image->series(0)->values.size(), image->memoryImage().size(), QFileInfo(lxl).size());
    std::printf("%-40s %9s %9s\n", "", "best ms", "median ms");

    RomCode rom;
    QByteArray memory;
    print("read and check (decipher, CRC)",
        timeIt([&] { return TabletDevice_Data::readFile(lxl, &rom, &memory) == 1; }));
    print("driver decode + image copy", timeIt([&] {
        return std::unique_ptr<TabletDevice_Data>(TabletDevice_Data::fromImage(rom, memory)) != nullptr;
    }));
    print("loadFile (all of the above)", timeIt([&] {
        return std::unique_ptr<TabletDevice_Data>(TabletDevice_Data::loadFile(lxl)) != nullptr;
    }));
    print("saveFile", timeIt([&] { return image->saveFile(lxl).isEmpty(); }));
    const Timing csvTime = timeIt([&] { return image->saveCsv(csv).isEmpty(); });
    print("saveCsv", csvTime, QStringLiteral("%1 bytes").arg(QFileInfo(csv).size()));
    return 0;
}
