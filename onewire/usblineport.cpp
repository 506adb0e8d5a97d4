// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The DS2490 speaks through vendor requests on endpoint 0 (chip control,
// 1-Wire commands, mode settings), a status endpoint that also carries the
// commands' result bytes, and two bulk FIFOs for data to and from the line.
#include "onewire/usblineport.h"

#include "onewire/ds2490protocol.h"
#include "onewire/usbtransport.h"

#include "core/clock.h"
#include "core/logging.h"
#include "core/processinfo.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtDebug>

#include <algorithm>

namespace
{

using namespace ds2490;

/// A byte's eight slots by the data sheet's speed table: 65 µs regular, 10 µs overdrive.
constexpr qint64 NominalByteUs = 8 * 65;
constexpr qint64 NominalOverdriveByteUs = 8 * 10;

constexpr int Interface = 0;
constexpr int AltSetting = 3; // 1 ms status polling, 64-byte bulk packets
constexpr unsigned TransferTimeoutMs = 1000;
constexpr int MaxPolls = 100;
/// The polls' bound in time as well: at 1 ms a status read the two agree,
/// but a host that answers faster must not give up on a search pass or a
/// block still on the wire.
constexpr qint64 MaxPollUs = MaxPolls * 1000;
constexpr int FifoSize = 128;
constexpr int MaxChunk = 64;
constexpr int MaxFailuresInRow = 3;

} // namespace

bool UsbLinePort::Status::idle() const
{
    return state[StatusFlagsByte] & StatusIdle;
}

bool UsbLinePort::Status::pullupActive() const
{
    return state[StatusFlagsByte] & StatusPullupActive;
}

UsbLinePort::UsbLinePort(std::unique_ptr<UsbTransport> transport, const QString& address)
    : usb(std::move(transport))
    , wanted(address.trimmed())
{
}

UsbLinePort::~UsbLinePort()
{
    close();
}

bool UsbLinePort::isValidAddress(const QString& address)
{
    if (address.trimmed().isEmpty())
        return true;
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3})-(\\d{1,3})$"));
    const QRegularExpressionMatch m = pattern.match(address.trimmed());
    if (!m.hasMatch())
        return false;
    const int b = m.captured(1).toInt();
    const int a = m.captured(2).toInt();
    return b >= 1 && b <= 255 && a >= 1 && a <= 255;
}

QStringList UsbLinePort::availablePorts(UsbTransport& transport)
{
    QStringList ports;
    for (const UsbTransport::Device& d : transport.devices())
        if (d.vendorId == VendorId && d.productId == ProductId)
            ports.append(QStringLiteral("usb:%1-%2").arg(d.bus).arg(d.address));
    return ports;
}

QString UsbLinePort::deviceName() const
{
    return QCoreApplication::translate("UsbLinePort", "шина USB %1, устройство %2").arg(bus).arg(address);
}

