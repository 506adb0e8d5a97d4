// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

/// A 1-Wire line as the TMEX layer drives it: the handful of primitives every
/// adapter offers (reset, byte and bit slots, strong pull-up). The simulated
/// line implements it; so do the USB and serial adapters. Everything above
/// (search, ROM selection, sessions) is built on these calls only, so a new
/// adapter needs nothing but this.
class LinePort
{
public:
    enum class ResetResult {
        NoPresence,        ///< nobody answered the reset pulse
        Presence,          ///< at least one device answered
        AlarmingPresence,  ///< presence with an alarm condition signalled
        Short              ///< the line stays low: short circuit
    };

    /// Why the adapter last failed, for a message the operator can act on.
    enum class Fault {
        None,
        NoAdapter,         ///< nothing of the kind is plugged in (or the port does not exist)
        PermissionDenied,  ///< the device node may not be opened by this user
        Busy,              ///< another program holds the adapter
        DriverHeld,        ///< the operating system's own driver cannot be detached
        LineShort,         ///< the 1-Wire line is short-circuited
        NotAnswering,      ///< the adapter stopped answering (reset, still no answer)
        Unplugged          ///< the adapter went away in the middle of a session
    };

    /// One search step as adapters with a search accelerator run it: two read
    /// slots (the bit of every remaining device and its complement) and the
    /// write slot of the direction taken.
    struct Triplet {
        bool idBit = true;
        bool complementBit = true;
        bool direction = true;  ///< the bit written; devices with the other bit drop out
        bool ok = false;        ///< false when the adapter failed
    };

    virtual ~LinePort();

    /// Takes the adapter; false when it is not there. Called once per session.
    virtual bool open() = 0;
    virtual void close() = 0;
    /// Checks the adapter after open(): false when it does not work as expected.
    virtual bool setup() { return true; }

    /// Slot and reset timing. Overdrive slots are about a seventh of the
    /// standard ones; devices come to overdrive only through the Overdrive Skip
    /// or Overdrive Match ROM commands and leave it at a standard-speed reset.
    enum class Speed { Standard, Overdrive };

    /// Reset pulse at the current speed. At standard speed it also brings every
    /// device back to standard speed.
    virtual ResetResult reset() = 0;
    /// Sets the timing of the following slots and resets; false when the
    /// adapter cannot run at `speed` (the speed in force is then unchanged).
    /// The base knows standard speed only.
    virtual bool setSpeed(Speed speed) { return speed == Speed::Standard; }
    virtual Speed speed() const { return Speed::Standard; }
    /// Eight slots, LSB first: writes `out` (0xFF reads) and returns the byte
    /// on the line, or -1 when the adapter failed.
    virtual int touchByte(uint8_t out) = 0;
    /// One slot: writes `bit` (1 reads) and returns the bit on the line, or -1.
    virtual int touchBit(bool bit) = 0;
    /// `length` byte slots in a row: each byte of `data` is sent (0xFF reads)
    /// and replaced by the byte on the line. False when the adapter failed
    /// (the contents are then undefined). The base runs touchByte() per byte;
    /// adapters that can, do it in one exchange, which is what makes page
    /// reads through a USB or serial adapter cheap. Prime no pull-up before a
    /// block: where it would start differs between adapters.
    virtual bool touchBlock(uint8_t* data, int length);
    /// Reads `count` blocks of `blockLength` byte slots (0xFF sent), each
    /// followed by the strong pull-up for at least `pulseMs` after its last
    /// byte and then the normal level again: how a device that fetches its
    /// next page under power is read out. `data` receives count × blockLength
    /// bytes. False when the adapter failed (the line is then back at the
    /// normal level as far as the adapter can tell). The base runs
    /// touchBlock(), setStrongPullup() and the wait per block; an adapter that
    /// can queue the next block while a pull-up runs does so, which on a USB
    /// adapter saves a round trip per block.
    virtual bool readPoweredBlocks(uint8_t* data, int blockLength, int count, int pulseMs);
    /// One search step; `preferred` is the direction taken when both values
    /// are present. The base runs it with three touchBit() calls.
    virtual Triplet searchTriplet(bool preferred);

    /// After a reset: the Search ROM command and its 64 steps in one go, as
    /// adapters with a search accelerator run them. Where devices disagree,
    /// bit i of `path` (byte i / 8, bit i % 8: the order bits go on the wire)
    /// is the direction taken. Gives the ROM code reached and in
    /// `zeroConflicts` the bits where devices disagreed and 0 was taken.
    /// False when the adapter failed or nobody answered. The base runs
    /// searchTriplet() 64 times.
    virtual bool searchRom(const uint8_t path[8], uint8_t rom[8], uint64_t* zeroConflicts);
    /// True when searchRom() runs on the adapter's own search accelerator;
    /// a check of one device then takes a whole pass instead of stopping at
    /// the first wrong bit.
    virtual bool acceleratedSearch() const { return false; }

    /// Strong pull-up on or off. With `afterNextByte` the change waits until
    /// the next touchByte() has finished, which is how a device that needs
    /// power right after a command byte gets it in time.
    virtual bool setStrongPullup(bool on, bool afterNextByte) = 0;
    virtual bool strongPullup() const = 0;

    /// Whether the adapter carries its own family-0x81 ID chip on the line.
    /// One that does not proves its kind at setup() instead.
    virtual bool carriesIdChip() const { return true; }

    /// The last failure the back end could name (Fault::None when it could not
    /// or nothing failed) and its text for the operator.
    Fault fault() const { return lastFault; }
    const QString& faultText() const { return lastFaultText; }
    /// True when the fault means the adapter is gone until it is opened again.
    bool adapterLost() const;
    void clearFault();

protected:
    /// Records a failure and writes it to the debug log.
    void setFault(Fault fault, const QString& text);

private:
    Fault lastFault = Fault::None;
    QString lastFaultText;
};
