// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ds1922wire.h"

#include "core/checksum.h"

namespace ds1922test {

void Wire::select()
{
    chip.onReset();
    chip.onSelected();
}

QByteArray Wire::exchange(const QByteArray& bytes)
{
    QByteArray seen;
    for (char c : bytes)
        seen.append(char(quint8(c) & chip.touchByte(quint8(c))));
    return seen;
}

bool Wire::writeMemory(int address, const QByteArray& data, const QByteArray& password)
{
    QByteArray head;
    head.append(char(0x0F)).append(char(address & 0xFF)).append(char(address >> 8));
    select();
    exchange(head + data);
    select();
    exchange(QByteArray(1, char(0xAA)));
    const QByteArray back = read(3 + data.size());
    if (back.left(2) != head.mid(1, 2) || back.mid(3) != data)
        return false;
    select();
    QByteArray copy;
    copy.append(char(0x99)).append(back.left(3)).append(password);
    exchange(copy);
    // Alternating bits in either phase; FFh means no copy.
    const QByteArray answer = read(4);
    return answer.contains(char(0xAA)) || answer.contains(char(0x55));
}

bool Wire::readMemory(int address, int count, QByteArray* out, const QByteArray& password)
{
    out->clear();
    QByteArray head;
    head.append(char(0x69)).append(char(address & 0xFF)).append(char(address >> 8));
    select();
    exchange(head + password);
    uint16_t crc = Checksum::crc16OneWire(head);
    for (int a = address; a < address + count; ++a) {
        const QByteArray b = read(1);
        out->append(b);
        crc = Checksum::crc16OneWire(b, crc);
        if (a % 32 == 31) {
            QByteArray tail = read(2);
            tail[0] = char(~tail[0]);
            tail[1] = char(~tail[1]);
            if (Checksum::crc16OneWire(tail, crc) != 0)
                return false;
            crc = 0;
        }
    }
    return true;
}

void Wire::command(quint8 code, const QByteArray& password)
{
    select();
    exchange(QByteArray(1, char(code)) + password + QByteArray(1, char(0xFF)));
}

bool Wire::startMission(quint8 control, int rate, bool seconds, int delayMinutes,
                        const QByteArray& password)
{
    command(0x96, password);
    // Page tail 0x0206..0x021F: rate, thresholds, latest values (read-only),
    // alarm enables, clock control, mission control, status (read-only), delay.
    QByteArray tail(0x20 - 0x06, '\0');
    tail[0] = char(rate & 0xFF);
    tail[1] = char(rate >> 8);
    tail[0x08 - 0x06] = char(0x00);  // thresholds: alarm only at the extremes
    tail[0x09 - 0x06] = char(0xFF);
    tail[0x0A - 0x06] = char(0x00);
    tail[0x0B - 0x06] = char(0xFF);
    tail[0x12 - 0x06] = char(0x01 | (seconds ? 0x02 : 0x00));
    tail[0x13 - 0x06] = char(control);
    tail[0x16 - 0x06] = char(delayMinutes & 0xFF);
    tail[0x17 - 0x06] = char((delayMinutes >> 8) & 0xFF);
    tail[0x18 - 0x06] = char((delayMinutes >> 16) & 0xFF);
    if (!writeMemory(0x0206, tail, password))
        return false;
    command(0xCC, password);
    QByteArray status;
    return readMemory(0x0215, 11, &status, password) && (quint8(status.at(0)) & 0x02);
}

}  // namespace ds1922test
