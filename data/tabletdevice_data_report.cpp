// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder for the logger PDF report, which replaces this file.
#include "data/tabletdevice_data.h"

#include <QObject>

void TabletDevice_Data::buildPages() {}

QString TabletDevice_Data::savePdf(const QString&)
{
    return QObject::tr("Ошибка при записи файла: отчёт PDF недоступен");
}
