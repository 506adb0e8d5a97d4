// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/autoprogform.h"

AutoProgForm::AutoProgForm(QWidget* parent)
    : QWidget(parent)
{
}

AutoProgForm::~AutoProgForm() = default;

bool AutoProgForm::isIdle() const
{
    return true;
}

void AutoProgForm::processLogger(TabletDevice*, bool)
{
}
