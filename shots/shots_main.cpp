// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The main window with each of its menus open, the password dialog, the
// information dialogs and the restart notice.
#include "app/mainform.h"
#include "forms/compatibilityform.h"
#include "forms/measurementform.h"
#include "forms/messages.h"
#include "forms/passwordform.h"
#include "forms/progversionform.h"
#include "forms/supportedlistform.h"
#include "forms/vendorform.h"
#include "onewire/lineportregistry.h"
#include "shots/shotregistry.h"
#include "sim/simports.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>

#include <memory>

namespace
{

/// Opens `menu` (and `submenu` beside it, if any) and paints them over the
/// window where they would drop down: a popup is a window of its own, which
/// a grab of the main window does not show.
QPixmap windowWithMenu(MainForm& window, QMenu* menu, QMenu* submenu)
{
    QApplication::processEvents();
    const QPixmap base = window.grab();
    QMenuBar* bar = window.menuBar();
    const QPoint menuPos = bar->mapTo(&window, bar->actionGeometry(menu->menuAction()).bottomLeft());
    menu->popup(window.mapToGlobal(menuPos));
    QApplication::processEvents();
    const QPixmap menuPixmap = menu->grab();
    QPixmap subPixmap;
    QPoint subPos;
    if (submenu) {
        const QRect entry = menu->actionGeometry(submenu->menuAction());
        subPos = menuPos + QPoint(entry.right() + 1, entry.top());
        submenu->popup(window.mapToGlobal(subPos));
        QApplication::processEvents();
        subPixmap = submenu->grab();
        submenu->hide();
    }
    menu->hide();

    QRect area = QRect(QPoint(0, 0), base.size()).united(QRect(menuPos, menuPixmap.size()));
    if (submenu)
        area = area.united(QRect(subPos, subPixmap.size()));
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, base);
    painter.drawPixmap(menuPos, menuPixmap);
    if (submenu)
        painter.drawPixmap(subPos, subPixmap);
    return picture;
}

void saveMenu(
    ShotContext& shots, MainForm& window, const char* menuName, const char* submenuName, const QString& page)
{
    auto* menu = window.findChild<QMenu*>(QLatin1String(menuName));
    auto* submenu = submenuName ? window.findChild<QMenu*>(QLatin1String(submenuName)) : nullptr;
    QLabel picture;
    const QPixmap shot = windowWithMenu(window, menu, submenu);
    picture.setPixmap(shot);
    picture.resize(shot.size());
    shots.save(&picture, page);
}

/// A line file in the lines folder and the demo line chosen, so the adapter
/// menu shows both kinds of entry with one checked.
void prepareAdapterChoices()
{
    QDir().mkpath(sim::SimPorts::linesFolder());
    QFile line(QDir(sim::SimPorts::linesFolder()).filePath(QStringLiteral("warehouse.json")));
    if (line.open(QIODevice::WriteOnly))
        line.write("{\"devices\": []}\n");
    LinePortRegistry::storePortName(QStringLiteral("sim:demo"));
}

void mainShots(ShotContext& shots)
{
    prepareAdapterChoices();
    MainForm window;
    window.resize(1140, 520);
    shots.save(&window, QStringLiteral("main"));
    saveMenu(shots, window, "m_device", nullptr, QStringLiteral("main-menu-device"));
    saveMenu(shots, window, "m_file", nullptr, QStringLiteral("main-menu-file"));
    saveMenu(shots, window, "m_settings", "m_temperature", QStringLiteral("main-menu-settings-temperature"));
    saveMenu(shots, window, "m_settings", "m_humidity", QStringLiteral("main-menu-settings-humidity"));
    saveMenu(shots, window, "m_settings", "m_sensType", QStringLiteral("main-menu-settings-senstype"));
    saveMenu(shots, window, "m_settings", "m_autoSave", QStringLiteral("main-menu-settings-autosave"));
    saveMenu(shots, window, "m_settings", "m_password", QStringLiteral("main-menu-settings-password"));
    saveMenu(shots, window, "m_settings", "m_pdfColor", QStringLiteral("main-menu-settings-pdfcolor"));
    saveMenu(shots, window, "m_settings", "m_adapter", QStringLiteral("main-menu-settings-adapter"));
    saveMenu(shots, window, "m_info", nullptr, QStringLiteral("main-menu-info"));
    saveMenu(shots, window, "m_language", nullptr, QStringLiteral("main-menu-language"));
    window.hide();

    PasswordForm password;
    shots.save(&password, QStringLiteral("password"));
    ProgVersionForm version;
    shots.save(&version, QStringLiteral("info-version"));
    SupportedListForm supported;
    shots.save(&supported, QStringLiteral("info-supported"));
    MeasurementForm measurement;
    shots.save(&measurement, QStringLiteral("info-measurement"));
    VendorForm vendor;
    shots.save(&vendor, QStringLiteral("info-vendor"));
    CompatibilityForm compatibility;
    shots.save(&compatibility, QStringLiteral("info-compatibility"));

    std::unique_ptr<QMessageBox> notice(createMessageBox(MainForm::restartNotice(), 0));
    shots.save(notice.get(), QStringLiteral("restart-notice"));
}

} // namespace

ZELKOR_SHOTS("main", mainShots)
