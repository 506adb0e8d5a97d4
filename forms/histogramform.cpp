// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/histogramform.h"

HistogramForm::HistogramForm(QWidget* parent)
    : QWidget(parent)
{
}

HistogramForm::~HistogramForm() = default;

void HistogramForm::setDevice(TabletDevice* device)
{
    logger = device;
}
