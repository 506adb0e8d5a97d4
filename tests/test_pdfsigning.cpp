// Zelkor: signed PDF reports, checked by poppler, OpenSSL, qpdf and our own check. SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcheck.h"
#include "pdffakelogger.h"
#include "signingkeys.h"

#include "core/clock.h"
#include "report/cp1251.h"
#include "report/dynamicpdf.h"
#include "report/pdfreport.h"
#include "report/pdfsignaturecheck.h"
#include "report/pdfsigner.h"
#include "sim/virtualclock.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

using Status = PdfSignatureCheck::Status;

const QString SignerName = QStringLiteral("Иван Петров");
const QByteArray Password = "pa55 wörd";

// A one-page document of the writer, not a logger report: any document it
// makes can be signed.
class PlainDocument : public DynamicPdf::Document
{
public:
    PlainDocument() { PdfReport::addFont(*this); }

protected:
    void buildPages() override
    {
        setUnitsPerPoint(10);
        newPage(5953, 8419);
        setFontSize(120);
        text(300, 300, Cp1251::fromUnicode(QStringLiteral("Журнал действий")));
    }
};

QByteArray loggerReport()
{
    FakeLogger logger;
    logger.model = QStringLiteral("VE-1G (DS1921G-F5)");
    logger.log(600);
    PdfReport::Options options;
    options.colour = false;
    struct Doc : DynamicPdf::Document {
        Doc(const TabletDevice& l, PdfReport::Options o)
            : logger(l)
            , options(o)
        {
            PdfReport::addFont(*this);
        }
        void buildPages() override { PdfReport(*this, logger, options).build(); }
        const TabletDevice& logger;
        PdfReport::Options options;
    } doc(logger, options);
    doc.fileCreated = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    pdfcheck::MemoryStream out;
    doc.write(&out, 10240);
    return out.bytes;
}

QByteArray plainDocument()
{
    PlainDocument doc;
    pdfcheck::MemoryStream out;
    doc.write(&out, 10240);
    return out.bytes;
}

// The /ByteRange of the newest signature and the bytes it covers.
struct Ranges {
    qint64 b = 0, c = 0, d = 0;
    QByteArray signedBytes(const QByteArray& pdf) const { return pdf.left(int(b)) + pdf.mid(int(c), int(d)); }
    QByteArray der(const QByteArray& pdf) const { return QByteArray::fromHex(pdf.mid(int(b + 1), int(c - b - 2))); }
};

Ranges rangesOf(const QByteArray& pdf)
{
    Ranges r;
    const int at = pdf.lastIndexOf("/ByteRange [0 ");
    if (at < 0)
        return r;
    const QList<QByteArray> numbers = pdf.mid(at + 14, 40).split(']').first().split(' ');
    if (numbers.size() == 3) {
        r.b = numbers.at(0).toLongLong();
        r.c = numbers.at(1).toLongLong();
        r.d = numbers.at(2).toLongLong();
    }
    return r;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPdfSigning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signedDocumentPassesEveryChecker_data();
    void signedDocumentPassesEveryChecker();
    void oneChangedByteFailsEveryChecker_data();
    void oneChangedByteFailsEveryChecker();
    void appendedOrMissingSignature();
    void keysThatCannotSign_data();
    void keysThatCannotSign();
    void longTextsAreCutToTheBlock();
    void commandLineSignsAndVerifies();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    // pdfsig's verdict text and the OpenSSL CMS check of the byte ranges.
    QString pdfsig(const QByteArray& pdf);
    bool opensslAccepts(const QByteArray& pdf, const QString& certificate);
    PdfSigner& signer(const QString& identity);

    QTemporaryDir dir;
    sim::VirtualClock clock;
    std::map<QString, std::unique_ptr<PdfSigner>> signers;
};

