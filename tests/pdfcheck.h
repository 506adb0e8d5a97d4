// Zelkor: helpers that read back PDF files in tests. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/wostream.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <zlib.h>

namespace pdfcheck
{

// Output and exit code of a tool; exit -1 when it cannot be started.
struct ToolResult {
    int exitCode = -1;
    QString out;
};

inline ToolResult run(const QString& tool, const QStringList& args)
{
    ToolResult r;
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, args);
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

inline QByteArray inflate(const QByteArray& data)
{
    QByteArray out(qMax(1024, data.size() * 8), '\0');
    for (;;) {
        uLongf length = uLongf(out.size());
        const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
            reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
        if (rc == Z_OK) {
            out.resize(int(length));
            return out;
        }
        if (rc != Z_BUF_ERROR)
            return QByteArray();
        out.resize(out.size() * 2);
    }
}

// Objects of a file written by our writer: number -> the text from
// "N 0 obj" up to and including "endobj".
inline QMap<int, QByteArray> objects(const QByteArray& pdf)
{
    QMap<int, QByteArray> result;
    int from = 0;
    for (;;) {
        const int mark = pdf.indexOf(" 0 obj\n", from);
        if (mark < 0)
            break;
        int start = mark;
        while (start > 0 && pdf.at(start - 1) >= '0' && pdf.at(start - 1) <= '9')
            --start;
        const int end = pdf.indexOf("endobj", mark);
        if (end < 0)
            break;
        if (start < mark && (start == 0 || pdf.at(start - 1) == '\n'))
            result.insert(pdf.mid(start, mark - start).toInt(), pdf.mid(start, end + 6 - start));
        from = end + 6;
    }
    return result;
}

// The stream data of an object with a /Length.
inline QByteArray streamData(const QByteArray& object)
{
    const int at = object.indexOf("/Length ");
    const int begin = object.indexOf("stream\n");
    if (at < 0 || begin < 0)
        return QByteArray();
    const int length = object.mid(at + 8, 12).split('/').first().split(' ').first().trimmed().toInt();
    return object.mid(begin + 7, length);
}

// The references of an array entry like "/Contents [100000 0 R 100001 0 R]".
inline QList<int> refs(const QByteArray& object, const QByteArray& key)
{
    QList<int> out;
    const int at = object.indexOf(key + " [");
    if (at < 0)
        return out;
    const int end = object.indexOf(']', at);
    const QByteArray inner = object.mid(at + key.size() + 2, end - at - key.size() - 2).simplified();
    if (inner.isEmpty())
        return out;
    const QList<QByteArray> parts = inner.split(' ');
    for (int i = 0; i < parts.size(); i += 3)
        out.append(parts.at(i).toInt());
    return out;
}

// All page content of a page object, decompressed and joined in order.
inline QByteArray pageContent(const QMap<int, QByteArray>& objs, int page)
{
    QByteArray out;
    for (const int c : refs(objs.value(page), "/Contents"))
        out += inflate(streamData(objs.value(c)));
    return out;
}

// A document's output kept in memory, for reading it back.
class MemoryStream : public WOStream
{
public:
    qint64 write(const char* data, qint64 n) override
    {
        bytes.append(data, int(n));
        return n;
    }
    using WOStream::write;
    qint64 position() const override { return bytes.size(); }
    QByteArray bytes;
};

} // namespace pdfcheck
