// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds2490.h"

#include "sim/simdevice.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <algorithm>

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
    // The stored reset low time goes to the line before resetDevice(); setResetLowUs skips the
    // line when it is null, so a line-less model still constructs.
    setResetLowUs(resetLow);
    resetDevice();
}

SimDS2490::~SimDS2490() = default;

// Plugging back in after an unplug moves the adapter to the next address, so an open() with the
// old address fails until the host lists devices() again. Unplugging ends any pull-up, drops the
// open and the claim, rebinds the kernel driver and resets the chip's state.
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

// The next `after` transfers pass, then `count` transfers fail with `error`; a negative count is
// never decremented and fails every later transfer. Example: (ErrorTimeout, 2, 1) lets one
// transfer through, then fails two, each costing its full timeout.
void SimDS2490::failTransfers(int error, int count, int after)
{
    failError = error;
    failCount = count;
    failAfter = after;
}

// Callers treat any nonzero value as the error to return, so this must stay zero on success.
int SimDS2490::deviceCheck() const
{
    return plugged && opened ? int(Success) : int(ErrorNoDevice);
}

// Without a clock all times read 0, so every readiness and deadline test compares against time
// zero.
qint64 SimDS2490::nowUs() const
{
    return clock ? clock->elapsedMicroseconds() : 0;
}

// Only moves the clock forward; a target in the past leaves it where it is.
void SimDS2490::advanceTo(qint64 us)
{
    if (clock && us > clock->elapsedMicroseconds())
        clock->advanceUs(us - clock->elapsedMicroseconds());
}

// Every USB call passes through here first. The unplug countdown lets N transfers pass and unplugs
// on the next: with 2, the third transfer finds no device.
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
    // A timeout failure costs the whole timeout instead of one frame's cost.
    qint64 cost = transferCostUs;
    int result = Success;
    if (failCount != 0) {
        if (failAfter > 0) {
            --failAfter;
        } else {
            if (failCount > 0)
                --failCount;
            if (failError == ErrorTimeout)
                cost = qint64(timeoutMs) * 1000;
            result = failError;
        }
    }
    // The frame passes with the chip at work on the wire.
    const qint64 end = nowUs() + cost;
    // The chip runs its queued work up to the end of the frame first, then the clock lands on that
    // end even when the chip finished earlier.
    runUntil(end);
    advanceTo(end);
    return result;
}

// The hub is listed whether or not the adapter is plugged; the adapter appears only while plugged,
// at its current address.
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
    // A stale address from before a replug gives ErrorNoDevice, as does a bus other than 1.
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
    // libusb counts its own usbfs binding (another libusb program) as no kernel driver.
    return driverBound && !interfaceBusy ? 1 : 0;
}

int SimDS2490::detachKernelDriver(int)
{
    if (const int check = deviceCheck())
        return check;
    // Nothing to detach (unbound, or held by another program) gives ErrorNotFound; driverHeld
    // makes the unbind itself fail.
    if (!driverBound || interfaceBusy)
        return ErrorNotFound;
    if (driverHeld)
        return ErrorOther; // what libusb gives for an unbind the kernel refused
    driverBound = false;
    return Success;
}

int SimDS2490::attachKernelDriver(int)
{
    if (const int check = deviceCheck())
        return check;
    // The driver cannot be rebound while this side holds the claim.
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
    // The configuration cannot change while the interface is claimed.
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
    // Claiming needs the kernel driver detached and no other program on the interface.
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
    // Alternate settings 0 to 3 only, and only after a claim.
    if (!claimed || interface != 0 || value < 0 || value > 3)
        return ErrorNotFound;
    alternate = value;
    return Success;
}

int SimDS2490::clearHalt(uint8_t)
{
    return deviceCheck();
}

// Brings the chip back to power-on state. The pull-up is ended first so the line does not stay
// strongly pulled, and chipUs is set to now so the chip counts as free from this moment. ep0Full
// is cleared only here.
void SimDS2490::resetDevice()
{
    if (pullupRunning)
        endPullup();
    std::fill(std::begin(modes), std::end(modes), uint8_t(0));
    if (line)
        line->setSpeed(LinePort::Speed::Standard);
    // The duration counts in 16 ms units: 0x20 is 32 × 16 ms = 512 ms.
    pullupDuration = 0x20; // 512 ms
    halted = haltPending = false;
    haltsIgnored = 0;
    pullupDueUs = pullupEndsUs = -1;
    chipUs = nowUs();
    outFifo.clear();
    inFifo.clear();
    results.clear();
    commands.clear();
    ep0Full = false;
}

void SimDS2490::setResetLowUs(int us)
{
    resetLow = us;
    if (line)
        line->setResetLowUs(us);
}

