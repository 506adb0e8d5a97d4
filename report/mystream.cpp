// Zelkor: buffered file output for reports. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/mystream.h"

#include <cstring>

MyStream::~MyStream()
{
    close();
}

bool MyStream::open(const QString& fileName)
{
    close();
    m_file.setFileName(fileName);
    m_used = 0;
    m_written = 0;
    m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return m_ok;
}

bool MyStream::close()
{
    if (m_file.isOpen()) {
        flush();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            m_ok = false;
    }
    return m_ok;
}

qint64 MyStream::write(const char* data, qint64 n)
{
    const qint64 total = n;
    while (n > 0) {
        const qint64 take = qMin<qint64>(n, qint64(sizeof m_buffer) - m_used);
        std::memcpy(m_buffer + m_used, data, size_t(take));
        m_used += take;
        data += take;
        n -= take;
        if (m_used == qint64(sizeof m_buffer))
            flush();
    }
    return total;
}

void MyStream::flush()
{
    if (m_file.isOpen() && m_ok && m_used > 0) {
        const qint64 done = m_file.write(m_buffer, m_used);
        if (done != m_used)
            m_ok = false;
        else
            m_written += done;
    }
    m_used = 0;
}
