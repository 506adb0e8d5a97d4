// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// zelkor-cli end to end: the built program, run with a HOME of its own.
#include "data/lxlfile.h"
#include "data/lxlkey.h"

#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitCodesAndMessages_data();
    void exitCodesAndMessages();
    void everyCommandHasHelp();
    void verifyReportsEachFile();
    void unpackWritesImageAndPrintsRom();
    void malformedKeyFileIsNamed();

private:
    Run run(const QStringList& arguments);
    QString path(const QString& name) const { return work.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir home;
    QTemporaryDir work;
};

Run TestCli::run(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("ZELKOR_PORT"), QString());
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    process.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli"), arguments);
    Run result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCli::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestCli::initTestCase()
{
    QVERIFY(home.isValid() && work.isValid());
    QVERIFY(QFile::exists(QStringLiteral(ZELKOR_BIN_DIR "/zelkor-cli")));
    writeFile(QStringLiteral("raw.bin"), QByteArray(64, '\x11'));
    writeFile(QStringLiteral("huge.bin"), QByteArray(LxlFile::MaxImageSize + 1, '\x11'));
    writeFile(QStringLiteral("bad.lxl"), QByteArray(32, 'x'));
}

void TestCli::exitCodesAndMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");  // expected in stderr

    const QString raw = QStringLiteral("raw.bin");
    auto pack = [&](const QString& rom, const QString& image = QStringLiteral("raw.bin")) {
        return QStringList{QStringLiteral("pack"), QStringLiteral("--rom"), rom, QStringLiteral("--image"), image,
                           QStringLiteral("-o"), QStringLiteral("out.lxl")};
    };
    QTest::newRow("no command") << QStringList() << 2 << "Usage: zelkor-cli <command>";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command 'frobnicate'";
    QTest::newRow("unknown option") << QStringList{"info", "--frob", "x.lxl"} << 2 << "Unknown option 'frob'";
    QTest::newRow("pack without -o") << QStringList{"pack", "--rom", "21", "--image", raw} << 2 << "are required";
    QTest::newRow("ROM too short") << pack("21123456") << 1 << "malformed ROM code: expected 16 hexadecimal digits";
    QTest::newRow("ROM not hex") << pack("21123456789ABCXY") << 1 << "malformed ROM code: expected 16";
    QTest::newRow("ROM all zero") << pack("0000000000000000") << 1 << "malformed ROM code: all zero";
    QTest::newRow("ROM CRC-8") << pack("21123456789ABCC5") << 1 << "last byte should be D2";
    QTest::newRow("family without driver") << pack("7E000000123456B9") << 1 << "no driver for family code 7E";
    QTest::newRow("missing image") << pack("021CB801000000A2", "none.bin") << 1 << "";
    QTest::newRow("unpack without --image") << QStringList{"unpack", "bad.lxl"} << 2 << "--image";
    QTest::newRow("unpack invalid") << QStringList{"unpack", "bad.lxl", "--image", "o.bin"} << 1
                                    << "bad.lxl: not a valid LXL file";
    QTest::newRow("unpack missing") << QStringList{"unpack", "none.lxl", "--image", "o.bin"} << 1
                                    << "none.lxl: cannot open the file";
    QTest::newRow("export nothing") << QStringList{"export", "bad.lxl"} << 2 << "nothing to write";
    QTest::newRow("export invalid") << QStringList{"export", "bad.lxl", "--csv", "o.csv"} << 1 << "not a valid LXL";
    QTest::newRow("info two files") << QStringList{"info", "a.lxl", "b.lxl"} << 2 << "exactly one";
    QTest::newRow("info of a folder") << QStringList{"info", "."} << 1 << "cannot open the file";
    QTest::newRow("info of a device") << QStringList{"info", "/dev/zero"} << 1 << "not a valid LXL file";
    QTest::newRow("verify nothing") << QStringList{"verify"} << 2 << "no file or folder";
}

void TestCli::exitCodesAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Run r = run(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (exitCode == 1)
        QVERIFY2(!r.err.contains(QStringLiteral("Usage:")), qPrintable(r.err));
}

void TestCli::everyCommandHasHelp()
{
    for (const char* command : {"pack", "unpack", "verify", "export", "info", "list", "read"}) {
        const Run r = run({QString::fromLatin1(command), QStringLiteral("--help")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith(QStringLiteral("Usage: zelkor-cli %1").arg(QLatin1String(command))),
                 qPrintable(r.out));
    }
    QCOMPARE(run({QStringLiteral("--help")}).exitCode, 0);
}

void TestCli::verifyReportsEachFile()
{
    const QByteArray good =
        LxlFile::encode(QByteArray::fromHex("021CB801000000A2"), QByteArray(32, 'g'), LxlKey::defaultKey());
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("batch/sub")));
    writeFile(QStringLiteral("batch/a.lxl"), good);
    writeFile(QStringLiteral("batch/b.lxl"), good);
    writeFile(QStringLiteral("batch/sub/ignored.lxl"), QByteArray(16, 'x'));

    Run r = run({QStringLiteral("verify"), QStringLiteral("batch")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("batch/a.lxl: valid\nbatch/b.lxl: valid\n"));

    QByteArray tampered = good;
    tampered[5] = char(tampered[5] ^ 1);
    writeFile(QStringLiteral("batch/b.lxl"), tampered);
    r = run({QStringLiteral("verify"), QStringLiteral("batch"), QStringLiteral("missing.lxl")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QStringLiteral("batch/a.lxl: valid\nbatch/b.lxl: invalid\nmissing.lxl: invalid\n"));
}

void TestCli::unpackWritesImageAndPrintsRom()
{
    const Run r = run({QStringLiteral("unpack"), QStringLiteral(ZELKOR_TEST_DATA "/lxl/golden-small.lxl"),
                       QStringLiteral("--image"), QStringLiteral("golden.bin")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("021CB801000000A2\n"));
    QFile image(path(QStringLiteral("golden.bin")));
    QVERIFY(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();
    QCOMPARE(bytes.size(), 64);
    QVERIFY(bytes.startsWith("Zelkor LXL test"));
}

void TestCli::malformedKeyFileIsNamed()
{
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Zelkor")));
    QFile key(home.path() + QStringLiteral("/Zelkor/lxl.key"));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write("not a key");
    key.close();
    const Run r = run({QStringLiteral("verify"), QStringLiteral(ZELKOR_TEST_DATA "/lxl/golden-small.lxl")});
    QVERIFY(key.remove());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("lxl.key")), qPrintable(r.err));
    QVERIFY(r.out.endsWith(QStringLiteral(": invalid\n")));
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
