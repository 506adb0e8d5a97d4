// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds2480.h"

#include "sim/simdevice.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

namespace sim
{

namespace
{

constexpr int ByteTimeUs = 10 * 1000000 / 9600; // start, 8 data bits, stop
constexpr uint8_t PulseResponse = 0xEC;

bool isBitCommand(uint8_t b)
{
    return (b & 0xE1) == 0x81;
}

} // namespace

SimDS2480::SimDS2480(std::shared_ptr<SimLine> simLine, VirtualClock* virtualClock)
    : line(std::move(simLine))
    , clock(virtualClock)
{
}

SimDS2480::~SimDS2480() = default;

void SimDS2480::setPlugged(bool on)
{
    plugged = on;
    if (!on) {
        if (pullup)
            line->setStrongPullup(false, false);
        pullup = false;
        masterReset();
    }
}

SerialTransport::OpenResult SimDS2480::open(const QString&)
{
    if (!plugged)
        return OpenResult::NoSuchPort;
    if (openResult != OpenResult::Ok)
        return openResult;
    opened = true;
    answers.clear();
    return OpenResult::Ok;
}

void SimDS2480::close()
{
    opened = false;
}

uint8_t SimDS2480::acceleratedSteps(uint8_t path)
{
    uint8_t answer = 0;
    for (int j = 0; j < 4; ++j) {
        const int id = line->touchBit(true);
        const int complement = line->touchBit(true);
        bool direction = id > 0;
        bool disagreed = false;
        if (id == complement) {
            // Both 0: devices disagree, take the host's direction; both 1: nobody, write 1.
            disagreed = true;
            direction = id == 0 ? ((path >> (2 * j + 1)) & 1) : true;
        }
        line->touchBit(direction);
        answer |= uint8_t((disagreed ? 1 : 0) << (2 * j)) | uint8_t((direction ? 1 : 0) << (2 * j + 1));
    }
    return answer;
}

void SimDS2480::masterReset()
{
    calibrated = false;
    dataMode = false;
    accelerator = false;
    escape = false;
    std::fill(std::begin(config), std::end(config), uint8_t(0));
    answers.clear();
}

bool SimDS2480::sendBreak()
{
    if (!opened || !plugged)
        return false;
    written.append("<break>");
    if (pullup)
        line->setStrongPullup(false, false);
    pullup = false;
    masterReset();
    hung = false;
    return true;
}

bool SimDS2480::flushInput()
{
    answers.clear();
    return opened && plugged;
}

void SimDS2480::chargeBytes(int count)
{
    if (clock)
        clock->advanceUs(qint64(count) * ByteTimeUs);
}

bool SimDS2480::write(const QByteArray& bytes)
{
    if (!opened || !plugged)
        return false;
    if (unplugCountdown >= 0) {
        if (unplugCountdown < bytes.size()) {
            unplugCountdown = -1;
            setPlugged(false);
            return false;
        }
        unplugCountdown -= bytes.size();
    }
    written.append(bytes);
    chargeBytes(bytes.size());
    if (hangCountdown >= 0) {
        if (hangCountdown < bytes.size()) {
            hangCountdown = -1;
            hung = true;
        } else {
            hangCountdown -= bytes.size();
        }
    }
    if (quiet || hung)
        return true;
    receive(bytes);
    return true;
}

QByteArray SimDS2480::read(int count, int timeoutMs)
{
    if (!opened || !plugged)
        return QByteArray();
    const int n = std::min(count, int(answers.size()));
    const QByteArray out = answers.left(n);
    answers.remove(0, n);
    chargeBytes(n);
    if (n < count && clock)
        clock->advanceMs(timeoutMs);
    return out;
}

void SimDS2480::pause(int ms)
{
    if (clock)
        clock->advanceMs(ms);
}

void SimDS2480::receive(const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (!calibrated) {
            // The first byte after a reset only sets the chip's timing.
            calibrated = true;
            continue;
        }
        if (dataMode) {
            if (escape) {
                escape = false;
                if (b == 0xE3) {
                    answers.append(char(line->touchByte(b)));
                    continue;
                }
                dataMode = false;
                i += command(bytes, i) - 1;
                continue;
            }
            if (b == 0xE3) {
                escape = true;
                continue;
            }
            answers.append(char(accelerator ? acceleratedSteps(b) : line->touchByte(b)));
            continue;
        }
        i += command(bytes, i) - 1;
    }
}

int SimDS2480::command(const QByteArray& bytes, int at)
{
    const uint8_t b = uint8_t(bytes[at]);
    if (b == 0xE1) {
        dataMode = true;
        return 1;
    }
    if (b == 0xE3)
        return 1;
    if (b == 0xF1) {
        if (pullup) {
            line->setStrongPullup(false, false);
            pullup = false;
            answers.append(char(PulseResponse));
        }
        return 1;
    }
    if ((b & 0x81) == 0x01) {
        // Configuration: parameter 0 reads the parameter named in bits 3-1.
        const int parameter = (b >> 4) & 7;
        const int value = (b >> 1) & 7;
        if (parameter == 0) {
            answers.append(char((b & 0xF0) | (config[value] << 1)));
        } else {
            config[parameter] = uint8_t(value);
            answers.append(char(b & 0xFE));
        }
        return 1;
    }
    if ((b & 0x81) != 0x81)
        return 1;
    switch ((b >> 5) & 3) {
    case 0: { // single bit
        if (at + 8 <= bytes.size()) {
            bool byteWide = (uint8_t(bytes[at + 7]) & 0x02) != 0;
            for (int k = 0; k < 8 && byteWide; ++k)
                byteWide
                    = isBitCommand(uint8_t(bytes[at + k])) && (k == 7 || !(uint8_t(bytes[at + k]) & 0x02));
            if (byteWide) {
                uint8_t out = 0;
                for (int k = 0; k < 8; ++k)
                    if (uint8_t(bytes[at + k]) & 0x10)
                        out |= uint8_t(1u << k);
                const int in = line->touchByte(out);
                for (int k = 0; k < 8; ++k)
                    answers.append(char((uint8_t(bytes[at + k]) & 0xFC) | (((in >> k) & 1) ? 0x03 : 0x00)));
                line->setStrongPullup(true, false);
                pullup = true;
                return 8;
            }
        }
        const int bit = line->touchBit(b & 0x10);
        answers.append(char((b & 0xFC) | (bit > 0 ? 0x03 : 0x00)));
        if (b & 0x02) {
            line->setStrongPullup(true, false);
            pullup = true;
        }
        return 1;
    }
    case 1: // search accelerator on/off: no answer
        accelerator = b & 0x10;
        return 1;
    case 2: { // reset
        uint8_t code = 0x03;
        switch (line->reset()) {
        case LinePort::ResetResult::Short: code = 0x00; break;
        case LinePort::ResetResult::Presence: code = 0x01; break;
        case LinePort::ResetResult::AlarmingPresence: code = 0x02; break;
        case LinePort::ResetResult::NoPresence: code = 0x03; break;
        }
        answers.append(char(0xC0 | 0x0C | code));
        return 1;
    }
    default: // pulse: the answer comes when it ends
        line->setStrongPullup(true, false);
        pullup = true;
        return 1;
    }
}

} // namespace sim
