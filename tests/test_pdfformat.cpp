// Zelkor: report value formatters and byte streams. SPDX-License-Identifier: GPL-3.0-or-later
#include "report/cp1251.h"
#include "report/mypdf.h"
#include "report/mystream.h"
#include "report/vtdatetime.h"
#include "report/vtenum.h"
#include "report/wostream.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

struct Chunks {
    QList<QByteArray> flushed;
};

void collect(WOBufStream* stream, void* context)
{
    static_cast<Chunks*>(context)->flushed.append(QByteArray(stream->data(), int(stream->used())));
    stream->clear();
}

} // namespace

class TestPdfFormat : public QObject
{
    Q_OBJECT

private slots:
    void decimal_data();
    void decimal();
    void scaledValues_data();
    void scaledValues();
    void chartLabels_data();
    void chartLabels();
    void dateTime_data();
    void dateTime();
    void secondsSince2000();
    void stepTables();
    void enumRange();
    void delimiterStream_data();
    void delimiterStream();
    void fileStreamWritesAndCounts();
    void fileStreamReportsFailureOnClose();
    void cp1251RoundTrip();
};

void TestPdfFormat::decimal_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("sign");
    QTest::addColumn<int>("minDigits");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("point before digits") << 2 << 1 << 1 << qint64(5) << QByteArray("0.05");
    QTest::newRow("minimum digits") << 0 << 1 << 2 << qint64(7) << QByteArray("07");
    QTest::newRow("negative") << 1 << 1 << 1 << qint64(-235) << QByteArray("-23.5");
    QTest::newRow("zero, 4 decimals") << 4 << 1 << 1 << qint64(0) << QByteArray("0.0000");
    QTest::newRow("-1, 4 decimals") << 4 << 1 << 1 << qint64(-1) << QByteArray("-0.0001");
    QTest::newRow("plus sign") << 0 << 2 << 1 << qint64(5) << QByteArray("+5");
    QTest::newRow("plus mode, negative") << 1 << 2 << 1 << qint64(-5) << QByteArray("-0.5");
    QTest::newRow("plain integer") << 0 << 1 << 1 << qint64(125440) << QByteArray("125440");
    QTest::newRow("colour -1.20") << 2 << 1 << 1 << qint64(-120) << QByteArray("-1.20");
    QTest::newRow("int64 minimum") << 0 << 1 << 1 << std::numeric_limits<qint64>::min()
                                   << QByteArray("-9223372036854775808");
}

void TestPdfFormat::decimal()
{
    QFETCH(int, decimals);
    QFETCH(int, sign);
    QFETCH(int, minDigits);
    QFETCH(qint64, value);
    QFETCH(QByteArray, expected);
    const VTDec f { quint8(decimals), quint8(sign), quint8(minDigits) };
    QCOMPARE(f.text(value), expected);
    QCOMPARE(f.isSigned(), sign != 0);
}

void TestPdfFormat::scaledValues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("expected");
    // kind: 1 temperature 1 decimal, 4 temperature 4 decimals, 2 humidity 1 decimal
    QTest::newRow("tiny negative has no sign") << 4 << -0.00004
                                               << QByteArray("0.0000\xB0"
                                                             "C");
    QTest::newRow("half rounds away, positive") << 1 << 21.45
                                                << QByteArray("21.5\xB0"
                                                              "C");
    QTest::newRow("half rounds away, negative") << 1 << -0.05
                                                << QByteArray("-0.1\xB0"
                                                              "C");
    QTest::newRow("resolution") << 4 << 0.0625
                                << QByteArray("0.0625\xB0"
                                              "C");
    QTest::newRow("humidity") << 2 << 99.96 << QByteArray("100.0%");
}