bool UsbLinePort::open()
{
    close();
    lost = false;
    failuresInRow = 0;
    bus = address = 0;
    for (const UsbTransport::Device& d : usb->devices()) {
        if (d.vendorId != VendorId || d.productId != ProductId)
            continue;
        if (!wanted.isEmpty() && wanted != QStringLiteral("%1-%2").arg(d.bus).arg(d.address))
            continue;
        bus = d.bus;
        address = d.address;
        break;
    }
    if (bus == 0) {
        setFault(Fault::NoAdapter,
            wanted.isEmpty() ? QCoreApplication::translate(
                "UsbLinePort", "USB-адаптер DS9490 не найден (lsusb должен показывать 04fa:2490).")
                             : QCoreApplication::translate("UsbLinePort",
                                 "USB-адаптер DS9490 %1 не найден (lsusb должен показывать 04fa:2490).")
                                   .arg(wanted));
        return false;
    }

    // usbfs keeps the device node open in whoever claimed the adapter.
    const QString holder = ProcessInfo::describe(ProcessInfo::holderOf(
        QStringLiteral("/dev/bus/usb/%1/%2").arg(bus, 3, 10, QLatin1Char('0')).arg(address, 3, 10, QLatin1Char('0'))));
    const QString busy = holder.isEmpty()
        ? QCoreApplication::translate("UsbLinePort",
              "Адаптер DS9490 занят другой программой (owserver, вторая копия этой "
              "программы). Закройте её и повторите.")
        : QCoreApplication::translate("UsbLinePort", "Адаптер DS9490 занят программой %1. Закройте её и повторите.")
              .arg(holder);
    // Opening the device and claiming its interface fail the same ways.
    const auto openFailed = [&](int code) {
        if (code == UsbTransport::ErrorAccess)
            setFault(Fault::PermissionDenied,
                QCoreApplication::translate("UsbLinePort",
                    "Нет доступа к адаптеру DS9490 (%1): установите правило udev "
                    "60-zelkor-ds9490.rules для 04fa:2490 и переподключите адаптер.")
                    .arg(deviceName()));
        else if (code == UsbTransport::ErrorBusy)
            setFault(Fault::Busy, busy);
        else
            setFault(Fault::NoAdapter,
                QCoreApplication::translate(
                    "UsbLinePort", "Адаптер DS9490 (%1) не открывается: ошибка USB %2.")
                    .arg(deviceName())
                    .arg(code));
    };
    int r = usb->open(bus, address);
    if (r != UsbTransport::Success) {
        openFailed(r);
        return false;
    }
    isOpen = true;

    // The kernel's ds2490 module binds the interface whenever it is loaded.
    if (usb->kernelDriverActive(Interface) == 1) {
        r = usb->detachKernelDriver(Interface);
        if (r == UsbTransport::Success) {
            driverDetached = true;
        } else if (r == UsbTransport::ErrorBusy) {
            setFault(Fault::Busy, busy);
        } else if (r != UsbTransport::ErrorNotFound) {
            setFault(Fault::DriverHeld,
                QCoreApplication::translate("UsbLinePort",
                    "Драйвер Linux ds2490 удерживает адаптер: выполните "
                    "«sudo modprobe -r ds2490» или занесите ds2490 в чёрный список."));
        }
        if (r != UsbTransport::Success && r != UsbTransport::ErrorNotFound) {
            close();
            return false;
        }
    }
    // Setting the configuration in force again would reset the device.
    int config = -1;
    if (usb->configuration(&config) == UsbTransport::Success && config == 0)
        usb->setConfiguration(1);
    r = usb->claimInterface(Interface);
    if (r != UsbTransport::Success) {
        openFailed(r);
        close();
        return false;
    }
    claimed = true;
    r = usb->setAltSetting(Interface, AltSetting);
    if (r != UsbTransport::Success) {
        if (r == UsbTransport::ErrorNoDevice)
            setFault(Fault::Unplugged, QCoreApplication::translate("UsbLinePort", "USB-адаптер отключён."));
        else
            setFault(Fault::NotAnswering,
                QCoreApplication::translate("UsbLinePort",
                    "USB-адаптер перестал отвечать и был сброшен; если это "
                    "повторяется, переподключите его."));
        close();
        return false;
    }
    for (uint8_t endpoint : { InEndpoint, OutEndpoint, StatusEndpoint })
        usb->clearHalt(endpoint);
    return true;
}

void UsbLinePort::close()
{
    if (!isOpen)
        return;
    if (pullupActive && !lost)
        setStrongPullup(false, false);
    if (claimed)
        usb->releaseInterface(Interface);
    // Hand the adapter back to the kernel's driver as we found it.
    if (driverDetached)
        usb->attachKernelDriver(Interface);
    usb->close();
    claimed = driverDetached = isOpen = false;
    pullupArmed = pullupActive = false;
    spareOnes = 0;
    queuedBlocksUnsafe = false;
    haltWhenDone = false;
}

bool UsbLinePort::setup()
{
    if (!isOpen || lost)
        return false;
    if (setupSequence())
        return true;
    if (fault() == Fault::None)
        setFault(Fault::NotAnswering,
            QCoreApplication::translate("UsbLinePort",
                "USB-адаптер перестал отвечать и был сброшен; если это "
                "повторяется, переподключите его."));
    return false;
}

bool UsbLinePort::setupSequence()
{
    spareOnes = 0;
    pullupArmed = pullupActive = false;
    speedCode = 0;
    // Chip reset, pull-up held until halted (the drivers time their pulses
    // themselves), strong pull-up enabled.
    if (!command(ControlRequest, ResetDevice, 0) || !command(CommRequest, SetDuration | Immediate, 0)
        || !command(ModeRequest, PulseEnableMode, PulseStrongPullup))
        return false;
    Status status;
    if (!waitIdle(&status))
        return false;
    return status.state[CommandFifoByte] == 0;
}

