// Zelkor: time and memory of the PDF report of a full DS1925 log. SPDX-License-Identifier: GPL-3.0-or-later
//
// Prints, for logs of growing size: pages, file size, time to write the
// report, the part of it that zlib alone needs to compress the same page
// content in the same chunks, and the growth of peak memory while writing.
#include "tests/pdfcheck.h"
#include "tests/pdffakelogger.h"

#include "report/dynamicpdf.h"
#include "report/pdfreport.h"
#include "report/wostream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A DS1925L-sized temperature log: 125440 samples at 10 minutes.
std::unique_ptr<FakeLogger> ds1925(int samples)
{
    auto logger = std::make_unique<FakeLogger>(RomCode{0x53, 1, 2, 3, 4, 5, 6, 0x2B});
    logger->model = QStringLiteral("VE-5L (DS1925L-F5)");
    logger->capacity = 125440;
    logger->log(samples);
    return logger;
}

class MemoryStream : public WOStream
{
public:
    qint64 write(const char *data, qint64 n) override
    {
        bytes.append(data, int(n));
        return n;
    }
    using WOStream::write;
    qint64 position() const override { return bytes.size(); }
    QByteArray bytes;
};

class Doc : public DynamicPdf::Document
{
public:
    explicit Doc(const TabletDevice &logger) : m_logger(logger) { PdfReport::addFont(*this); }

protected:
    void buildPages() override
    {
        PdfReport::Options o;
        PdfReport(*this, m_logger, o).build();
    }

private:
    const TabletDevice &m_logger;
};

// The uncompressed content chunks of a report, as the writer cut them.
QList<QByteArray> contentChunks(const TabletDevice &logger)
{
    Doc doc(logger);
    MemoryStream out;
    doc.write(&out, 10240);
    QList<QByteArray> chunks;
    const auto objs = pdfcheck::objects(out.bytes);
    for (auto it = objs.lowerBound(int(DynamicPdf::Document::FirstContentNumber)); it != objs.end(); ++it)
        chunks.append(pdfcheck::inflate(pdfcheck::streamData(it.value())));
    return chunks;
}

double zlibMs(const QList<QByteArray> &chunks)
{
    QByteArray out(int(compressBound(10240 + 100)) + 64, '\0');
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &c : chunks) {
        uLongf length = uLongf(out.size());
        compress(reinterpret_cast<Bytef *>(out.data()), &length,
                 reinterpret_cast<const Bytef *>(c.constData()), uLong(c.size()));
    }
    return timer.nsecsElapsed() / 1e6;
}

// One log size in a process of its own, so that peak memory belongs to it.
int measure(int samples)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    PdfReport::save(*ds1925(10), file, PdfReport::Options()); // warm up
    const auto logger = ds1925(samples);
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    const QString error = PdfReport::save(*logger, file, PdfReport::Options());
    const double writeMs = timer.nsecsElapsed() / 1e6;
    const long grown = peakKb() - before;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(error));
        return 1;
    }
    const QList<QByteArray> chunks = contentChunks(*logger);
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = qMin(best, zlibMs(chunks));
    std::printf("%8d %6d %7d %10lld %10.1f %10.1f %8.2f %10ld %10ld\n", samples,
                PdfReport::pageTotal(*logger), int(chunks.size()), QFileInfo(file).size() / 1024,
                writeMs, best, writeMs / best, before, grown);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--samples") == 0)
        return measure(QByteArray(argv[2]).toInt());

    std::printf("%8s %6s %7s %10s %10s %10s %8s %10s %10s\n", "samples", "pages", "chunks",
                "file KB", "write ms", "zlib ms", "ratio", "base KB", "peak +KB");
    std::fflush(stdout);
    for (const int samples : {700, 12544, 125440}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--samples"), QString::number(samples)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
