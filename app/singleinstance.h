// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QTimer;
class QWidget;

/// One window per home folder: two would poll the same adapter and write the
/// same settings. The first start listens on a local socket; a later start
/// hands its command-line arguments to it (the running window comes to the
/// front) and ends.
///
/// The socket lies in $XDG_RUNTIME_DIR when that is the user's own, else in
/// ~/Zelkor (the user's alone, 0700), so no other user can take its name
/// first. Both ends check that the other runs as the same user; a message
/// that is not ours ends the connection at once, one that does not arrive
/// whole within two seconds too.
///
/// The message is a QDataStream (Qt 5.15 format): a quint32 protocol version,
/// a quint32 count and that many QStrings, answered by one byte when taken.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Handover {
        NoneRunning,  ///< nobody (of this user) listens: this start is the first
        Handed,       ///< a running instance took the arguments
        NotAnswering  ///< one runs but did not take them in time
    };

    enum class Message {
        Incomplete,  ///< the rest is still on its way
        Complete,    ///< `arguments` holds them
        Malformed    ///< not one of ours: drop the connection
    };

    /// A connection that has not brought a whole message by then is dropped.
    static constexpr qint64 SilenceLimitMs = 2000;

    explicit SingleInstance(const QString& name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The socket's path for a home folder, so a test (or a second user) with
    /// a HOME of its own runs apart.
    static QString defaultName(const QString& homeFolder);
    static QString defaultName();
    /// Hands `arguments` over to the running instance, waiting at most `timeoutMs`.
    Handover handOver(const QStringList& arguments, int timeoutMs = 3000);
    /// Listens for later starts; a socket left by an instance that crashed is
    /// replaced. False when it cannot listen (the program then runs alone).
    bool listen();
    /// Restores, raises and activates `window`.
    static void bringToFront(QWidget* window);

    /// Reads one hand-off message from the bytes received so far.
    static Message readMessage(const QByteArray& bytes, QStringList* arguments);

    /// Drops the connections open for SilenceLimitMs on the project's clock
    /// without a whole message. A timer calls it; a test on a virtual clock
    /// calls it itself.
    void dropSilentConnections();

signals:
    /// A later start's arguments (without the program name). Emitted from the
    /// event loop after the connection's handler returned, so a slot may open
    /// a modal box (whose event loop may delete the connection).
    void argumentsReceived(const QStringList& arguments);

private:
    void takeConnection();
    void readFrom(QLocalSocket* socket);

    QString serverName;
    QLocalServer* server = nullptr;
    QTimer* silenceTimer = nullptr;
    /// Open connections: when each was taken (project clock) and what it sent so far.
    struct Pending
    {
        qint64 takenMs = 0;
        QByteArray received;
    };
    QHash<QLocalSocket*, Pending> pending;
};
