// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include "app/handoffmessage.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {

constexpr char Taken = 1;

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), serverName(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    return defaultName(QDir::homePath());
}

QString SingleInstance::defaultName(const QString& homeFolder)
{
    const QByteArray home = homeFolder.toUtf8();
    return QStringLiteral("zelkor-")
        + QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16));
}

SingleInstance::Handover SingleInstance::handOver(const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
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
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only called when handOver() found nobody: a socket file still there
    // was left by an instance that crashed.
    QLocalServer::removeServer(serverName);
    if (!server->listen(serverName)) {
        delete server;
        server = nullptr;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
    return true;
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            QStringList arguments;
            int used = 0;
            switch (HandoffMessage::decode(socket->peek(HandoffMessage::MaxSize), &arguments, &used)) {
            case HandoffMessage::Status::Incomplete:
                if (socket->bytesAvailable() < HandoffMessage::MaxSize)
                    return;  // the rest is still on its way
                Q_FALLTHROUGH();
            case HandoffMessage::Status::Malformed:
                socket->abort();
                return;
            case HandoffMessage::Status::Complete:
                break;
            }
            socket->skip(used);
            socket->putChar(Taken);
            socket->flush();
            emit argumentsReceived(arguments);
        });
    }
}

void SingleInstance::bringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
