// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/serialtransport.h"

/// SerialTransport on a POSIX tty through termios.
class TermiosSerialTransport : public SerialTransport
{
public:
    TermiosSerialTransport() = default;
    ~TermiosSerialTransport() override;
    TermiosSerialTransport(const TermiosSerialTransport&) = delete;
    TermiosSerialTransport& operator=(const TermiosSerialTransport&) = delete;

    OpenResult open(const QString& path) override;
    void close() override;
    bool sendBreak() override;
    bool flushInput() override;
    bool setBaud(int baud) override;
    bool write(const QByteArray& bytes) override;
    QByteArray read(int count, int firstByteMs, int nextByteMs) override;
    void pause(int ms) override;

private:
    int fd = -1;
};
