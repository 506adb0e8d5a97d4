// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/stateform.h"

StateForm::StateForm(QWidget* parent)
    : QWidget(parent)
{
}

StateForm::~StateForm() = default;

void StateForm::setDevice(TabletDevice* device)
{
    logger = device;
}
