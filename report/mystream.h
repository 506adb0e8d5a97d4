// Zelkor: buffered file output for reports. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/wostream.h"

#include <QFile>

// Remembers the first failed write and writes nothing after it; the failure
// shows only in the result of close().
class MyStream : public WOStream
{
public:
    MyStream() = default;
    ~MyStream() override;

    bool open(const QString& fileName);
    bool close();

    qint64 write(const char* data, qint64 n) override;
    using WOStream::write;
    qint64 position() const override { return m_written + m_used; }

private:
    void flush();

    QFile m_file;
    bool m_ok = false;
    char m_buffer[512];
    qint64 m_used = 0;
    qint64 m_written = 0;
};
