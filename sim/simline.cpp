// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simline.h"

#include "sim/simdevice.h"
#include "sim/virtualclock.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr uint8_t ReadRom = 0x33;
constexpr uint8_t MatchRom = 0x55;
constexpr uint8_t SkipRom = 0xCC;
constexpr uint8_t SearchRom = 0xF0;
constexpr uint8_t OverdriveSkipRom = 0x3C;
constexpr uint8_t OverdriveMatchRom = 0x69;

uint64_t romBitsOf(const QByteArray& rom)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8 && i < rom.size(); ++i)
        bits |= uint64_t(uint8_t(rom[i])) << (8 * i);
    return bits;
}

}  // namespace

SimLine::SimLine() = default;
SimLine::~SimLine() = default;

SimDevice* SimLine::addDevice(SimDevice* device)
{
    if (!device)
        return nullptr;
    // A device joining mid-transfer waits for the next reset; so does the bus model.
    phase = Phase::Idle;
    active.clear();
    selected.clear();
    entries.push_back(Entry{std::unique_ptr<SimDevice>(device), romBitsOf(device->rom())});
    return device;
}

std::unique_ptr<SimDevice> SimLine::takeDevice(SimDevice* device)
{
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [device](const Entry& e) { return e.device.get() == device; });
    if (it == entries.end())
        return nullptr;
    phase = Phase::Idle;
    active.clear();
    selected.clear();
    events.erase(std::remove_if(events.begin(), events.end(),
                                [device](const Event& e) { return e.device == device; }),
                 events.end());
    nextEventAt = events.empty() ? -1 : events.front().atByte;
    std::unique_ptr<SimDevice> taken = std::move(it->device);
    entries.erase(it);
    return taken;
}

void SimLine::clearDevices()
{
    phase = Phase::Idle;
    active.clear();
    selected.clear();
    events.clear();
    nextEventAt = -1;
    entries.clear();
}

QList<SimDevice*> SimLine::devices() const
{
    QList<SimDevice*> list;
    for (const Entry& e : entries)
        list.append(e.device.get());
    return list;
}

SimDevice* SimLine::deviceByRom(const QByteArray& rom) const
{
    for (const Entry& e : entries)
        if (e.device->rom() == rom)
            return e.device.get();
    return nullptr;
}

void SimLine::setLineTime(VirtualClock* lineClock, int byteUs, int resetUs, int overdriveByteUs,
                          int overdriveResetUs)
{
    clock = lineClock;
    byteTimeUs = byteUs;
    resetTimeUs = resetUs;
    overdriveByteTimeUs = overdriveByteUs;
    overdriveResetTimeUs = overdriveResetUs;
}

qint64 SimLine::takeDeferredUs()
{
    const qint64 us = deferredUs;
    deferredUs = 0;
    return us;
}

int SimLine::byteTimeUsNow() const
{
    return clock ? (lineSpeed == Speed::Overdrive ? overdriveByteTimeUs : byteTimeUs) : 0;
}

int SimLine::resetTimeUsNow() const
{
    return clock ? (lineSpeed == Speed::Overdrive ? overdriveResetTimeUs : resetTimeUs) : 0;
}

void SimLine::spendUs(qint64 us)
{
    if (!clock)
        return;
    if (deferWireTime)
        deferredUs += us;
    else
        clock->advanceUs(us);
}

void SimLine::setResetLowUs(int standardUs, bool bandExits)
{
    resetLow = standardUs;
    resetBandExits = bandExits;
}

bool SimLine::setSpeed(Speed newSpeed)
{
    if (!adapterPresent || (newSpeed == Speed::Overdrive && !overdriveSupported))
        return false;
    lineSpeed = newSpeed;
    return true;
}

bool SimLine::onSpeed(const SimDevice* device) const
{
    return device->inOverdrive() == (lineSpeed == Speed::Overdrive);
}

void SimLine::dropOffSpeed()
{
    const auto off = [this](const Entry* e) { return !onSpeed(e->device.get()); };
    if (std::any_of(active.begin(), active.end(), off)) {
        for (const Entry* e : active)
            if (off(e) && matchIntoOverdrive)
                e->device->setInOverdrive(false);  // it never got its code: back to standard
        active.erase(std::remove_if(active.begin(), active.end(), off), active.end());
    }
    selected.erase(std::remove_if(selected.begin(), selected.end(),
                                  [this](SimDevice* d) { return !onSpeed(d); }),
                   selected.end());
}

void SimLine::setCorruption(double rate, uint32_t seed, bool overdriveOnly)
{
    corruptOverdriveOnly = overdriveOnly;
    const double clamped = std::min(std::max(rate, 0.0), 1.0);
    corruptionThreshold = uint32_t(std::min(clamped * 4294967296.0, 4294967295.0));
    randomState = seed ? seed : 1;
}

