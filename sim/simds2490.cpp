// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds2490.h"

#include "sim/simdevice.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

namespace sim
{

namespace
{

constexpr int FifoSize = 128;
constexpr uint8_t VendorOut = 0x40;

constexpr uint16_t Immediate = 0x0001;
constexpr uint16_t BitOne = 0x0008;
constexpr uint16_t ResetFirst = 0x0100;
constexpr uint16_t NoResult = 0x0200;
constexpr uint16_t Notify = 0x0400;
constexpr uint16_t PullupAfter = 0x1000;

constexpr uint8_t PulseStrongPullup = 0x02;

} // namespace

SimDS2490::SimDS2490(std::shared_ptr<SimLine> simLine, VirtualClock* virtualClock)
    : line(std::move(simLine))
    , clock(virtualClock)
{
    resetDevice();
}

SimDS2490::~SimDS2490() = default;

void SimDS2490::setPlugged(bool on)
{
    if (on && !plugged)
        ++address;
    if (!on) {
        // Power goes with the plug: the line falls back to normal.
        if (pullupRunning)
            endPullup();
        opened = claimed = false;
        driverBound = true;
        resetDevice();
    }
    plugged = on;
}

void SimDS2490::failTransfers(int error, int count, int after)
{
    failError = error;
    failCount = count;
    failAfter = after;
}

int SimDS2490::deviceCheck() const
{
    return plugged && opened ? int(Success) : int(ErrorNoDevice);
}

int SimDS2490::transfer(unsigned timeoutMs)
{
    if (unplugCountdown == 0) {
        unplugCountdown = -1;
        setPlugged(false);
    } else if (unplugCountdown > 0) {
        --unplugCountdown;
    }
    if (const int check = deviceCheck())
        return check;
    if (failCount != 0) {
        if (failAfter > 0) {
            --failAfter;
        } else {
            if (failCount > 0)
                --failCount;
            if (clock)
                clock->advanceMs(failError == ErrorTimeout ? qint64(timeoutMs) : 1);
            return failError;
        }
    }
    if (clock)
        clock->advanceMs(1);
    return Success;
}

QVector<UsbTransport::Device> SimDS2490::devices()
{
    QVector<Device> list;
    Device hub;
    hub.bus = 1;
    hub.address = 1;
    hub.vendorId = 0x1D6B;
    hub.productId = 0x0002;
    list.append(hub);
    if (plugged) {
        Device adapter;
        adapter.bus = 1;
        adapter.address = address;
        adapter.vendorId = 0x04FA;
        adapter.productId = 0x2490;
        list.append(adapter);
    }
    return list;
}

int SimDS2490::open(int bus, int deviceAddress)
{
    if (!plugged || bus != 1 || deviceAddress != address)
        return ErrorNoDevice;
    if (accessDenied)
        return ErrorAccess;
    opened = true;
    return Success;
}

void SimDS2490::close()
{
    opened = false;
    claimed = false;
}

int SimDS2490::kernelDriverActive(int)
{
    if (const int check = deviceCheck())
        return check;
    return driverBound ? 1 : 0;
}

int SimDS2490::detachKernelDriver(int)
{
    if (const int check = deviceCheck())
        return check;
    if (!driverBound)
        return ErrorNotFound;
    if (interfaceBusy)
        return ErrorBusy;
    if (driverHeld)
        return ErrorAccess;
    driverBound = false;
    return Success;
}

int SimDS2490::attachKernelDriver(int)
{
    if (const int check = deviceCheck())
        return check;
    if (claimed)
        return ErrorBusy;
    driverBound = true;
    return Success;
}

int SimDS2490::configuration(int* value)
{
    if (const int check = deviceCheck())
        return check;
    *value = config;
    return Success;
}

int SimDS2490::setConfiguration(int value)
{
    if (const int check = deviceCheck())
        return check;
    if (claimed)
        return ErrorBusy;
    config = value;
    return Success;
}

int SimDS2490::claimInterface(int interface)
{
    if (const int check = deviceCheck())
        return check;
    if (interface != 0)
        return ErrorNotFound;
    if (interfaceBusy || driverBound)
        return ErrorBusy;
    claimed = true;
    return Success;
}

int SimDS2490::releaseInterface(int)
{
    if (const int check = deviceCheck())
        return check;
    claimed = false;
    return Success;
}

int SimDS2490::setAltSetting(int interface, int value)
{
    if (const int check = deviceCheck())
        return check;
    if (!claimed || interface != 0 || value < 0 || value > 3)
        return ErrorNotFound;
    alternate = value;
    return Success;
}

int SimDS2490::clearHalt(uint8_t)
{
    return deviceCheck();
}

void SimDS2490::resetDevice()
{
    if (pullupRunning)
        endPullup();
    std::fill(std::begin(modes), std::end(modes), uint8_t(0));
    if (line)
        line->setSpeed(LinePort::Speed::Standard);
    pullupDuration = 0x20; // 512 ms
    halted = false;
    outFifo.clear();
    inFifo.clear();
    results.clear();
    held.clear();
}

void SimDS2490::startPullup()
{
    if (!(modes[0] & PulseStrongPullup))
        return;
    line->setStrongPullup(true, false);
    pullupRunning = true;
    if (pullupDuration != 0) {
        // A pull-up of limited length ends by itself.
        if (clock)
            clock->advanceMs(qint64(pullupDuration) * 16);
        endPullup();
    }
}

void SimDS2490::endPullup()
{
    line->setStrongPullup(false, false);
    pullupRunning = false;
}

int SimDS2490::control(
    uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs)
{
    Transfer t;
    t.kind = Transfer::Control;
    t.request = request;
    t.value = value;
    t.index = index;
    log.append(t);
    if (const int error = transfer(timeoutMs))
        return error;
    if (requestType != VendorOut)
        return ErrorPipe; // the chip stalls what it does not know
    switch (request) {
    case 0x00: // chip control
        switch (value) {
        case 0x0000: resetDevice(); break;
        case 0x0002: // resume
            halted = false;
            if (!pullupRunning) {
                const auto waiting = held;
                held.clear();
                for (const auto& command : waiting)
                    execute(command.first, command.second);
            }
            break;
        case 0x0003: // halt when idle: ends a pull-up without end
            if (pullupRunning)
                endPullup();
            halted = true;
            break;
        case 0x0008: inFifo.clear(); break;
        case 0x0009: outFifo.clear(); break;
        case 0x0001:
        case 0x0004:
        case 0x0005:
        case 0x0006:
        case 0x0007: break;
        default: return ErrorPipe;
        }
        return Success;
    case 0x01: // 1-Wire command
        if (pullupRunning || halted)
            held.append(qMakePair(value, index));
        else
            execute(value, index);
        return Success;
    case 0x02: // mode
        if (value > 7)
            return ErrorPipe;
        modes[value] = uint8_t(index);
        if (value == 0x0002) // 1-Wire speed: 0 regular, 1 flexible, 2 overdrive
            line->setSpeed(index == 2 ? LinePort::Speed::Overdrive : LinePort::Speed::Standard);
        return Success;
    default: return ErrorPipe;
    }
}

void SimDS2490::execute(uint16_t value, uint16_t index)
{
    const int command = value & 0xF0;
    const bool noResult = value & NoResult;
    if ((value & ResetFirst) && command != 0x40)
        line->reset();
    switch (command) {
    case 0x10: // set duration: strong pull-up unless the 12 V type bit is set
        if (!(value & BitOne))
            pullupDuration = uint8_t(index);
        break;
    case 0x20: { // bit I/O
        const int bit = line->touchBit(value & BitOne);
        if (!noResult)
            inFifo.push_back(uint8_t(bit > 0 ? 1 : 0));
        if (value & PullupAfter)
            startPullup();
        break;
    }
    case 0x30: startPullup(); break;
    case 0x40: { // 1-Wire reset
        uint8_t result = 0;
        switch (line->reset()) {
        case LinePort::ResetResult::Short: result = 0x02; break;
        case LinePort::ResetResult::NoPresence: result = 0x01; break;
        case LinePort::ResetResult::AlarmingPresence: result = 0x04; break;
        case LinePort::ResetResult::Presence: result = 0x00; break;
        }
        if (result != 0 || (value & Notify))
            results.append(char(result));
        break;
    }
    case 0x50: { // byte I/O
        const int in = line->touchByte(uint8_t(index));
        if (!noResult)
            inFifo.push_back(uint8_t(in));
        if (value & PullupAfter)
            startPullup();
        break;
    }
    case 0x70: { // block I/O from the out FIFO
        for (int i = 0; i < index; ++i) {
            if (outFifo.empty()) {
                ++errors;
                break;
            }
            const uint8_t out = outFifo.front();
            outFifo.pop_front();
            const int in = line->touchByte(out);
            if (!noResult)
                inFifo.push_back(uint8_t(in));
        }
        if (inFifo.size() > size_t(FifoSize))
            ++errors;
        if (value & PullupAfter)
            startPullup();
        break;
    }
    case 0xF0: { // search access: one Search ROM pass along the path in the out FIFO
        uint64_t path = 0;
        for (int i = 0; i < 8; ++i) {
            if (outFifo.empty()) {
                ++errors;
                break;
            }
            path |= uint64_t(outFifo.front()) << (8 * i);
            outFifo.pop_front();
        }
        line->touchByte(uint8_t(index));
        uint64_t rom = 0;
        uint64_t disagreed = 0;
        for (int bit = 0; bit < 64; ++bit) {
            const int id = line->touchBit(true);
            const int complement = line->touchBit(true);
            if (id > 0 && complement > 0) {
                results.append(char(0x01)); // nobody answered
                return;
            }
            bool direction = id > 0;
            if (id == 0 && complement == 0) {
                disagreed |= uint64_t(1) << bit;
                direction = (path >> bit) & 1;
            }
            line->touchBit(direction);
            if (direction)
                rom |= uint64_t(1) << bit;
        }
        for (int i = 0; i < 8; ++i)
            inFifo.push_back(uint8_t(rom >> (8 * i)));
        if ((value & 0x4000) && (disagreed & ~rom))
            for (int i = 0; i < 8; ++i)
                inFifo.push_back(uint8_t(disagreed >> (8 * i)));
        break;
    }
    default:
        // Commands this model does not carry out (programming pulses, page
        // commands) fail with a result byte.
        results.append(char(0x80));
        break;
    }
}

int SimDS2490::bulkOut(
    uint8_t endpoint, const uint8_t* data, int length, int* transferred, unsigned timeoutMs)
{
    Transfer t;
    t.kind = Transfer::BulkOut;
    t.request = endpoint;
    t.data = QByteArray(reinterpret_cast<const char*>(data), length);
    log.append(t);
    *transferred = 0;
    if (const int error = transfer(timeoutMs))
        return error;
    if (endpoint != 0x02)
        return ErrorPipe;
    if (outFifo.size() + size_t(length) > size_t(FifoSize)) {
        // A full FIFO takes nothing more until the chip reads from it.
        ++errors;
        if (clock)
            clock->advanceMs(timeoutMs);
        return ErrorTimeout;
    }
    outFifo.insert(outFifo.end(), data, data + length);
    *transferred = length;
    return Success;
}

int SimDS2490::bulkIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs)
{
    Transfer t;
    t.kind = Transfer::BulkIn;
    t.request = endpoint;
    t.index = uint16_t(length);
    log.append(t);
    *transferred = 0;
    if (const int error = transfer(timeoutMs))
        return error;
    if (endpoint != 0x83)
        return ErrorPipe;
    if (inFifo.empty()) {
        // Nothing comes: the request waits out its timeout.
        if (clock)
            clock->advanceMs(timeoutMs);
        return ErrorTimeout;
    }
    if (inFifo.size() > size_t(length)) {
        // Asking for less than the FIFO holds loses all of it.
        ++errors;
        inFifo.clear();
        return ErrorOverflow;
    }
    int n = 0;
    while (!inFifo.empty()) {
        data[n++] = inFifo.front();
        inFifo.pop_front();
    }
    *transferred = n;
    log.last().data = QByteArray(reinterpret_cast<const char*>(data), n);
    return Success;
}