void TestPdfSigning::initTestCase()
{
    QVERIFY(dir.isValid());
    for (const char* tool : { "openssl", "pdfsig", "qpdf" })
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    auto make = [&](const char* name, const QStringList& key, const char* usage) {
        return signingkeys::make(dir.path(), QString::fromLatin1(name), SignerName, key, QString::fromLatin1(usage), Password);
    };
    QCOMPARE(make("rsa", signingkeys::rsa(), "digitalSignature,nonRepudiation"), QString());
    QCOMPARE(make("ec", signingkeys::ec(), "digitalSignature"), QString());
    QCOMPARE(make("encipher", signingkeys::ec(), "keyAgreement"), QString());
    // The certificates were made on the real clock; the signer reads the program's.
    clock.setNow(QDateTime::currentDateTime().addSecs(1));
    Clock::install(&clock);
}

void TestPdfSigning::cleanupTestCase()
{
    Clock::install(nullptr);
}

PdfSigner& TestPdfSigning::signer(const QString& identity)
{
    auto& s = signers[identity];
    if (!s) {
        s = std::make_unique<PdfSigner>();
        QString error;
        if (!s->load(path(identity + ".p12"), Password, &error))
            qWarning() << error;
    }
    s->meaning = QStringLiteral("Проверено (ОТК)");
    s->signerName.clear();
    return *s;
}

QString TestPdfSigning::pdfsig(const QByteArray& pdf)
{
    const QString file = path(QStringLiteral("pdfsig.pdf"));
    writeFile(file, pdf);
    // pdfsig exits 0 whatever it finds: its text is the verdict.
    return pdfcheck::run(QStringLiteral("pdfsig"), { QStringLiteral("-nocert"), file }).out;
}

bool TestPdfSigning::opensslAccepts(const QByteArray& pdf, const QString& certificate)
{
    const Ranges r = rangesOf(pdf);
    writeFile(path(QStringLiteral("sig.der")), r.der(pdf));
    writeFile(path(QStringLiteral("ranges.bin")), r.signedBytes(pdf));
    const pdfcheck::ToolResult v = pdfcheck::run(QStringLiteral("openssl"),
        { QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-binary"), QStringLiteral("-inform"),
            QStringLiteral("DER"), QStringLiteral("-in"), path(QStringLiteral("sig.der")), QStringLiteral("-content"),
            path(QStringLiteral("ranges.bin")), QStringLiteral("-CAfile"), path(certificate + ".pem"),
            QStringLiteral("-purpose"), QStringLiteral("any"), QStringLiteral("-out"), QStringLiteral("/dev/null") });
    return v.exitCode == 0 && v.out.contains(QStringLiteral("CMS Verification successful"));
}

void TestPdfSigning::signedDocumentPassesEveryChecker_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("report"); // the logger report, else a plain document of the writer
    QTest::newRow("RSA, logger report") << "rsa" << true;
    QTest::newRow("EC P-256, logger report") << "ec" << true;
    QTest::newRow("RSA, plain document") << "rsa" << false;
}

