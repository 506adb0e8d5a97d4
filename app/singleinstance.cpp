// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singleinstance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace {

constexpr quint32 ProtocolVersion = 1;
constexpr char Taken = 1;
/// Far above any command line; a peer that sends more is not one of us.
constexpr qint64 MaxMessageSize = 1024 * 1024;
constexpr quint32 MaxArguments = 10000;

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
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << ProtocolVersion << quint32(arguments.size());
        for (const QString& argument : arguments)
            out << argument;
    }
    socket.write(message);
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
            if (socket->bytesAvailable() > MaxMessageSize) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_5_15);
            in.startTransaction();
            quint32 version = 0;
            quint32 count = 0;
            in >> version >> count;
            // Counted here, not by Qt's list reader, which would reserve
            // room for whatever count a stranger sends.
            if (in.status() == QDataStream::Ok && (version != ProtocolVersion || count > MaxArguments)) {
                socket->abort();
                return;
            }
            QStringList arguments;
            for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                QString argument;
                in >> argument;
                arguments.append(argument);
            }
            if (!in.commitTransaction())
                return;  // the rest is still on its way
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