void TestPdfFormat::scaledValues()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(QByteArray, expected);
    const MyPdf::VT_Double f = kind == 1 ? MyPdf::VT_Double(MyPdf::VT_Temperature1())
        : kind == 4                      ? MyPdf::VT_Double(MyPdf::VT_Temperature4())
                                         : MyPdf::VT_Double(MyPdf::VT_Humidity1());
    QCOMPARE(f.valueTextWithSuffix(value), expected);
}

void TestPdfFormat::chartLabels_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("truncated part below half") << qint64(12449) << QByteArray("1.2");
    QTest::newRow("half up") << qint64(12500) << QByteArray("1.3");
    QTest::newRow("half away from zero") << qint64(-12500) << QByteArray("-1.3");
    QTest::newRow("small negative") << qint64(-400) << QByteArray("0.0");
    QTest::newRow("large") << qint64(850000) << QByteArray("85.0");
}

void TestPdfFormat::chartLabels()
{
    QFETCH(qint64, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(MyPdf::VT_Dat1().text(value), expected);
}

void TestPdfFormat::dateTime_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");
    const int full = 0xFE;
    QTest::newRow("first second") << full << qint64(0) << "01.01.2000 00:00:00";
    QTest::newRow("last second") << full << qint64(3155759999LL) << "31.12.2099 23:59:59";
    QTest::newRow("negative") << full << qint64(-1) << "Ошибка";
    QTest::newRow("past 2099") << full << qint64(3155760000LL) << "Ошибка";
    // 2024-02-29 12:34:56: a leap day in the middle of a cycle.
    const qint64 leapDay = (24 * 365 + 6 + 31 + 28) * 86400LL + 12 * 3600 + 34 * 60 + 56;
    QTest::newRow("leap day") << full << leapDay << "29.02.2024 12:34:56";
    QTest::newRow("day after") << full << leapDay + 86400 << "01.03.2024 12:34:56";
    QTest::newRow("chart labels") << 0x66 << leapDay << "29.02 12:34";
    QTest::newRow("file time") << 0x7E << leapDay << "29.02.2024 12:34";
    QTest::newRow("end of a common year") << full << (2 * 365 + 1) * 86400LL - 1 << "31.12.2001 23:59:59";
}

void TestPdfFormat::dateTime()
{
    QFETCH(int, mask);
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(Cp1251::toUnicode(VTDateTime(quint8(mask)).text(seconds)), expected);
}

void TestPdfFormat::secondsSince2000()
{
    QCOMPARE(VTDateTime::secondsSince2000(QDateTime()), qint64(-1));
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    for (const QDateTime& dt : { epoch, QDateTime(QDate(2000, 2, 29), QTime(23, 59, 59), Qt::UTC),
             QDateTime(QDate(2024, 3, 1), QTime(0, 0, 1), Qt::UTC),
             QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC) }) {
        QCOMPARE(VTDateTime::secondsSince2000(dt), epoch.secsTo(dt));
        QCOMPARE(VTDDMMCCYYhhmmss().text(VTDateTime::secondsSince2000(dt)),
            dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toLatin1());
    }
    QVERIFY(VTDateTime::secondsSince2000(QDateTime(QDate(1999, 12, 31), QTime(23, 59))) < 0);
}

void TestPdfFormat::stepTables()
{
    const int* dec = VTDec(0, 1, 1).steps();
    QCOMPARE(dec[0], 27);
    QCOMPARE(dec[1], 1);
    QCOMPARE(dec[27], 500000000);
    const int* dt = VTDDMMhhmm().steps();
    QCOMPARE(dt[0], 29);
    QCOMPARE(dt[29], 86400000);
    for (const int* table : { dec, dt })
        for (int i = 2; i <= table[0]; ++i)
            QVERIFY(table[i] > table[i - 1]);
}

