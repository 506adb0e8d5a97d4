// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The TMEX-compatible calls over a LinePort. Sessions live in a table keyed by
// handle; the search state lives in the caller's state buffer, as the callers
// expect, so two sessions never share a search.
#include "onewire/tmex.h"

#include "core/lineoptions.h"
#include "core/logging.h"
#include "onewire/lineport.h"
#include "onewire/lineportregistry.h"

#include <QHash>
#include <QStringList>
#include <QtDebug>

#include <array>
#include <cstring>
#include <memory>

namespace {

/// Results for calls made with a handle that names no session.
constexpr int16_t InvalidSession = -200;
/// Port type of every named port; the port number indexes knownPorts().
constexpr int16_t NamedPortType = 1;

constexpr uint8_t MatchRomCommand = 0x55;
constexpr uint8_t SearchRomCommand = 0xF0;
constexpr uint8_t OverdriveMatchRomCommand = 0x69;

struct Session {
    std::shared_ptr<LinePort> port;
};

struct Sessions {
    QHash<TMHandle, Session> open;
    TMHandle lastHandle = 0;
    /// The port of the last session that failed to start or set up, kept for its fault.
    std::shared_ptr<LinePort> lastFailed;
};

Sessions& sessions()
{
    static Sessions s;
    return s;
}

/// Names handed out by TMReadDefaultPort, so a port number stays valid while
/// the configured name changes.
QStringList& knownPorts()
{
    static QStringList ports;
    return ports;
}

LinePort* portOf(TMHandle handle)
{
    const auto it = sessions().open.constFind(handle);
    return it == sessions().open.constEnd() ? nullptr : it->port.get();
}

/// What the layer keeps in the caller's state buffer: the current ROM code
/// and the search position.
struct SearchState {
    static constexpr uint32_t Tag = 0x5A4C4B32;  // marks a buffer this layer has written
    uint32_t tag = Tag;
    uint8_t rom[8] = {};
    int lastDiscrepancy = 0;
    int lastFamilyDiscrepancy = 0;
    bool lastDevice = false;
    bool hasRom = false;
    /// After the standard pass: the next device held in overdrive to look for (-1: pass not over).
    int heldNext = -1;
};
static_assert(sizeof(SearchState) <= size_t(TMStateBufferSize), "state buffer too small");

SearchState loadState(const void* buffer)
{
    SearchState state;
    std::memcpy(&state, buffer, sizeof state);
    if (state.tag != SearchState::Tag)
        state = SearchState();
    return state;
}

void storeState(void* buffer, const SearchState& state)
{
    std::memcpy(buffer, &state, sizeof state);
}

bool presence(LinePort::ResetResult r)
{
    return r == LinePort::ResetResult::Presence || r == LinePort::ResetResult::AlarmingPresence;
}

using RomBytes = std::array<uint8_t, 8>;

/// Devices addressed at overdrive that no standard access has found since,
/// per port. A standard reset brings a device back only when it is long
/// enough (690 µs for the DS1922 family); the adapters' 512 µs may leave it
/// in overdrive, where it takes every write-0 slot for a reset. It stays
/// there after the program ends, so the list of a named port is kept in
/// line.ini.
struct HeldList {
    QString portName;  ///< where the list is kept; empty: this session only
    QVector<RomBytes> roms;
    bool looked = false;  ///< the session's first search has looked at overdrive
};

QHash<const LinePort*, HeldList>& heldLists()
{
    static QHash<const LinePort*, HeldList> lists;
    return lists;
}

QVector<RomBytes>& heldInOverdrive(const LinePort& port)
{
    return heldLists()[&port].roms;
}

RomBytes romOf(const uint8_t rom[8])
{
    RomBytes r;
    std::memcpy(r.data(), rom, 8);
    return r;
}

QString romHex(const RomBytes& rom)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(rom.data()), 8).toHex()).toUpper();
}

/// The kept list of `portName` for the session on `port`.
void loadHeld(const LinePort& port, const QString& portName)
{
    HeldList& list = heldLists()[&port];
    list.portName = portName;
    list.roms.clear();
    list.looked = false;
    if (portName.isEmpty())
        return;
    for (const QString& text : LineOptions::heldInOverdrive(portName)) {
        const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
        if (bytes.size() == 8)
            list.roms.append(romOf(reinterpret_cast<const uint8_t*>(bytes.constData())));
    }
}

bool isHeld(const LinePort& port, const uint8_t rom[8])
{
    return heldInOverdrive(port).contains(romOf(rom));
}

