// Zelkor: structure of the single-pass PDF writer. SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcheck.h"

#include "report/dynamicpdf.h"
#include "report/pdfreport.h"
#include "report/pdftable.h"
#include "report/wostream.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace
{

class TestDocument : public DynamicPdf::Document
{
public:
    std::function<void(TestDocument&)> builder;

    QByteArray render(int bufferSize = 10240)
    {
        pdfcheck::MemoryStream out;
        write(&out, bufferSize);
        return out.bytes;
    }

protected:
    void buildPages() override
    {
        if (builder)
            builder(*this);
    }
};

// Content of the only page of a document whose builder writes `body`.
QByteArray contentOf(const std::function<void(TestDocument&)>& body)
{
    TestDocument doc;
    doc.builder = [&](TestDocument& d) {
        d.newPage(100, 100);
        body(d);
    };
    const auto objs = pdfcheck::objects(doc.render());
    return pdfcheck::pageContent(objs, 4);
}

} // namespace

class TestPdfWriter : public QObject
{
    Q_OBJECT

private slots:
    void emptyDocument();
    void objectNumbersAndCrossReference();
    void contentSplitIntoChunksInOrder();
    void textEscaping_data();
    void textEscaping();
    void rotation_data();
    void rotation();
    void boldText();
    void tableRules();
    void fontObjects();
    void qpdfAcceptsDocument();
};

void TestPdfWriter::emptyDocument()
{
    TestDocument doc;
    const QByteArray pdf = doc.render();
    QVERIFY(pdf.startsWith("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    const auto objs = pdfcheck::objects(pdf);
    QVERIFY(objs.value(3).contains("/Kids []\n/Count 0\n"));
    QVERIFY(pdf.contains("/Size 4\n"));
    QVERIFY(pdf.endsWith("%%EOF\n"));

    // Without an output nothing happens, and the document stays usable.
    doc.write(nullptr, 10240);
    QCOMPARE(doc.render(), pdf);
}

void TestPdfWriter::objectNumbersAndCrossReference()
{
    TestDocument doc;
    QVERIFY(PdfReport::addFont(doc));
    doc.builder = [](TestDocument& d) {
        for (int i = 0; i < 3; ++i) {
            d.newPage(5940, 8410);
            d.text(300, 300, "page " + QByteArray::number(i));
        }
    };
    const QByteArray pdf = doc.render();
    const auto objs = pdfcheck::objects(pdf);

    // Catalog, resources, page tree, four font objects, then the pages.
    const QList<int> kids = pdfcheck::refs(objs.value(3), "/Kids");
    QCOMPARE(kids, (QList<int> { 8, 9, 10 }));
    QVERIFY(objs.value(3).contains("/Count 3"));
    QVERIFY(objs.value(8).contains("/MediaBox [0 0 5940 -8410]"));
    QCOMPARE(pdfcheck::refs(objs.value(8), "/Contents"), QList<int> { 100000 });
    QCOMPARE(pdfcheck::refs(objs.value(10), "/Contents"), QList<int> { 100002 });

    // Every object is in the cross-reference table at its real offset.
    const int xref = pdf.lastIndexOf("\nxref\n") + 1;
    QCOMPARE(pdf.mid(pdf.lastIndexOf("startxref\n") + 10).split('\n').first().toInt(), xref);
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    QCOMPARE(lines.at(1), QByteArray("0 11"));
    QCOMPARE(lines.at(2), QByteArray("0000000000 65535 f "));
    for (int n = 1; n <= 10; ++n) {
        const QByteArray entry = lines.at(2 + n);
        QCOMPARE(entry.size() + 1, 20);
        QVERIFY2(pdf.mid(entry.left(10).toInt()).startsWith(QByteArray::number(n) + " 0 obj\n"),
            entry.constData());
    }
    QCOMPARE(lines.at(13), QByteArray("100000 3"));
    for (int c = 0; c < 3; ++c)
        QVERIFY(pdf.mid(lines.at(14 + c).left(10).toInt())
                    .startsWith(QByteArray::number(100000 + c) + " 0 obj\n"));
    QVERIFY(pdf.contains("/Size 100003\n"));

    // Fonts cannot be added once writing has begun; writing again gives the same file.
    QVERIFY(!PdfReport::addFont(doc));
    QCOMPARE(doc.render(), pdf);
}

void TestPdfWriter::contentSplitIntoChunksInOrder()
{
    QByteArray expected;
    TestDocument doc;
    doc.builder = [&](TestDocument& d) {
        d.newPage(1000, 1000);
        for (int i = 0; i < 300; ++i) {
            const QByteArray line = QByteArray::number(i) + " " + QByteArray::number(-i) + " m\n";
            d.put(line);
        }
        d.newPage(1000, 1000);
        d.put("0 0 m\n");
    };
    const auto objs = pdfcheck::objects(doc.render(256));
    const QList<int> first = pdfcheck::refs(objs.value(4), "/Contents");
    QVERIFY(first.size() > 5);
    QByteArray joined;
    for (int i = 0; i < first.size(); ++i) {
        QCOMPARE(first.at(i), 100000 + i);
        const QByteArray chunk = pdfcheck::inflate(pdfcheck::streamData(objs.value(first.at(i))));
        QVERIFY(chunk.endsWith('\n')); // chunks end on whole operator lines
        QVERIFY(chunk.size() >= 256 || i == first.size() - 1);
        joined += chunk;
    }
    QCOMPARE(joined.count('\n'), 300);
    QVERIFY(joined.startsWith("0 0 m\n1 -1 m\n"));
    QVERIFY(joined.endsWith("299 -299 m\n"));
    QCOMPARE(pdfcheck::refs(objs.value(5), "/Contents"), QList<int> { 100000 + first.size() });
}

void TestPdfWriter::textEscaping_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("operators");
    QTest::newRow("specials") << QByteArray("a(b)\\c") << QByteArray("(a\\(b\\)\\\\c) Tj\n");
    QTest::newRow("tab and backspace") << QByteArray("x\ty\bz") << QByteArray("(x\\ty\\bz) Tj\n");
    QTest::newRow("empty middle line")
        << QByteArray("one\n\nthree") << QByteArray("(one) Tj T*\n() Tj T*\n(three) Tj\n");
    QTest::newRow("trailing newline") << QByteArray("a\r\n") << QByteArray("(a) Tj T*\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("only CR") << QByteArray("\r\r") << QByteArray();
    QTest::newRow("8-bit bytes") << QByteArray("\xC0\xFF") << QByteArray("(\xC0\xFF) Tj\n");
}

void TestPdfWriter::textEscaping()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, operators);
    const QByteArray content = contentOf([&](TestDocument& d) { d.text(10, 20, text); });
    QCOMPARE(content, "BT\n1 0 0 1 10 -120 Tm\n" + operators + "ET\n");
}