bool UsbLinePort::setSpeed(Speed newSpeed)
{
    if (!isOpen || lost)
        return false;
    const uint16_t code = newSpeed == Speed::Overdrive ? OverdriveSpeedCode : 0;
    if (code == speedCode)
        return true;
    if (!command(ModeRequest, OneWireSpeedMode, code))
        return false;
    speedCode = code;
    return true;
}

bool UsbLinePort::command(uint8_t request, uint16_t value, uint16_t index)
{
    const int r = usb->control(VendorOut, request, value, index, TransferTimeoutMs);
    if (r < 0) {
        transferFailed(r, "control");
        return false;
    }
    return true;
}

bool UsbLinePort::readStatus(Status* status)
{
    uint8_t packet[32] = {};
    int length = 0;
    const int r = usb->interruptIn(StatusEndpoint, packet, int(sizeof packet), &length, TransferTimeoutMs);
    if (r < 0 || length < 16) {
        transferFailed(r < 0 ? r : int(UsbTransport::ErrorIo), "status");
        return false;
    }
    std::copy(packet, packet + 16, status->state);
    for (int i = 16; i < length; ++i)
        if (packet[i] != ResultDeviceArrived)
            status->results.append(char(packet[i]));
    return true;
}

bool UsbLinePort::waitIdle(Status* status, bool pullupOff)
{
    const qint64 since = Clock::instance().elapsedMicroseconds();
    for (int poll = 0; poll < MaxPolls || Clock::instance().elapsedMicroseconds() - since < MaxPollUs; ++poll) {
        if (!readStatus(status))
            return false;
        if (status->state[StatusFlagsByte] & StatusCommandOverflow) {
            transferFailed(UsbTransport::ErrorIo, "command FIFO overflow");
            return false;
        }
        if (status->idle() && !(pullupOff && status->pullupActive()))
            return true;
    }
    transferFailed(UsbTransport::ErrorTimeout, "never idle");
    return false;
}

bool UsbLinePort::readData(uint8_t* data, int length, const std::function<void(int)>& firstRead)
{
    int got = 0;
    const qint64 since = Clock::instance().elapsedMicroseconds();
    for (int attempt = 0; got < length; ++attempt) {
        int n = 0;
        const int r = usb->bulkIn(InEndpoint, data + got, length - got, &n, TransferTimeoutMs);
        if (r < 0) {
            transferFailed(r, "bulk in");
            return false;
        }
        if (attempt == 0 && n > 0 && firstRead)
            firstRead(n);
        got += n;
        if (got < length) {
            // The line is slower than the bus: let a status poll pass.
            Status status;
            if (attempt >= MaxPolls && Clock::instance().elapsedMicroseconds() - since >= MaxPollUs) {
                transferFailed(UsbTransport::ErrorTimeout, "data");
                return false;
            }
            if (!readStatus(&status))
                return false;
        }
    }
    return true;
}

bool UsbLinePort::fillOutFifo(const uint8_t* data, int length)
{
    int sent = 0;
    const int r = usb->bulkOut(OutEndpoint, data, length, &sent, TransferTimeoutMs);
    if (r < 0 || sent != length) {
        transferFailed(r < 0 ? r : int(UsbTransport::ErrorIo), "bulk out");
        return false;
    }
    return true;
}

bool UsbLinePort::dropSpareOnes()
{
    if (spareOnes == 0)
        return true;
    // The chip empties its out FIFO only while halted.
    if (!command(ControlRequest, HaltExeIdle, 0) || !command(ControlRequest, FlushXmtBuffer, 0)
        || !command(ControlRequest, ResumeExe, 0))
        return false;
    spareOnes = 0;
    return true;
}

bool UsbLinePort::readBlockData(uint8_t* data, int length, qint64 startedUs)
{
    const int speed = speedCode == OverdriveSpeedCode ? 1 : 0;
    // Until a read has shown it, the data sheet's slot time; then halfway
    // between what the reads proved a byte takes at least and at most.
    const qint64 nominal = speed ? NominalOverdriveByteUs : NominalByteUs;
    const qint64 estimate = byteMaxUs[speed] > 0 ? (byteMinUs[speed] + byteMaxUs[speed] + 1) / 2
                                                 : std::max(nominal, byteMinUs[speed] + 1);
    // The bulk read's own frame passes while the last slots run.
    Clock::waitUntilUs(startedUs, length * estimate - 1000);
    return readData(data, length, [&](int n) {
        // n bytes there, the next one not: a byte takes more than
        // elapsed / (n + 1) and at most elapsed / n.
        const qint64 elapsed = Clock::instance().elapsedMicroseconds() - startedUs;
        if (n < length)
            byteMinUs[speed] = std::min(2 * nominal, std::max(byteMinUs[speed], elapsed / (n + 1)));
        const qint64 most = elapsed / n;
        // A bound the line no longer keeps (it got slower) is dropped.
        if (byteMaxUs[speed] == 0 || most < byteMaxUs[speed] || byteMaxUs[speed] < byteMinUs[speed])
            byteMaxUs[speed] = std::max(most, byteMinUs[speed]);
    });
}

