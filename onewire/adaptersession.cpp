// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/adaptersession.h"

#include "core/clock.h"
#include "core/logging.h"
#include "loggers/tabletdevice.h"
#include "onewire/lineport.h"
#include "onewire/lineportregistry.h"
#include "onewire/tabletdevicefactory.h"

#include <QCoreApplication>
#include <QtDebug>

#include <algorithm>
#include <cstring>

namespace {

/// What the back end of the last session that failed to start named as the cause.
QString failureCause()
{
    const LinePort* port = TMSessionPort(0);
    return port ? port->faultText() : QString();
}

/// Whether that session failed because another program holds the line.
bool failedBusy()
{
    const LinePort* port = TMSessionPort(0);
    return port && port->fault() == LinePort::Fault::Busy;
}

constexpr int MaxSearchPasses = 1000;

/// How often a line another program holds is tried again while waiting for it.
constexpr int BusyRetryMs = 100;

/// Family code of the adapter's own ID device: its presence tells our kind of adapter.
constexpr int AdapterIdFamily = 0x81;

}  // namespace

AdapterSession::AdapterSession()
{
    std::memset(buffer, 0, sizeof buffer);
}

AdapterSession::~AdapterSession()
{
    clearLoggers();
    endSession();
}

bool AdapterSession::poll()
{
    // The operator chose another port: its line has other loggers, so none of
    // the old objects may stand for one of them.
    bool portChanged = false;
    if (sessionHandle > 0 && LinePortRegistry::defaultPortName() != openedPortName) {
        portChanged = !loggerList.isEmpty();
        clearLoggers();
        endSession();
    }
    if (sessionHandle <= 0)
        openSession();

    QList<RomCode> found;
    if (sessionHandle <= 0) {
        adapterState = lineBusy ? LineBusy : NotFound;
        return reconcile(found) || portChanged;
    }

    const LinePort* port = TMSessionPort(sessionHandle);
    if (TMFirst(sessionHandle, buffer) <= 0) {
        if (port && port->adapterLost())
            return adapterLost(port->faultText()) || portChanged;
        adapterState = LineShort;
        detail = port && port->fault() == LinePort::Fault::LineShort ? port->faultText() : QString();
        endSession();
        qCDebug(zelkorLog) << "Device not found";
        return portChanged;
    }

    adapterState = Found;
    RomCode rom(8, 0);
    bool haveRom = TMRom(sessionHandle, buffer, rom.data()) > 0;
    if (!haveRom) {
        qCDebug(zelkorLog) << "Fail on read ROM";
    } else {
        for (int passes = 1;; ++passes) {
            // Codes with a bad CRC-8 are noise on the line, never loggers.
            if (haveRom && Rom::isValid(rom))
                found.append(rom);
            // A search that keeps going (an adapter answering garbage) must
            // not hold the program: no line carries that many devices.
            if (passes >= MaxSearchPasses || TMNext(sessionHandle, buffer) <= 0)
                break;
            rom[0] = 0;
            haveRom = TMRom(sessionHandle, buffer, rom.data()) > 0;
        }
    }
    if (port && port->adapterLost())
        return adapterLost(port->faultText()) || portChanged;
    detail.clear();
    // An adapter without an ID chip of its own has proved its kind at set-up.
    if (port && !port->carriesIdChip())
        return reconcile(found) || portChanged;
    return adapterCheckAndReconcile(found) || portChanged;
}

void AdapterSession::openSession()
{
    int16_t portNum = 0;
    int16_t portType = 0;
    openedPortName = LinePortRegistry::defaultPortName();
    detail.clear();
    lineBusy = false;
    if (TMReadDefaultPort(&portNum, &portType) <= 0)
        return;
    sessionHandle = TMExtendedStartSession(portNum, portType, nullptr);
    // Another program has the line: wait for it as long as this program may.
    const qint64 start = Clock::instance().elapsedMs();
    if (sessionHandle <= 0 && failedBusy() && LinePortRegistry::busyWaitMs() > 0 && LinePortRegistry::busyNotice())
        LinePortRegistry::busyNotice()(failureCause(), LinePortRegistry::busyWaitMs());
    while (sessionHandle <= 0 && failedBusy()
           && Clock::instance().elapsedMs() - start < LinePortRegistry::busyWaitMs()) {
        Clock::delayMs(BusyRetryMs);
        sessionHandle = TMExtendedStartSession(portNum, portType, nullptr);
    }
    if (sessionHandle <= 0) {
        sessionHandle = 0;
        detail = failureCause();
        lineBusy = failedBusy();
        if (detail.isEmpty())
            qCDebug(zelkorLog) << "Error setup driver port";
        else
            qCDebug(zelkorLog).noquote() << "Error setup driver port:" << detail;
        return;
    }
    const int16_t setup = TMSetup(sessionHandle);
    if (setup == 1 || setup == 2) {
        TMAutoOverDrive(sessionHandle, buffer, 0);
        qCDebug(zelkorLog) << "Info: OverDrive off";
    } else {
        endSession();
        detail = failureCause();
        if (detail.isEmpty())
            qCDebug(zelkorLog) << "Adapter not found";
        else
            qCDebug(zelkorLog).noquote() << "Adapter not found:" << detail;
    }
}

