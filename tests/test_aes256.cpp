// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "data/aes256.h"

#include <QtTest>

namespace
{

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray encryptedCbc(const QByteArray& key, const QByteArray& iv, QByteArray data)
{
    Aes256::Block chain {};
    std::copy(iv.begin(), iv.end(), chain.begin());
    Aes256 cipher(key, chain);
    cipher.encryptCbc(data);
    return data;
}

QByteArray decryptedCbc(const QByteArray& key, const QByteArray& iv, QByteArray data)
{
    Aes256::Block chain {};
    std::copy(iv.begin(), iv.end(), chain.begin());
    Aes256 cipher(key, chain);
    cipher.decryptCbc(data);
    return data;
}

const char* const Sp80038aKey = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* const Sp80038aPlain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

} // namespace

class TestAes256 : public QObject
{
    Q_OBJECT

private slots:
    void knownAnswers_data();
    void knownAnswers();
    void chainCarriesOverBetweenCalls();
    void decryptInvertsEncryptForManyKeys();
};

void TestAes256::knownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");

    // FIPS-197 appendix C.3 (one block, so CBC with a zero IV is the bare cipher).
    QTest::newRow("FIPS-197 C.3") << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
                                  << QByteArray(16, '\0') << hex("00112233445566778899aabbccddeeff")
                                  << hex("8ea2b7ca516745bfeafc49904b496089");
    // SP 800-38A F.2.5 / F.2.6: four chained blocks.
    QTest::newRow("SP 800-38A F.2.5")
        << hex(Sp80038aKey) << hex("000102030405060708090a0b0c0d0e0f") << hex(Sp80038aPlain)
        << hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
               "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    // SP 800-38A F.1.5: the same key in ECB mode, block 1 (zero IV makes CBC equal ECB).
    QTest::newRow("SP 800-38A F.1.5 block 1")
        << hex(Sp80038aKey) << QByteArray(16, '\0') << hex("6bc1bee22e409f96e93d7e117393172a")
        << hex("f3eed1bdb5d2a03c064b5a7e3db181f8");
}

void TestAes256::knownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);

    QCOMPARE(encryptedCbc(key, iv, plain).toHex(), cipher.toHex());
    QCOMPARE(decryptedCbc(key, iv, cipher).toHex(), plain.toHex());
}

void TestAes256::chainCarriesOverBetweenCalls()
{
    const QByteArray key = hex(Sp80038aKey);
    const QByteArray plain = hex(Sp80038aPlain);
    const QByteArray whole = encryptedCbc(key, QByteArray(16, '\0'), plain);

    Aes256 encryptor(key);
    QByteArray head = plain.left(48), tail = plain.mid(48);
    encryptor.encryptCbc(head);
    encryptor.encryptCbc(tail);
    QCOMPARE(QByteArray(head + tail).toHex(), whole.toHex());

    Aes256 decryptor(key);
    QByteArray first = whole.left(16), rest = whole.mid(16);
    decryptor.decryptCbc(first);
    decryptor.decryptCbc(rest);
    QCOMPARE(QByteArray(first + rest).toHex(), plain.toHex());
}

void TestAes256::decryptInvertsEncryptForManyKeys()
{
    // Keys and data that touch every byte value, to reach every S-box entry.
    for (int seed = 0; seed < 16; ++seed) {
        QByteArray key(Aes256::KeySize, '\0');
        for (int i = 0; i < key.size(); ++i)
            key[i] = char((seed * 37 + i * 11) & 0xff);
        QByteArray data(256 * 4, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char((i * 7 + seed) & 0xff);
        const QByteArray cipher = encryptedCbc(key, QByteArray(16, '\0'), data);
        QVERIFY(cipher != data);
        QCOMPARE(decryptedCbc(key, QByteArray(16, '\0'), cipher), data);
    }
}

QTEST_APPLESS_MAIN(TestAes256)
#include "test_aes256.moc"