void UsbLinePort::transferFailed(int code, const char* what)
{
    qCDebug(zelkorLog).noquote()
        << QStringLiteral("Warning: UsbLinePort: %1 transfer failed (%2)").arg(QLatin1String(what)).arg(code);
    if (code == UsbTransport::ErrorNoDevice) {
        lost = true;
        setFault(Fault::Unplugged, QCoreApplication::translate("UsbLinePort", "USB-адаптер отключён."));
        return;
    }
    if (recovering || lost)
        return;
    const QString stopped = QCoreApplication::translate("UsbLinePort",
        "USB-адаптер перестал отвечать и был сброшен; если это повторяется, "
        "переподключите его.");
    if (++failuresInRow >= MaxFailuresInRow) {
        lost = true;
        setFault(Fault::NotAnswering, stopped);
        return;
    }
    // Clear the stalled pipes, then reset the chip and set it up again.
    recovering = true;
    for (uint8_t endpoint : { InEndpoint, OutEndpoint, StatusEndpoint })
        usb->clearHalt(endpoint);
    const bool recovered = setupSequence();
    recovering = false;
    if (!recovered && !lost) {
        lost = true;
        setFault(Fault::NotAnswering, stopped);
    }
}

LinePort::ResetResult UsbLinePort::reset()
{
    if (!isOpen || lost)
        return ResetResult::NoPresence;
    if (pullupActive && !setStrongPullup(false, false))
        return ResetResult::NoPresence;
    pullupArmed = false;
    if (!command(CommRequest, OneWireReset | Immediate | Notify, speedCode))
        return ResetResult::NoPresence;
    Status status;
    if (!waitIdle(&status))
        return ResetResult::NoPresence;
    // The result byte may come one poll late.
    for (int poll = 0; status.results.isEmpty() && poll < 3; ++poll)
        if (!readStatus(&status))
            return ResetResult::NoPresence;
    failuresInRow = 0;
    uint8_t flags = 0;
    for (char r : qAsConst(status.results))
        flags |= uint8_t(r);
    if (flags & ResultShort) {
        setFault(Fault::LineShort,
            QCoreApplication::translate("UsbLinePort", "Линия 1-Wire замкнута. Проверьте зонд и кабель."));
        return ResetResult::Short;
    }
    if (fault() == Fault::LineShort)
        clearFault();
    if (flags & ResultNoPresence)
        return ResetResult::NoPresence;
    return (flags & ResultAlarmingPresence) ? ResetResult::AlarmingPresence : ResetResult::Presence;
}

int UsbLinePort::touchByte(uint8_t out)
{
    if (!isOpen || lost)
        return -1;
    const bool pullup = pullupArmed;
    pullupArmed = false;
    if (!command(CommRequest, ByteIo | Immediate | (pullup ? PullupAfter : 0), out))
        return -1;
    uint8_t in = 0;
    // During a pull-up without end the chip never goes idle: read the byte at once.
    if (!readData(&in, 1))
        return -1;
    pullupActive = pullup;
    failuresInRow = 0;
    return in;
}

int UsbLinePort::touchBit(bool bit)
{
    if (!isOpen || lost)
        return -1;
    if (!command(CommRequest, BitIo | Immediate | (bit ? BitOne : 0), 0))
        return -1;
    uint8_t in = 0;
    if (!readData(&in, 1))
        return -1;
    failuresInRow = 0;
    return in & 1;
}

bool UsbLinePort::takeSpareOnes(int length, int needed)
{
    if (spareOnes < length) {
        // Top the FIFO up with what this call still sends, no more: bytes
        // left behind would go out in front of the next command's data.
        uint8_t buffer[FifoSize];
        std::fill(buffer, buffer + FifoSize, uint8_t(0xFF));
        const int fill = std::min(FifoSize - spareOnes, std::max(needed - spareOnes, length - spareOnes));
        if (!fillOutFifo(buffer, fill))
            return false;
        spareOnes += fill;
    }
    spareOnes -= length;
    return true;
}