void TestPdfSigning::signedDocumentPassesEveryChecker()
{
    QFETCH(QString, identity);
    QFETCH(bool, report);
    const QByteArray unsigned_ = report ? loggerReport() : plainDocument();
    PdfSigner& s = signer(identity);
    QVERIFY(s.isLoaded());
    QCOMPARE(s.commonName(), SignerName);
    const QDateTime at = clock.now();
    QString error;
    const QByteArray pdf = s.sign(unsigned_, &error, at);
    QVERIFY2(!pdf.isEmpty(), qPrintable(error));
    // Signing only appends: the document before it is untouched.
    QVERIFY(pdf.startsWith(unsigned_));

    const QString verdict = pdfsig(pdf);
    QVERIFY2(verdict.contains(QStringLiteral("Signature is Valid.")), qPrintable(verdict));
    QVERIFY2(verdict.contains(QStringLiteral("Total document signed")), qPrintable(verdict));
    QVERIFY2(verdict.contains(QStringLiteral("adbe.pkcs7.detached")), qPrintable(verdict));
    QVERIFY2(verdict.contains(QStringLiteral("SHA-256")), qPrintable(verdict));
    QVERIFY(opensslAccepts(pdf, identity));
    writeFile(path(QStringLiteral("qpdf.pdf")), pdf);
    const pdfcheck::ToolResult q = pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path(QStringLiteral("qpdf.pdf")) });
    QVERIFY2(q.exitCode == 0 && q.out.contains(QStringLiteral("No syntax or stream encoding errors")), qPrintable(q.out));

    const PdfSignatureCheck::Result r = PdfSignatureCheck::check(pdf);
    QVERIFY2(r.valid(), qPrintable(r.reason));
    QCOMPARE(r.signer, SignerName);
    QCOMPARE(r.meaning, QStringLiteral("Проверено (ОТК)"));
    QCOMPARE(r.time, at.toUTC().addMSecs(-at.time().msec()));
    QVERIFY(PdfSignatureCheck::check(pdf, path(identity + ".pem")).valid());

    // The printed block: name, UTC time and meaning in the report font's code page.
    const auto objs = pdfcheck::objects(pdf);
    QByteArray block;
    for (const QByteArray& o : objs)
        if (o.contains("/Subtype /Form"))
            block = o;
    QVERIFY(block.contains(Cp1251::fromUnicode(SignerName + QStringLiteral(", ")
        + at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" UTC"))));
    QVERIFY(block.contains(Cp1251::fromUnicode(QStringLiteral("Проверено \\(ОТК\\)"))));
    // A signature over a signed document is refused rather than breaking the first.
    QVERIFY(s.sign(pdf, &error).isEmpty());
}

void TestPdfSigning::oneChangedByteFailsEveryChecker_data()
{
    QTest::addColumn<QByteArray>("marker"); // the byte changed follows the first place of this text
    QTest::addColumn<int>("status");
    QTest::newRow("page content") << QByteArray("stream\n") << int(Status::Changed);
    QTest::newRow("font name") << QByteArray("/BaseFont /") << int(Status::Changed);
    QTest::newRow("signature's meaning") << QByteArray("/Reason <FEFF") << int(Status::Changed);
    QTest::newRow("signature bytes") << QByteArray("/Contents <30") << int(Status::Changed);
    QTest::newRow("update's cross reference") << QByteArray("%%EOF\n") << int(Status::Changed);
    QTest::newRow("byte range") << QByteArray("/ByteRange [0 ") << int(Status::Damaged);
}

void TestPdfSigning::oneChangedByteFailsEveryChecker()
{
    QFETCH(QByteArray, marker);
    QFETCH(int, status);
    QString error;
    const QByteArray good = signer(QStringLiteral("rsa")).sign(loggerReport(), &error);
    QVERIFY2(!good.isEmpty(), qPrintable(error));
    QByteArray pdf = good;
    int at = pdf.indexOf(marker) + marker.size();
    QVERIFY(at >= marker.size());
    if (marker == "/Contents <30") {
        // Inside the signature value at the end of the CMS (30 82 LL LL ...).
        const QByteArray der = rangesOf(pdf).der(pdf);
        at += 2 * (4 + (uchar(der.at(2)) << 8 | uchar(der.at(3))) - 10) - 2;
    } else if (marker == "%%EOF\n") {
        at = pdf.lastIndexOf("xref") + 1;
    }
    pdf[at] = char(pdf.at(at) == '1' ? '2' : '1');

    const QString verdict = pdfsig(pdf);
    QVERIFY2(!verdict.contains(QStringLiteral("Signature is Valid.")), qPrintable(verdict));
    QVERIFY(!opensslAccepts(pdf, QStringLiteral("rsa")));
    const PdfSignatureCheck::Result r = PdfSignatureCheck::check(pdf);
    QCOMPARE(int(r.status), status);
    QVERIFY(!r.reason.isEmpty());
}

