// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/lineport.h"

#include <QByteArray>
#include <QList>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

class SimDevice;
class VirtualClock;

/// The simulated 1-Wire line: an open-drain bus on which every attached
/// device answers the ROM layer (reset/presence, Read ROM 33h, Match ROM 55h,
/// Skip ROM CCh, Search ROM F0h bit by bit) with the wired-AND of all talking
/// devices, and where the addressed devices get the function phase byte by
/// byte. Faults can be switched on to test how the program copes.
class SimLine : public LinePort
{
public:
    SimLine();
    ~SimLine() override;

    // --- Devices (owned by the line) -------------------------------------------------------------
    /// Puts `device` on the line (attached as it is) and takes ownership.
    SimDevice* addDevice(SimDevice* device);
    template <typename T>
    T* add(T* device)
    {
        addDevice(device);
        return device;
    }
    /// Takes `device` off the line for good and hands it back.
    std::unique_ptr<SimDevice> takeDevice(SimDevice* device);
    void removeDevice(SimDevice* device) { takeDevice(device); }
    void clearDevices();
    QList<SimDevice*> devices() const;
    /// The device with this 8-byte ROM code, or nullptr.
    SimDevice* deviceByRom(const QByteArray& rom) const;

    // --- Time ------------------------------------------------------------------------------------
    /// Lets each slot cost wire time on `clock` (nullptr: no time passes).
    /// Standard speed: 560 µs a byte (70 µs slots), 960 µs a reset; overdrive:
    /// 80 µs a byte (10 µs slots), 120 µs a reset.
    void setLineTime(VirtualClock* clock, int byteUs = 560, int resetUs = 960, int overdriveByteUs = 80,
                     int overdriveResetUs = 120);
    /// An adapter that keeps its own time line (the DS2490 runs its command
    /// FIFO alongside the USB transfers) takes the wire time itself: while
    /// deferred, slots add to takeDeferredUs() instead of moving the clock.
    void setWireTimeDeferred(bool deferred) { deferWireTime = deferred; }
    qint64 takeDeferredUs();
    /// Wire time of a byte and of a reset at the speed in force (0 without line time).
    int byteTimeUsNow() const;
    int resetTimeUsNow() const;

    // --- Reset width and overdrive ---------------------------------------------------------------
    /// Low time of the adapter's standard-speed reset. A device in overdrive
    /// leaves it on a reset of at least 690 µs and stays in it on one of 80 µs
    /// or less; what it does in between no data sheet says, so `bandExits`
    /// picks it. The default (960 µs) frees every device.
    void setResetLowUs(int standardUs, bool bandExits = false);
    int resetLowUs() const { return resetLow; }
    static constexpr int OverdriveExitUs = 690;
    static constexpr int OverdriveStayUs = 80;

    /// A device left in overdrive takes every standard-speed low of 48 µs or
    /// more for an overdrive reset: the reset itself and each write-0 slot
    /// (60 µs). It answers each with an overdrive presence pulse, 2-6 µs after
    /// the line is released and 8-24 µs long, which a standard master never
    /// samples. Whether that pulse still holds the line when the next slot
    /// is sampled depends on the adapter's recovery time (DS2490 6 µs, DS2480B
    /// 8 µs) and the device's pulse width, which the data sheets give only as
    /// a range: GarblesNextSlot reads the slot after every write-0 as 0 for
    /// everyone (a write-1 becomes a 0 to the other devices), OverBeforeNextSlot
    /// leaves it alone (the device is then merely silent).
    enum class OverdrivePresence { GarblesNextSlot, OverBeforeNextSlot };
    void setOverdrivePresence(OverdrivePresence presence) { overdrivePresence = presence; }

    /// Length of every strong pull-up since the last clear, in µs of virtual time.
    const QVector<qint64>& pullupLengthsUs() const { return pullupLengths; }
    void clearPullupLengths() { pullupLengths.clear(); }

