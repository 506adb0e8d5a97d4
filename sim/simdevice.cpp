// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simdevice.h"

namespace sim {

SimDevice::SimDevice(const QByteArray& rom) : romBytes(rom) {}
SimDevice::~SimDevice() = default;
void SimDevice::onReset() {}
void SimDevice::onSelected() {}
uint8_t SimDevice::touchByte(uint8_t) { return 0xFF; }
void SimDevice::onStrongPullup(bool) {}
QJsonObject SimDevice::saveState() const { return QJsonObject(); }
void SimDevice::loadState(const QJsonObject&) {}

}  // namespace sim
