// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/answerpattern.h"
#include "sim/simdevice.h"

#include <QByteArray>
#include <QJsonObject>

#include <cstdint>

namespace sim {

/// A DS1925L temperature logger (family 0x53) on the simulated line, modelled
/// on the chip rather than on our driver: its own memory map, the extended
/// command packets (0x66) with their CRC over the password, the strong
/// pull-up each flash operation needs (too short or missing: the operation
/// does not happen), the 32-bit seconds clock, missions logging up to 125440
/// 8-bit or 62720 16-bit samples, passwords, the user flash and the supply
/// voltage reading. Time comes only from Clock::instance().
///
/// Choices where the chip's documentation is silent: erased flash reads 0xFF;
/// clear 0x00 erases the whole 512-byte user memory; clear 0x01 erases the log,
/// the mission stamp, counters and alarm flags and stops the oscillator; a
/// full log stops storing but the counters go on; a flash byte can be
/// programmed once between clears; an operation whose pull-up ended early
/// still finishes in its own time and answers FFh (not done) until then.
/// Where the sources allow more than one behaviour, a setter below picks it,
/// so a test can show a master each of them.
class SimDS1925 : public SimDevice
{
public:
    /// Power needed per operation, in milliseconds of strong pull-up.
    static constexpr int ReadPulseMs = 5;
    static constexpr int CopyPulseMs = 5;
    static constexpr int MissionPulseMs = 6;
    static constexpr int ClearLogPulseMs = 1500;
    static constexpr int ClearUserPulseMs = 15;
    static constexpr int VoltagePulseMs = 15;
    static constexpr int ConversionPulseMs = 500;

    /// Result codes repeated after a command's pull-up.
    enum Result : uint8_t {
        Done = 0xAA,
        NotDone = 0xFF,
        MissionInProgress = 0x22,
        WriteError = 0x44,
        InvalidParameter = 0x77,
        InvalidPassword = 0x11,
    };

    explicit SimDS1925(const QByteArray& rom);

    QString typeName() const override;
    void onReset() override;
    void onSelected() override;
    uint8_t touchByte(uint8_t master) override;
    void onStrongPullup(bool on) override;
    QJsonObject saveState() const override;
    void loadState(const QJsonObject& state) override;
    /// Clock set to now; an 8-bit mission at 10 minutes, 2..8 °C alarms, running for two days.
    void startDemoMission() override;

    // --- Fixture access (what a test bench probe would see) ---------------------------------
    /// Memory as stored, the write-only passwords included; the clock bytes are live.
    QByteArray memory();
    uint8_t peek(int address) { return uint8_t(memory().at(address)); }
    /// Writes bytes straight into memory (a prepared chip), bypassing every rule.
    void poke(int address, const QByteArray& bytes);
    QByteArray scratchpad() const { return pad; }
    /// The clock counter now, and setting it (the oscillator state is kept).
    uint32_t clockCounter() const;
    void setClockCounter(uint32_t value);
    void setOscillator(bool on);
    void setSupplyVoltage(double volts) { voltageCode = uint16_t(volts * 1024.0 + 0.5); }
    /// Length of the last strong pull-up pulse, ms (-1 before any).
    qint64 lastPulseMs() const { return lastPulse; }

    // --- Behaviours the sources leave open ----------------------------------------------------
    /// Bytes after a successful command or copy (default: AAh from the first byte).
    void setSuccessAnswer(AnswerPattern::Kind kind) { success.setKind(kind); }
    /// Copies must run to the page end (ending offset 1Fh), as on the DS1922's
    /// scratchpad; others are refused with 77h. Default: any ending offset.
    void setPartialCopiesRefused(bool refused) { strictCopies = refused; }
    /// Whether Start Mission switches the oscillator on itself (default: it does).
    void setStartRunsOscillator(bool runs) { startRunsOscillator = runs; }
    /// Whether the user memory may be cleared during a mission (default: refused with 22h).
    void setUserClearDuringMission(bool allowed) { userClearInMission = allowed; }
    /// Whether 32-byte page addressing reaches below 0240h (default: it does);
    /// without it such reads stay silent and only byte addressing works there.
    void setLowPageAddressing(bool works) { lowPageAddressing = works; }
    /// Shortest sample interval a Start accepts, in seconds; shorter ones are
    /// refused with 77h (default 0: any; the part's description says 5 minutes).
    void setMinimumInterval(int seconds) { minimumInterval = seconds; }
    /// A forced conversion with the oscillator stopped: nothing documents it
    /// for this part. It converts (default); or it also starts the oscillator
    /// (a public stack sends one after a log clear "to turn on the RTC"); or
    /// it hangs for good, as the DS1922/DS1923 sheets warn for their parts.
    enum class StoppedClockConversion { Converts, StartsOscillator, HangsForGood };
    void setStoppedClockConversion(StoppedClockConversion kind) { stoppedClockConversion = kind; }
    bool isHung() const { return hung; }

private:
    enum class Phase {
        Command,
        WriteAddress,
        WriteData,
        Output,       ///< sending `out`, then idle
        XpcLength,
        XpcBody,
        XpcCrc,       ///< sending the packet CRC
        PullupByte,   ///< the byte after which the master switches the pull-up on
        Pulse,        ///< waiting for the pull-up to end
        ReadPage,     ///< dummy, page data, CRC; then PullupByte
        Repeat,       ///< repeating `result`
        Silent,       ///< leaves the line high until reset
    };

    void beginXpc();
    /// The forced conversion after its pull-up: the reply, or why there is none.
    void forcedConversion();
    void finishPulse(qint64 lengthMs);
    bool passwordAccepted(bool readAccess) const;
    void runCommand();
    uint8_t copyScratchpad();
    void clearMemory(uint8_t what);
    void startMission();
    QByteArray readablePage(int address, int pageSize);

    // Clock and mission engine.
    void advance();
    void takeSample(uint32_t at);
    void rebaseClock();
    uint32_t readCounter(int address) const;
    void writeCounter(int address, uint32_t value);
    uint32_t read24(int address) const;
    void write24(int address, uint32_t value);
    uint32_t intervalSeconds() const;
    int requiredPulseMs() const;

    StoppedClockConversion stoppedClockConversion = StoppedClockConversion::Converts;
    bool hung = false;  ///< converted with the oscillator stopped, in the hanging mode
    QByteArray mem;
    QByteArray pad;  ///< 32-byte scratchpad
    uint16_t padTarget = 0;
    uint8_t padEs = 0;
    Phase phase = Phase::Command;
    QByteArray in;   ///< bytes of the current command or packet
    QByteArray out;  ///< bytes queued for the master
    int outPos = 0;
    uint8_t xpcLength = 0;
    uint8_t result = NotDone;
    int readAddress = 0;
    int readPageSize = 32;
    bool readAllowed = false;
    bool pullupOn = false;
    qint64 pullupSince = 0;
    qint64 lastPulse = -1;
    uint16_t voltageCode = 3 * 1024;
    qint64 doneAtMs = 0;       ///< a command whose pull-up ended early finishes then
    bool commandPending = false;

    AnswerPattern success{AnswerPattern::AA};
    bool strictCopies = false;
    bool startRunsOscillator = true;
    bool userClearInMission = false;
    bool lowPageAddressing = true;
    int minimumInterval = 0;

    // The oscillator counts from (clockBase at clockBaseMs) while it runs.
    uint32_t clockBase = 0;
    qint64 clockBaseMs = 0;
    qint64 nextSampleAt = 0;  ///< clock counter of the next sample (64-bit: no wrap)
};

}  // namespace sim
