// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LinePort;

/// Which line the TMEX layer talks to. A port is named "scheme:address"
/// ("sim:demo", "sim:/home/me/line.json"); each back end registers its scheme
/// before main() runs. The default port comes, in this order, from the name
/// set by the program (the command-line tool's --port), the environment
/// variable ZELKOR_PORT, or the first line of HOME/Zelkor/port.txt. No name
/// means no adapter.
class LinePortRegistry
{
public:
    /// Builds the port for the address part of a name; nullptr when there is
    /// none. A back end may hand out the same port for the same address.
    using Creator = std::function<std::shared_ptr<LinePort>(const QString& address)>;

    /// Names the ports of a scheme that can be used now ("usb:1-4",
    /// "sim:demo"), for the operator to choose from.
    using Lister = std::function<QStringList()>;

    /// The first registration of a scheme wins. A scheme without a lister
    /// offers no ports of its own.
    static void addScheme(const QString& scheme, Creator creator, Lister lister = nullptr);
    static bool hasScheme(const QString& scheme);
    /// Every port the registered schemes find now, scheme by scheme in
    /// alphabetical order.
    static QStringList availablePorts();

    /// The port of a full name, nullptr for an unknown scheme or address.
    static std::shared_ptr<LinePort> create(const QString& portName);

    /// The configured default port name (trimmed; empty when none).
    static QString defaultPortName();
    /// Overrides the environment and the file for this process (empty text
    /// returns to them).
    static void setPortName(const QString& portName);
    /// The file the default port is read from.
    static QString portFilePath();
    /// The name kept in that file (trimmed first line; empty when none),
    /// whatever overrides it.
    static QString storedPortName();
    /// Keeps `portName` in that file for this and later runs (written aside
    /// and renamed, so a failed write leaves the old choice whole). False when
    /// the name is not one line or the file cannot be written.
    static bool storePortName(const QString& portName);

    /// A port every new session uses whatever is configured; tests install
    /// their simulated line here. nullptr returns to the configured port.
    static void setTestPort(std::shared_ptr<LinePort> port);
    static std::shared_ptr<LinePort> testPort();

    /// How long opening a line another program holds waits for it before
    /// giving up with LinePort::Fault::Busy, in milliseconds on the program's
    /// clock. 0 (the default) gives up at once: the device panel tries again
    /// at its next poll rather than freeze the window; the command-line tool
    /// waits longer (its --wait).
    static void setBusyWaitMs(int ms);
    static int busyWaitMs();
    /// Told once, as a wait for a held line begins, who holds it (the port's
    /// fault text) and how long the wait may last: a command-line user sees
    /// at once why nothing happens instead of a silent minute.
    using BusyNotice = std::function<void(const QString& cause, int waitMs)>;
    static void setBusyNotice(BusyNotice notice);
    static const BusyNotice& busyNotice();
};