    // --- Faults ----------------------------------------------------------------------------------
    /// No adapter: sessions cannot open and an open one stops answering.
    void setAdapterPresent(bool present) { adapterPresent = present; }
    /// The adapter opens but fails its set-up.
    void setSetupFails(bool fails) { setupFails = fails; }
    /// Line held low: resets report a short and every slot reads 0.
    void setShorted(bool shorted) { lineShorted = shorted; }
    /// Flips one bit in a share `rate` (0..1) of the bytes read back in the
    /// function phase; the same seed gives the same faults. With
    /// `overdriveOnly` only bytes read at overdrive suffer (a cable too long
    /// for the short slots).
    void setCorruption(double rate, uint32_t seed = 1, bool overdriveOnly = false);
    /// Detaches (or attaches) `device` once `bytes` more bytes have crossed the
    /// line, which may be in the middle of a transfer.
    void detachAfterBytes(SimDevice* device, qint64 bytes) { schedule(device, bytes, false); }
    void attachAfterBytes(SimDevice* device, qint64 bytes) { schedule(device, bytes, true); }
    /// Bytes carried since the line was made (ROM and function phase).
    qint64 byteCount() const { return bytes; }
    /// How many times open() succeeded; tests see sessions reopen.
    int openCount() const { return opens; }

    // --- LinePort --------------------------------------------------------------------------------
    bool open() override;
    void close() override;
    bool setup() override;
    ResetResult reset() override;
    int touchByte(uint8_t out) override;
    int touchBit(bool bit) override;
    bool setStrongPullup(bool on, bool afterNextByte) override;
    bool strongPullup() const override { return pullup; }
    bool setSpeed(Speed speed) override;
    Speed speed() const override { return lineSpeed; }
    /// Lets overdrive be refused, as an adapter without it does.
    void setOverdriveSupported(bool supported) { overdriveSupported = supported; }

private:
    enum class Phase { Idle, Command, ReadRom, MatchRom, Search, Function };

    struct Entry {
        std::unique_ptr<SimDevice> device;
        uint64_t romBits;  ///< ROM byte 0 in bits 0-7: the order bits go on the wire
    };
    struct Event {
        qint64 atByte;
        SimDevice* device;
        bool attach;
    };

    int romPhaseBit(bool master);
    void dispatchRomCommand(uint8_t command);
    void selectActive();
    void dropActive(SimDevice* device);
    /// Devices whose timing differs from the line's see no valid slots: they
    /// drop out until a reset they can hear.
    void dropOffSpeed();
    bool onSpeed(const SimDevice* device) const;
    void schedule(SimDevice* device, qint64 afterBytes, bool attach);
    void byteDone();
    void runEvents();
    void applyPullup(bool on);
    uint8_t corrupt(uint8_t byte);

    std::vector<Entry> entries;
    /// Devices still taking part in the ROM phase, then the selected ones.
    std::vector<const Entry*> active;
    std::vector<SimDevice*> selected;

    Phase phase = Phase::Idle;
    int bitIndex = 0;      ///< ROM phase: bit of the command or ROM code
    int searchStep = 0;    ///< 0 id bit, 1 complement, 2 master's direction
    uint8_t command = 0;
    bool matchIntoOverdrive = false;  ///< Overdrive Match ROM from standard speed in progress

    Speed lineSpeed = Speed::Standard;
    bool overdriveSupported = true;

    bool adapterPresent = true;
    bool setupFails = false;
    bool lineShorted = false;
    bool isOpen = false;
    int opens = 0;

    bool pullup = false;
    int pendingPullup = -1;  ///< level to apply after the next byte, -1 none

    qint64 bytes = 0;
    std::vector<Event> events;
    qint64 nextEventAt = -1;

    uint32_t corruptionThreshold = 0;  ///< out of 2^32
    uint32_t randomState = 1;
    bool corruptOverdriveOnly = false;

    VirtualClock* clock = nullptr;
    int byteTimeUs = 0;
    int resetTimeUs = 0;
    int overdriveByteTimeUs = 0;
    int overdriveResetTimeUs = 0;
    bool deferWireTime = false;
    qint64 deferredUs = 0;
    int resetLow = 960;
    bool resetBandExits = false;
    qint64 pullupSinceUs = 0;
    QVector<qint64> pullupLengths;

    void spendUs(qint64 us);
    /// Whether the slot after a write-0 is held low by a presence pulse of a
    /// device left in overdrive.
    bool garbling() const;

    OverdrivePresence overdrivePresence = OverdrivePresence::GarblesNextSlot;
    bool lastSlotZero = false;  ///< the last standard slot was a write-0
};

}  // namespace sim
