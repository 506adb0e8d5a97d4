// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A temperature-mapping study of a cold room: nine loggers on a grid, one
// started late, chosen on the archive page and opened as one study; its
// report is written beside the pictures.
#include "archive/archivestore.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"
#include "forms/archiveform.h"
#include "forms/studyform.h"
#include "loggers/tabletdevice.h"
#include "onewire/romcode.h"
#include "report/studyreport.h"
#include "shots/shotregistry.h"
#include "sim/simds1922.h"
#include "sim/simenvironment.h"
#include "tests/support/simtestline.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

// One logger's place in the room. x and y go into the labels file, and celsius, doorWarmth and
// lateHours shape its readings.
struct Spot {
    quint64 serial;
    const char* label;
    const char* labelEn;
    double x;
    double y;
    double celsius;  ///< where the spot stays
    double doorWarmth;  ///< degrees the door adds in working hours
    int lateHours;  ///< started this long after the others
};

QByteArray spotLxl(const Spot& spot)
{
    const QDateTime start(QDate(2026, 12, 7), QTime(9, 0));
    // The line starts lateHours + 24 hours after `start`. Its demo mission begins a day before
    // that, so the late logger starts 6 hours after the others.
    SimTestLine bus(true, start.addSecs(qint64(spot.lateHours + 24) * 3600));
    auto* chip = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, spot.serial), sim::SimDS1922::Model::DS1922L));
    const double celsius = spot.celsius;
    const double door = spot.doorWarmth;
    chip->setEnvironment(sim::SimEnvironment(
        [start, celsius, door](const QDateTime& t) {
            const double h = start.secsTo(t) / 3600.0;
            const int hour = t.time().hour();
            // The door adds heat only from 9:00 to 17:59, scaled between 0.2 and 1.0 of
            // doorWarmth. For 4.2 that is 0.84 to 4.2 degrees.
            const double open = hour >= 9 && hour < 18 ? door * (0.6 + 0.4 * std::sin(h * 1.7)) : 0.0;
            // The cooling unit's cycle, about forty minutes.
            return celsius + 0.4 * std::sin(h / 0.66 * 2 * Pi) + open;
        },
        [](const QDateTime&) { return 60.0; }));
    TabletDevice* logger = bus.logger(chip);
    if (!logger)
        return {};
    chip->startDemoMission();
    // The demo mission began a day before the line's time; all are read together.
    bus.advanceMs(qint64(24 - spot.lateHours) * 3600 * 1000);
    QByteArray key;
    // Any failure gives an empty array, as in a failed read.
    if (!SimTestLine::readAll(logger) || !LxlKey::load(&key))
        return {};
    return LxlFile::encode(Rom::toBytes(logger->romCode()), logger->memoryImage(), key);
}

void mappingShots(ShotContext& shots)
{
    QTemporaryDir work;
    if (!work.isValid())
        return;
    const bool english = shots.language() == QLatin1String("en");
    const Spot spots[] = {
        { 0x51, "Дверь, низ", "Door, low", 10, 0, 4.5, 4.2, 0 },
        { 0x52, "Дверь, верх", "Door, high", 10, 1, 5.2, 3.0, 0 },
        { 0x53, "Центр", "Centre", 5, 4, 4.6, 0.8, 0 },
        { 0x54, "Испаритель", "Cooling unit", 0, 8, 1.9, 0, 0 },
        { 0x55, "Угол С-З", "Corner NW", 0, 0, 3.6, 0.3, 0 },
        { 0x56, "Угол С-В", "Corner NE", 10, 8, 4.2, 0.6, 0 },
        { 0x57, "Стеллаж 1", "Rack 1", 5, 0, 4.8, 1.5, 0 },
        { 0x58, "Стеллаж 2", "Rack 2", 5, 8, 3.4, 0.2, 6 },
        { 0x59, "Угол Ю-З", "Corner SW", 0, 4, 3.1, 0, 0 },
    };
    const ArchiveLocation location = ArchiveLocation::parse(work.filePath(QStringLiteral("archive.sqlite")));
    // The labels file has one line per mission, written as rom;label;x;y, with the header first.
    QByteArray labels = "rom;label;x;y\n";
    {
        ArchiveStore store;
        if (store.open(location) != ArchiveStore::OpenStatus::Open)
            return;
        for (const Spot& spot : spots)
            store.importBytes(spotLxl(spot), QStringLiteral("%1.lxl").arg(spot.serial, 2, 16, QLatin1Char('0')));
        // Each stored mission is matched to its spot by comparing the hex ROM text. A spot
        // imported more than once would get one line per mission.
        for (const ArchiveMission& m : store.missions({})) {
            for (const Spot& spot : spots)
                if (Rom::toHex(Rom::fromBytes(sim::SimDevice::makeRom(0x41, spot.serial))) == m.rom)
                    labels += m.rom.toLatin1() + ';' + (english ? spot.labelEn : spot.label) + ';'
                        + QByteArray::number(spot.x) + ';' + QByteArray::number(spot.y) + '\n';
        }
    }
    const QString labelsFile = work.filePath(QStringLiteral("labels.csv"));
    QFile file(labelsFile);
    // If the labels file cannot be written in full, no study picture is taken.
    if (!file.open(QIODevice::WriteOnly) || file.write(labels) != labels.size())
        return;
    file.close();

    ArchiveForm page;
    page.resize(1000, 680);
    page.setLocation(location);
    page.show();
    page.refresh();
    // Selecting every row puts all nine missions into the study.
    page.findChild<QTableWidget*>(QStringLiteral("tb_missions"))->selectAll();
    page.on_bt_study_clicked();
    // Without a StudyForm child after the click, the function returns with nothing saved.
    auto* form = page.findChild<StudyForm*>();
    if (!form)
        return;
    form->resize(1100, 860);
    form->setLabelsFile(labelsFile);
    // Limits are turned on, and the study window starts at the others' common start.
    form->findChild<QCheckBox*>(QStringLiteral("cb_limits"))->setChecked(true);
    // From the common start of the others: the late logger shows as not covering.
    form->findChild<QDateTimeEdit*>(QStringLiteral("dt_from"))
        ->setDateTime(QDateTime(QDate(2026, 12, 7), QTime(10, 0)));
    shots.save(form, QStringLiteral("mapping-study"));

    StudyReport::Options options;
    options.english = english;
    // The report goes into the folder of the last saved picture, which is the output folder, or
    // into the temp folder if nothing has been saved yet. Its name is "<lang>-mapping-report.pdf",
    // and the result of writePdf is not checked.
    StudyReport::writePdf(form->study(), QDir(shots.saved().isEmpty() ? QDir::tempPath() : QFileInfo(shots.saved().last()).absolutePath())
                                           .filePath(shots.language() + QStringLiteral("-mapping-report.pdf")),
        options);
    form->close();
}

} // namespace

// Registered as area "mapping".
ZELKOR_SHOTS("mapping", mappingShots)
