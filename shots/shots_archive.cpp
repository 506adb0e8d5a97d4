// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The archive page: the missions of a few loggers, the filters at work, one
// mission opened, and two missions on one plot.
#include "archive/archivestore.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "forms/archiveform.h"
#include "loggers/tabletdevice.h"
#include "onewire/romcode.h"
#include "shots/shotregistry.h"
#include "sim/simds1922.h"
#include "sim/simenvironment.h"
#include "tests/support/simtestline.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

namespace
{

// Only the simulated environment's sine curves use it.
constexpr double Pi = 3.14159265358979323846;

// One simulated logger and mission: it is both generated by missionLxl and imported into the
// archive.
struct Run {
    quint64 serial;
    sim::SimDS1922::Model model;
    double celsius;  ///< where the store stays
    bool doorLeftOpen;  ///< one warm spell of a few hours
    int startHours;  ///< after the first mission's start
    int hours;  ///< logged before the read
    const char* comment;  ///< in the pictures' language
    const char* commentEn;
};

/// The LXL file of a demo mission of `run`, read through the driver.
QByteArray missionLxl(const Run& run, bool english)
{
    // The demo mission starts a day before the line's time.
    const QDateTime at = QDateTime(QDate(2026, 12, 9), QTime(8, 0)).addSecs(qint64(run.startHours + 24) * 3600);
    // The line's clock starts at `at`, which is startHours + 24 hours after the fixed base time.
    // Each demo mission therefore begins startHours after the first one: the Fur 7 run starts 10
    // hours later.
    SimTestLine bus(true, at);
    auto* chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, run.serial), run.model));
    const QDateTime start = at.addDays(-1);
    const double celsius = run.celsius;
    const bool door = run.doorLeftOpen;
    chip->setEnvironment(sim::SimEnvironment(
        [start, celsius, door](const QDateTime& t) {
            const double h = start.secsTo(t) / 3600.0;
            // The warm spell is half a sine over four hours, from 0 up to 7 degrees and back. At h
            // = 32, (32 - 30) / 4 * Pi = Pi / 2, which adds the full 7 degrees. Runs without the
            // door open get no spell.
            const double warm = door && h > 30 && h < 34 ? 7.0 * std::sin((h - 30) / 4 * Pi) : 0.0;
            // Around the store's level there is a daily swing of ±1.2 degrees, highest at hour 6
            // of the mission and lowest at hour 18.
            return celsius + 1.2 * std::sin(h / 24 * 2 * Pi) + warm;
        },
        [](const QDateTime& t) { return 55 + 8 * std::sin(t.time().hour() / 24.0 * 2 * Pi); }));
    TabletDevice* logger = bus.logger(chip);
    if (!logger)
        return {};
    // The comment is set before the mission starts, so the language chosen for the pictures
    // decides the text stored in the file.
    logger->setComment(QString::fromUtf8(english ? run.commentEn : run.comment));
    chip->startDemoMission();
    // Advancing the line by run.hours lets the chip log that many hours before the read: 48 hours
    // for the first truck and 70 hours for its second read.
    bus.advanceMs(qint64(run.hours) * 3600 * 1000);
    QByteArray key;
    // Any failure to read the logger or load the key gives an empty array, which is still handed
    // to importBytes.
    if (!SimTestLine::readAll(logger) || !LxlKey::load(&key))
        return {};
    // The file is encoded with the key from LxlKey::load, as a real read would be.
    return LxlFile::encode(Rom::toBytes(logger->romCode()), logger->memoryImage(), key);
}

void archiveShots(ShotContext& shots)
{
    // The archive file lives inside this folder, which is removed when the function returns,
    // pictures already taken.
    QTemporaryDir work;
    if (!work.isValid())
        return;
    const bool english = shots.language() == QLatin1String("en");
    const ArchiveLocation location = ArchiveLocation::parse(work.filePath(QStringLiteral("archive.sqlite")));
    const Run runs[] = {
        { 0x12, sim::SimDS1922::Model::DS1923, 4.0, false, 0, 48, "Фура 12, Москва — Тверь", "Truck 12, Moscow to Tver" },
        { 0x07, sim::SimDS1922::Model::DS1923, 5.0, true, 10, 60, "Фура 7", "Truck 7" },
        { 0x31, sim::SimDS1922::Model::DS1922L, 3.0, false, 30, 72, "Склад 3, камера 1", "Store 3, room 1" },
        { 0x32, sim::SimDS1922::Model::DS1922L, -0.5, false, 40, 36, "Склад 3, камера 2", "Store 3, room 2" },
        // The first logger read again later: the same mission, more samples.
        { 0x12, sim::SimDS1922::Model::DS1923, 4.0, false, 0, 70, "Фура 12, Москва — Тверь", "Truck 12, Moscow to Tver" },
    };
    {
        // The store is in its own block, so it is destroyed before the page opens the same
        // location.
        ArchiveStore store;
        if (store.open(location) != ArchiveStore::OpenStatus::Open)
            return;
        // File names are the serial as two zero-padded hex digits, such as "12.lxl" or "07.lxl".
        for (const Run& run : runs)
            store.importBytes(missionLxl(run, english), QStringLiteral("%1.lxl").arg(run.serial, 2, 16, QLatin1Char('0')));
    }

    ArchiveForm page;
    page.resize(1000, 680);
    page.setLocation(location);
    page.show();
    // refresh after setLocation fills the mission list before the first picture.
    page.refresh();
    shots.save(&page, QStringLiteral("archive-list"));

    // The filtered picture narrows to a four-day range and to missions with excursions only. Both
    // filters are undone below, so the later steps see the full list again.
    page.findChild<QCheckBox*>(QStringLiteral("cb_dates"))->setChecked(true);
    page.findChild<QDateEdit*>(QStringLiteral("de_from"))->setDate(QDate(2026, 12, 10));
    page.findChild<QDateEdit*>(QStringLiteral("de_to"))->setDate(QDate(2026, 12, 14));
    page.findChild<QCheckBox*>(QStringLiteral("cb_excursions"))->setChecked(true);
    page.refresh();
    shots.save(&page, QStringLiteral("archive-filtered"));
    page.findChild<QCheckBox*>(QStringLiteral("cb_dates"))->setChecked(false);
    page.findChild<QCheckBox*>(QStringLiteral("cb_excursions"))->setChecked(false);
    page.refresh();

    auto* table = page.findChild<QTableWidget*>(QStringLiteral("tb_missions"));
    // Row 0 of the unfiltered list is the mission opened for the two mission pictures.
    table->selectRow(0);
    page.on_bt_open_clicked();
    auto* views = page.findChild<QTabWidget*>(QStringLiteral("tab_views"));
    // The tab at index 0 is the mission's table view; index 1 is its plot.
    views->setCurrentIndex(0);
    shots.save(&page, QStringLiteral("archive-mission"));
    views->setCurrentIndex(1);
    shots.save(&page, QStringLiteral("archive-mission-plot"));
    // Going back returns to the list, where the compare selection is made.
    page.on_bt_back_clicked();

    // Two trucks on the road at once.
    table->clearSelection();
    // In MultiSelection each selectRow adds to the selection instead of replacing it. Extended
    // mode is put back before comparing.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row = 0; row < page.shownMissions().size(); ++row)
        if (page.shownMissions().at(row).model.contains(QLatin1String("1923")))
            table->selectRow(row);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    page.on_bt_compare_clicked();
    shots.save(&page, QStringLiteral("archive-compare"));
}

} // namespace

// Registered as area "archive"; run filters such as "arch" select it.
ZELKOR_SHOTS("archive", archiveShots)