// Starts the strong pull-up at chipUs. Example: duration 0x20 ends it 32 × 16000 = 512000 µs
// later; duration 0 gives no end, so it runs until a halt.
void SimDS2490::startPullup()
{
    line->setStrongPullup(true, false);
    pullupRunning = true;
    pullupEndsUs = pullupDuration != 0 ? chipUs + qint64(pullupDuration) * 16000 : -1;
    // A halt was waiting for the chip to go idle; an endless pull-up would never let it, so the
    // halt takes it at once.
    if (haltPending && pullupEndsUs < 0) {
        // The halt that waited for the chip to be idle cuts this pull-up at once.
        endPullup();
        haltNow();
    }
}

void SimDS2490::endPullup()
{
    line->setStrongPullup(false, false);
    pullupRunning = false;
    pullupEndsUs = -1;
}

void SimDS2490::haltNow()
{
    halted = true;
    haltPending = false;
}

// Busy while a pull-up runs or is due, commands are queued, or the last step's wire time reaches
// past now.
bool SimDS2490::working() const
{
    return pullupRunning || pullupDueUs >= 0 || !commands.empty() || chipUs > nowUs();
}

// Counts from the front only up to the first byte not yet ready; bytes are pushed with a chipUs
// that never goes back, so the FIFO stays in readyUs order.
int SimDS2490::readyBytes() const
{
    int n = 0;
    for (const InByte& b : inFifo) {
        if (b.readyUs > nowUs())
            break;
        ++n;
    }
    return n;
}

// The byte becomes readable when the step that produced it is done on the wire, not when the host
// asked.
void SimDS2490::push(uint8_t value)
{
    inFifo.push_back(InByte { value, chipUs });
}

// Replays the chip's events in order up to targetUs: a due pull-up starts, a timed pull-up ends,
// then queued commands run one step at a time. With untilData it stops as soon as the in FIFO
// holds anything, which bulkIn uses to wait for data.
void SimDS2490::runUntil(qint64 targetUs, bool untilData)
{
    if (!line)
        return;
    for (;;) {
        if (untilData && !inFifo.empty())
            return;
        if (pullupDueUs >= 0) {
            // A pull-up due after the target stays due; a later call starts it.
            if (pullupDueUs > targetUs)
                return;
            advanceTo(pullupDueUs);
            chipUs = std::max(chipUs, pullupDueUs);
            pullupDueUs = -1;
            startPullup();
            continue;
        }
        if (pullupRunning) {
            // An endless pull-up holds back every queued command until a halt ends it.
            if (pullupEndsUs < 0 || pullupEndsUs > targetUs)
                return; // without end it waits for a halt
            advanceTo(pullupEndsUs);
            chipUs = std::max(chipUs, pullupEndsUs);
            endPullup();
            continue;
        }
        // A halted chip runs nothing until a resume clears the flag.
        if (halted)
            return;
        if (commands.empty()) {
            // A pending halt takes effect only once the queue is empty and the chip's last step
            // ended by the target.
            if (haltPending && chipUs <= targetUs)
                haltNow();
            return;
        }
        // The chip works on while the host waits without a transfer: a step
        // may start in the past, and its bytes are then there at once.
        const qint64 start = std::max({ chipUs, commands.front().arrivedUs, resumedUs });
        if (start > targetUs)
            return;
        advanceTo(start);
        // A block I/O step returns false until its last byte, so the command stays at the front
        // and the loop runs its next byte.
        if (step(commands.front(), start))
            commands.pop_front();
    }
}