void setHeld(const LinePort& port, const uint8_t rom[8], bool held)
{
    HeldList& list = heldLists()[&port];
    const RomBytes r = romOf(rom);
    if (held == list.roms.contains(r))
        return;
    if (held)
        list.roms.append(r);
    else
        list.roms.removeAll(r);
    if (list.portName.isEmpty())
        return;
    QStringList roms;
    for (const RomBytes& rom : qAsConst(list.roms))
        roms.append(romHex(rom));
    LineOptions::setHeldInOverdrive(list.portName, roms);
}

/// Reset and Match ROM at overdrive: how a device still in overdrive is addressed.
int16_t overdriveAddress(LinePort& port, const uint8_t rom[8])
{
    if (!port.setSpeed(LinePort::Speed::Overdrive) || !presence(port.reset()))
        return 0;
    uint8_t bytes[9] = {MatchRomCommand};
    std::memcpy(bytes + 1, rom, 8);
    return port.touchBlock(bytes, 9) ? 1 : 0;
}

void forgetSearch(SearchState& state)
{
    state.lastDiscrepancy = 0;
    state.lastFamilyDiscrepancy = 0;
    state.lastDevice = false;
}

/// Highest set bit, 1-based; 0 for none.
int highestBit(uint64_t bits)
{
    int n = 0;
    for (; bits; bits >>= 1)
        ++n;
    return n;
}

/// One pass of the 1-Wire search (the classic algorithm with discrepancy
/// tracking): each call finds the next device in ROM order. Where devices
/// disagree, the pass takes the previous code's bit below the last
/// discrepancy, 1 at it and 0 above, which an adapter's search accelerator
/// can follow by itself.
bool searchNext(LinePort& port, SearchState& state, LinePort::Speed speed = LinePort::Speed::Standard)
{
    if (state.lastDevice) {
        forgetSearch(state);
        return false;
    }
    // The search runs at standard speed; devices its reset leaves in
    // overdrive come after the pass (search()).
    if (!port.setSpeed(speed) && speed != LinePort::Speed::Standard)
        return false;
    if (!presence(port.reset())) {
        forgetSearch(state);
        return false;
    }
    uint8_t path[8] = {};
    for (int bit = 1; bit <= 64; ++bit) {
        const int byteIndex = (bit - 1) / 8;
        const uint8_t mask = uint8_t(1u << ((bit - 1) % 8));
        const bool preferred
            = bit < state.lastDiscrepancy ? (state.rom[byteIndex] & mask) != 0 : bit == state.lastDiscrepancy;
        if (preferred)
            path[byteIndex] |= mask;
    }
    uint8_t rom[8];
    std::memcpy(rom, state.rom, 8);
    uint64_t zeros = 0;
    if (!port.searchRom(path, rom, &zeros)) {
        forgetSearch(state);
        return false;
    }
    const int lastZero = highestBit(zeros);
    const int familyZero = highestBit(zeros & 0xFF);
    if (familyZero > 0)
        state.lastFamilyDiscrepancy = familyZero;
    state.lastDiscrepancy = lastZero;
    state.lastDevice = lastZero == 0;
    std::memcpy(state.rom, rom, 8);
    state.hasRom = true;
    return true;
}

int16_t followRom(LinePort& port, const SearchState& state);

/// After a standard search that failed: devices left in overdrive answer
/// an overdrive reset, and a search at overdrive names them (a device at
/// standard speed hears neither). They join the held list.
void discoverHeld(LinePort& port)
{
    if (!port.setSpeed(LinePort::Speed::Overdrive) || !presence(port.reset()))
        return;
    SearchState state;
    for (int passes = 0; passes < 64 && searchNext(port, state, LinePort::Speed::Overdrive); ++passes) {
        // A garbled pass gives a bad CRC-8: never a device to keep.
        uint8_t crc = 0;
        for (int i = 0; i < 8; ++i) {
            uint8_t byte = state.rom[i];
            for (int bit = 0; bit < 8; ++bit, byte >>= 1) {
                const bool mix = (crc ^ byte) & 1;
                crc >>= 1;
                if (mix)
                    crc ^= 0x8C;
            }
        }
        if (crc == 0 && state.rom[0] != 0 && !isHeld(port, state.rom)) {
            qCDebug(zelkorLog).noquote()
                << QStringLiteral("Warning: TMEX: %1 answers at overdrive only").arg(romHex(romOf(state.rom)));
            setHeld(port, state.rom, true);
        }
    }
}

