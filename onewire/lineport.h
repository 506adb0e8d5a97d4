// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

/// A 1-Wire line as the TMEX layer drives it: the handful of primitives every
/// adapter offers (reset, byte and bit slots, strong pull-up). The simulated
/// line implements it; USB and serial adapters will too. Everything above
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

    /// Reset pulse at standard speed.
    virtual ResetResult reset() = 0;
    /// Eight slots, LSB first: writes `out` (0xFF reads) and returns the byte
    /// on the line, or -1 when the adapter failed.
    virtual int touchByte(uint8_t out) = 0;
    /// One slot: writes `bit` (1 reads) and returns the bit on the line, or -1.
    virtual int touchBit(bool bit) = 0;
    /// One search step; `preferred` is the direction taken when both values
    /// are present. The base runs it with three touchBit() calls.
    virtual Triplet searchTriplet(bool preferred);

    /// Strong pull-up on or off. With `afterNextByte` the change waits until
    /// the next touchByte() has finished, which is how a device that needs
    /// power right after a command byte gets it in time.
    virtual bool setStrongPullup(bool on, bool afterNextByte) = 0;
    virtual bool strongPullup() const = 0;
};
