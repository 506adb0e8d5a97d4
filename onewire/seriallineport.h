// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/lineport.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class SerialTransport;

/// A serial 1-Wire adapter built on the DS2480B line driver (DS9097U and its
/// USB-serial variants), port names "serial:/dev/ttyUSB0". The chip has a
/// command mode (reset, single bits, configuration) and a data mode in which
/// every byte sent is one 1-Wire byte; 0xE3 switches back, so a data byte
/// 0xE3 is sent twice. The adapter carries no ID chip of its own: the answers
/// to the start-up sequence are what identify it.
class SerialLinePort : public LinePort
{
public:
    /// `path` is the tty ("/dev/ttyUSB0"); the transport is owned.
    SerialLinePort(std::unique_ptr<SerialTransport> transport, const QString& path);
    ~SerialLinePort() override;

    /// The start-up a DS2480B answers: break, calibration byte, then these
    /// configuration bytes (slew rate 1.37 V/µs, write-1 low time 10 µs,
    /// sample offset 8 µs, read of the baud rate, one bit) and its answers.
    static QByteArray configurationBytes();
    static QByteArray configurationAnswers();

    /// Serial ports present now: /dev/ttyUSB* and the /dev/ttyS* that have a UART.
    static QStringList candidatePorts();
    /// Opens `path` on `transport`, runs the start-up once and closes it again:
    /// true when a DS2480B answered.
    static bool probe(SerialTransport& transport, const QString& path);
    /// "serial:PATH" of each candidate. Nothing is sent to them: whatever is
    /// plugged into a serial port would get the break and the start-up bytes.
    static QStringList availablePorts();

    bool open() override;
    void close() override;
    bool setup() override;
    ResetResult reset() override;
    int touchByte(uint8_t out) override;
    int touchBit(bool bit) override;
    bool touchBlock(uint8_t* data, int length) override;
    Triplet searchTriplet(bool preferred) override;
    bool searchRom(const uint8_t path[8], uint8_t rom[8], uint64_t* zeroConflicts) override;
    bool acceleratedSearch() const override { return true; }
    bool setStrongPullup(bool on, bool afterNextByte) override;
    bool strongPullup() const override { return pullupActive; }
    bool carriesIdChip() const override { return false; }

private:
    bool startup(int attempts);
    bool startupOnce();
    void toCommandMode(QByteArray* out);
    void toDataMode(QByteArray* out);
    /// Sends `out` and reads `replies` bytes; false (after trying to recover) when they do not come.
    bool exchange(const QByteArray& out, int replies, QByteArray* in);
    int powerByte(uint8_t out);
    bool endPullup();
    void failed(const char* what);

    std::unique_ptr<SerialTransport> serial;
    QString path;
    bool isOpen = false;
    bool lost = false;
    bool dataMode = false;
    bool recovering = false;
    int failuresInRow = 0;
    bool pullupArmed = false;
    bool pullupActive = false;
    /// Speed bits of every command (00 standard); a later overdrive switch sets them.
    uint8_t speedBits = 0x00;
};