int16_t search(TMHandle handle, void* stateBuffer, bool first)
{
    LinePort* port = portOf(handle);
    if (!port || !stateBuffer)
        return InvalidSession;
    SearchState state = loadState(stateBuffer);
    if (first) {
        forgetSearch(state);
        state.heldNext = -1;
        // Another program (or a crash) may have left a logger in overdrive
        // without telling us: look once per session.
        HeldList& held = heldLists()[port];
        if (!held.looked) {
            held.looked = true;
            discoverHeld(*port);
        }
        // Devices an overdrive access may have left there: addressed at
        // overdrive, then the pass's standard reset, the longest this
        // adapter makes; those it frees turn up in the pass.
        for (const RomBytes& rom : QVector<RomBytes>(heldInOverdrive(*port)))
            overdriveAddress(*port, rom.data());
    }
    if (state.heldNext < 0) {
        const bool passesDone = state.lastDevice;
        if (searchNext(*port, state)) {
            setHeld(*port, state.rom, false);
            storeState(stateBuffer, state);
            return 1;
        }
        // A search that failed (nobody answered, or a pass broke off) may
        // have met a device left in overdrive: every write-0 slot is a reset
        // to it, and its presence pulse can spoil the next slot.
        if (!passesDone && port->fault() != LinePort::Fault::LineShort && !port->adapterLost())
            discoverHeld(*port);
        state.heldNext = 0;
    }
    // The devices that stay in overdrive answer only there.
    const QVector<RomBytes> held = heldInOverdrive(*port);
    while (state.heldNext < held.size()) {
        const RomBytes rom = held.at(state.heldNext++);
        SearchState probe = state;
        std::memcpy(probe.rom, rom.data(), 8);
        if (port->setSpeed(LinePort::Speed::Overdrive) && followRom(*port, probe)) {
            qCDebug(zelkorLog).noquote() << QStringLiteral("Warning: TMEX: %1 stays in overdrive after this adapter's "
                                                 "standard reset; it is addressed at overdrive")
                                      .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(rom.data()), 8).toHex()));
            std::memcpy(state.rom, rom.data(), 8);
            state.hasRom = true;
            storeState(stateBuffer, state);
            return 1;
        }
        setHeld(*port, rom.data(), false);
    }
    storeState(stateBuffer, state);
    return 0;
}

/// Reset and Match ROM of the current code; 1 when a presence came back.
/// The command and the code go to the adapter as one block. A device held in
/// overdrive is addressed there, whatever the line's speed.
int16_t matchRom(LinePort& port, const SearchState& state)
{
    if (port.speed() == LinePort::Speed::Standard && isHeld(port, state.rom))
        return overdriveAddress(port, state.rom);
    if (!presence(port.reset()))
        return 0;
    uint8_t bytes[9] = {MatchRomCommand};
    std::memcpy(bytes + 1, state.rom, 8);
    return port.touchBlock(bytes, 9) ? 1 : 0;
}

/// Standard reset, Overdrive Match ROM, then the code at overdrive: the
/// device stays in overdrive (and the line with it) until a standard reset.
int16_t overdriveMatchRom(LinePort& port, const SearchState& state)
{
    // Still in overdrive from the last access (the standard reset since was
    // too short for it): an overdrive reset and Match ROM reach it.
    if (isHeld(port, state.rom) && heldInOverdrive(port).size() == 1 && overdriveAddress(port, state.rom))
        return 1;
    if (!port.setSpeed(LinePort::Speed::Standard) || !presence(port.reset()))
        return 0;
    if (port.touchByte(OverdriveMatchRomCommand) < 0)
        return 0;
    if (!port.setSpeed(LinePort::Speed::Overdrive)) {
        // The device waits for an overdrive code it will not get; the next
        // standard reset frees it.
        return 0;
    }
    uint8_t rom[8];
    std::memcpy(rom, state.rom, 8);
    if (!port.touchBlock(rom, 8))
        return 0;
    setHeld(port, state.rom, true);
    return 1;
}

/// Reset and a search pass that follows the current code bit by bit at the
/// line's speed: it succeeds only when that very device answers every bit,
/// and leaves it selected, as Match ROM would. On a search accelerator the
/// pass runs whole; a Match ROM then selects the device whatever the chip
/// left behind.
int16_t followRom(LinePort& port, const SearchState& state)
{
    if (!presence(port.reset()))
        return 0;
    if (port.acceleratedSearch()) {
        uint8_t rom[8];
        std::memcpy(rom, state.rom, 8);
        uint64_t zeros = 0;
        if (!port.searchRom(state.rom, rom, &zeros) || std::memcmp(rom, state.rom, 8) != 0)
            return 0;
        if (!presence(port.reset()))
            return 0;
        uint8_t bytes[9] = {MatchRomCommand};
        std::memcpy(bytes + 1, state.rom, 8);
        return port.touchBlock(bytes, 9) ? 1 : 0;
    }
    if (port.touchByte(SearchRomCommand) < 0)
        return 0;
    for (int bit = 0; bit < 64; ++bit) {
        const bool wanted = (state.rom[bit / 8] >> (bit % 8)) & 1;
        const LinePort::Triplet t = port.searchTriplet(wanted);
        if (!t.ok || (t.idBit && t.complementBit) || t.direction != wanted)
            return 0;
    }
    return 1;
}