void TestPdfSigning::appendedOrMissingSignature()
{
    const QByteArray report = loggerReport();
    QCOMPARE(int(PdfSignatureCheck::check(report).status), int(Status::NoSignature));
    QString error;
    const QByteArray pdf = signer(QStringLiteral("ec")).sign(report, &error) + "% added\n";
    const PdfSignatureCheck::Result r = PdfSignatureCheck::check(pdf);
    QCOMPARE(int(r.status), int(Status::Appended));
    QVERIFY2(r.reason.contains(QStringLiteral("8")), qPrintable(r.reason));
    QVERIFY2(pdfsig(pdf).contains(QStringLiteral("Not total document signed")), qPrintable(pdfsig(pdf)));
    QCOMPARE(int(PdfSignatureCheck::check("not a pdf").status), int(Status::Unreadable));
    // A certificate authority the signer's certificate does not lead to.
    QCOMPARE(int(PdfSignatureCheck::check(signer(QStringLiteral("ec")).sign(report, &error), path("rsa.pem")).status),
        int(Status::Untrusted));
}

void TestPdfSigning::keysThatCannotSign_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("clockDays"); // the program's clock moved by this many days
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "rsa" << QByteArray("pa55 word") << 0 << "неверный пароль";
    QTest::newRow("empty password") << "rsa" << QByteArray() << 0 << "неверный пароль";
    QTest::newRow("expired") << "rsa" << Password << 31 << "срок действия сертификата истёк";
    QTest::newRow("not yet valid") << "ec" << Password << -1 << "сертификат ещё не действует";
    QTest::newRow("key usage without signing") << "encipher" << Password << 0 << "не предназначен для подписи";
    QTest::newRow("not a key file") << "rsa.pem" << Password << 0 << "не файл ключа PKCS#12";
    QTest::newRow("missing file") << "none" << Password << 0 << "не удаётся открыть";
}

void TestPdfSigning::keysThatCannotSign()
{
    QFETCH(QString, identity);
    QFETCH(QByteArray, password);
    QFETCH(int, clockDays);
    QFETCH(QString, reason);
    const QDateTime now = clock.now();
    clock.setNow(now.addDays(clockDays));
    PdfSigner s;
    QString error;
    const QString file = path(identity.contains(QLatin1Char('.')) ? identity : identity + QStringLiteral(".p12"));
    const bool loaded = s.load(file, password, &error);
    clock.setNow(now);
    QVERIFY(!loaded);
    QVERIFY(!s.isLoaded());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(s.sign(loggerReport(), &error).isEmpty());
}

void TestPdfSigning::longTextsAreCutToTheBlock()
{
    PdfSigner& s = signer(QStringLiteral("rsa"));
    s.signerName = QString(200, QChar(0x0416)); // Ж, the widest letter
    s.meaning = QString(300, QLatin1Char('W'));
    QString error;
    const QByteArray pdf = s.sign(plainDocument(), &error);
    QVERIFY2(!pdf.isEmpty(), qPrintable(error));
    const PdfSignatureCheck::Result r = PdfSignatureCheck::check(pdf);
    // Stored whole, printed cut with an ellipsis, the time kept.
    QVERIFY(r.valid());
    QCOMPARE(r.signer, s.signerName);
    QCOMPARE(r.meaning, s.meaning);
    QByteArray block;
    for (const QByteArray& o : pdfcheck::objects(pdf))
        if (o.contains("/Subtype /Form"))
            block = o;
    QVERIFY(block.contains("\x85, "));
    QVERIFY(block.contains(" UTC) Tj"));
    QVERIFY(block.contains("W\x85) Tj"));
    QVERIFY(!block.contains(QByteArray(150, 'W')));
}