int SimDS2490::interruptIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs)
{
    Transfer t;
    t.kind = Transfer::Status;
    t.request = endpoint;
    log.append(t);
    *transferred = 0;
    if (const int error = transfer(timeoutMs))
        return error;
    if (endpoint != 0x81 || length < 16)
        return ErrorPipe;
    uint8_t packet[32] = {};
    packet[0] = modes[0];
    packet[1] = modes[2];
    packet[2] = pullupDuration;
    packet[4] = modes[4];
    packet[5] = modes[6];
    packet[6] = modes[7];
    uint8_t flags = 0;
    if (pullupRunning)
        flags |= 0x01;
    if (halted)
        flags |= 0x10;
    if (!pullupRunning && !neverIdle && held.isEmpty())
        flags |= 0x20;
    packet[8] = flags;
    packet[11] = uint8_t(held.size() * 2);
    packet[12] = uint8_t(outFifo.size());
    packet[13] = uint8_t(std::min<size_t>(inFifo.size(), 255));
    const int count = std::min(results.size(), std::min(16, length - 16));
    for (int i = 0; i < count; ++i)
        packet[16 + i] = uint8_t(results[i]);
    results.remove(0, count);
    std::copy(packet, packet + 16 + count, data);
    *transferred = 16 + count;
    log.last().data = QByteArray(reinterpret_cast<const char*>(packet), 16 + count);
    return Success;
}

} // namespace sim