bool UsbLinePort::blockBurst(uint8_t* data, int length, bool pullupAfter)
{
    // Exactly the block's bytes: nothing may stay in the out FIFO.
    if (!dropSpareOnes() || !fillOutFifo(data, length))
        return false;
    // The chip queues the commands and fills its in FIFO as it goes; one bulk
    // read, made when the wire should be done, fetches it all.
    qint64 started = -1;
    for (int queued = 0; queued < length;) {
        const int n = std::min(MaxChunk, length - queued);
        queued += n;
        const uint16_t pullup = pullupAfter && queued == length ? PullupAfter : 0;
        if (!command(CommRequest, BlockIo | Immediate | pullup, uint16_t(n)))
            return false;
        if (started < 0)
            started = Clock::instance().elapsedMicroseconds();
    }
    if (!readBlockData(data, length, started))
        return false;
    if (pullupAfter)
        pullupActive = true;
    return true;
}

bool UsbLinePort::touchBlock(uint8_t* data, int length)
{
    if (!isOpen || lost)
        return false;
    // A primed pull-up follows the block's last byte, as the chip does it.
    const bool pullup = pullupArmed;
    pullupArmed = false;
    for (int done = 0; done < length;) {
        const int n = std::min(FifoSize, length - done);
        if (!blockBurst(data + done, n, pullup && done + n == length))
            return false;
        done += n;
    }
    failuresInRow = 0;
    return true;
}

bool UsbLinePort::readPoweredBlocks(uint8_t* data, int blockLength, int count, int pulseMs)
{
    if (blockLength < 1 || blockLength > MaxChunk || count < 1 || queuedBlocksUnsafe)
        return LinePort::readPoweredBlocks(data, blockLength, count, pulseMs);
    if (!isOpen || lost)
        return false;
    if (pullupActive && !setStrongPullup(false, false))
        return false;
    pullupArmed = false;
    int toSend = blockLength * count;
    const auto queueBlock = [&] {
        const bool ok = takeSpareOnes(blockLength, toSend)
            && command(CommRequest, BlockIo | Immediate | PullupAfter, uint16_t(blockLength));
        toSend -= blockLength;
        return ok;
    };
    // Whatever breaks inside a queued stream (a timeout, a halt that does
    // not end the pull-up, a block that never comes back) may be the chip
    // meeting a queued command in a way no source covers: one block at a
    // time from then on.
    const auto streamFailed = [this] {
        if (!lost) {
            qCDebug(zelkorLog).noquote() << QStringLiteral(
                "Warning: UsbLinePort: a queued page stream failed; powered blocks now go one at a time");
            queuedBlocksUnsafe = true;
        }
        return false;
    };
    if (!dropSpareOnes() || !queueBlock())
        return streamFailed();
    Clock& clock = Clock::instance();
    qint64 blockStarted = clock.elapsedMicroseconds();
    for (int i = 0; i < count; ++i) {
        // The block's last byte has come back, so its pull-up runs from now at the latest.
        if (!readBlockData(data + i * blockLength, blockLength, blockStarted))
            return streamFailed();
        pullupActive = true;
        const qint64 started = clock.elapsedMicroseconds();
        if (i == 1) {
            // Whether the chip halted before the block queued behind the
            // first pull-up or ran it first and then cut its pull-up, no
            // source says: once per stream the status tells.
            Status status;
            if (!readStatus(&status))
                return streamFailed();
            if (!status.pullupActive() || (status.state[StatusFlagsByte] & StatusHalted)) {
                // "Halt when idle" may let the queued block run and then cut
                // its pull-up; "halt when done" waits for the running command.
                if (!haltWhenDone) {
                    qCDebug(zelkorLog).noquote() << QStringLiteral(
                        "Warning: UsbLinePort: the pull-up of a block queued behind another was cut; "
                        "trying halt when done");
                    haltWhenDone = true;
                } else {
                    qCDebug(zelkorLog).noquote() << QStringLiteral(
                        "Warning: UsbLinePort: the pull-up of a block queued behind another was cut; "
                        "powered blocks now go one at a time");
                    queuedBlocksUnsafe = true;
                }
                // Halted now if it was cut: the spare bytes can go.
                if (!haltPullup() || !dropSpareOnes())
                    return false;
                return false;
            }
        }
        // Queued behind the pull-up, the next block starts the moment it ends.
        if (i + 1 < count && !queueBlock())
            return streamFailed();
        Clock::waitUntilUs(started, qint64(pulseMs) * 1000);
        if (!haltPullup(i + 1 < count))
            return streamFailed();
        blockStarted = resumedUs;
    }
    failuresInRow = 0;
    return spareOnes == 0 || dropSpareOnes();
}

