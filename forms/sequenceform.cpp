// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/sequenceform.h"

SequenceForm::SequenceForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

SequenceForm::~SequenceForm() = default;

void SequenceForm::setDevice(TabletDevice* device)
{
    logger = device;
    if (!logger)
        hide();
}