void TestPdfSigning::commandLineSignsAndVerifies()
{
    const QString cli = QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli");
    QTemporaryDir home;
    auto run = [&](const QStringList& args, const QByteArray& input = QByteArray()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("ZELKOR_PORT"), QString());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(cli, args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        const QString output
            = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        return std::make_pair(p.exitCode(), output);
    };
    // A stored file of the demonstration line's DS1921G.
    auto r = run({ QStringLiteral("list"), QStringLiteral("--port"), QStringLiteral("sim:demo") });
    const QString rom = r.second.section(QStringLiteral("(DS1921G"), 0, 0).section(QLatin1Char('\n'), -1).section(QLatin1Char(' '), 0, 0);
    QVERIFY2(!rom.isEmpty(), qPrintable(r.second));
    r = run({ QStringLiteral("read"), rom, QStringLiteral("--port"), QStringLiteral("sim:demo"), QStringLiteral("--lxl"),
        QStringLiteral("lxl") });
    QCOMPARE(r.first, 0);
    const QString lxl = QStringLiteral("lxl/%1.lxl").arg(rom);

    r = run({ QStringLiteral("export"), lxl, QStringLiteral("--pdf"), QStringLiteral("signed.pdf"), QStringLiteral("--sign"),
                QStringLiteral("rsa.p12"), QStringLiteral("--meaning"), QStringLiteral("Выпуск разрешён") },
        Password + "\nnext line\n");
    QVERIFY2(r.first == 0, qPrintable(r.second));
    r = run({ QStringLiteral("verify"), QStringLiteral("signed.pdf") });
    QVERIFY2(r.first == 0, qPrintable(r.second));
    QVERIFY2(QRegularExpression(QStringLiteral("^signed.pdf: signed by Иван Петров, at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC, "
                                               "meaning Выпуск разрешён\n$"))
                 .match(r.second)
                 .hasMatch(),
        qPrintable(r.second));
    QVERIFY(pdfsig(readFile(path(QStringLiteral("signed.pdf")))).contains(QStringLiteral("Signature is Valid.")));

    // Failures: a line each, exit 1, and no file nor aside file left behind.
    QByteArray changed = readFile(path(QStringLiteral("signed.pdf")));
    changed[1000] = char(changed.at(1000) ^ 1);
    writeFile(path(QStringLiteral("changed.pdf")), changed);
    writeFile(path(QStringLiteral("appended.pdf")), readFile(path(QStringLiteral("signed.pdf"))) + "%\n");
    r = run({ QStringLiteral("export"), lxl, QStringLiteral("--pdf"), QStringLiteral("plain.pdf") });
    QCOMPARE(r.first, 0);
    r = run({ QStringLiteral("verify"), QStringLiteral("changed.pdf"), QStringLiteral("appended.pdf"),
        QStringLiteral("plain.pdf"), QStringLiteral("signed.pdf") });
    QCOMPARE(r.first, 1);
    QVERIFY2(r.second.contains(QStringLiteral("changed.pdf: not valid: signed bytes were changed after signing\n")
                 + QStringLiteral("appended.pdf: not valid: bytes were added after signing\n")
                 + QStringLiteral("plain.pdf: not valid: no signature\nsigned.pdf: signed by")),
        qPrintable(r.second));

    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const std::pair<QString, QByteArray> refusals[] = { { QStringLiteral("rsa.p12"), QByteArray("wrong\n") },
        { QStringLiteral("encipher.p12"), QByteArray(Password + '\n') } };
    for (const auto& [key, input] : refusals) {
        r = run({ QStringLiteral("export"), lxl, QStringLiteral("--csv"), QStringLiteral("never.csv"), QStringLiteral("--pdf"),
                    QStringLiteral("never.pdf"), QStringLiteral("--sign"), key },
            input);
        QCOMPARE(r.first, 1);
        QVERIFY2(r.second.startsWith(QStringLiteral("export: %1: ").arg(key)), qPrintable(r.second));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    r = run({ QStringLiteral("export"), lxl, QStringLiteral("--sign"), QStringLiteral("rsa.p12") });
    QCOMPARE(r.first, 2);
}

QTEST_GUILESS_MAIN(TestPdfSigning)
#include "test_pdfsigning.moc"
