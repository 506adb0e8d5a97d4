// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include "app/handoffmessage.h"

#include "core/clock.h"
#include "core/settings.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Taken = 1;
constexpr int SilenceCheckMs = 250;

/// A folder only this user can enter: where nobody else can put a socket
/// under our name or replace ours.
bool isPrivateFolder(const QString& folder)
{
    struct stat st;
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

/// True when the other end of a connected local socket runs as this user.
bool peerIsSelf(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
        && size == sizeof credentials && credentials.uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), serverName(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    return defaultName(QDir::homePath());
}

QString SingleInstance::defaultName(const QString& homeFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime)) {
        const QByteArray home = homeFolder.toUtf8();
        return runtime + QStringLiteral("/zelkor-")
            + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16));
    }
    return homeFolder + QStringLiteral("/Zelkor/instance.socket");
}

SingleInstance::Handover SingleInstance::handOver(const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return Handover::NoneRunning;
    // Whatever another user listens with gets neither our file names nor the
    // power to stop this start: it counts as nobody, and listen() replaces it.
    if (!peerIsSelf(socket))
        return Handover::NoneRunning;
    socket.write(HandoffMessage::encode(arguments));
    if (!socket.waitForBytesWritten(timeoutMs))
        return Handover::NotAnswering;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs))
            return Handover::NotAnswering;
    char answer = 0;
    socket.getChar(&answer);
    socket.disconnectFromServer();
    return answer == Taken ? Handover::Handed : Handover::NotAnswering;
}

bool SingleInstance::listen()
{
    if (server)
        return true;
    const QString folder = QFileInfo(serverName).absolutePath();
    if (folder == Settings::folder())
        Settings::makeFolder();
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only called when handOver() found nobody of ours: a socket file still
    // there was left by an instance that crashed.
    QLocalServer::removeServer(serverName);
    if (!server->listen(serverName)) {
        delete server;
        server = nullptr;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
    silenceTimer = new QTimer(this);
    silenceTimer->setInterval(SilenceCheckMs);
    connect(silenceTimer, &QTimer::timeout, this, &SingleInstance::dropSilentConnections);
    return true;
}

SingleInstance::Message SingleInstance::readMessage(const QByteArray& bytes, QStringList* arguments)
{
    QStringList read;
    int used = 0;
    switch (HandoffMessage::decode(bytes, &read, &used)) {
    case HandoffMessage::Status::Incomplete:
        return bytes.size() > HandoffMessage::MaxSize ? Message::Malformed : Message::Incomplete;
    case HandoffMessage::Status::Malformed:
        return Message::Malformed;
    case HandoffMessage::Status::Complete:
        break;
    }
    // The sender waits for our answer before it sends anything else.
    if (used != bytes.size())
        return Message::Malformed;
    *arguments = read;
    return Message::Complete;
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { pending.remove(socket); });
        if (!peerIsSelf(*socket)) {
            socket->abort();
            continue;
        }
        pending.insert(socket, Pending{Clock::instance().elapsedMs(), QByteArray()});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        silenceTimer->start();
        // Bytes that came with the connection raise no readyRead of their own.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket)
{
    auto entry = pending.find(socket);
    if (entry == pending.end())
        return;  // answered or dropped already
    entry->received += socket->read(HandoffMessage::MaxSize + 1 - entry->received.size());
    QStringList arguments;
    switch (readMessage(entry->received, &arguments)) {
    case Message::Incomplete:
        return;
    case Message::Malformed:
        pending.erase(entry);
        socket->abort();
        return;
    case Message::Complete:
        break;
    }
    pending.erase(entry);
    socket->putChar(Taken);
    socket->flush();
    // Not emitted here: a slot that shows a modal box runs a nested event
    // loop, which may see the peer hang up and delete this socket while its
    // readyRead handler is still on the stack.
    QMetaObject::invokeMethod(
        this, [this, arguments] { emit argumentsReceived(arguments); }, Qt::QueuedConnection);
}

void SingleInstance::dropSilentConnections()
{
    const qint64 now = Clock::instance().elapsedMs();
    const QList<QLocalSocket*> sockets = pending.keys();
    for (QLocalSocket* socket : sockets)
        if (now - pending.value(socket).takenMs >= SilenceLimitMs) {
            pending.remove(socket);
            socket->abort();
        }
    if (pending.isEmpty() && silenceTimer)
        silenceTimer->stop();
}

void SingleInstance::bringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