/// followRom() at standard speed; a device held in overdrive that does not
/// answer there is looked for at overdrive (and left selected there).
int16_t verifiedSelect(LinePort& port, const SearchState& state)
{
    port.setSpeed(LinePort::Speed::Standard);
    if (followRom(port, state)) {
        setHeld(port, state.rom, false);
        return 1;
    }
    if (!isHeld(port, state.rom) || !port.setSpeed(LinePort::Speed::Overdrive))
        return 0;
    if (followRom(port, state))
        return 1;
    setHeld(port, state.rom, false);  // gone
    return 0;
}

}  // namespace

int16_t TMReadDefaultPort(int16_t* portNum, int16_t* portType)
{
    if (!portNum || !portType)
        return 0;
    *portNum = *portType = 0;
    if (LinePortRegistry::testPort()) {
        *portType = NamedPortType;
        return 1;
    }
    const QString name = LinePortRegistry::defaultPortName();
    if (name.isEmpty())
        return 0;
    QStringList& ports = knownPorts();
    int index = ports.indexOf(name);
    if (index < 0) {
        ports.append(name);
        index = ports.size() - 1;
    }
    *portNum = int16_t(index);
    *portType = NamedPortType;
    return 1;
}

TMHandle TMExtendedStartSession(int16_t portNum, int16_t portType, void*)
{
    if (portType != NamedPortType)
        return 0;
    sessions().lastFailed.reset();
    std::shared_ptr<LinePort> port = LinePortRegistry::testPort();
    if (!port) {
        const QString name = knownPorts().value(portNum);
        port = name.isEmpty() ? nullptr : LinePortRegistry::create(name);
        if (!port) {
            qCDebug(zelkorLog) << "Warning: TMExtendedStartSession: no such port" << name;
            return 0;
        }
    }
    Sessions& s = sessions();
    port->clearFault();
    if (!port->open()) {
        s.lastFailed = port;
        return 0;
    }
    s.lastFailed.reset();
    // Handles stay positive and are never reused while a session is open.
    do {
        s.lastHandle = s.lastHandle >= 0x7FFFFFFF ? 1 : s.lastHandle + 1;
    } while (s.open.contains(s.lastHandle));
    bool shared = false;
    for (const Session& other : qAsConst(s.open))
        shared = shared || other.port == port;
    // The loggers an earlier session left in overdrive on this port are
    // looked for at overdrive by the first search.
    if (!shared)
        loadHeld(*port, LinePortRegistry::testPort() ? LinePortRegistry::defaultPortName() : knownPorts().value(portNum));
    s.open.insert(s.lastHandle, Session{std::move(port)});
    return s.lastHandle;
}

int16_t TMSetup(TMHandle handle)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    if (port->setup())
        return 1;
    sessions().lastFailed = sessions().open.value(handle).port;
    return 0;
}

int16_t TMAutoOverDrive(TMHandle handle, void*, int16_t)
{
    // Standard speed only: overdrive is neither offered nor needed.
    return portOf(handle) ? 1 : InvalidSession;
}

int16_t TMFirst(TMHandle handle, void* stateBuffer)
{
    return search(handle, stateBuffer, true);
}

int16_t TMNext(TMHandle handle, void* stateBuffer)
{
    return search(handle, stateBuffer, false);
}

int16_t TMRom(TMHandle handle, void* stateBuffer, int16_t* rom)
{
    if (!portOf(handle) || !stateBuffer || !rom)
        return InvalidSession;
    SearchState state = loadState(stateBuffer);
    if (rom[0] == 0) {
        if (!state.hasRom)
            return 0;
        for (int i = 0; i < 8; ++i)
            rom[i] = int16_t(state.rom[i]);
        return 1;
    }
    for (int i = 0; i < 8; ++i)
        state.rom[i] = uint8_t(rom[i] & 0xFF);
    state.hasRom = true;
    storeState(stateBuffer, state);
    return 1;
}

