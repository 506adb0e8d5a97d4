// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checksum.h"
#include "data/aes256.h"
#include "data/lxlfile.h"
#include "data/lxlkey.h"

#include <QtTest>

namespace
{

// A published ROM code (CRC-8 A2h over the first seven bytes).
const QByteArray GoodRom = QByteArray::fromHex("021CB801000000A2");

QByteArray sampleImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 131 + 7) & 0xff);
    return image;
}

// Builds the plaintext by the layout alone, independent of LxlFile::encode.
QByteArray plaintextFor(const QByteArray& image16, const QByteArray& rom)
{
    const quint16 crc = Checksum::crc16Modbus(image16 + rom);
    QByteArray plain = image16 + rom;
    plain.append(char(crc & 0xff));
    plain.append(char(crc >> 8));
    plain.append(6, '\0');
    return plain;
}

QByteArray encipher(QByteArray plain, const QByteArray& key = LxlKey::defaultKey())
{
    Aes256 cipher(key);
    cipher.encryptCbc(plain);
    return plain;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLxlFile : public QObject
{
    Q_OBJECT

private slots:
    void goldenFileMatchesEncoder();
    void roundTripPadsImage_data();
    void roundTripPadsImage();
    void sizes_data();
    void sizes();
    void anySingleChangedPlaintextByteIsInvalid();
    void romChecks_data();
    void romChecks();
    void otherKeyCannotRead();
    void encodeRefusesWhatCannotBeReadBack();
};

void TestLxlFile::goldenFileMatchesEncoder()
{
    // Written once by an independent tool (openssl) with the default key: if
    // this fails, files saved by earlier builds no longer open.
    const QByteArray golden = readAll(QStringLiteral(ZELKOR_TEST_DATA "/lxl/golden-small.lxl"));
    QCOMPARE(golden.size(), 80);
    QByteArray image = QByteArray("Zelkor LXL test", 16);
    for (int i = 0; i < 0x21; ++i)
        image.append(char(i));

    QCOMPARE(LxlFile::encode(GoodRom, image, LxlKey::defaultKey()).toHex(), golden.toHex());
    QByteArray rom, decoded;
    QVERIFY(LxlFile::decode(golden, LxlKey::defaultKey(), &rom, &decoded));
    QCOMPARE(rom.toHex(), GoodRom.toHex());
    QCOMPARE(decoded, image + QByteArray(15, '\0'));
}

void TestLxlFile::roundTripPadsImage_data()
{
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<int>("fileSize");
    QTest::newRow("empty image") << 0 << 16;
    QTest::newRow("100 bytes padded to 112") << 100 << 128;
    QTest::newRow("whole blocks") << 2048 << 2064;
    QTest::newRow("largest logger memory") << LxlFile::MaxImageSize << LxlFile::MaxFileSize;
}

void TestLxlFile::roundTripPadsImage()
{
    QFETCH(int, imageSize);
    QFETCH(int, fileSize);
    const QByteArray image = sampleImage(imageSize);
    const QByteArray file = LxlFile::encode(GoodRom, image, LxlKey::defaultKey());
    QCOMPARE(file.size(), fileSize);
    // Fixed key and zero IV: the same image always gives the same bytes.
    QCOMPARE(LxlFile::encode(GoodRom, image, LxlKey::defaultKey()), file);

    QByteArray rom, decoded;
    QVERIFY(LxlFile::decode(file, LxlKey::defaultKey(), &rom, &decoded));
    QCOMPARE(rom, GoodRom);
    QCOMPARE(decoded.size(), fileSize - LxlFile::TrailerSize);
    QCOMPARE(decoded.left(imageSize), image);
    QCOMPARE(decoded.mid(imageSize), QByteArray(decoded.size() - imageSize, '\0'));
}

void TestLxlFile::sizes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("valid");

    const QByteArray largest = encipher(plaintextFor(sampleImage(LxlFile::MaxImageSize), GoodRom));
    QTest::newRow("0 bytes") << QByteArray() << false;
    QTest::newRow("100 bytes") << sampleImage(100) << false;
    QTest::newRow("15 bytes") << encipher(plaintextFor({}, GoodRom)).left(15) << false;
    QTest::newRow("16 bytes, trailer only") << encipher(plaintextFor({}, GoodRom)) << true;
    QTest::newRow("exactly the limit") << largest << true;
    // A well-formed plaintext one block over the limit must still be refused.
    QTest::newRow("16 over the limit")
        << encipher(plaintextFor(sampleImage(LxlFile::MaxImageSize + 16), GoodRom)) << false;
    QTest::newRow("valid file plus one byte")
        << encipher(plaintextFor(sampleImage(32), GoodRom)) + 'x' << false;
}

