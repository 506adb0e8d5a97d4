// Zelkor: write-only byte streams. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/wostream.h"

#include <cstring>

qint64 WOStream::write(const char* text)
{
    return write(text, qint64(std::strlen(text)));
}

WOBufStream::WOBufStream(char* buffer, qint64 capacity, FlushFn flush, void* context)
    : m_buffer(buffer)
    , m_capacity(capacity)
    , m_flush(flush)
    , m_context(context)
{
}

void WOBufStream::setDelimiter(char delimiter, qint64 threshold)
{
    m_hasDelimiter = true;
    m_delimiter = delimiter;
    m_threshold = threshold;
}

qint64 WOBufStream::write(const char* data, qint64 n)
{
    const qint64 total = n;
    while (n > 0) {
        qint64 take = qMin(n, m_capacity - m_used);
        bool atDelimiter = false;
        if (m_hasDelimiter) {
            // A delimiter counts only when it brings the used count to the
            // threshold or beyond, so skip the bytes before that point.
            const qint64 skip = qMax<qint64>(0, m_threshold - 1 - m_used);
            if (take > skip) {
                const void* hit = std::memchr(data + skip, m_delimiter, size_t(take - skip));
                if (hit) {
                    take = static_cast<const char*>(hit) - data + 1;
                    atDelimiter = true;
                }
            }
        }
        std::memcpy(m_buffer + m_used, data, size_t(take));
        m_used += take;
        data += take;
        n -= take;
        if (atDelimiter || m_used >= m_capacity)
            flush();
    }
    return total;
}
