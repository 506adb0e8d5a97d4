// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/serialtransport.h"

#include <QByteArray>

#include <memory>

namespace sim
{

class SimLine;
class VirtualClock;

/// A DS2480B serial adapter on the simulated line, as the serial back end
/// sees it through its transport: a byte-stream machine with a command mode
/// (reset, single bits, configuration, pulses) and a data mode. The first
/// byte after a break only calibrates the chip. Each byte on the serial line
/// costs its time at 9600 baud (ten bits) on the virtual clock, on top of the
/// line's wire time. Faults: a missing port, no permission, busy, an adapter
/// that never answers, one that stops answering after some bytes, one that is
/// unplugged after some bytes.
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

    // --- What the host did -----------------------------------------------------------------------
    /// Every byte written since the last clearSent(), a break as the text "<break>".
    const QByteArray& sent() const { return written; }
    void clearSent() { written.clear(); }
    bool isOpen() const { return opened; }

    // --- SerialTransport -------------------------------------------------------------------------
    OpenResult open(const QString& path) override;
    void close() override;
    bool sendBreak() override;
    bool flushInput() override;
    bool write(const QByteArray& bytes) override;
    QByteArray read(int count, int timeoutMs) override;
    void pause(int ms) override;

private:
    void chargeBytes(int count);
    void receive(const QByteArray& bytes);
    /// A byte in command mode; `bytes`/`at` let eight bit commands that end
    /// in a pull-up run as one byte on the line, whose data phase is byte-wide.
    int command(const QByteArray& bytes, int at);
    /// Four search steps for one data byte while the search accelerator is on.
    uint8_t acceleratedSteps(uint8_t path);
    void masterReset();

    std::shared_ptr<SimLine> line;
    VirtualClock* clock;

    OpenResult openResult = OpenResult::Ok;
    bool plugged = true;
    bool opened = false;
    bool quiet = false;
    int hangCountdown = -1;
    bool hung = false;
    int unplugCountdown = -1;

    bool calibrated = false;
    bool dataMode = false;
    bool escape = false; ///< an 0xE3 seen in data mode
    bool pullup = false;
    bool accelerator = false;
    uint8_t config[8] = {};
    QByteArray answers;
    QByteArray written;
};

} // namespace sim
