// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/serialtransport.h"

#include <QByteArray>
#include <QVector>

#include <memory>

namespace sim
{

class SimLine;
class VirtualClock;

/// A DS2480B serial adapter on the simulated line, as the serial back end
/// sees it through its transport: a byte-stream machine with a command mode
/// (reset, single bits, configuration, pulses) and a data mode. The first
/// byte after a break only calibrates the chip. Communication commands carry
/// the line's speed in bits 3-2 (data mode runs at the speed of the last one).
///
/// Time: each byte costs ten bit times at the rate in force on the virtual
/// clock, both ways, with the serial line and the 1-Wire line working side by
/// side as in the chip: a byte goes on the wire once it has arrived and the one
/// before it is done, its answer leaves when the wire is done and the answer
/// before it has left. The chip holds one byte while it works on another; a
/// third that arrives meanwhile is lost (an overrun), as is a byte sent at a
/// rate the chip is not at. Answers sent at a rate the host is not at arrive
/// garbled. Faults: a missing port, no permission, busy, an adapter that never
/// answers, one that stops answering after some bytes, one that is unplugged
/// after some bytes, one whose rate change does not take, a host port that
/// runs at 9600 baud only.
class SimDS2480 : public SerialTransport
{
public:
    explicit SimDS2480(std::shared_ptr<SimLine> line, VirtualClock* clock = nullptr);
    ~SimDS2480() override;

    // --- Faults ----------------------------------------------------------------------------------
    void setOpenResult(OpenResult result) { openResult = result; }
    /// The port exists but nothing answers on it.
    void setSilent(bool silent) { quiet = silent; }
    /// Hangs once `bytes` more bytes have been written: no answers until the next break.
    void hangAfterBytes(int bytes) { hangCountdown = bytes; }
    /// The port goes away once `bytes` more bytes have been written.
    void unplugAfterBytes(int bytes) { unplugCountdown = bytes; }
    void setPlugged(bool plugged);
    /// The chip echoes a rate change at its old rate and stays there.
    void setBaudChangeIgnored(bool ignored) { baudIgnored = ignored; }
    /// The host's port cannot leave 9600 baud.
    void setHostBaudFixed(bool fixed) { hostFixed = fixed; }
    /// A USB-serial bridge that holds received bytes for its latency timer:
    /// answers reach the host in bursts, every `ms` milliseconds (FTDI: 16).
    void setLatencyMs(int ms) { latencyUs = qint64(ms) * 1000; }
    /// The port's driver drops the break: the chip is not reset by it. A NULL
    /// character at 4800 baud (start polarity where the stop bit belongs)
    /// still resets it.
    void setBreakIgnored(bool ignored) { breakIgnored = ignored; }
    /// The port's drain returns before the bytes have left (seen on a
    /// virtual UART: 0.1 ms for a 2.1 ms byte). What is still leaving when
    /// the host changes its rate goes out at the new rate: a NULL meant for
    /// 4800 baud is then no master reset.
    void setDrainReturnsEarly(bool early) { drainEarly = early; }
    /// The chip as another program left it: calibrated, at `baud`.
    void leaveAtBaud(int baud);
    /// The byte answering the end of a pulse: only bits 7-5 (111) are documented.
    void setPulseResponse(uint8_t value) { pulseResponse = value; }

    // --- What the host did -----------------------------------------------------------------------
    /// Every byte written since the last clearSent(), a break as the text
    /// "<break>", a change of the host's rate as "<115200>".
    const QByteArray& sent() const { return written; }
    void clearSent() { written.clear(); }
    bool isOpen() const { return opened; }
    /// Bytes the chip lost: sent at a rate it was not at, or overrun.
    int protocolErrors() const { return errors; }
    int hostBaud() const { return hostRate; }
    /// The chip's rate (0: one of the inverted-polarity settings).
    int chipBaud() const;

    // --- SerialTransport -------------------------------------------------------------------------
    OpenResult open(const QString& path) override;
    void close() override;
    bool sendBreak() override;
    bool flushInput() override;
    bool setBaud(int baud) override;
    bool write(const QByteArray& bytes) override;
    QByteArray read(int count, int firstByteMs, int nextByteMs) override;
    void pause(int ms) override;

private:
    qint64 nowUs() const;
    void waitUntil(qint64 us);
    /// When byte `index` of the bytes being written has arrived in full.
    qint64 arrivalUs(int index) const;
    /// The chip takes byte `index` off its buffer: no earlier than its arrival.
    void take(int index);
    void answer(uint8_t byte);
    void dropAnswers();
    void applySpeed(uint8_t command);
    void receive(const QByteArray& bytes);
    /// A byte in command mode; `bytes`/`at` let eight bit commands that end
    /// in a pull-up run as one byte on the line, whose data phase is byte-wide.
    int command(const QByteArray& bytes, int at);
    /// Four search steps for one data byte while the search accelerator is on.
    uint8_t acceleratedSteps(uint8_t path);
    void masterReset();
    /// A NULL written at 4800 baud resets the chip once it has left at that rate.
    void settleNull();

    std::shared_ptr<SimLine> line;
    VirtualClock* clock;

    OpenResult openResult = OpenResult::Ok;
    bool plugged = true;
    bool opened = false;
    bool quiet = false;
    int hangCountdown = -1;
    bool hung = false;
    int unplugCountdown = -1;
    bool baudIgnored = false;
    bool hostFixed = false;
    qint64 latencyUs = 0;
    bool breakIgnored = false;
    bool drainEarly = false;
    qint64 nullLeftUs = -1;  ///< when a NULL still leaving at 4800 baud is out, -1 none
    uint8_t pulseResponse = 0xEC;
    int errors = 0;

    int hostRate = 9600;
    qint64 writeStartUs = 0;
    qint64 hostByteUs = 0;
    qint64 takenUs = -1;   ///< when the chip took the last byte of this write
    qint64 answerFreeUs = 0;  ///< when the chip's transmitter is free

    bool calibrated = false;
    bool dataMode = false;
    bool escape = false; ///< an 0xE3 seen in data mode
    bool pullup = false;
    bool accelerator = false;
    uint8_t config[8] = {};
    QByteArray answers;
    QVector<qint64> answerReadyUs;
    QByteArray written;
};

} // namespace sim
