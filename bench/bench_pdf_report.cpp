// Zelkor: time and memory of the PDF report of a full DS1925 log. SPDX-License-Identifier: GPL-3.0-or-later
//
// Prints, for logs of growing size (each in a process of its own): pages,
// file size, time to write the report, the time zlib alone needs to compress
// the same page content in the same chunks, and the growth of peak memory
// while writing, which must not depend on the page count.
#include "tests/pdfcheck.h"
#include "tests/pdffakelogger.h"

#include "bench/support/fullds1925.h"
#include "core/clock.h"
#include "data/tabletdevice_data.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "report/dynamicpdf.h"
#include "report/pdfreport.h"
#include "report/pdfsigner.h"
#include "report/wostream.h"
#include "sim/simadapterid.h"
#include "sim/simds1925.h"
#include "sim/simline.h"
#include "sim/virtualclock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace
{

// CPU time of this thread in ms: steadier than wall time on a busy machine.
double cpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A DS1925L-sized temperature log: 125440 samples at 10 minutes.
std::unique_ptr<FakeLogger> ds1925(int samples)
{
    auto logger = std::make_unique<FakeLogger>(RomCode { 0x53, 1, 2, 3, 4, 5, 6, 0x2B });
    logger->model = QStringLiteral("VE-5L (DS1925L-F5)");
    logger->capacity = 125440;
    logger->log(samples);
    return logger;
}

class Doc : public DynamicPdf::Document
{
public:
    explicit Doc(const TabletDevice& logger)
        : m_logger(logger)
    {
        PdfReport::addFont(*this);
    }

protected:
    void buildPages() override
    {
        PdfReport::Options o;
        PdfReport(*this, m_logger, o).build();
    }

private:
    const TabletDevice& m_logger;
};

// The uncompressed content chunks of a report, as the writer cut them.
QList<QByteArray> contentChunks(const TabletDevice& logger)
{
    Doc doc(logger);
    pdfcheck::MemoryStream out;
    doc.write(&out, 10240);
    QList<QByteArray> chunks;
    const auto objs = pdfcheck::objects(out.bytes);
    for (auto it = objs.lowerBound(int(DynamicPdf::Document::FirstContentNumber)); it != objs.end(); ++it)
        chunks.append(pdfcheck::inflate(pdfcheck::streamData(it.value())));
    return chunks;
}

// zlib at its fastest: one deflate state reset for each chunk, default level.
double zlibMs(const QList<QByteArray>& chunks)
{
    z_stream z {};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    QByteArray out(int(deflateBound(&z, 10240 + 100)) + 64, '\0');
    const double start = cpuMs();
    for (const QByteArray& c : chunks) {
        deflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(c.constData()));
        z.avail_in = uInt(c.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
    }
    const double ms = cpuMs() - start;
    deflateEnd(&z);
    return ms;
}

// One log size in a process of its own, so that peak memory belongs to it.
int measure(const TabletDevice& logger, const QString& label)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    PdfReport::save(*ds1925(10), file, PdfReport::Options()); // warm up
    const long before = peakKb();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    const QString error = PdfReport::save(logger, file, PdfReport::Options());
    const double writeMs = cpuMs() - cpuStart;
    const double wallMs = timer.nsecsElapsed() / 1e6;
    const long grown = peakKb() - before;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(error));
        return 1;
    }
    const QList<QByteArray> chunks = contentChunks(logger);
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = qMin(best, zlibMs(chunks));
    // What signing adds: reading the written file back, hashing it, the
    // signature and the appended update, in wall time (it waits on the disk).
    double signMs = -1;
    double signWallMs = -1;
    PdfSigner signer;
    QString signError;
    if (signer.load(qEnvironmentVariable("ZELKOR_BENCH_P12"), "bench", &signError)) {
        timer.restart();
        const double signStart = cpuMs();
        signError = signer.signFile(file);
        signMs = cpuMs() - signStart;
        signWallMs = timer.nsecsElapsed() / 1e6;
    }
    if (!signError.isEmpty()) {
        std::fprintf(stderr, "signing failed: %s\n", qPrintable(signError));
        return 1;
    }
    std::printf("%-14s %8d %6d %7d %8lld %8.1f %8.1f %8.1f %7.2f %8ld %8ld %8.1f %9.1f\n", qPrintable(label),
        logger.missionSampleCount(), PdfReport::pageTotal(logger), int(chunks.size()),
        QFileInfo(file).size() / 1024, wallMs, writeMs, best, writeMs / best, before, grown, signMs, signWallMs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!qEnvironmentVariableIsSet("ZELKOR_BENCH_CHILD")) {
        qputenv("HOME", home.path().toUtf8()); // never the user's settings
        qputenv("ZELKOR_BENCH_CHILD", "1");
    }
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--samples") == 0)
        return measure(*ds1925(QByteArray(argv[2]).toInt()), QStringLiteral("synthetic"));
    if (argc == 2 && qstrcmp(argv[1], "--simulated") == 0) {
        const auto image = bench::fullDs1925Image();
        if (!image) {
            std::fprintf(stderr, "could not read the simulated DS1925L\n");
            return 1;
        }
        return measure(*image, QStringLiteral("DS1925L sim"));
    }

    // write: CPU time of the whole report; zlib: CPU time of compress() alone on
    // the same content chunks (best of 3); ratio = write / zlib; base: peak RSS
    // before writing (log included); peak +: what writing added to it; sign
    // ms: CPU time of signing the written file with an RSA-2048 key (read
    // back, hashed, signed, update appended); sign wall: the same in wall time.
    const QString key = home.filePath(QStringLiteral("bench.key"));
    const QString certificate = home.filePath(QStringLiteral("bench.pem"));
    const QString identity = home.filePath(QStringLiteral("bench.p12"));
    QProcess openssl;
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
            QStringLiteral("/CN=Bench"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate });
    openssl.waitForFinished(-1);
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-inkey"), key, QStringLiteral("-in"),
            certificate, QStringLiteral("-out"), identity, QStringLiteral("-passout"), QStringLiteral("pass:bench") });
    openssl.waitForFinished(-1);
    if (openssl.exitCode() != 0) {
        std::fprintf(stderr, "openssl could not make the signing key\n");
        return 1;
    }
    qputenv("ZELKOR_BENCH_P12", identity.toUtf8());
    std::printf("%-14s %8s %6s %7s %8s %8s %8s %8s %7s %8s %8s %8s %9s\n", "logger", "samples", "pages", "chunks",
        "file KB", "wall ms", "write ms", "zlib ms", "ratio", "base KB", "peak +KB", "sign ms", "sign wall");
    std::fflush(stdout);
    QList<QStringList> runs;
    for (const int samples : { 700, 12544, 125440 })
        runs.append({ QStringLiteral("--samples"), QString::number(samples) });
    // The image of a full log read through the DS1925 driver from the simulated chip.
    runs.append({ QStringLiteral("--simulated") });
    for (const QStringList& args : runs) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), args);
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
    }
    return 0;
}
