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
    /// Overdrive also moves the serial port to 115200 baud, without which the
    /// 9600-baud bytes would hide the shorter slots; standard speed goes back
    /// to 9600. When the port or the adapter cannot change its rate, overdrive
    /// runs at 9600 for the rest of the session.
    bool setSpeed(Speed speed) override;
    Speed speed() const override { return speedBits ? Speed::Overdrive : Speed::Standard; }
    /// The serial port's rate now (9600 but at overdrive).
    int baud() const { return baudRate; }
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
    /// Break, calibration and configuration; `withBit` adds the start-up's
    /// bit slot and its check (the only part that touches the 1-Wire line).
    bool startup(int attempts, bool withBit = true);
    bool startupOnce(bool withBit, bool nullReset);
    /// The chip's master reset: a break, or with `withNull` a NULL at 4800 baud.
    static void masterReset(SerialTransport& transport, bool withNull);
    void toCommandMode(QByteArray* out);
    void toDataMode(QByteArray* out);
    /// Sends `out` and reads `replies` bytes; false (after trying to recover) when they do not come.
    bool exchange(const QByteArray& out, int replies, QByteArray* in);
    /// The adapter's rate change with the check of the new rate; on failure
    /// both sides are brought back to 9600 by a new start-up.
    bool changeBaud(int baud);
    int powerByte(uint8_t out);
    bool endPullup();
    void failed(const char* what);
    void stoppedAnswering();

    std::unique_ptr<SerialTransport> serial;
    QString path;
    bool isOpen = false;
    bool lost = false;
    bool dataMode = false;
    bool recovering = false;
    int failuresInRow = 0;
    bool pullupArmed = false;
    bool pullupActive = false;
    /// Speed bits of every command (00 standard, 08 overdrive).
    uint8_t speedBits = 0x00;
    int baudRate = 9600;
    /// The rate change failed once: overdrive stays at 9600 until the port is opened again.
    bool baudStuck = false;
};
