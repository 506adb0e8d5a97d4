// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/tableform.h"

TableForm::TableForm(QWidget* parent)
    : QWidget(parent)
{
}

TableForm::~TableForm() = default;

void TableForm::setDevice(TabletDevice* device)
{
    logger = device;
}
