// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the program hands its arguments to the running one
// instead of opening a second window on the same adapter and settings.
#include "app/handoffmessage.h"
#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

Q_DECLARE_METATYPE(HandoffMessage::Status)

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void laterStartHandsOverItsArguments();
    void nobodyRunning();
    void secondProgramEnds();
    void messageReaderJudgesBytesAlone_data();
    void messageReaderJudgesBytesAlone();
};

namespace
{
QByteArray words(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (const quint32 value : values) {
        char word[4];
        qToBigEndian(value, word);
        out.append(word, 4);
    }
    return out;
}
} // namespace

void TestSingleInstance::messageReaderJudgesBytesAlone_data()
{
    using Status = HandoffMessage::Status;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("used");

    const QStringList arguments { QStringLiteral("/data/Склад №3.lxl"), QString(), QStringLiteral("") };
    const QByteArray whole = HandoffMessage::encode(arguments);
    QTest::newRow("whole") << whole << Status::Complete << arguments << whole.size();
    QTest::newRow("followed by more") << whole + whole << Status::Complete << arguments << whole.size();
    QTest::newRow("nothing yet") << QByteArray() << Status::Incomplete << QStringList() << 0;
    QTest::newRow("cut short") << whole.left(whole.size() - 1) << Status::Incomplete << QStringList() << 0;
    QTest::newRow("another version") << words({ 2, 0 }) << Status::Malformed << QStringList() << 0;
    QTest::newRow("more arguments than any command line")
        << words({ 1, HandoffMessage::MaxArguments + 1 }) << Status::Malformed << QStringList() << 0;
    // A UTF-16 text has an even length; an odd one is no string of ours.
    QTest::newRow("odd-length string") << words({ 1, 1, 3 }) + "abc" << Status::Malformed << QStringList() << 0;
    // Never waited for: no message of ours is that long.
    QTest::newRow("string longer than any message")
        << words({ 1, 1, 0x7FFFFFFE }) << Status::Malformed << QStringList() << 0;
}

void TestSingleInstance::messageReaderJudgesBytesAlone()
{
    QFETCH(QByteArray, bytes);
    QFETCH(HandoffMessage::Status, status);
    QFETCH(QStringList, arguments);
    QFETCH(int, used);
    QStringList read { QStringLiteral("stale") };
    int length = 0;
    QCOMPARE(HandoffMessage::decode(bytes, &read, &length), status);
    if (status == HandoffMessage::Status::Complete) {
        QCOMPARE(read, arguments);
        QCOMPARE(read[1].isNull(), true);
        QCOMPARE(length, used);
    }
}

void TestSingleInstance::laterStartHandsOverItsArguments()
{
    const QString name = SingleInstance::defaultName() + QStringLiteral("-handover");
    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    const QStringList arguments{QStringLiteral("/data/Склад №3.lxl"), QString(), QStringLiteral("--x")};
    // The later start waits for its answer; the running one answers from its event loop.
    auto later = std::async(std::launch::async, [&] { return SingleInstance(name).handOver(arguments, 10000); });
    QVERIFY(received.wait(10000));
    QCOMPARE(received.first().first().toStringList(), arguments);
    QCOMPARE(later.get(), SingleInstance::Handover::Handed);

    // Something else on the socket that does not speak the protocol is dropped, not obeyed.
    QLocalSocket stranger;
    stranger.connectToServer(name);
    QVERIFY(stranger.waitForConnected(5000));
    stranger.write(QByteArray("\x00\x00\x00\x07garbage", 11));
    QVERIFY(stranger.waitForBytesWritten(5000));
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(received.size(), 1);
}

void TestSingleInstance::nobodyRunning()
{
    const QString name = SingleInstance::defaultName() + QStringLiteral("-alone");
    // An instance that crashed leaves its socket file behind.
    QFile left(QDir(QDir::tempPath()).filePath(name));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.close();
    SingleInstance first(name);
    QCOMPARE(first.handOver({}), SingleInstance::Handover::NoneRunning);
    QVERIFY(first.listen());
    // One that runs but is busy (its event loop held up, as here) is not taken for none.
    QCOMPARE(SingleInstance(name).handOver({}, 300), SingleInstance::Handover::NotAnswering);
}

void TestSingleInstance::secondProgramEnds()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZELKOR_PORT"), QString());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor"), QStringList());
    QVERIFY(first.waitForStarted());
    // Ready once its socket answers; until then a second start would be the first.
    const QString name = SingleInstance::defaultName(home.path());
    const auto answers = [&] {
        QLocalSocket socket;
        socket.connectToServer(name);
        return socket.waitForConnected(100);
    };
    QTRY_VERIFY_WITH_TIMEOUT(answers(), 20000);
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZELKOR_BIN_DIR "/zelkor"), {QStringLiteral("file.lxl")});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