LinePort::Triplet UsbLinePort::searchTriplet(bool preferred)
{
    Triplet t;
    if (!isOpen || lost)
        return t;
    // Both reads queued, their two bytes fetched at once.
    uint8_t in[2] = {};
    if (!command(CommRequest, BitIo | Immediate | BitOne, 0)
        || !command(CommRequest, BitIo | Immediate | BitOne, 0) || !readData(in, 2))
        return t;
    failuresInRow = 0;
    t.idBit = in[0] & 1;
    t.complementBit = in[1] & 1;
    t.ok = true;
    if (t.idBit && t.complementBit)
        return t;
    t.direction = t.idBit != t.complementBit ? t.idBit : preferred;
    // The direction's own read-back says nothing new: ask for none.
    t.ok = command(CommRequest, BitIo | Immediate | NoResult | (t.direction ? BitOne : 0), 0);
    return t;
}

bool UsbLinePort::searchRom(const uint8_t path[8], uint8_t rom[8], uint64_t* zeroConflicts)
{
    if (!isOpen || lost)
        return false;
    // The chip runs the whole pass: path in through the out FIFO, the code
    // reached back, and the map of disagreements while devices remain.
    if (!dropSpareOnes() || !fillOutFifo(path, 8)
        || !command(CommRequest, SearchAccess | Immediate | SearchOnly | FlushOnError | ReturnDiscrepancies,
            SearchRomOneDevice))
        return false;
    Status status;
    if (!waitIdle(&status))
        return false;
    const int count = status.inFifo();
    if (count == 0)
        return false; // nobody answered
    uint8_t in[16] = {};
    if (count != 8 && count != 16) {
        transferFailed(UsbTransport::ErrorIo, "search result");
        return false;
    }
    if (!readData(in, count))
        return false;
    failuresInRow = 0;
    uint64_t code = 0;
    uint64_t disagreed = 0;
    for (int i = 0; i < 8; ++i) {
        rom[i] = in[i];
        code |= uint64_t(in[i]) << (8 * i);
        disagreed |= uint64_t(in[8 + i]) << (8 * i);
    }
    *zeroConflicts = disagreed & ~code;
    return true;
}

bool UsbLinePort::setStrongPullup(bool on, bool afterNextByte)
{
    if (!isOpen || lost)
        return false;
    if (on && afterNextByte) {
        pullupArmed = true;
        return true;
    }
    pullupArmed = false;
    if (on) {
        if (!pullupActive && !command(CommRequest, Pulse | Immediate, 0))
            return false;
        pullupActive = true;
        return true;
    }
    if (!pullupActive)
        return true;
    return haltPullup();
}

bool UsbLinePort::haltAndResume()
{
    // A pull-up without end runs until the chip is halted and resumed.
    const bool ok = command(ControlRequest, haltWhenDone ? HaltExeDone : HaltExeIdle, 0)
        && command(ControlRequest, ResumeExe, 0);
    resumedUs = Clock::instance().elapsedMicroseconds();
    return ok;
}

bool UsbLinePort::haltPullup(bool blockQueued)
{
    // The drivers repeat halt and resume until the pull-up is seen to end.
    const qint64 since = Clock::instance().elapsedMicroseconds();
    for (;;) {
        if (!haltAndResume())
            return false;
        Status status;
        if (!readStatus(&status))
            return false;
        const bool halted = status.state[StatusFlagsByte] & StatusHalted;
        // With a block queued, its bytes coming in mean the old pull-up is over.
        const bool over = !status.pullupActive() || (blockQueued && status.inFifo() > 0);
        if (over && !halted) {
            pullupActive = false;
            if (blockQueued || status.idle())
                return true;
            return waitIdle(&status, true);
        }
        if (Clock::instance().elapsedMicroseconds() - since > HaltLimitUs) {
            transferFailed(UsbTransport::ErrorTimeout, "pull-up never ends");
            return false;
        }
    }
}