void TestPdfFormat::enumRange()
{
    const VTEnum e({ "a", "b", "c" }, 2, 5);
    QCOMPARE(e.text(1), QByteArray());
    QCOMPARE(e.text(2), QByteArray("a"));
    QCOMPARE(e.text(4), QByteArray("c"));
    QCOMPARE(e.text(5), QByteArray());
    QCOMPARE(e.text(-1), QByteArray());
    const VTLText report(QStringLiteral("Отчёт"), QStringLiteral("Report"));
    QCOMPARE(report.text(0), QByteArray("\xCE\xF2\xF7\xB8\xF2"));
    QCOMPARE(report.text(1), QByteArray("Report"));
}

void TestPdfFormat::delimiterStream_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("flushed");
    QTest::addColumn<QByteArray>("left");
    using L = QList<QByteArray>;
    QTest::newRow("delimiter before threshold stays")
        << QByteArray("123\n5678\nabc") << L {} << QByteArray("123\n5678\nabc");
    QTest::newRow("delimiter as tenth byte flushes")
        << QByteArray("123\n56789\nab") << L { "123\n56789\n" } << QByteArray("ab");
    QTest::newRow("first delimiter after threshold")
        << QByteArray("0123456789ab\ncd\n") << L { "0123456789ab\n" } << QByteArray("cd\n");
    QTest::newRow("full buffer without delimiter")
        << QByteArray("0123456789abcdefXYZ") << L { "0123456789abcdef" } << QByteArray("XYZ");
    QTest::newRow("twice") << QByteArray("0123456789\n0123456789\n") << L { "0123456789\n", "0123456789\n" }
                           << QByteArray();
}

void TestPdfFormat::delimiterStream()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, flushed);
    QFETCH(QByteArray, left);
    // Written whole and byte by byte: the result must not depend on the split.
    for (const bool bytewise : { false, true }) {
        char buffer[16];
        Chunks chunks;
        WOBufStreamDelimeter s(buffer, sizeof buffer, 10, '\n', &collect, &chunks);
        if (bytewise)
            for (const char c : input)
                s.write(&c, 1);
        else
            QCOMPARE(s.write(input.constData(), input.size()), qint64(input.size()));
        QCOMPARE(chunks.flushed, flushed);
        QCOMPARE(QByteArray(s.data(), int(s.used())), left);
        QCOMPARE(s.position(), qint64(left.size()));
    }
}

void TestPdfFormat::fileStreamWritesAndCounts()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.bin"));
    QByteArray data;
    for (int i = 0; i < 1500; ++i)
        data += char(i * 7);
    MyStream s;
    QVERIFY(s.open(name));
    s.write(data.constData(), 700);
    s.write(data.constData() + 700, data.size() - 700);
    QCOMPARE(s.position(), qint64(data.size()));
    QVERIFY(s.close());
    QFile f(name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), data);

    // Opening again truncates.
    QVERIFY(s.open(name));
    s.write("x");
    QVERIFY(s.close());
    QVERIFY(s.close()); // not open: the flag of the last open
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("x"));
}

void TestPdfFormat::fileStreamReportsFailureOnClose()
{
    MyStream never;
    QVERIFY(!never.close());

    QTemporaryDir dir;
    MyStream folder;
    QVERIFY(!folder.open(dir.path()));
    folder.write("abc");
    QVERIFY(!folder.close());

    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full to fail writes");
    MyStream full;
    QVERIFY(full.open(QStringLiteral("/dev/full")));
    const QByteArray block(100000, 'z');
    full.write(block.constData(), block.size());
    QVERIFY(!full.close());
}

void TestPdfFormat::cp1251RoundTrip()
{
    const QString text = QStringLiteral("Ёё№° АБВ абв яЯ Test");
    const QByteArray bytes = Cp1251::fromUnicode(text);
    QCOMPARE(bytes.size(), text.size());
    QCOMPARE(bytes.left(4), QByteArray("\xA8\xB8\xB9\xB0"));
    QCOMPARE(Cp1251::toUnicode(bytes), text);
    QCOMPARE(Cp1251::fromUnicode(QStringLiteral("日")), QByteArray("?"));
}

QTEST_GUILESS_MAIN(TestPdfFormat)
#include "test_pdfformat.moc"
