// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

/// The serial-port calls the serial adapter back end makes. TermiosSerialTransport
/// runs them on a tty (raw, 9600 8N1); the emulated adapter answers them itself.
class SerialTransport
{
public:
    enum class OpenResult { Ok, NoSuchPort, PermissionDenied, Busy, Failed };

    virtual ~SerialTransport();

    /// Opens `path` raw at 9600 baud, 8 data bits, no parity, 1 stop bit, for
    /// this program alone.
    virtual OpenResult open(const QString& path) = 0;
    virtual void close() = 0;
    /// A break on the line (the adapter's master reset).
    virtual bool sendBreak() = 0;
    /// Drops whatever arrived and was not read.
    virtual bool flushInput() = 0;
    /// Changes the port's rate (4800 for a master reset without break, 9600,
    /// 19200, 57600 or 115200 baud) at once; false when the port cannot run at
    /// `baud` (the rate is then unchanged).
    virtual bool setBaud(int baud) = 0;
    /// Sends every byte (and waits until they have left).
    virtual bool write(const QByteArray& bytes) = 0;
    /// Up to `count` bytes, fewer when the first does not come within
    /// `firstByteMs` or a later one within `nextByteMs` of the one before.
    virtual QByteArray read(int count, int firstByteMs, int nextByteMs) = 0;
    /// Waits `ms` milliseconds.
    virtual void pause(int ms) = 0;
};