void TestPdfWriter::rotation_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QByteArray>("matrix");
    QTest::newRow("0") << 0 << QByteArray("1 0 0 1 ");
    QTest::newRow("1") << 1 << QByteArray("0 -1 1 0 ");
    QTest::newRow("2") << 2 << QByteArray("-1 0 0 -1 ");
    QTest::newRow("3") << 3 << QByteArray("0 1 -1 0 ");
    QTest::newRow("5 as 1") << 5 << QByteArray("0 -1 1 0 ");
    QTest::newRow("-1 as 3") << -1 << QByteArray("0 1 -1 0 ");
}

void TestPdfWriter::rotation()
{
    QFETCH(int, rotation);
    QFETCH(QByteArray, matrix);
    const QByteArray content = contentOf([&](TestDocument& d) {
        d.setRotation(rotation);
        d.setFontSize(70);
        d.text(5, 7, "t");
    });
    QCOMPARE(content, "BT\n" + matrix + "5 -77 Tm\n(t) Tj\nET\n");
}

void TestPdfWriter::boldText()
{
    TestDocument doc;
    PdfReport::addFont(doc);
    doc.builder = [](TestDocument& d) {
        d.newPage(100, 100);
        d.setBold(true);
        d.text(1, 2, "B");
    };
    const auto objs = pdfcheck::objects(doc.render());
    QCOMPARE(pdfcheck::pageContent(objs, 8),
        QByteArray("BT\n/F0 100 Tf\n100 TL\n110 Tz 4 Tc 2 Tr 3 w\n1 0 0 1 1 -102 Tm\n(B) Tj\n"
                   "100 Tz 0 Tc 0 Tr\nET\n"));
}

