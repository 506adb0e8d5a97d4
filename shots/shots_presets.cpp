// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The windows that set up automatic processing.
#include "core/settings.h"
#include "forms/commentprogform.h"
#include "forms/tabletprogsettingsform.h"
#include "forms/tabletprogsettingspoolform.h"
#include "forms/tabletsavesettingsform.h"
#include "shots/shotregistry.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {

void presetShots(ShotContext& shots)
{
    TabletProgSettings preset;
    preset.progMode = 1;
    preset.hMode = 1;
    preset.name = QCoreApplication::translate("QObject", "Набор настроек 1");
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
}

}  // namespace

ZELKOR_SHOTS("presets", presetShots)
