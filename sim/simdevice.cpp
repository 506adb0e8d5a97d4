// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simdevice.h"

#include "core/checksum.h"
#include "core/clock.h"

#include <QDateTime>
#include <QJsonValue>

#include <algorithm>

namespace sim {

SimDevice::SimDevice(const QByteArray& rom) : romBytes(rom) {}
SimDevice::~SimDevice() = default;

QByteArray SimDevice::makeRom(uint8_t family, quint64 serial)
{
    QByteArray rom(8, '\0');
    rom[0] = char(family);
    for (int i = 1; i <= 6; ++i)
        rom[i] = char((serial >> (8 * (i - 1))) & 0xFF);
    rom[7] = char(Checksum::crc8(rom.left(7)));
    return rom;
}
void SimDevice::onReset() {}
void SimDevice::onSelected() {}
uint8_t SimDevice::touchByte(uint8_t) { return 0xFF; }
void SimDevice::onStrongPullup(bool) {}
QJsonObject SimDevice::saveState() const { return QJsonObject(); }
void SimDevice::loadState(const QJsonObject&) {}
void SimDevice::startDemoMission() {}

}  // namespace sim

namespace sim {

qint64 SimDevice::savedNumber(const QJsonValue& value, qint64 low, qint64 high, qint64 fallback)
{
    if (!value.isDouble())
        return std::clamp(fallback, low, high);
    const double number = value.toDouble();
    if (!(number >= double(low)))  // NaN too
        return low;
    if (number >= double(high))
        return high;
    return std::clamp(qint64(number), low, high);
}

qint64 SimDevice::absenceMs(const QJsonValue& savedAt)
{
    const QDateTime time = QDateTime::fromString(savedAt.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return 0;
    return std::clamp<qint64>(time.msecsTo(Clock::instance().now()), 0, MaxAbsenceMs);
}

}  // namespace sim