int16_t TMEndSession(TMHandle handle)
{
    Sessions& s = sessions();
    const auto it = s.open.find(handle);
    if (it == s.open.end())
        return 0;
    const std::shared_ptr<LinePort> port = it->port;
    s.open.erase(it);
    // A port shared by several sessions stays open until the last one ends.
    bool stillUsed = false;
    for (const Session& other : s.open)
        stillUsed = stillUsed || other.port == port;
    if (!stillUsed) {
        port->close();
        heldLists().remove(port.get());  // a named port's list stays in line.ini
    }
    return 1;
}

int16_t TMValidSession(TMHandle handle)
{
    return portOf(handle) ? 1 : 0;
}

int16_t TMStrongAccess(TMHandle handle, void* stateBuffer)
{
    LinePort* port = portOf(handle);
    if (!port || !stateBuffer)
        return InvalidSession;
    const SearchState state = loadState(stateBuffer);
    return state.hasRom ? verifiedSelect(*port, state) : 0;
}

int16_t TMTouchReset(TMHandle handle)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    switch (port->reset()) {
    case LinePort::ResetResult::NoPresence: return 0;
    case LinePort::ResetResult::Presence: return 1;
    case LinePort::ResetResult::AlarmingPresence: return 2;
    case LinePort::ResetResult::Short: return 3;
    }
    return 0;
}

int16_t TMAccess(TMHandle handle, void* stateBuffer)
{
    LinePort* port = portOf(handle);
    if (!port || !stateBuffer)
        return InvalidSession;
    const SearchState state = loadState(stateBuffer);
    return state.hasRom ? matchRom(*port, state) : 0;
}

int16_t TMOverdriveAccess(TMHandle handle, void* stateBuffer)
{
    LinePort* port = portOf(handle);
    if (!port || !stateBuffer)
        return InvalidSession;
    const SearchState state = loadState(stateBuffer);
    return state.hasRom ? overdriveMatchRom(*port, state) : 0;
}

int16_t TMOneWireCom(TMHandle handle, int16_t operation, int16_t timeMode)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    if (operation == TMLevelRead)
        return port->speed() == LinePort::Speed::Overdrive ? TMTimeOverdrive : TMTimeNormal;
    if (operation != TMLevelSet || (timeMode != TMTimeNormal && timeMode != TMTimeOverdrive))
        return -1;
    const auto speed = timeMode == TMTimeOverdrive ? LinePort::Speed::Overdrive : LinePort::Speed::Standard;
    return port->setSpeed(speed) ? timeMode : int16_t(-1);
}

int16_t TMTouchByte(TMHandle handle, int16_t byte)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    const int result = port->touchByte(uint8_t(byte & 0xFF));
    return result < 0 ? int16_t(-1) : int16_t(result);
}

int16_t TMOneWireLevel(TMHandle handle, int16_t operation, int16_t levelMode, int16_t primed)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    if (operation == TMLevelRead)
        return port->strongPullup() ? TMLevelStrongPullup : TMLevelNormal;
    if (operation != TMLevelSet || (levelMode != TMLevelNormal && levelMode != TMLevelStrongPullup))
        return -1;
    const bool on = levelMode == TMLevelStrongPullup;
    // Back to normal always takes effect at once: the master cannot send the
    // next byte while it still holds the line at the pull-up level.
    const bool afterByte = on && primed == TMPrimeAfterByte;
    if (!port->setStrongPullup(on, afterByte))
        return -1;
    return levelMode;
}

int16_t TMBlockStream(TMHandle handle, uint8_t* buffer, int16_t length)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    if (!buffer || length < 0)
        return -1;
    return port->touchBlock(buffer, length) ? length : int16_t(-1);
}

int16_t TMPoweredBlocks(TMHandle handle, uint8_t* buffer, int16_t blockLength, int16_t count, int16_t pulseMs)
{
    LinePort* port = portOf(handle);
    if (!port)
        return InvalidSession;
    if (!buffer || blockLength < 1 || count < 0 || pulseMs < 0 || int(blockLength) * count > 0x7FFF)
        return -1;
    return port->readPoweredBlocks(buffer, blockLength, count, pulseMs) ? count : int16_t(-1);
}

const LinePort* TMSessionPort(TMHandle handle)
{
    if (handle <= 0)
        return sessions().lastFailed.get();
    return portOf(handle);
}

int16_t TMHeldInOverdrive(TMHandle handle, const int16_t* rom)
{
    LinePort* port = portOf(handle);
    if (!port || !rom)
        return InvalidSession;
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(rom[i] & 0xFF);
    return isHeld(*port, bytes) ? 1 : 0;
}