void SimLine::schedule(SimDevice* device, qint64 afterBytes, bool attach)
{
    Event event{bytes + std::max<qint64>(afterBytes, 0), device, attach};
    const auto at = std::upper_bound(events.begin(), events.end(), event,
                                     [](const Event& a, const Event& b) { return a.atByte < b.atByte; });
    events.insert(at, event);
    nextEventAt = events.front().atByte;
    if (afterBytes <= 0)
        runEvents();
}

void SimLine::runEvents()
{
    while (!events.empty() && events.front().atByte <= bytes) {
        const Event event = events.front();
        events.erase(events.begin());
        event.device->setAttached(event.attach);
        if (!event.attach)
            dropActive(event.device);
    }
    nextEventAt = events.empty() ? -1 : events.front().atByte;
}

void SimLine::dropActive(SimDevice* device)
{
    active.erase(std::remove_if(active.begin(), active.end(),
                                [device](const Entry* e) { return e->device.get() == device; }),
                 active.end());
    selected.erase(std::remove(selected.begin(), selected.end(), device), selected.end());
}

bool SimLine::open()
{
    if (!adapterPresent)
        return false;
    isOpen = true;
    ++opens;
    return true;
}

void SimLine::close()
{
    if (pullup)
        applyPullup(false);
    pendingPullup = -1;
    isOpen = false;
    phase = Phase::Idle;
    lineSpeed = Speed::Standard;
}

bool SimLine::setup()
{
    return adapterPresent && !setupFails;
}

LinePort::ResetResult SimLine::reset()
{
    if (!adapterPresent) {
        if (isOpen)
            setFault(Fault::Unplugged, QStringLiteral("The simulated adapter went away."));
        return ResetResult::NoPresence;
    }
    const bool overdrive = lineSpeed == Speed::Overdrive;
    spendUs(overdrive ? overdriveResetTimeUs : resetTimeUs);
    pendingPullup = -1;
    if (pullup)
        applyPullup(false);
    active.clear();
    selected.clear();
    bitIndex = 0;
    command = 0;
    matchIntoOverdrive = false;
    lastSlotZero = false;
    if (lineShorted) {
        phase = Phase::Idle;
        setFault(Fault::LineShort, QStringLiteral("The simulated line is short-circuited."));
        return ResetResult::Short;
    }
    if (fault() == Fault::LineShort)
        clearFault();
    // A standard reset brings a device back from overdrive only when it is
    // long enough; one too short leaves it in overdrive, where it answers an
    // overdrive presence the standard master never sees. An overdrive reset
    // is too short for standard devices.
    const bool freesOverdrive
        = resetLow >= OverdriveExitUs || (resetLow > OverdriveStayUs && resetBandExits);
    for (const Entry& e : entries) {
        if (!e.device->isAttached())
            continue;
        if (!overdrive) {
            if (freesOverdrive)
                e.device->setInOverdrive(false);
            else if (e.device->inOverdrive()) {
                e.device->onReset();
                continue;
            }
        } else if (!e.device->inOverdrive()) {
            continue;
        }
        e.device->onReset();
        active.push_back(&e);
    }
    phase = active.empty() ? Phase::Idle : Phase::Command;
    return active.empty() ? ResetResult::NoPresence : ResetResult::Presence;
}

bool SimLine::garbling() const
{
    if (lineSpeed != Speed::Standard || overdrivePresence != OverdrivePresence::GarblesNextSlot)
        return false;
    return std::any_of(entries.begin(), entries.end(),
                       [](const Entry& e) { return e.device->isAttached() && e.device->inOverdrive(); });
}

int SimLine::touchByte(uint8_t out)
{
    if (!adapterPresent)
        return -1;
    int result;
    dropOffSpeed();
    // Slots a presence pulse of a device left in overdrive holds low: each
    // one right after a write-0.
    uint8_t held = 0;
    if (garbling()) {
        for (int i = 0; i < 8; ++i)
            if (i == 0 ? lastSlotZero : !((out >> (i - 1)) & 1))
                held |= uint8_t(1u << i);
    }
    const uint8_t sent = uint8_t(out & ~held);
    if (lineShorted) {
        result = 0;
    } else if (phase == Phase::Function) {
        uint8_t line = sent;
        for (SimDevice* device : selected)
            if (device->isAttached())
                line &= device->touchByte(sent);
        const bool corrupting
            = corruptionThreshold && (!corruptOverdriveOnly || lineSpeed == Speed::Overdrive);
        result = corrupting ? corrupt(line) : line;
    } else if (phase == Phase::Idle) {
        result = sent;
    } else {
        result = 0;
        for (int i = 0; i < 8; ++i)
            result |= romPhaseBit((sent >> i) & 1) << i;
    }
    lastSlotZero = lineSpeed == Speed::Standard && !(out & 0x80);
    spendUs(lineSpeed == Speed::Overdrive ? overdriveByteTimeUs : byteTimeUs);
    byteDone();
    return result;
}

