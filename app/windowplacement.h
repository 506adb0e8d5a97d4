// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

/// Where the main window was last: its normal geometry and whether it was
/// maximised, kept in HOME/Zelkor/window.ini beside Settings.bin (which keeps
/// its own layout untouched).
class WindowPlacement
{
public:
    static QString filePath();
    /// Stores `window`'s normal geometry and maximised state.
    static void save(const QWidget* window);
    /// Puts `window` where it was last, on a screen that exists now; false
    /// when nothing was stored (then only its size is bounded to the primary
    /// screen's work area and the window system places it).
    static bool restore(QWidget* window);

    /// `stored` moved and shrunk so that it lies wholly inside the available
    /// area of one of `screens`: the one it overlaps most, or the first when it
    /// overlaps none (a monitor that has gone). Empty `screens`: unchanged.
    static QRect fit(const QRect& stored, const QList<QRect>& screens);
};
