// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QWidget;

/// One window per home folder: two would poll the same adapter and write the
/// same settings. The first start listens on a local socket; a later start
/// hands its command-line arguments to it (the running window comes to the
/// front) and ends.
///
/// The message is a QDataStream (Qt 5.15 format): a quint32 protocol version,
/// a quint32 count and that many QStrings, answered by one byte when taken.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Handover {
        NoneRunning,  ///< nobody listens: this start is the first
        Handed,       ///< a running instance took the arguments
        NotAnswering  ///< one runs but did not take them in time
    };

    explicit SingleInstance(const QString& name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Per home folder, so a test (or a second user) with a HOME of its own runs apart.
    static QString defaultName(const QString& homeFolder);
    static QString defaultName();
    /// Hands `arguments` over to the running instance, waiting at most `timeoutMs`.
    Handover handOver(const QStringList& arguments, int timeoutMs = 3000);
    /// Listens for later starts; a socket left by an instance that crashed is
    /// replaced. False when it cannot listen (the program then runs alone).
    bool listen();
    /// Restores, raises and activates `window`.
    static void bringToFront(QWidget* window);

signals:
    /// A later start's arguments (without the program name).
    void argumentsReceived(const QStringList& arguments);

private:
    void takeConnection();

    QString serverName;
    QLocalServer* server = nullptr;
};
