// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/adaptersession.h"

#include "loggers/tabletdevice.h"
#include "onewire/lineport.h"
#include "onewire/tabletdevicefactory.h"

#include <QCoreApplication>
#include <QtDebug>

#include <cstring>

namespace {

/// What the back end of the last session that failed to start named as the cause.
QString failureCause()
{
    const LinePort* port = TMSessionPort(0);
    return port ? port->faultText() : QString();
}

constexpr int MaxSearchPasses = 1000;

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
    if (sessionHandle <= 0)
        openSession();

    QList<RomCode> found;
    if (sessionHandle <= 0) {
        adapterState = NotFound;
        return reconcile(found);
    }

    const LinePort* port = TMSessionPort(sessionHandle);
    if (TMFirst(sessionHandle, buffer) <= 0) {
        if (port && port->adapterLost())
            return adapterLost(port->faultText());
        adapterState = LineShort;
        detail = port && port->fault() == LinePort::Fault::LineShort ? port->faultText() : QString();
        endSession();
        qDebug() << "Device not found";
        return false;
    }

    adapterState = Found;
    RomCode rom(8, 0);
    bool haveRom = TMRom(sessionHandle, buffer, rom.data()) > 0;
    if (!haveRom) {
        qDebug() << "Fail on read ROM";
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
        return adapterLost(port->faultText());
    detail.clear();
    // An adapter without an ID chip of its own has proved its kind at set-up.
    if (port && !port->carriesIdChip())
        return reconcile(found);
    return adapterCheckAndReconcile(found);
}

void AdapterSession::openSession()
{
    int16_t portNum = 0;
    int16_t portType = 0;
    detail.clear();
    if (TMReadDefaultPort(&portNum, &portType) <= 0)
        return;
    sessionHandle = TMExtendedStartSession(portNum, portType, nullptr);
    if (sessionHandle <= 0) {
        sessionHandle = 0;
        detail = failureCause();
        if (detail.isEmpty())
            qDebug() << "Error setup driver port";
        else
            qDebug().noquote() << "Error setup driver port:" << detail;
        return;
    }
    const int16_t setup = TMSetup(sessionHandle);
    if (setup == 1 || setup == 2) {
        TMAutoOverDrive(sessionHandle, buffer, 0);
        qDebug() << "Info: OverDrive off";
    } else {
        endSession();
        detail = failureCause();
        if (detail.isEmpty())
            qDebug() << "Adapter not found";
        else
            qDebug().noquote() << "Adapter not found:" << detail;
    }
}

bool AdapterSession::adapterLost(const QString& cause)
{
    detail = cause;
    endSession();
    adapterState = NotFound;
    qDebug().noquote() << "Adapter not found:" << cause;
    QList<RomCode> none;
    return reconcile(none);
}

bool AdapterSession::adapterCheckAndReconcile(QList<RomCode>& found)
{
    for (const RomCode& rom : found) {
        if ((rom[0] & 0xFF) == AdapterIdFamily) {
            adapterRomCode = rom;
            return reconcile(found);
        }
    }
    clearLoggers();
    adapterState = UnknownAdapter;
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
        if (i <= lastDelivered)
            --lastDelivered;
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
    lastDelivered = loggerList.size() - 1;
}

TabletDevice* AdapterSession::nextNewLogger()
{
    if (lastDelivered + 1 >= loggerList.size())
        return nullptr;
    ++lastDelivered;
    return loggerList[lastDelivered];
}

void AdapterSession::clearLoggers()
{
    qDeleteAll(loggerList);
    loggerList.clear();
    lastDelivered = -1;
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
    }
    return 3;
}