// Runs one command, or one byte of a block I/O. Wire time is deferred on the line and collected by
// finish, so the clock does not move inside the step; chipUs becomes the start plus that wire
// time.
bool SimDS2490::step(Command& c, qint64 startUs)
{
    const uint16_t value = c.value;
    const uint16_t index = c.index;
    const int command = value & 0xF0;
    const bool noResult = value & NoResult;
    line->setWireTimeDeferred(true);
    const auto finish = [&] {
        chipUs = startUs + line->takeDeferredUs();
        line->setWireTimeDeferred(false);
    };
    // The reset command skips the extra reset, and a block I/O resets only before its first byte
    // (done 0).
    if ((value & ResetFirst) && command != 0x40 && c.done == 0)
        line->reset();
    // The pull-up flag on a command acts only while mode 0 enables the strong pull-up.
    const bool pullupAfter = (value & PullupAfter) && (modes[0] & PulseStrongPullup);
    bool done = true;
    switch (command) {
    case 0x10: // set duration: strong pull-up unless the 12 V type bit is set
        if (!(value & BitOne))
            pullupDuration = uint8_t(index);
        finish();
        break;
    case 0x20: { // bit I/O
        const int bit = line->touchBit(value & BitOne);
        finish();
        if (!noResult)
            push(uint8_t(bit > 0 ? 1 : 0));
        break;
    }
    // A pulse takes no wire time here; its pull-up is armed after the switch when mode 0 enables
    // it.
    case 0x30: finish(); break;
    case 0x40: { // 1-Wire reset
        uint8_t result = 0;
        switch (line->reset()) {
        case LinePort::ResetResult::Short: result = 0x02; break;
        case LinePort::ResetResult::NoPresence: result = 0x01; break;
        case LinePort::ResetResult::AlarmingPresence: result = 0x04; break;
        case LinePort::ResetResult::Presence: result = 0x00; break;
        }
        finish();
        // A plain presence (0) is posted only with Notify; a short, no presence or alarming
        // presence is always posted.
        if (result != 0 || (value & Notify))
            results.append(char(result));
        break;
    }
    case 0x50: { // byte I/O
        const int in = line->touchByte(uint8_t(index));
        finish();
        if (!noResult)
            push(uint8_t(in));
        break;
    }
    case 0x70: { // block I/O from the out FIFO, a byte per step
        // c.done counts bytes already sent; index is the block length.
        if (c.done >= index) {
            finish();
            break;
        }
        // An empty out FIFO counts an error and ends the command early.
        if (outFifo.empty()) {
            ++errors;
            finish();
            break;
        }
        const uint8_t out = outFifo.front();
        outFifo.pop_front();
        const int in = line->touchByte(out);
        finish();
        if (!noResult) {
            push(uint8_t(in));
            // Passing 128 bytes counts an error, yet the byte is kept.
            if (inFifo.size() > size_t(FifoSize))
                ++errors;
        }
        done = ++c.done >= index;
        break;
    }
    // The first eight out FIFO bytes form a 64-bit path, lowest byte first; index is the search
    // command sent before the 64 bit steps.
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
        bool nobody = false;
        for (int bit = 0; bit < 64; ++bit) {
            const int id = line->touchBit(true);
            const int complement = line->touchBit(true);
            // Both bits 1: no device answered, so the pass stops, a 0x01 result is posted and no
            // ROM is pushed.
            if (id > 0 && complement > 0) {
                nobody = true;
                break;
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
        finish();
        if (nobody) {
            results.append(char(0x01)); // nobody answered
            return true;
        }
        for (int i = 0; i < 8; ++i)
            push(uint8_t(rom >> (8 * i)));
        // Discrepancy bytes follow only when some disagreement went the 0 way. Example:
        // disagreement at bit 3 with path bit 3 clear leaves ROM bit 3 clear, so 16 bytes are
        // pushed; had the path bit been set there (and at every other disagreement), only 8.
        if ((value & 0x4000) && (disagreed & ~rom))
            for (int i = 0; i < 8; ++i)
                push(uint8_t(disagreed >> (8 * i)));
        break;
    }
    default:
        finish();
        // Commands this model does not carry out (programming pulses, page
        // commands) fail with a result byte.
        results.append(char(0x80));
        return true;
    }
    // The pull-up is due at chipUs, the step's end; runUntil starts it. A block I/O arms it only
    // after its last byte.
    if (done && (pullupAfter || (command == 0x30 && (modes[0] & PulseStrongPullup))))
        pullupDueUs = chipUs;
    return done;
}

int SimDS2490::control(
    uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs)
{
    Transfer t;
    t.kind = Transfer::Control;
    t.request = request;
    t.value = value;
    t.index = index;
    // Every request is logged first, even one that fails.
    log.append(t);
    if (const int error = transfer(timeoutMs))
        return error;
    // Transfer faults are checked before the request type.
    if (requestType != VendorOut)
        return ErrorPipe; // the chip stalls what it does not know
    switch (request) {
    case 0x00: // chip control
        switch (value) {
        case 0x0000: resetDevice(); break;
        case 0x0002: // resume
            // resumedUs keeps queued steps from starting before the resume; it is set only when
            // the chip really was halted.
            if (halted)
                resumedUs = nowUs();
            halted = false;
            if (haltBehaviour != HaltBehaviour::RunsQueuedFirst && haltBehaviour != HaltBehaviour::AnyHaltRunsQueuedFirst)
                haltPending = false;
            break;
        case 0x0003: // halt when idle: ends a pull-up without end
        case 0x0004: // halt when done
            ++haltCount;
            // An endless pull-up is ended by the halt; NeedsTwoHalts ignores the first such halt.
            // When queued commands must run first, the halt waits as pending.
            if (pullupRunning && pullupEndsUs < 0) {
                if (haltBehaviour == HaltBehaviour::NeedsTwoHalts && haltsIgnored == 0) {
                    ++haltsIgnored;
                    break;
                }
                haltsIgnored = 0;
                endPullup();
                // Steps after the pull-up start no earlier than its end.
                chipUs = std::max(chipUs, nowUs());
                const bool queuedFirst = (haltBehaviour == HaltBehaviour::RunsQueuedFirst && value == 0x0003)
                    || haltBehaviour == HaltBehaviour::AnyHaltRunsQueuedFirst;
                if (queuedFirst && !commands.empty())
                    haltPending = true;
                else
                    haltNow();
            } else if (working()) {
                haltPending = true;
            } else {
                haltNow();
            }
            break;
        case 0x0008: // flush receive buffer
        case 0x0009: // flush transmit buffer
            // Carried out only while halted.
            if (!halted) {
                ++errors;
                break;
            }
            if (value == 0x0008)
                inFifo.clear();
            else
                outFifo.clear();
            break;
        case 0x0001:
        case 0x0005:
        case 0x0006:
        // Accepted, with no effect in this model.
        case 0x0007: break;
        default: return ErrorPipe;
        }
        return Success;
    case 0x01: // 1-Wire command into the command FIFO
        // Running up to now first frees the room of commands already done.
        runUntil(nowUs());
        // Each command takes two bytes; commandFifoBytes 0 means no limit. Example: 6 holds three
        // commands and the fourth gives (3 + 1) × 2 = 8 > 6. Once full, every later command is
        // dropped, still with Success, until resetDevice().
        if (ep0Full || (commandFifoBytes > 0 && int(commands.size() + 1) * 2 > commandFifoBytes)) {
            // No room: the setup packet is discarded until a chip reset.
            ep0Full = true;
            ++errors;
            return Success;
        }
        commands.push_back(Command { value, index, 0, nowUs() });
        // An idle chip starts the new command at once.
        runUntil(nowUs());
        return Success;
    case 0x02: // mode
        if (value > 7)
            return ErrorPipe;
        modes[value] = uint8_t(index);
        // Speed 1 (flexible) keeps standard timing on the line; only 2 selects overdrive.
        if (value == 0x0002) // 1-Wire speed: 0 regular, 1 flexible, 2 overdrive
            line->setSpeed(index == 2 ? LinePort::Speed::Overdrive : LinePort::Speed::Standard);
        return Success;
    default: return ErrorPipe;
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
    // All or nothing: a packet that would pass 128 bytes is refused whole, costs the full timeout
    // and counts an error.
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
    // The request waits for data: the chip answers with what its in FIFO
    // holds as soon as there is anything (a short packet), 64 bytes a packet.
    const qint64 deadline = nowUs() + qint64(timeoutMs) * 1000;
    int n = 0;
    for (;;) {
        if (readyBytes() == 0) {
            runUntil(deadline, true);
            if (inFifo.empty() || inFifo.front().readyUs > deadline) {
                if (n > 0)
                    break;
                advanceTo(deadline);
                return ErrorTimeout;
            }
            advanceTo(inFifo.front().readyUs);
        }
        const int ready = readyBytes();
        // Example: length 8 with 10 bytes ready gives ErrorOverflow, and all in FIFO bytes are
        // dropped.
        if (std::min(ready, 64) > length - n) {
            // Asking for less than the chip sends loses all of it.
            ++errors;
            inFifo.clear();
            return ErrorOverflow;
        }
        const int packet = std::min(ready, 64);
        for (int i = 0; i < packet; ++i) {
            data[n++] = inFifo.front().value;
            inFifo.pop_front();
        }
        // A full 64-byte packet does not end the transfer, so the loop goes on for more while
        // there is room.
        if (packet < 64 || n == length)
            break;
    }
    // shorts counts transfers that returned fewer bytes than asked for.
    if (n < length)
        ++shorts;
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
    // Sixteen status bytes, then up to sixteen pending result bytes, which this read takes off the
    // result list.
    uint8_t packet[32] = {};
    // Enable flags: SPUE in bit 0, PRGE in bit 1 (the mode's own bits are the other way round).
    packet[0] = uint8_t(((modes[0] & PulseStrongPullup) ? 0x01 : 0) | ((modes[0] & 0x01) ? 0x02 : 0));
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
    // The idle flag stays off under the neverIdle fault even when the chip has nothing to do.
    if (!working() && !neverIdle)
        flags |= 0x20;
    if (ep0Full)
        flags |= 0x80;
    packet[8] = flags;
    // The current command shows only while the chip is not halted.
    if (!commands.empty() && !halted) {
        packet[9] = uint8_t(commands.front().value);
        packet[10] = uint8_t(commands.front().value >> 8);
    }
    packet[11] = uint8_t(std::min<size_t>(commands.size() * 2, 255));
    packet[12] = uint8_t(outFifo.size());
    packet[13] = uint8_t(std::min(readyBytes(), 255));
    // The caller's buffer limits the results: length 20 takes at most 4; the rest wait for the
    // next poll.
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
