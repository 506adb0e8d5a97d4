// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sim {

/// The bytes a chip sends once a copy or a long command has succeeded. The
/// data sheets show a loop of alternating bits ("AA loop"); in which bit phase
/// the master's first read slot lands is not fixed, and the first slots may
/// still fall into the chip's busy time, when it leaves the line high. Each
/// chip model takes one of these per test, so a master is shown all of them.
class AnswerPattern
{
public:
    enum Kind {
        AA,      ///< AAh from the first byte
        P55,     ///< the same bits one slot later: 55h
        BusyAA,  ///< FFh, then a byte half busy, half pattern (AFh), then AAh
        Busy55,  ///< FFh, 5Fh, then 55h
    };

    explicit AnswerPattern(Kind kind = AA) : pattern(kind) {}

    Kind kind() const { return pattern; }
    void setKind(Kind kind) { pattern = kind; }
    /// A new answer begins with the next byte.
    void restart() { sent = 0; }
    /// The next byte of the answer.
    uint8_t next()
    {
        const int index = sent < 8 ? sent++ : sent;
        const bool busy = pattern == BusyAA || pattern == Busy55;
        const bool phaseAA = pattern == AA || pattern == BusyAA;
        if (busy && index == 0)
            return 0xFF;
        if (busy && index == 1)
            return phaseAA ? 0xAF : 0x5F;  // low bits still busy (1s)
        return phaseAA ? 0xAA : 0x55;
    }

private:
    Kind pattern;
    int sent = 0;
};

}  // namespace sim
