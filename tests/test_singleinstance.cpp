// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// A second start of the program hands its arguments to the running one
// instead of opening a second window on the same adapter and settings.
#include "app/handoffmessage.h"
#include "app/mainform.h"
#include "app/singleinstance.h"
#include "forms/fileform.h"
#include "sim/virtualclock.h"
#include "tests/support/lxlfixtures.h"
#include "tests/support/scripteddialogs.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

Q_DECLARE_METATYPE(HandoffMessage::Status)
#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr uid_t Nobody = 65534;

QByteArray message(quint32 version, quint32 count, const QByteArray& tail = QByteArray())
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << version << count;
    return bytes + tail;
}

QByteArray encoded(const QStringList& arguments)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(1) << quint32(arguments.size());
    for (const QString& argument : arguments)
        out << argument;
    return bytes;
}

/// A folder any user may enter, so a child running as another user can
/// reach a socket there: the program's own folders would keep it out before
/// the user check is even asked.
struct SharedFolder
{
    QTemporaryDir dir;
    SharedFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 0777); }
    QString socket() const { return dir.filePath(QStringLiteral("instance.socket")); }
};

/// Runs `body` in a forked child as user nobody and returns its exit code.
template <typename Body> int asNobody(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// After fork() only what needs no lock: the path is encoded beforehand.
int connectTo(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return fd;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void laterStartHandsOverItsArguments();
    void nobodyRunning();
    void secondProgramEnds();
    void messageReaderJudgesBytesAlone_data();
    void messageReaderJudgesBytesAlone();
    void damagedFileFromASecondStart();
    void socketLivesInAPrivateFolder_data();
    void socketLivesInAPrivateFolder();
    void messageReader_data();
    void messageReader();
    void malformedMessageEndsTheConnectionAtOnce();
    void silentConnectionIsDropped();
    void anotherUserIsNeitherHeardNorTold();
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

void TestSingleInstance::damagedFileFromASecondStart()
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.lxl"));
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an LXL file\n");
    }
    const QString good = dir.filePath(QStringLiteral("good.lxl"));
    QCOMPARE(writeDemoLxl(good), QString());

    const QString name = SingleInstance::defaultName() + QStringLiteral("-damaged");
    SingleInstance running(name);
    QVERIFY(running.listen());
    MainForm window;
    // As the program connects them.
    connect(&running, &SingleInstance::argumentsReceived, &window, [&window](const QStringList& received) {
        SingleInstance::bringToFront(&window);
        window.openFiles(received);
    });
    window.show();

    // The real message box runs an event loop of its own until it is
    // answered: there the later start hangs up and its connection is deleted.
    std::future<SingleInstance::Handover> later;
    ScriptedDialogs dialogs;
    dialogs.whileOpen = [&](const ScriptedDialogs::Asked&) {
        QTRY_VERIFY(later.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QTest::qWait(50);  // let the hang-up and the deferred deletion through
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    later = std::async(std::launch::async, [&] { return SingleInstance(name).handOver({damaged}, 10000); });
    QTRY_COMPARE(dialogs.messageTexts().size(), 1);
    QVERIFY2(dialogs.messageTexts().first().contains(QStringLiteral("damaged.lxl")),
             qPrintable(dialogs.messageTexts().first()));
    QCOMPARE(later.get(), SingleInstance::Handover::Handed);

    // Still running, and the next start's good file opens.
    dialogs.whileOpen = nullptr;
    later = std::async(std::launch::async, [&] { return SingleInstance(name).handOver({good}, 10000); });
    QTRY_VERIFY(later.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QCOMPARE(later.get(), SingleInstance::Handover::Handed);
    auto* edit = window.findChild<QLineEdit*>(QStringLiteral("ed_filename"));
    QVERIFY(edit);
    QTRY_COMPARE(edit->text(), good);
    QCOMPARE(dialogs.messageTexts().size(), 1);
}

void TestSingleInstance::socketLivesInAPrivateFolder_data()
{
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<bool>("inRuntime");
    QTest::newRow("private runtime folder") << 0700 << true;
    QTest::newRow("runtime folder others can enter") << 0755 << false;
    QTest::newRow("no runtime folder") << -1 << false;
}

void TestSingleInstance::socketLivesInAPrivateFolder()
{
    QFETCH(int, runtimeMode);
    QFETCH(bool, inRuntime);
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir runtime;
    QTemporaryDir home;
    if (runtimeMode < 0) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        ::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    const QString name = SingleInstance::defaultName(home.path());
    if (saved.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", saved);
    if (inRuntime) {
        QCOMPARE(QFileInfo(name).absolutePath(), runtime.path());
        return;
    }
    QCOMPARE(QFileInfo(name).absolutePath(), home.path() + QStringLiteral("/Zelkor"));
    // The folder made for it is the user's alone (here under this test's own HOME).
    const QString own = SingleInstance::defaultName(QDir::homePath());
    const QString folder = QDir::homePath() + QStringLiteral("/Zelkor");
    if (QFileInfo(own).absolutePath() == folder) {
        // An older start made it open to all; listening narrows it.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        SingleInstance instance(own);
        QVERIFY(instance.listen());
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(folder).constData(), &st) == 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }
}

void TestSingleInstance::messageReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected");
    const int incomplete = int(SingleInstance::Message::Incomplete);
    const int complete = int(SingleInstance::Message::Complete);
    const int malformed = int(SingleInstance::Message::Malformed);
    const QByteArray whole = encoded({QStringLiteral("/a.lxl"), QStringLiteral("б")});
    QTest::newRow("whole") << whole << complete;
    QTest::newRow("nothing yet") << QByteArray() << incomplete;
    QTest::newRow("cut in a string") << whole.left(whole.size() - 1) << incomplete;
    QTest::newRow("other version") << message(2, 0) << malformed;
    QTest::newRow("count beyond any command line") << message(1, 0xFFFFFFF0u) << malformed;
    QTest::newRow("odd-length string") << message(1, 1, QByteArray("\x00\x00\x00\x03" "abc", 7)) << malformed;
    QTest::newRow("bytes after the message") << whole + "x" << malformed;
    QTest::newRow("larger than any command line") << message(1, 1, QByteArray("\x00\x20\x00\x00", 4))
                                                         + QByteArray(2 * 1024 * 1024, 'a')
                                                  << malformed;
}

void TestSingleInstance::messageReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    QStringList arguments;
    QCOMPARE(int(SingleInstance::readMessage(bytes, &arguments)), expected);
    if (expected == int(SingleInstance::Message::Complete))
        QCOMPARE(arguments, (QStringList{QStringLiteral("/a.lxl"), QStringLiteral("б")}));
}

void TestSingleInstance::malformedMessageEndsTheConnectionAtOnce()
{
    const QString name = SingleInstance::defaultName() + QStringLiteral("-malformed");
    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    QLocalSocket stranger;
    stranger.connectToServer(name);
    QVERIFY(stranger.waitForConnected(5000));
    // Complete in its length, but three bytes are no UTF-16 text: waiting for
    // more would keep the connection for ever.
    stranger.write(message(1, 1, QByteArray("\x00\x00\x00\x03" "abc", 7)));
    QVERIFY(stranger.waitForBytesWritten(5000));
    QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(received.size(), 0);
}

void TestSingleInstance::silentConnectionIsDropped()
{
    sim::VirtualClock clock;
    Clock::install(&clock);
    const QString name = SingleInstance::defaultName() + QStringLiteral("-silent");
    SingleInstance running(name);
    QVERIFY(running.listen());
    QLocalSocket silent;
    silent.connectToServer(name);
    QVERIFY(silent.waitForConnected(5000));
    // Half a message, then nothing.
    silent.write(message(1, 1));
    QVERIFY(silent.waitForBytesWritten(5000));
    QCoreApplication::processEvents();
    clock.advanceMs(SingleInstance::SilenceLimitMs - 1);
    running.dropSilentConnections();
    QCoreApplication::processEvents();
    QCOMPARE(silent.state(), QLocalSocket::ConnectedState);
    clock.advanceMs(1);
    running.dropSilentConnections();
    QTRY_COMPARE(silent.state(), QLocalSocket::UnconnectedState);
    Clock::install(nullptr);
}

void TestSingleInstance::anotherUserIsNeitherHeardNorTold()
{
    if (::geteuid() != 0)
        QSKIP("running a peer as another user needs root (as in CI)");
    // Another user's start reaching our socket: its file names are not opened.
    {
        SharedFolder shared;
        SingleInstance running(shared.socket());
        QVERIFY(running.listen());
        ::chmod(QFile::encodeName(shared.socket()).constData(), 0777);
        QSignalSpy received(&running, &SingleInstance::argumentsReceived);
        const QByteArray bytes = encoded({QStringLiteral("/home/victim/x.lxl")});
        const QByteArray path = QFile::encodeName(shared.socket());
        auto child = std::async(std::launch::async, [&] {
            return asNobody([&] {
                const int fd = connectTo(path);
                if (fd < 0)
                    return 1;
                (void)::write(fd, bytes.constData(), size_t(bytes.size()));
                char answer = 0;
                // Dropped without the answer a taken message gets.
                return ::read(fd, &answer, 1) <= 0 ? 0 : 2;
            });
        });
        QTRY_VERIFY(child.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(child.get(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 0);
    }
    // Another user listening under our name: our file names never reach it,
    // and this start goes on as the first instead of giving up.
    {
        SharedFolder shared;
        const QString path = shared.socket();
        const QByteArray encodedPath = QFile::encodeName(path);
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(90);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, encodedPath.constData(), sizeof address.sun_path);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
                ::_exit(91);
            ::chmod(address.sun_path, 0777);
            (void)::write(ready[1], "r", 1);
            const int peer = ::accept(fd, nullptr, nullptr);
            char buffer[64];
            // Answers "taken" to anything and reports whether anything came.
            const ssize_t got = ::read(peer, buffer, sizeof buffer);
            (void)::write(peer, "\x01", 1);
            ::_exit(got > 0 ? 3 : 0);
        }
        ::close(ready[1]);
        char byte = 0;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        QCOMPARE(SingleInstance(path).handOver({QStringLiteral("/home/me/secret.lxl")}, 5000),
                 SingleInstance::Handover::NoneRunning);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QVERIFY2(WEXITSTATUS(status) == 0, "the stranger got our message");
    }
}

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
