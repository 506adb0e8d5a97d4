// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds2480.h"

#include "sim/simdevice.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

namespace sim
{

namespace
{

/// What a byte sent at another rate reads as at the receiver (a framing error).
constexpr uint8_t Garbled = 0x00;
constexpr int BaudParameter = 7;

/// Start, 8 data bits, stop.
qint64 byteTimeUs(int baud)
{
    return baud > 0 ? (qint64(10) * 1000000 + baud / 2) / baud : 0;
}

uint8_t baudCode(int baud)
{
    switch (baud) {
    case 19200: return 1;
    case 57600: return 2;
    case 115200: return 3;
    default: return 0;
    }
}

bool isBitCommand(uint8_t b)
{
    return (b & 0xE1) == 0x81;
}

} // namespace

SimDS2480::SimDS2480(std::shared_ptr<SimLine> simLine, VirtualClock* virtualClock)
    : line(std::move(simLine))
    , clock(virtualClock)
{
    // Reset low time at standard and flexible speed (512 µs): too short to
    // bring every device back from overdrive.
    if (line)
        line->setResetLowUs(512);
}

void SimDS2480::leaveAtBaud(int baud)
{
    calibrated = true;
    config[BaudParameter] = baudCode(baud);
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
    // The tty opens at 9600; the chip keeps whatever rate it was left at.
    hostRate = 9600;
    dropAnswers();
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
    std::fill(std::begin(config), std::end(config), uint8_t(0)); // 9600 baud among them
    dropAnswers();
    line->setSpeed(LinePort::Speed::Standard);
}

int SimDS2480::chipBaud() const
{
    static const int rates[] = { 9600, 19200, 57600, 115200 };
    return config[BaudParameter] < 4 ? rates[config[BaudParameter]] : 0;
}

qint64 SimDS2480::nowUs() const
{
    return clock ? clock->elapsedMicroseconds() : 0;
}

void SimDS2480::waitUntil(qint64 us)
{
    if (clock && us > clock->elapsedMicroseconds())
        clock->advanceUs(us - clock->elapsedMicroseconds());
}

qint64 SimDS2480::arrivalUs(int index) const
{
    return writeStartUs + qint64(index + 1) * hostByteUs;
}

void SimDS2480::take(int index)
{
    waitUntil(arrivalUs(index));
    takenUs = nowUs();
}

void SimDS2480::answer(uint8_t byte)
{
    const int rate = chipBaud();
    answerFreeUs = std::max(nowUs(), answerFreeUs) + byteTimeUs(rate);
    answers.append(char(rate == hostRate ? byte : Garbled));
    // A USB-serial bridge passes what it received on at its next latency tick.
    answerReadyUs.append(latencyUs > 0 ? (answerFreeUs + latencyUs - 1) / latencyUs * latencyUs : answerFreeUs);
}

void SimDS2480::dropAnswers()
{
    answers.clear();
    answerReadyUs.clear();
}

void SimDS2480::applySpeed(uint8_t command)
{
    // 00 standard, 01 flexible (standard slots with other edges), 10 overdrive.
    line->setSpeed(((command >> 2) & 3) == 2 ? LinePort::Speed::Overdrive : LinePort::Speed::Standard);
}

void SimDS2480::settleNull()
{
    if (nullLeftUs < 0 || nowUs() < nullLeftUs)
        return;
    nullLeftUs = -1;
    // Nine bit times low at half the chip's slowest rate: a master reset.
    if (pullup)
        line->setStrongPullup(false, false);
    pullup = false;
    masterReset();
    hung = false;
}

bool SimDS2480::sendBreak()
{
    settleNull();
    if (!opened || !plugged)
        return false;
    written.append("<break>");
    if (breakIgnored)
        return true;
    if (pullup)
        line->setStrongPullup(false, false);
    pullup = false;
    masterReset();
    hung = false;
    return true;
}

bool SimDS2480::flushInput()
{
    settleNull();
    // Answers still on their way arrive after the flush.
    int arrived = 0;
    while (arrived < answerReadyUs.size() && answerReadyUs[arrived] <= nowUs())
        ++arrived;
    answers.remove(0, arrived);
    answerReadyUs.remove(0, arrived);
    return opened && plugged;
}

bool SimDS2480::setBaud(int baud)
{
    if (!opened || !plugged || (hostFixed && baud != 9600)
        || (baud != 4800 && baud != 9600 && baud != 19200 && baud != 57600 && baud != 115200))
        return false;
    if (nullLeftUs >= 0 && nowUs() < nullLeftUs) {
        // The NULL still leaving goes out at the new rate: an ordinary byte
        // at a rate the chip is not at.
        nullLeftUs = -1;
        ++errors;
    }
    settleNull();
    hostRate = baud;
    written.append("<" + QByteArray::number(baud) + ">");
    return true;
}

bool SimDS2480::write(const QByteArray& bytes)
{
    settleNull();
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
    writeStartUs = nowUs();
    hostByteUs = byteTimeUs(hostRate);
    takenUs = -1;
    if (hangCountdown >= 0) {
        if (hangCountdown < bytes.size()) {
            hangCountdown = -1;
            hung = true;
        } else {
            hangCountdown -= bytes.size();
        }
    }
    const qint64 leftUs = arrivalUs(int(bytes.size()) - 1);
    if (hostRate == 4800 && bytes.contains('\0') && chipBaud() >= 9600) {
        nullLeftUs = clock ? leftUs : 0;
    } else if (!quiet && !hung) {
        receive(bytes);
    }
    // The host's write returns once the last byte has left, or at once on a
    // drain that does not wait.
    waitUntil(drainEarly ? writeStartUs + 100 : leftUs);
    settleNull();
    return true;
}

QByteArray SimDS2480::read(int count, int firstByteMs, int nextByteMs)
{
    settleNull();
    if (!opened || !plugged)
        return QByteArray();
    int n = 0;
    while (n < count && n < answers.size()) {
        const qint64 limit = nowUs() + qint64(n == 0 ? firstByteMs : nextByteMs) * 1000;
        if (answerReadyUs[n] > limit)
            break;
        waitUntil(answerReadyUs[n]);
        ++n;
    }
    const QByteArray out = answers.left(n);
    answers.remove(0, n);
    answerReadyUs.remove(0, n);
    if (n < count && clock)
        clock->advanceMs(n == 0 ? firstByteMs : nextByteMs);
    return out;
}

void SimDS2480::pause(int ms)
{
    if (clock)
        clock->advanceMs(ms);
    settleNull();
}

void SimDS2480::receive(const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i) {
        const uint8_t b = uint8_t(bytes[i]);
        if (hostRate != chipBaud() || takenUs > arrivalUs(i)) {
            // Framing errors, or the chip's buffer still held the byte before.
            ++errors;
            continue;
        }
        take(i);
        if (!calibrated) {
            // The first byte after a reset only sets the chip's timing.
            calibrated = true;
            continue;
        }
        if (dataMode) {
            if (escape) {
                escape = false;
                if (b == 0xE3) {
                    answer(uint8_t(line->touchByte(b)));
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
            answer(accelerator ? acceleratedSteps(b) : uint8_t(line->touchByte(b)));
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
            answer(pulseResponse);
        }
        return 1;
    }
    if ((b & 0x81) == 0x01) {
        // Configuration: parameter 0 reads the parameter named in bits 3-1.
        const int parameter = (b >> 4) & 7;
        const int value = (b >> 1) & 7;
        if (parameter == 0) {
            answer(uint8_t((b & 0xF0) | (config[value] << 1)));
        } else {
            // A new rate applies at once: the echo already goes at it.
            if (parameter != BaudParameter || !baudIgnored)
                config[parameter] = uint8_t(value);
            answer(uint8_t(b & 0xFE));
        }
        return 1;
    }
    if ((b & 0x81) != 0x81)
        return 1;
    switch ((b >> 5) & 3) {
    case 0: { // single bit
        applySpeed(b);
        if (at + 8 <= bytes.size()) {
            bool byteWide = (uint8_t(bytes[at + 7]) & 0x02) != 0;
            for (int k = 0; k < 8 && byteWide; ++k)
                byteWide
                    = isBitCommand(uint8_t(bytes[at + k])) && (k == 7 || !(uint8_t(bytes[at + k]) & 0x02));
            for (int k = 1; k < 8 && byteWide; ++k)
                byteWide = hostRate == chipBaud() && takenUs <= arrivalUs(at + k);
            if (byteWide) {
                take(at + 7);
                uint8_t out = 0;
                for (int k = 0; k < 8; ++k)
                    if (uint8_t(bytes[at + k]) & 0x10)
                        out |= uint8_t(1u << k);
                const int in = line->touchByte(out);
                for (int k = 0; k < 8; ++k)
                    answer(uint8_t((uint8_t(bytes[at + k]) & 0xFC) | (((in >> k) & 1) ? 0x03 : 0x00)));
                line->setStrongPullup(true, false);
                pullup = true;
                return 8;
            }
        }
        const int bit = line->touchBit(b & 0x10);
        answer(uint8_t((b & 0xFC) | (bit > 0 ? 0x03 : 0x00)));
        if (b & 0x02) {
            line->setStrongPullup(true, false);
            pullup = true;
        }
        return 1;
    }
    case 1: // search accelerator on/off: no answer, nothing on the line
        applySpeed(b);
        accelerator = b & 0x10;
        return 1;
    case 2: { // reset, at the speed of its bits (a standard one frees every device)
        applySpeed(b);
        uint8_t code = 0x03;
        switch (line->reset()) {
        case LinePort::ResetResult::Short: code = 0x00; break;
        case LinePort::ResetResult::Presence: code = 0x01; break;
        case LinePort::ResetResult::AlarmingPresence: code = 0x02; break;
        case LinePort::ResetResult::NoPresence: code = 0x03; break;
        }
        answer(uint8_t(0xC0 | 0x0C | code));
        return 1;
    }
    default: // pulse: the answer comes when it ends
        line->setStrongPullup(true, false);
        pullup = true;
        return 1;
    }
}

} // namespace sim
