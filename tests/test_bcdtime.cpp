// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/bcdtime.h"

#include <QtTest>

class TestBcdTime : public QObject
{
    Q_OBJECT
private slots:
    void hourByte_data();
    void hourByte();
    void timeRoundTrip();
    void date_data();
    void date();
    void encodeDateTime();
};

void TestBcdTime::hourByte_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("hour");
    QTest::newRow("24h midnight") << 0x00 << 0;
    QTest::newRow("24h 23") << 0x23 << 23;
    QTest::newRow("24h 19 (20-hour bit unused)") << 0x19 << 19;
    QTest::newRow("12 AM") << 0x52 << 0;
    QTest::newRow("1 AM") << 0x41 << 1;
    QTest::newRow("11 AM") << 0x51 << 11;
    QTest::newRow("12 PM") << 0x72 << 12;
    QTest::newRow("1 PM") << 0x61 << 13;
    QTest::newRow("11 PM") << 0x71 << 23;
}

void TestBcdTime::hourByte()
{
    QFETCH(int, byte);
    QFETCH(int, hour);
    QCOMPARE(bcdtime::decodeHour(quint8(byte)), hour);
}

void TestBcdTime::timeRoundTrip()
{
    // Every time of day survives encode/decode, and the bytes are plain BCD.
    for (int s = 0; s < 86400; s += 7) {
        const QTime t = QTime(0, 0).addSecs(s);
        quint8 b[3];
        bcdtime::encodeTime(t, b);
        QCOMPARE(bcdtime::decodeTime(b), t);
        QVERIFY(!(b[2] & 0x40));
    }
    const quint8 b[3] = {0x59, 0x30, 0x71};
    QCOMPARE(bcdtime::decodeTime(b), QTime(23, 30, 59));
    const quint8 bad[3] = {0x60, 0x00, 0x00};
    QVERIFY(!bcdtime::decodeTime(bad).isValid());
}

void TestBcdTime::date_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QDate>("date");
    QTest::newRow("plain") << QByteArray("\x15\x12\x26", 3) << QDate(2026, 12, 15);
    QTest::newRow("century bit ignored") << QByteArray("\x01\x81\x00", 3) << QDate(2000, 1, 1);
    QTest::newRow("leap day") << QByteArray("\x29\x02\x24", 3) << QDate(2024, 2, 29);
    QTest::newRow("not a leap year") << QByteArray("\x29\x02\x25", 3) << QDate();
    QTest::newRow("erased memory") << QByteArray("\xFF\xFF\xFF", 3) << QDate();
    QTest::newRow("cleared memory") << QByteArray("\x00\x00\x00", 3) << QDate();
}

void TestBcdTime::date()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QDate, date);
    QCOMPARE(bcdtime::decodeDate(reinterpret_cast<const quint8*>(bytes.constData())), date);
}

void TestBcdTime::encodeDateTime()
{
    quint8 t[3];
    quint8 d[3];
    const QDateTime when(QDate(2031, 7, 6), QTime(9, 5, 3));
    bcdtime::encodeTime(when.time(), t);
    bcdtime::encodeDate(when.date(), d);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(d), 3), QByteArray("\x06\x07\x31", 3));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(t), 3), QByteArray("\x03\x05\x09", 3));
    QCOMPARE(bcdtime::decodeDateTime(t, d), when);
    QCOMPARE(int(bcdtime::encodeDayOfWeek(when.date())), 7);  // a Sunday
    QCOMPARE(int(bcdtime::toBcd(99)), 0x99);
}

QTEST_GUILESS_MAIN(TestBcdTime)
#include "test_bcdtime.moc"
