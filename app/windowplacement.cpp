// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowplacement.h"

#include "core/settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace
{

const QString GeometryKey = QStringLiteral("MainWindow/geometry");
const QString MaximizedKey = QStringLiteral("MainWindow/maximized");

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QString WindowPlacement::filePath()
{
    return Settings::folder() + QStringLiteral("/window.ini");
}

void WindowPlacement::save(const QWidget* window)
{
    QSettings ini(filePath(), QSettings::IniFormat);
    // Position of the frame, size of the inside: what move() and resize() take,
    // so the title bar comes back where it was. A maximised window keeps the
    // place it returns to.
    const QRect normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
    const QPoint framePos = window->isMaximized() ? normal.topLeft() : window->pos();
    ini.setValue(GeometryKey, QRect(framePos, normal.size()));
    ini.setValue(MaximizedKey, window->isMaximized());
}

bool WindowPlacement::restore(QWidget* window)
{
    const QSettings ini(filePath(), QSettings::IniFormat);
    const QRect stored = ini.value(GeometryKey).toRect();
    if (!stored.isValid()) {
        // The first start: the window system places it, but a size larger
        // than a small laptop's work area would put its lower edge out of reach.
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            window->resize(window->size().boundedTo(primary->availableGeometry().size()));
        return false;
    }
    QList<QRect> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    for (const QScreen* screen : all)
        screens.append(screen->availableGeometry());
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.prepend(primary->availableGeometry()); // the fallback for a vanished monitor
    const QRect placed = fit(stored, screens);
    window->resize(placed.size());
    window->move(placed.topLeft());
    if (ini.value(MaximizedKey).toBool())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

QRect WindowPlacement::fit(const QRect& stored, const QList<QRect>& screens)
{
    if (screens.isEmpty() || !stored.isValid())
        return stored;
    QRect screen = screens.first();
    qint64 best = 0;
    for (const QRect& candidate : screens) {
        const qint64 area = overlap(stored, candidate);
        if (area > best) {
            best = area;
            screen = candidate;
        }
    }
    QRect placed(stored.topLeft(), stored.size().boundedTo(screen.size()));
    placed.moveLeft(std::clamp(placed.left(), screen.left(), screen.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), screen.top(), screen.bottom() - placed.height() + 1));
    return placed;
}
