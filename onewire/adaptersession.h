// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/romcode.h"
#include "onewire/tmex.h"

#include <QList>
#include <QStringList>
#include <QString>

class TabletDevice;

/// The program's one owner of the 1-Wire line: keeps the TMEX session open
/// between polls, reports the adapter state and keeps one logger object per
/// logger on the line, in the order they were first found.
class AdapterSession
{
public:
    /// LineBusy: another program holds the adapter or the line file; the
    /// session tries again at the next poll. NoLogger: the adapter works but
    /// nothing answered the reset (an empty probe); LineShort only when the
    /// adapter itself reports a short.
    enum AdapterState { NotFound = 0, LineShort = 1, UnknownAdapter = 2, Found = 3, LineBusy = 4, NoLogger = 5 };

    AdapterSession();
    ~AdapterSession();
    AdapterSession(const AdapterSession&) = delete;
    AdapterSession& operator=(const AdapterSession&) = delete;

    /// One poll cycle: open the session when needed, search the line and
    /// reconcile the logger list. True when loggers were added or removed.
    /// When the configured port is no longer the one the session was opened
    /// on, the session is ended, its loggers dropped and the new port opened.
    bool poll();

    AdapterState state() const { return adapterState; }
    /// Why the adapter is not usable, as far as its back end can tell (no
    /// adapter, permission, busy, kernel driver, short, stopped answering);
    /// empty when all is well or the cause is unknown.
    const QString& stateDetail() const { return detail; }
    /// The configured port name the session was opened on.
    const QString& portName() const { return openedPortName; }
    const QList<TabletDevice*>& loggers() const { return loggerList; }
    int indexOf(const TabletDevice* logger) const;
    int indexOfRom(const RomCode& rom) const;

    /// Only loggers connected from now on count as new: the ROM codes of the
    /// loggers listed now are noted as known.
    void markAllDelivered();
    /// The first logger in list order whose ROM code is not known yet, now
    /// noted as known; nullptr when there is none. "New" goes by ROM code, not
    /// by list position: a code is forgotten only when a search that found
    /// the adapter no longer finds it, so losing the adapter for a while does
    /// not make the loggers still on the line new again.
    TabletDevice* nextNewLogger();
    /// Deletes every logger object; the known ROM codes are kept.
    void clearLoggers();
    void endSession();

    /// Status text and colour kind (1 good, 2 warning, 3 error) of a state.
    static QString stateText(AdapterState state);
    static int stateColourKind(AdapterState state);

    /// What the loggers' line operations use.
    TMHandle handle() const { return sessionHandle; }
    void* stateBuffer() { return buffer; }
    const RomCode& adapterRom() const { return adapterRomCode; }

private:
    /// Default port, session start and setup; leaves the handle 0 on failure.
    void openSession();
    /// Adapter check on the found codes, then reconcile().
    /// `spoiltByOverdrive`: a logger left in overdrive was found, whose
    /// presence pulses may have hidden the ID chip from the standard search.
    bool adapterCheckAndReconcile(QList<RomCode>& found, bool spoiltByOverdrive = false);
    /// The codes among `found` that answer at overdrive only.
    QStringList heldInOverdrive(const QList<RomCode>& found) const;
    /// Drops loggers whose code is not in `found`, appends new ones; consumes `found`.
    bool reconcile(QList<RomCode>& found);
    /// The adapter went away mid-session: no adapter, no loggers, a new session next time.
    bool adapterLost(const QString& cause);

    TMHandle sessionHandle = 0;
    QString openedPortName;  ///< the configured port name when the session was opened
    unsigned char buffer[TMStateBufferSize];
    RomCode adapterRomCode;
    QList<TabletDevice*> loggerList;
    /// ROM codes already handed over or marked as known.
    QList<RomCode> deliveredRoms;
    AdapterState adapterState = NotFound;
    QString detail;
    /// The last attempt to open failed because another program holds the line.
    bool lineBusy = false;
};