int SimLine::touchBit(bool bit)
{
    if (!adapterPresent)
        return -1;
    spendUs((lineSpeed == Speed::Overdrive ? overdriveByteTimeUs : byteTimeUs) / 8);
    if (lineShorted)
        return 0;
    dropOffSpeed();
    const bool held = lastSlotZero && garbling();
    lastSlotZero = lineSpeed == Speed::Standard && !bit;
    if (held)
        bit = false;
    // The function phase is byte-wide in the device model: single bits there
    // only carry what the master drives.
    if (phase == Phase::Function || phase == Phase::Idle)
        return bit ? 1 : 0;
    return romPhaseBit(bit);
}

int SimLine::romPhaseBit(bool master)
{
    switch (phase) {
    case Phase::Idle:
    case Phase::Function: return master;
    case Phase::Command:
        if (master)
            command |= uint8_t(1u << bitIndex);
        if (++bitIndex == 8)
            dispatchRomCommand(command);
        return master;
    case Phase::ReadRom: {
        bool line = master;
        for (const Entry* e : active)
            line = line && ((e->romBits >> bitIndex) & 1);
        if (++bitIndex == 64)
            selectActive();
        return line;
    }
    case Phase::MatchRom: {
        const int index = bitIndex;
        for (const Entry* e : active)
            if (bool((e->romBits >> index) & 1) != master && matchIntoOverdrive)
                e->device->setInOverdrive(false);  // only the device matched stays in overdrive
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [index, master](const Entry* e) {
                                        return bool((e->romBits >> index) & 1) != master;
                                    }),
                     active.end());
        if (++bitIndex == 64) {
            matchIntoOverdrive = false;
            selectActive();
        }
        return master;
    }
    case Phase::Search: {
        const int index = bitIndex;
        if (searchStep < 2) {
            // Each device sends its bit, then its complement; a 0 wins the wire.
            bool line = master;
            for (const Entry* e : active) {
                const bool bit = (e->romBits >> index) & 1;
                line = line && (searchStep == 0 ? bit : !bit);
            }
            ++searchStep;
            return line;
        }
        searchStep = 0;
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [index, master](const Entry* e) {
                                        return bool((e->romBits >> index) & 1) != master;
                                    }),
                     active.end());
        if (++bitIndex == 64)
            selectActive();
        return master;
    }
    }
    return master;
}

void SimLine::dispatchRomCommand(uint8_t romCommand)
{
    bitIndex = 0;
    searchStep = 0;
    switch (romCommand) {
    case ReadRom: phase = Phase::ReadRom; break;
    case MatchRom: phase = Phase::MatchRom; break;
    case SearchRom: phase = Phase::Search; break;
    case SkipRom: selectActive(); break;
    case OverdriveSkipRom:
    case OverdriveMatchRom: {
        // Chips that cannot run at overdrive take these for unknown commands.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [](const Entry* e) { return !e->device->answersOverdrive(); }),
                     active.end());
        matchIntoOverdrive = romCommand == OverdriveMatchRom && lineSpeed == Speed::Standard;
        for (const Entry* e : active)
            e->device->setInOverdrive(true);
        if (romCommand == OverdriveSkipRom)
            selectActive();
        else
            phase = active.empty() ? Phase::Idle : Phase::MatchRom;
        break;
    }
    default:
        // Commands no device here knows (overdrive, resume, conditional
        // search): everybody waits for the next reset.
        active.clear();
        phase = Phase::Idle;
        break;
    }
}

void SimLine::selectActive()
{
    selected.clear();
    for (const Entry* e : active)
        selected.push_back(e->device.get());
    active.clear();
    phase = selected.empty() ? Phase::Idle : Phase::Function;
    for (SimDevice* device : selected)
        device->onSelected();
}

void SimLine::byteDone()
{
    ++bytes;
    if (nextEventAt >= 0 && nextEventAt <= bytes)
        runEvents();
    if (pendingPullup >= 0) {
        const bool on = pendingPullup > 0;
        pendingPullup = -1;
        if (on != pullup)
            applyPullup(on);
    }
}

bool SimLine::setStrongPullup(bool on, bool afterNextByte)
{
    if (!adapterPresent)
        return false;
    if (afterNextByte) {
        pendingPullup = on ? 1 : 0;
        return true;
    }
    pendingPullup = -1;
    if (on != pullup)
        applyPullup(on);
    return true;
}

void SimLine::applyPullup(bool on)
{
    const qint64 now = Clock::instance().elapsedMicroseconds();
    if (on)
        pullupSinceUs = now;
    else if (pullup)
        pullupLengths.append(now - pullupSinceUs);
    pullup = on;
    // The pull-up powers the whole line; chips that did not ask for it ignore it.
    for (const Entry& e : entries)
        if (e.device->isAttached())
            e.device->onStrongPullup(on);
}

uint8_t SimLine::corrupt(uint8_t byte)
{
    // xorshift32: cheap, and the same seed replays the same faults.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    if (randomState >= corruptionThreshold)
        return byte;
    return uint8_t(byte ^ (1u << (randomState % 8)));
}

}  // namespace sim
