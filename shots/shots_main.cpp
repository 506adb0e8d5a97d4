// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The main window with each of its menus open, the password dialog, the
// information dialogs and the restart notice.
#include "app/mainform.h"
#include "forms/compatibilityform.h"
#include "forms/deviceform.h"
#include "forms/measurementform.h"
#include "forms/messages.h"
#include "forms/passwordform.h"
#include "forms/progversionform.h"
#include "forms/supportedlistform.h"
#include "forms/vendorform.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "shots/shotregistry.h"
#include "sim/simds1921.h"
#include "sim/simds1922.h"
#include "sim/simports.h"
#include "tests/support/layoutnow.h"
#include "tests/support/simtestline.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace
{

/// Opens `menu` (and `submenu` beside it, if any) and paints them over the
/// window where they would drop down: a popup is a window of its own, which
/// a grab of the main window does not show.
QPixmap windowWithMenu(MainForm& window, QMenu* menu, QMenu* submenu)
{
    // Events are processed so the window is laid out and painted before its grab.
    QApplication::processEvents();
    const QPixmap base = window.grab();
    QMenuBar* bar = window.menuBar();
    // The menu's drop point is the bottom-left corner of its title in the bar, mapped into window
    // coordinates; the same point places the menu in the composed picture.
    const QPoint menuPos = bar->mapTo(&window, bar->actionGeometry(menu->menuAction()).bottomLeft());
    // popup takes global coordinates, while the picture uses window coordinates.
    menu->popup(window.mapToGlobal(menuPos));
    QApplication::processEvents();
    const QPixmap menuPixmap = menu->grab();
    QPixmap subPixmap;
    QPoint subPos;
    if (submenu) {
        const QRect entry = menu->actionGeometry(submenu->menuAction());
        // The submenu goes just right of its entry, tops aligned. With an entry spanning x 0 to
        // 149 at y 40, it lands at menuPos + (150, 40).
        subPos = menuPos + QPoint(entry.right() + 1, entry.top());
        submenu->popup(window.mapToGlobal(subPos));
        QApplication::processEvents();
        subPixmap = submenu->grab();
        // Each popup is hidden right after its grab, so the next saveMenu starts with nothing
        // open.
        submenu->hide();
    }
    menu->hide();

    // The canvas grows to cover popups that reach past the window's right or bottom edge. Parts
    // that no grab covers stay white.
    QRect area = QRect(QPoint(0, 0), base.size()).united(QRect(menuPos, menuPixmap.size()));
    if (submenu)
        area = area.united(QRect(subPos, subPixmap.size()));
    QPixmap picture(area.size());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Drawn in order window, menu, then submenu, so each popup lies over what it covers.
    painter.drawPixmap(0, 0, base);
    painter.drawPixmap(menuPos, menuPixmap);
    if (submenu)
        painter.drawPixmap(subPos, subPixmap);
    return picture;
}

// save needs a widget, so the composed pixmap is shown in a QLabel sized to it.
void saveMenu(
    ShotContext& shots, MainForm& window, const char* menuName, const char* submenuName, const QString& page)
{
    // Menus are found by object name; the result is used without a null check.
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
    // The folder is created first, because the file open below fails when it is missing.
    QDir().mkpath(sim::SimPorts::linesFolder());
    QFile line(QDir(sim::SimPorts::linesFolder()).filePath(QStringLiteral("warehouse.json")));
    if (line.open(QIODevice::WriteOnly))
        line.write("{\"devices\": []}\n");
    // The stored port name makes the demo line the checked entry.
    LinePortRegistry::storePortName(QStringLiteral("sim:demo"));
}

// Polls first so a chip just added is listed. It returns when the chip is not found, and otherwise
// clicks every list row whose text ends with the chip's ROM text.
void selectLogger(DeviceForm* panel, const sim::SimDevice* chip)
{
    panel->sl_poll();
    const int index = panel->adapterSession().indexOfRom(Rom::fromBytes(chip->rom()));
    auto* list = panel->findChild<QListWidget*>(QStringLiteral("list_deviceList"));
    if (index < 0)
        return;
    const QString rom = panel->adapterSession().loggers().at(index)->romText();
    for (int row = 0; row < list->count(); ++row) {
        const QPoint centre = list->visualItemRect(list->item(row)).center();
        if (list->item(row)->text().endsWith(rom))
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
}

/// The window made as small as it goes in the views whose pages are the
/// fullest (a DS1923 read, a DS1921 for its histogram): what an operator sees
/// on a small laptop screen.
void smallestWindowShots(ShotContext& shots)
{
    SimTestLine bus;
    auto* ds1923 = bus.add(new sim::SimDS1922(sim::SimDS1922::romFor(0x3B62), sim::SimDS1922::Model::DS1923));
    auto* ds1921 = bus.add(new sim::SimDS1921(sim::SimDS1921::makeRom(sim::SimDS1921::Variant::G, 0x2A51)));
    ds1923->startDemoMission();
    ds1921->startDemoMission();
    MainForm window;
    window.show();
    DeviceForm* panel = window.devicePage();
    // Each entry gives the action that shows a view, the logger to select first (or none), and the
    // picture's name.
    const struct {
        const char* action;
        const sim::SimDevice* logger;
        const char* page;
    } views[] = {
        { "a_device_short", ds1923, "main-smallest-short" },
        { "a_device_state", ds1923, "main-smallest-state" },
        { "a_device_curve", ds1923, "main-smallest-curve" },
        { "a_device_histogram", ds1921, "main-smallest-histogram" },
        { "a_device_autoProg", nullptr, "main-smallest-auto" },
        { "a_file_processing", nullptr, "main-smallest-processing" },
    };
    for (const auto& view : views) {
        if (view.logger) {
            // The short view is shown and the logger clicked before the view's own action is
            // triggered.
            window.findChild<QAction*>(QStringLiteral("a_device_short"))->trigger();
            selectLogger(panel, view.logger);
        }
        window.findChild<QAction*>(QLatin1String(view.action))->trigger();
        // The layout is brought up to date first, so minimumSizeHint reflects the view just shown.
        layOutNow(&window);
        window.resize(window.minimumSizeHint());
        shots.save(&window, QLatin1String(view.page));
    }
    // The state page scrolls: its last groups too.
    window.findChild<QAction*>(QStringLiteral("a_device_short"))->trigger();
    selectLogger(panel, ds1923);
    window.findChild<QAction*>(QStringLiteral("a_device_state"))->trigger();
    QApplication::processEvents();
    auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    // Scrolling to the maximum shows the bottom of the state page.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shots.save(&window, QStringLiteral("main-smallest-state-end"));
}

void mainShots(ShotContext& shots)
{
    // Done before the window is built, so it exists when the adapter menu is made.
    prepareAdapterChoices();
    MainForm window;
    // Every menu picture below shares this fixed size.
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
    // The window is hidden before the dialogs are shown on their own.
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

    // The message box is owned by the unique_ptr and deleted at the end of the function.
    std::unique_ptr<QMessageBox> notice(createMessageBox(MainForm::restartNotice(), 0));
    shots.save(notice.get(), QStringLiteral("restart-notice"));

    // The smallest-window pictures build their own line and window.
    smallestWindowShots(shots);
}

} // namespace

ZELKOR_SHOTS("main", mainShots)
