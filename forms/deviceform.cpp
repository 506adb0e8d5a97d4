// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/deviceform.h"

DeviceForm::DeviceForm(QWidget* parent)
    : QWidget(parent)
{
}

DeviceForm::~DeviceForm() = default;

void DeviceForm::sl_updateInfoDevice(int newMode)
{
    if (newMode != 0)
        mode = newMode;
}

void DeviceForm::sl_startSequenceNewMission()
{
}

void DeviceForm::sl_stopCurrentDevice()
{
}

void DeviceForm::sl_saveCurrentDevice()
{
}