bool AdapterSession::adapterLost(const QString& cause)
{
    detail = cause;
    endSession();
    adapterState = NotFound;
    qCDebug(zelkorLog).noquote() << "Adapter not found:" << cause;
    QList<RomCode> none;
    return reconcile(none);
}

bool AdapterSession::adapterCheckAndReconcile(QList<RomCode>& found)
{
    for (const RomCode& rom : found) {
        if ((rom[0] & 0xFF) == AdapterIdFamily) {
            adapterRomCode = rom;
            // A search that found our adapter is the only proof that a
            // logger has left: forget the codes it did not find.
            for (int i = deliveredRoms.size() - 1; i >= 0; --i)
                if (!found.contains(deliveredRoms.at(i)))
                    deliveredRoms.removeAt(i);
            return reconcile(found);
        }
    }
    clearLoggers();
    adapterState = UnknownAdapter;
    // Older DS9490s carry a family 01 chip instead, home-made DS2490 boards none.
    const bool older = std::any_of(found.cbegin(), found.cend(), [](const RomCode& rom) { return (rom[0] & 0xFF) == 0x01; });
    detail = older ? QCoreApplication::translate("AdapterSession",
                         "На линии нет ID-микросхемы адаптера (семейство 0x81), есть семейство 0x01: "
                         "возможно, это старый DS9490.")
                   : QCoreApplication::translate("AdapterSession",
                         "На линии нет ID-микросхемы адаптера (семейство 0x81): другой адаптер или "
                         "самодельная плата DS2490?");
    return true;
}

bool AdapterSession::reconcile(QList<RomCode>& found)
{
    bool changed = false;
    for (int i = 0; i < loggerList.size();) {
        const int removed = found.removeAll(loggerList[i]->romCode());
        if (removed > 0) {
            ++i;
            continue;
        }
        delete loggerList.takeAt(i);
        changed = true;
    }
    for (const RomCode& rom : found) {
        if (TabletDevice* logger = TabletDeviceFactory::instance().create(rom, this)) {
            loggerList.append(logger);
            changed = true;
        }
    }
    return changed;
}

int AdapterSession::indexOf(const TabletDevice* logger) const
{
    if (!logger)
        return -1;
    for (int i = 0; i < loggerList.size(); ++i)
        if (loggerList[i] == logger)
            return i;
    return -1;
}

int AdapterSession::indexOfRom(const RomCode& rom) const
{
    if (rom.size() != 8)
        return -1;
    for (int i = 0; i < loggerList.size(); ++i)
        if (loggerList[i]->romCode() == rom)
            return i;
    return -1;
}

void AdapterSession::markAllDelivered()
{
    for (const TabletDevice* logger : qAsConst(loggerList))
        if (!deliveredRoms.contains(logger->romCode()))
            deliveredRoms.append(logger->romCode());
}

TabletDevice* AdapterSession::nextNewLogger()
{
    for (TabletDevice* logger : qAsConst(loggerList)) {
        if (!deliveredRoms.contains(logger->romCode())) {
            deliveredRoms.append(logger->romCode());
            return logger;
        }
    }
    return nullptr;
}

void AdapterSession::clearLoggers()
{
    qDeleteAll(loggerList);
    loggerList.clear();
}

void AdapterSession::endSession()
{
    if (sessionHandle > 0)
        TMEndSession(sessionHandle);
    sessionHandle = 0;
}

QString AdapterSession::stateText(AdapterState state)
{
    switch (state) {
    case NotFound: return QCoreApplication::translate("AdapterSession", "Адаптер не найден");
    case LineShort: return QCoreApplication::translate("AdapterSession", "Замыкание линии");
    case UnknownAdapter: return QCoreApplication::translate("AdapterSession", "Неизвестный адаптер");
    case Found: return QCoreApplication::translate("AdapterSession", "Адаптер найден");
    case LineBusy: return QCoreApplication::translate("AdapterSession", "Линия занята другой программой");
    }
    return QString();
}

int AdapterSession::stateColourKind(AdapterState state)
{
    switch (state) {
    case NotFound: return 3;
    case LineShort: return 2;
    case UnknownAdapter: return 3;
    case Found: return 1;
    case LineBusy: return 3;
    }
    return 3;
}
