// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The windows that set up automatic processing.
#include "core/settings.h"
#include "forms/commentprogform.h"
#include "forms/tabletprogsettingsform.h"
#include "forms/tabletprogsettingspoolform.h"
#include "forms/tabletsavesettingsform.h"
#include "forms/autoprogform.h"
#include "forms/deviceform.h"
#include "shots/shotregistry.h"
#include "sim/simds1922.h"
#include "sim/simds1925.h"
#include "tests/support/simtestline.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include <QComboBox>
#include <QCoreApplication>

namespace {

void presetShots(ShotContext& shots)
{
    TabletProgSettings preset;
    preset.progMode = 1;
    preset.hMode = 1;
    preset.name = QCoreApplication::translate("TabletProgSettingsPoolForm", "Набор настроек 1");
    Settings::instance().setCurrentPreset(preset);
    Settings::instance().storePreset(preset);

    TabletProgSettingsForm editor;
    editor.open();
    editor.findChild<QComboBox*>(QStringLiteral("cb_progMode"))->setCurrentIndex(1);
    QMetaObject::invokeMethod(&editor, "on_cb_progMode_activated", Q_ARG(int, 1));
    shots.save(&editor, QStringLiteral("preset-editor"));
    editor.hide();

    TabletProgSettingsPoolForm pool;
    pool.open(&preset);
    shots.save(&pool, QStringLiteral("preset-pool"));
    pool.hide();

    TabletSaveSettingsForm save;
    save.open();
    shots.save(&save, QStringLiteral("save-settings"));
    save.hide();

    // The page after a good and a bad logger.
    QTemporaryDir folder;
    Settings::AutoSave where;
    where.saveLxl = true;
    where.saveCsv = true;
    where.path = folder.path();
    Settings::instance().setAutoSave(where);
    preset.mInterval = 600;
    Settings::instance().setCurrentPreset(preset);
    SimTestLine bus;
    DeviceForm panel;
    panel.resize(900, 520);
    panel.sl_updateInfoDevice(DeviceForm::AutoProg);
    auto* page = panel.findChild<AutoProgForm*>();
    TabletProgSettingsForm* pageEditor = page->presetEditor();
    pageEditor->open();
    pageEditor->findChild<QComboBox*>(QStringLiteral("cb_progMode"))->setCurrentIndex(1);
    pageEditor->findChild<QPushButton*>(QStringLiteral("bt_apply"))->click();
    panel.sl_poll();
    bus.add(new sim::SimDS1922(sim::SimDevice::makeRom(0x41, 0x1234), sim::SimDS1922::Model::DS1923));
    panel.sl_poll();
    auto* lost = bus.add(new sim::SimDS1925(sim::SimDevice::makeRom(0x53, 0x5678)));
    bus.line().detachAfterBytes(lost, 400);
    panel.sl_poll();
    shots.save(&panel, QStringLiteral("autoprog"));
}

}  // namespace

ZELKOR_SHOTS("presets", presetShots)
