// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/curveform.h"

CurveForm::CurveForm(QWidget* parent)
    : QWidget(parent)
{
}

CurveForm::~CurveForm() = default;

void CurveForm::setDevice(TabletDevice* device)
{
    logger = device;
}
