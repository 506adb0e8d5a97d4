// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checksum.h"

#include <QtTest>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

}  // namespace

class TestChecksum : public QObject
{
    Q_OBJECT

private slots:
    void checkValues_data();
    void checkValues();
    void romCodeCrc8();
    void oneWireCrcOnTheWire();
    void continuesFromSeed();
};

// Published check values ("123456789") and the 1-Wire example of a page read.
void TestChecksum::checkValues_data()
{
    QTest::addColumn<QString>("algorithm");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");

    const QByteArray check("123456789");
    QTest::newRow("CRC-16/MODBUS check") << "modbus" << check << 0x4B37;
    QTest::newRow("CRC-8 Maxim check") << "crc8" << check << 0xA1;
    QTest::newRow("1-Wire CRC-16 (ARC) check") << "onewire" << check << 0xBB3D;
    QTest::newRow("MODBUS of nothing is the seed") << "modbus" << QByteArray() << 0xFFFF;
    QByteArray page = bytes({0xA5, 0x00, 0x02});
    page.append(QByteArray(32, '\0'));
    QTest::newRow("1-Wire read A5 0200 + 32 zero bytes") << "onewire" << page << 0xD360;
}

void TestChecksum::checkValues()
{
    QFETCH(QString, algorithm);
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    int actual = -1;
    if (algorithm == QLatin1String("modbus"))
        actual = Checksum::crc16Modbus(data);
    else if (algorithm == QLatin1String("crc8"))
        actual = Checksum::crc8(data);
    else
        actual = Checksum::crc16OneWire(data);
    QCOMPARE(QString::number(actual, 16), QString::number(expected, 16));
}

void TestChecksum::romCodeCrc8()
{
    const QByteArray rom = bytes({0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2});
    QCOMPARE(int(Checksum::crc8(rom.left(7))), 0xA2);
    QCOMPARE(int(Checksum::crc8(rom)), 0);  // a whole valid code checks to 0
    QByteArray damaged = rom;
    damaged[3] = char(0x03);
    QVERIFY(Checksum::crc8(damaged) != 0);
}

// Loggers send the complement low byte first; the receiver inverts the two
// bytes, feeds them and expects 0, or feeds them as sent and expects B001.
void TestChecksum::oneWireCrcOnTheWire()
{
    QByteArray page = bytes({0xA5, 0x00, 0x02});
    page.append(QByteArray(32, '\0'));
    const QByteArray wire = bytes({0x9F, 0x2C});
    const quint16 crc = Checksum::crc16OneWire(page);
    QCOMPARE(int(quint16(~crc) & 0xFF), 0x9F);
    QCOMPARE(int(quint16(~crc) >> 8), 0x2C);
    QCOMPARE(int(Checksum::crc16OneWire(page + wire)), 0xB001);
    const QByteArray inverted = bytes({0x9F ^ 0xFF, 0x2C ^ 0xFF});
    QCOMPARE(int(Checksum::crc16OneWire(page + inverted)), 0);
}

// Page by page: feeding the parts in turn equals one run over the whole.
void TestChecksum::continuesFromSeed()
{
    const QByteArray a("12345"), b("6789");
    QCOMPARE(Checksum::crc16OneWire(b, Checksum::crc16OneWire(a)), Checksum::crc16OneWire(a + b));
    QCOMPARE(Checksum::crc16(b, Checksum::crc16(a, 0xFFFF)), Checksum::crc16Modbus(a + b));
    QCOMPARE(Checksum::crc8(b, Checksum::crc8(a)), Checksum::crc8(a + b));
}

QTEST_APPLESS_MAIN(TestChecksum)
#include "test_checksum.moc"
