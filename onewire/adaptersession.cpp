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
constexpr int OlderAdapterIdFamily = 0x01;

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
        // No presence is an empty probe (a DS9097U has no ID chip to answer);
        // only the adapter's own short report makes it a short.
        const bool shorted = port && port->fault() == LinePort::Fault::LineShort;
        adapterState = shorted ? LineShort : NoLogger;
        detail = shorted ? port->faultText()
            : port && port->carriesIdChip()
            ? QCoreApplication::translate("AdapterSession",
                  "Никто не ответил на линии, даже ID-микросхема адаптера: проверьте адаптер.")
            : QString();
        // An adapter without an ID chip that answers proves the line empty;
        // with an ID chip silent too, the adapter itself is in doubt.
        const bool empty = !shorted && port && !port->carriesIdChip();
        endSession();
        qCDebug(zelkorLog) << "Device not found";
        QList<RomCode> none;
        return (empty && reconcile(none)) || portChanged;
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
    const QStringList held = heldInOverdrive(found);
    bool changed;
    // An adapter without an ID chip of its own has proved its kind at set-up.
    if (port && !port->carriesIdChip())
        changed = reconcile(found);
    else
        changed = adapterCheckAndReconcile(found, !held.isEmpty());
    if (!held.isEmpty() && adapterState == Found) {
        // The program still reaches it at overdrive, but every other device's
        // standard-speed talk suffers until it is back at standard speed.
        detail = QCoreApplication::translate("AdapterSession",
                     "Логгер %1 остался в режиме overdrive: стандартный сброс этого адаптера слишком короток, "
                     "чтобы вернуть его. Снимите логгер с зонда и приложите снова.")
                     .arg(held.join(QStringLiteral(", ")));
    }
    return changed || portChanged;
}

QStringList AdapterSession::heldInOverdrive(const QList<RomCode>& found) const
{
    QStringList held;
    for (const RomCode& rom : found)
        if (rom.size() == 8 && TMHeldInOverdrive(sessionHandle, rom.constData()) > 0)
            held.append(Rom::toHex(rom));
    return held;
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

bool AdapterSession::adapterCheckAndReconcile(QList<RomCode>& found, bool spoiltByOverdrive)
{
    // Older DS9490s carry a family 01 chip instead of the 0x81 one (OWFS takes
    // either, 0x81 first); a line with neither is no adapter of ours.
    const auto withFamily = [&found](int family) {
        return std::find_if(found.cbegin(), found.cend(),
                            [family](const RomCode& rom) { return (rom[0] & 0xFF) == family; });
    };
    auto id = withFamily(AdapterIdFamily);
    const bool older = id == found.cend() && (id = withFamily(OlderAdapterIdFamily)) != found.cend();
    if (id != found.cend()) {
        adapterRomCode = *id;
        detail = older ? QCoreApplication::translate("AdapterSession",
                             "Старый DS9490: ID-микросхема адаптера семейства 0x01 (%1).")
                             .arg(Rom::toHex(adapterRomCode))
                       : QString();
        // A search that found our adapter is the only proof that a
        // logger has left: forget the codes it did not find.
        for (int i = deliveredRoms.size() - 1; i >= 0; --i)
            if (!found.contains(deliveredRoms.at(i)))
                deliveredRoms.removeAt(i);
        return reconcile(found);
    }
    // A logger left in overdrive spoils the standard search, the ID chip's
    // answer included: the adapter cannot be checked until it is freed.
    if (spoiltByOverdrive)
        return reconcile(found);
    clearLoggers();
    adapterState = UnknownAdapter;
    detail = QCoreApplication::translate("AdapterSession",
        "На линии нет ID-микросхемы адаптера (семейство 0x81 или 0x01 у старых DS9490): другой адаптер или "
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
    case NoLogger: return QCoreApplication::translate("AdapterSession", "Логгер не подключён");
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
    case NoLogger: return 1;
    }
    return 3;
}
