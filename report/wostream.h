// Zelkor: write-only byte streams. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class WOStream
{
public:
    virtual ~WOStream() = default;
    // Takes all n bytes; returns n.
    virtual qint64 write(const char* data, qint64 n) = 0;
    // Bytes accounted for so far.
    virtual qint64 position() const = 0;

    qint64 write(const char* text);
};

// Collects bytes in a caller's buffer and hands them to a callback when the
// buffer is full. The callback takes the bytes and calls clear().
class WOBufStream : public WOStream
{
public:
    using FlushFn = void (*)(WOBufStream* stream, void* context);

    WOBufStream(char* buffer, qint64 capacity, FlushFn flush, void* context);

    qint64 write(const char* data, qint64 n) override;
    using WOStream::write;
    qint64 position() const override { return m_used; }

    const char* data() const { return m_buffer; }
    qint64 used() const { return m_used; }
    void clear() { m_used = 0; }
    void flush() { m_flush(this, m_context); }

protected:
    // After the used count reaches the threshold, a delimiter byte flushes too.
    void setDelimiter(char delimiter, qint64 threshold);

private:
    char* m_buffer;
    qint64 m_used = 0;
    qint64 m_capacity;
    FlushFn m_flush;
    void* m_context;
    bool m_hasDelimiter = false;
    char m_delimiter = 0;
    qint64 m_threshold = 0;
};

// Flushes at the first delimiter written once `threshold` bytes are buffered,
// so that chunks end on whole lines.
class WOBufStreamDelimeter : public WOBufStream
{
public:
    WOBufStreamDelimeter(
        char* buffer, qint64 capacity, qint64 threshold, char delimiter, FlushFn flush, void* context)
        : WOBufStream(buffer, capacity, flush, context)
    {
        setDelimiter(delimiter, threshold);
    }
};
