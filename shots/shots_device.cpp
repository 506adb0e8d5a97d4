// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The device panel: nothing selected, each family read (short summary and
// full state page), and its windows: read progress, logger clock, comment,
// readings on command.
#include "core/clock.h"
#include "forms/deviceform.h"
#include "forms/livereadingform.h"
#include "forms/loadingform.h"
#include "forms/realtimeform.h"
#include "forms/stateform.h"
#include "forms/stateform_setcomment.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/romcode.h"
#include "shots/shotregistry.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/simtestline.h"

#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// Finds the chip's logger in the session by ROM and takes its ROM text. It then clicks the first
// list row whose text ends with that text; when no row matches, nothing is clicked.
void clickRow(DeviceForm& form, const sim::SimDevice* chip)
{
    const int index = form.adapterSession().indexOfRom(Rom::fromBytes(chip->rom()));
    const QString rom = form.adapterSession().loggers().at(index)->romText();
    auto* list = form.findChild<QListWidget*>(QStringLiteral("list_deviceList"));
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().endsWith(rom)) {
            // A real mouse click at the row's centre goes through the same signals a user's click
            // would.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            return;
        }
    }
}

void deviceShots(ShotContext& shots)
{
    // Three chips of different families sit on one simulated line and are read in turn below.
    SimTestLine bus;
    QList<QPair<QString, sim::SimDevice*>> chips{
        {QStringLiteral("ds1921"),
         bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x2A51)))},
        {QStringLiteral("ds1923"),
         bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x3B62), sim::SimDS1922::Model::DS1923))},
        {QStringLiteral("ds1925"), bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x4C73)))},
    };
    // The missions are started before the form is built.
    for (const auto& chip : chips)
        chip.second->startDemoMission();

    DeviceForm form;
    form.resize(1024, 640);
    // No row has been clicked yet, so this is the empty panel.
    shots.save(&form, QStringLiteral("device-empty"));

    LoadingForm* loading = form.loadingForm();
    // A fixed value of 42 keeps the progress picture the same on every run.
    loading->findChild<QProgressBar*>(QStringLiteral("progressBar"))->setValue(42);
    shots.save(loading, QStringLiteral("device-progress"));
    loading->hide();

    for (const auto& chip : chips) {
        // The form is set back to the short view at the base size each round, because the previous
        // round left it on the state view at a larger height.
        form.sl_updateInfoDevice(DeviceForm::Short);
        form.resize(1024, 640);
        clickRow(form, chip.second);
        shots.save(&form, QStringLiteral("device-") + chip.first);
        // Tall enough for every group of the page: the scrolled page's own
        // height decides, as it differs by family and language.
        form.sl_updateInfoDevice(DeviceForm::State);
        form.resize(1024, 1580);
        QApplication::processEvents();
        if (auto* area = form.findChild<QScrollArea*>(QStringLiteral("scrollArea")); area && area->widget()) {
            const QWidget* page = area->widget();
            // The wanted height is the scrolled page's own height at the viewport's width. For
            // example, with a 900-pixel viewport and a page needing 1300, the form grows by 400 +
            // 4 pixels, so no scroll bar is shown.
            const int wanted = page->hasHeightForWidth() ? page->heightForWidth(area->viewport()->width())
                                                         : page->sizeHint().height();
            form.resize(1024, form.height() + wanted - area->viewport()->height() + 4);
        }
        shots.save(&form, QStringLiteral("state-") + chip.first);
    }

    form.sl_showRealTime();
    // The line moves 75 seconds past the fixed start before the clock window refreshes.
    bus.advanceMs(75 * 1000);
    form.realTimeForm()->refresh();
    shots.save(form.realTimeForm(), QStringLiteral("device-clock"));
    form.realTimeForm()->hide();

    StateForm_SetComment* comment = form.stateForm()->commentWindow();
    // The length limit comes from the device last selected, the DS1925 of the loop's last round.
    comment->open(QStringLiteral("Demo DS1925L"), form.currentDevice()->maxCommentLength());
    shots.save(comment, QStringLiteral("device-comment"));
    comment->hide();

    // A logger between missions, read on command three times 10 s apart.
    auto* idle = bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x5D84), sim::SimDS1922::Model::DS1923));
    // The chip's clock is set from the installed clock (the fixed time main sets up), and the
    // session is polled so the new chip is listed.
    idle->setClock(Clock::instance().now());
    form.adapterSession().poll();
    const int index = form.adapterSession().indexOfRom(Rom::fromBytes(idle->rom()));
    // When the poll did not find the chip, the live reading picture is skipped.
    if (index >= 0) {
        TabletDevice* logger = form.adapterSession().loggers().at(index);
        logger->identify();
        LiveReadingForm* live = form.stateForm()->liveReadingWindow();
        live->open(logger);
        // Two further readings are taken 10 seconds apart after open, with the line advanced
        // before each.
        for (int n = 0; n < 2; ++n) {
            bus.advanceMs(10 * 1000);
            live->takeReading();
        }
        shots.save(live, QStringLiteral("device-live"));
        live->close();
    }
}

}  // namespace

// Registered as area "device".
ZELKOR_SHOTS("device", deviceShots)