void TestLxlFile::sizes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, valid);
    QByteArray rom("untouched"), image("untouched");
    QCOMPARE(LxlFile::decode(file, LxlKey::defaultKey(), &rom, &image), valid);
    if (!valid) {
        QCOMPARE(rom, QByteArray("untouched"));
        QCOMPARE(image, QByteArray("untouched"));
    }
}

void TestLxlFile::anySingleChangedPlaintextByteIsInvalid()
{
    const QByteArray plain = plaintextFor(sampleImage(64), GoodRom);
    QVERIFY(LxlFile::decode(encipher(plain), LxlKey::defaultKey()));
    for (int i = 0; i < plain.size(); ++i) {
        for (int flip : { 0x01, 0x80, 0xff }) {
            QByteArray changed = plain;
            changed[i] = char(changed[i] ^ flip);
            if (LxlFile::decode(encipher(changed), LxlKey::defaultKey()))
                QFAIL(qPrintable(QStringLiteral("byte %1 ^ %2 went unnoticed").arg(i).arg(flip)));
        }
    }
}

void TestLxlFile::romChecks_data()
{
    QTest::addColumn<QByteArray>("rom");
    QTest::addColumn<bool>("valid");
    QTest::newRow("good") << GoodRom << true;
    QTest::newRow("family 0x53") << QByteArray::fromHex("530000001234566E") << true;
    QTest::newRow("all zero, CRC-8 is 0 too") << QByteArray(8, '\0') << false;
    QTest::newRow("wrong CRC-8") << QByteArray::fromHex("021CB801000000A3") << false;
    QTest::newRow("family byte changed") << QByteArray::fromHex("031CB801000000A2") << false;
}

void TestLxlFile::romChecks()
{
    QFETCH(QByteArray, rom);
    QFETCH(bool, valid);
    // The CRC-16 of the file is right in every row: only the ROM check decides.
    QCOMPARE(LxlFile::decode(encipher(plaintextFor(sampleImage(32), rom)), LxlKey::defaultKey()), valid);
    QCOMPARE(LxlFile::isWellFormedRom(rom), valid);
}

void TestLxlFile::otherKeyCannotRead()
{
    const QByteArray otherKey = LxlKey::parse(QByteArray(64, 'a'));
    QCOMPARE(otherKey.size(), 32);
    const QByteArray file = LxlFile::encode(GoodRom, sampleImage(48), otherKey);
    QVERIFY(LxlFile::decode(file, otherKey));
    QVERIFY(!LxlFile::decode(file, LxlKey::defaultKey()));
    QVERIFY(!LxlFile::decode(LxlFile::encode(GoodRom, sampleImage(48), LxlKey::defaultKey()), otherKey));
}

void TestLxlFile::encodeRefusesWhatCannotBeReadBack()
{
    const QByteArray key = LxlKey::defaultKey();
    QVERIFY(LxlFile::encode(QByteArray(8, '\0'), sampleImage(16), key).isEmpty());
    QVERIFY(LxlFile::encode(GoodRom.left(7), sampleImage(16), key).isEmpty());
    QVERIFY(LxlFile::encode(GoodRom, sampleImage(LxlFile::MaxImageSize + 1), key).isEmpty());
    QVERIFY(LxlFile::encode(GoodRom, sampleImage(16), key.left(31)).isEmpty());
}

QTEST_APPLESS_MAIN(TestLxlFile)
#include "test_lxlfile.moc"
