// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowowner.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

WindowOwner::WindowOwner(QWidget* mainWindow)
    : QObject(mainWindow)
    , owner(mainWindow)
{
    qApp->installEventFilter(this);
}

WindowOwner::~WindowOwner()
{
    qApp->removeEventFilter(this);
}

bool WindowOwner::eventFilter(QObject* watched, QEvent* event)
{
    // Sent before the native window is mapped: the owner is known to the
    // window manager from the first moment the window appears.
    if (event->type() == QEvent::Show && owner && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget != owner && widget->isWindow() && !widget->parentWidget()
            && (type == Qt::Window || type == Qt::Dialog) && widget->windowHandle() && owner->windowHandle())
            widget->windowHandle()->setTransientParent(owner->windowHandle());
    }
    return QObject::eventFilter(watched, event);
}