void TestPdfWriter::tableRules()
{
    const QByteArray content = contentOf([](TestDocument& d) {
        d.setFontSize(100);
        d.setPadding(30);
        DynamicPdf::Table t(d, 3, 1335, { 2670 });
        t.begin(300, 1000);
        t.cell(0, "a");
        t.cell(2, "two\nlines");
        t.endRow();
        t.end();
        QCOMPARE(t.y(), 1000 + 2 * 100 + 2 * 30);
    });
    QVERIFY(content.startsWith("300 -1000 m 5640 -1000 l S\n"));
    QVERIFY(content.contains("BT\n1 0 0 1 330 -1130 Tm\n(a) Tj\nET\n"));
    QVERIFY(content.contains("BT\n1 0 0 1 4335 -1130 Tm\n(two) Tj T*\n(lines) Tj\nET\n"));
    QVERIFY(content.contains("300 -1260 m 5640 -1260 l S\n"));
    for (const int x : { 300, 2970, 4305, 5640 })
        QVERIFY(
            content.contains(QByteArray::number(x) + " -1000 m " + QByteArray::number(x) + " -1260 l S\n"));
}

void TestPdfWriter::fontObjects()
{
    TestDocument doc;
    PdfReport::addFont(doc);
    const auto objs = pdfcheck::objects(doc.render());
    const QByteArray font = objs.value(4);
    QVERIFY(font.contains("/BaseFont /BAAAAA+ArialMT\n"));
    QVERIFY(font.contains("/FirstChar 0\n/LastChar 255\n"));
    const int w = font.indexOf("/Widths [\n") + 10;
    const QList<QByteArray> widths = font.mid(w, font.indexOf(']', w) - w).simplified().split(' ');
    QCOMPARE(widths.size(), 256);
    // Metric-compatible with the font the layout was made for.
    QCOMPARE(widths.at(' ').toInt(), 278);
    QCOMPARE(widths.at('W').toInt(), 944);
    QVERIFY(objs.value(2).contains("/Font <</F0 4 0 R>>"));
    QVERIFY(objs.value(5).contains("/FontName /BAAAAA+ArialMT\n/Flags 4\n"));

    const QByteArray cmap = pdfcheck::streamData(objs.value(6));
    QVERIFY(cmap.startsWith("/CIDInit/ProcSet findresource begin\n"));
    QVERIFY(cmap.contains("1 begincodespacerange\n<00> <FF>\n"));
    QCOMPARE(cmap.count("100 beginbfchar\n"), 2);
    QVERIFY(cmap.contains("56 beginbfchar\n"));
    QCOMPARE(cmap.count("endbfchar\n"), 3);
    QVERIFY(cmap.endsWith("end\nend\n"));
    for (const char* pair : { "<41> <0041>", "<C0> <0410>", "<FF> <044F>", "<A8> <0401>", "<B8> <0451>",
             "<B9> <2116>", "<B0> <00B0>" })
        QVERIFY2(cmap.contains(pair), pair);

    // The font program itself is a TrueType file after inflating.
    const QByteArray ttf = pdfcheck::inflate(pdfcheck::streamData(objs.value(7)));
    QVERIFY(ttf.startsWith(QByteArray("\x00\x01\x00\x00", 4)));
    QVERIFY(objs.value(7).contains("/Length1 " + QByteArray::number(ttf.size())));
}

void TestPdfWriter::qpdfAcceptsDocument()
{
    TestDocument doc;
    PdfReport::addFont(doc);
    doc.builder = [](TestDocument& d) {
        for (int p = 0; p < 2; ++p) {
            d.newPage(5940, 8410);
            for (int i = 0; i < 400; ++i)
                d.text(300, 300 + i * 10, "(line) \\ " + QByteArray::number(i));
        }
    };
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("w.pdf"));
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(doc.render(1024));
    f.close();
    const auto check = pdfcheck::run(QStringLiteral("qpdf"), { QStringLiteral("--check"), name });
    if (check.exitCode < 0)
        QSKIP("qpdf not installed");
    QCOMPARE(check.exitCode, 0);
    QVERIFY2(!check.out.contains(QStringLiteral("WARNING")), qPrintable(check.out));
}

QTEST_GUILESS_MAIN(TestPdfWriter)
#include "test_pdfwriter.moc"
