// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/layoutnow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void layOutNow(QWidget* widget)
{
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            layOutNow(child);
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(widget, &request);
}
