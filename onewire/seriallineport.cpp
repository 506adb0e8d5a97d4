// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/seriallineport.h"

#include "core/logging.h"
#include "core/processinfo.h"
#include "onewire/serialtransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtDebug>

namespace
{

constexpr uint8_t DataModeByte = 0xE1;
constexpr uint8_t CommandModeByte = 0xE3;
constexpr uint8_t EndPulse = 0xF1;
constexpr uint8_t ResetCommand = 0xC1;
constexpr uint8_t BitCommand = 0x81;
constexpr uint8_t BitValueOne = 0x10;
constexpr uint8_t BitPullupAfter = 0x02;
constexpr uint8_t SearchAccelerator = 0xA1; // bit 4: on
constexpr uint8_t AcceleratorOn = 0x10;
constexpr uint8_t SearchRomCommand = 0xF0;
constexpr uint8_t PulseNow = 0xED; // 5 V strong pull-up, at once
constexpr uint8_t PullupInfinite = 0x3F; // pull-up duration: until ended
constexpr uint8_t PullupInfiniteAnswer = 0x3E;
constexpr uint8_t Calibration = 0xC1;
constexpr uint8_t OverdriveBits = 0x08; // bits 3-2 of a command: 00 standard, 10 overdrive
constexpr uint8_t BaudWrite = 0x71; // rate code in bits 2-1
constexpr uint8_t BaudRead = 0x0F; // answer: the rate code in bits 2-1

constexpr int StandardBaud = 9600;
/// One byte time at 115200 baud still outlasts an overdrive byte on the line,
/// so data bytes may stream without overrunning the chip's one-byte buffer.
constexpr int OverdriveBaud = 115200;
/// Around the host's own change, for the chip to finish its echo and settle.
constexpr int BaudSettleMs = 5;

/// A USB-serial bridge holds what it received for its latency timer (16 ms
/// on FTDI chips, often more), so the first answer byte gets generous time;
/// later ones come in the same burst or the next.
constexpr int FirstReplyMs = 250;
constexpr int NextReplyMs = 50;
/// A master reset without a break: a NULL character at 4800 baud puts start
/// polarity where the chip expects its stop bit.
constexpr int NullResetBaud = 4800;
constexpr int NullByteMs = 3;
constexpr int MaxChunk = 64;
constexpr int MaxFailuresInRow = 3;
constexpr int StartupAttempts = 3;

/// The identity checks of the start-up answers: the configuration echoes,
/// 9600 baud read back, and the bit's answer (when `withBit`).
bool answersLikeDs2480(const QByteArray& in, bool withBit = true)
{
    if (in.size() != (withBit ? 5 : 4))
        return false;
    const QByteArray expected = SerialLinePort::configurationAnswers();
    const auto b = [&in](int i) { return uint8_t(in[i]); };
    return in.left(3) == expected.left(3) && (b(3) & 0xF1) == 0 && (b(3) & 0x0E) == 0
        && (!withBit || ((b(4) & 0xF0) == 0x90 && (b(4) & 0x0C) == 0));
}

/// The chip's code for `baud` (9600, 19200, 57600, 115200).
uint8_t baudCode(int baud)
{
    switch (baud) {
    case 19200: return 1;
    case 57600: return 2;
    case 115200: return 3;
    default: return 0;
    }
}

} // namespace

SerialLinePort::SerialLinePort(std::unique_ptr<SerialTransport> transport, const QString& portPath)
    : serial(std::move(transport))
    , path(portPath.trimmed())
{
}

SerialLinePort::~SerialLinePort()
{
    close();
}

QByteArray SerialLinePort::configurationBytes()
{
    return QByteArray::fromHex("17455B0F91");
}

QByteArray SerialLinePort::configurationAnswers()
{
    return QByteArray::fromHex("16445A0093");
}

QStringList SerialLinePort::candidatePorts()
{
    QStringList ports;
    const QDir dev(QStringLiteral("/dev"));
    for (const QString& name : dev.entryList({ QStringLiteral("ttyUSB*") }, QDir::System, QDir::Name))
        ports.append(dev.filePath(name));
    // Every ttyS node exists whether or not a UART sits behind it; the kernel
    // gives the UART type 0 to the empty ones.
    for (const QString& name : dev.entryList({ QStringLiteral("ttyS*") }, QDir::System, QDir::Name)) {
        QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
        if (type.open(QIODevice::ReadOnly) && type.readAll().trimmed() != "0")
            ports.append(dev.filePath(name));
    }
    return ports;
}

bool SerialLinePort::probe(SerialTransport& transport, const QString& portPath)
{
    if (transport.open(portPath) != SerialTransport::OpenResult::Ok)
        return false;
    bool answered = false;
    for (int attempt = 0; attempt < 2 && !answered; ++attempt) {
        masterReset(transport, attempt > 0);
        answered = transport.write(QByteArray(1, char(Calibration)));
        if (answered) {
            transport.pause(4);
            transport.flushInput();
            answered = transport.write(configurationBytes())
                && answersLikeDs2480(transport.read(5, FirstReplyMs, NextReplyMs));
        }
    }
    transport.close();
    return answered;
}

void SerialLinePort::masterReset(SerialTransport& transport, bool withNull)
{
    if (withNull) {
        // Some USB-serial drivers drop the break.
        transport.setBaud(NullResetBaud);
        transport.write(QByteArray(1, '\0'));
        // A USB-serial bridge's drain may return while the byte is still in
        // its buffer; changing the rate then would send it at 9600, where it
        // is no reset. Wait out its time at 4800 baud (10 bits, 2.1 ms).
        transport.pause(NullByteMs);
        transport.setBaud(StandardBaud);
    } else {
        transport.sendBreak();
    }
    transport.pause(2);
    transport.flushInput();
}

QStringList SerialLinePort::availablePorts()
{
    QStringList ports;
    for (const QString& candidate : candidatePorts())
        ports.append(QStringLiteral("serial:") + candidate);
    return ports;
}

bool SerialLinePort::open()
{
    close();
    lost = false;
    failuresInRow = 0;
    dataMode = false;
    speedBits = 0x00;
    baudRate = StandardBaud;
    baudStuck = false;
    switch (serial->open(path)) {
    case SerialTransport::OpenResult::Ok: isOpen = true; return true;
    case SerialTransport::OpenResult::NoSuchPort:
        setFault(Fault::NoAdapter,
            QCoreApplication::translate("SerialLinePort", "Нет такого последовательного порта: %1.")
                .arg(path));
        return false;
    case SerialTransport::OpenResult::PermissionDenied:
        setFault(Fault::PermissionDenied,
            QCoreApplication::translate("SerialLinePort",
                "Нет доступа к %1: добавьте пользователя в группу dialout "
                "и войдите в систему заново.")
                .arg(path));
        return false;
    case SerialTransport::OpenResult::Busy: {
        const QString holder = ProcessInfo::describe(ProcessInfo::holderOf(path));
        setFault(Fault::Busy,
            holder.isEmpty()
                ? QCoreApplication::translate(
                      "SerialLinePort", "Порт %1 занят другой программой. Закройте её и повторите.")
                      .arg(path)
                : QCoreApplication::translate(
                      "SerialLinePort", "Порт %1 занят программой %2. Закройте её и повторите.")
                      .arg(path, holder));
        return false;
    }
    case SerialTransport::OpenResult::Failed: break;
    }
    // Opened but refused the terminal settings: /dev/null, a plain file or
    // some other device named where a serial port belongs, far more often
    // than a serial port that cannot take 9600 8N1.
    setFault(Fault::NoAdapter,
        QCoreApplication::translate("SerialLinePort",
            "%1 не является последовательным портом (или не принимает его настройки): здесь "
            "ожидается последовательный адаптер DS9097U (DS2480B), например /dev/ttyUSB0.")
            .arg(path));
    return false;
}

void SerialLinePort::close()
{
    if (!isOpen)
        return;
    if (pullupActive && !lost)
        endPullup();
    // Whatever opens the port next (a break-less program too) finds the adapter at 9600.
    if (speedBits && !lost)
        setSpeed(Speed::Standard);
    serial->close();
    isOpen = false;
    pullupArmed = pullupActive = false;
}

bool SerialLinePort::setup()
{
    if (!isOpen || lost)
        return false;
    if (startup(StartupAttempts))
        return true;
    setFault(Fault::NoAdapter,
        QCoreApplication::translate("SerialLinePort",
            "Адаптер DS9097U (DS2480B) не ответил на %1. Проверьте кабель и "
            "имя порта.")
            .arg(path));
    return false;
}

bool SerialLinePort::startup(int attempts, bool withBit)
{
    recovering = true;
    bool ok = false;
    for (int i = 0; i < attempts && !ok && !lost; ++i)
        ok = startupOnce(withBit, false);
    // A chip left at another rate by a port that dropped the break.
    if (!ok && !lost)
        ok = startupOnce(withBit, true);
    recovering = false;
    return ok;
}

bool SerialLinePort::startupOnce(bool withBit, bool nullReset)
{
    // A master reset brings the chip to 9600 baud and standard speed; the
    // first byte after it only calibrates its timing.
    dataMode = false;
    pullupArmed = pullupActive = false;
    speedBits = 0x00;
    if (baudRate != StandardBaud && serial->setBaud(StandardBaud))
        baudRate = StandardBaud;
    masterReset(*serial, nullReset);
    if (!serial->write(QByteArray(1, char(Calibration)))) {
        failed("write");
        return false;
    }
    serial->pause(4);
    serial->flushInput();
    QByteArray in;
    const QByteArray configuration = withBit ? configurationBytes() : configurationBytes().left(4);
    if (!exchange(configuration, int(configuration.size()), &in) || !answersLikeDs2480(in, withBit))
        return false;
    // The drivers time their pull-up pulses themselves.
    return exchange(QByteArray(1, char(PullupInfinite)), 1, &in) && uint8_t(in[0]) == PullupInfiniteAnswer;
}

void SerialLinePort::toCommandMode(QByteArray* out)
{
    if (dataMode)
        out->append(char(CommandModeByte));
    dataMode = false;
}

void SerialLinePort::toDataMode(QByteArray* out)
{
    if (!dataMode)
        out->append(char(DataModeByte));
    dataMode = true;
}

void SerialLinePort::failed(const char* what)
{
    qCDebug(zelkorLog).noquote()
        << QStringLiteral("Warning: SerialLinePort: %1 failed on %2").arg(QLatin1String(what), path);
    if (QLatin1String(what) == QLatin1String("write")) {
        lost = true;
        setFault(Fault::Unplugged,
            QCoreApplication::translate("SerialLinePort", "Адаптер на %1 отключён.").arg(path));
        return;
    }
    if (recovering || lost)
        return;
    if (++failuresInRow >= MaxFailuresInRow || !startup(1))
        stoppedAnswering();
}

void SerialLinePort::stoppedAnswering()
{
    lost = true;
    setFault(Fault::NotAnswering,
        QCoreApplication::translate("SerialLinePort",
            "Адаптер DS9097U на %1 перестал отвечать и был сброшен; если это "
            "повторяется, проверьте кабель.")
            .arg(path));
}

bool SerialLinePort::exchange(const QByteArray& out, int replies, QByteArray* in)
{
    serial->flushInput();
    if (!serial->write(out)) {
        failed("write");
        return false;
    }
    *in = replies > 0 ? serial->read(replies, FirstReplyMs, NextReplyMs) : QByteArray();
    if (in->size() == replies)
        return true;
    failed("answer");
    return false;
}

bool SerialLinePort::setSpeed(Speed newSpeed)
{
    if (!isOpen || lost)
        return false;
    const uint8_t bits = newSpeed == Speed::Overdrive ? OverdriveBits : 0x00;
    if (bits == speedBits)
        return true;
    if (pullupActive && !endPullup())
        return false;
    pullupArmed = false;
    // A failed rate change leaves both sides at 9600 and standard speed after
    // a new start-up; overdrive then runs at 9600.
    if (bits && !baudStuck && baudRate != OverdriveBaud && !changeBaud(OverdriveBaud) && lost)
        return false;
    // Search accelerator off with the new speed bits: data mode runs at the
    // speed of the last command, and this one puts nothing on the line.
    QByteArray out;
    toCommandMode(&out);
    out.append(char(SearchAccelerator | bits));
    QByteArray none;
    if (!exchange(out, 0, &none))
        return false;
    speedBits = bits;
    if (!bits && baudRate != StandardBaud)
        return changeBaud(StandardBaud) || !lost;
    return true;
}

bool SerialLinePort::changeBaud(int newBaud)
{
    QByteArray out;
    toCommandMode(&out);
    out.append(char(BaudWrite | (baudCode(newBaud) << 1)));
    if (!serial->write(out)) {
        failed("write");
        return false;
    }
    // The chip echoes the change at its new rate: the flush drops that.
    serial->pause(BaudSettleMs);
    bool ok = serial->setBaud(newBaud);
    if (ok)
        baudRate = newBaud;
    serial->pause(BaudSettleMs);
    serial->flushInput();
    if (ok) {
        recovering = true; // the start-up below is the recovery
        QByteArray in;
        const uint8_t expected = uint8_t(baudCode(newBaud) << 1);
        ok = exchange(QByteArray(1, char(BaudRead)), 1, &in);
        // A USB-serial bridge may hold the echo of the change past the flush:
        // it then comes first, the answer right behind it.
        if (ok && uint8_t(in[0]) != expected)
            in = serial->read(1, FirstReplyMs, NextReplyMs);
        ok = ok && in.size() == 1 && uint8_t(in[0]) == expected;
        recovering = false;
    }
    if (ok)
        return true;
    qCDebug(zelkorLog).noquote() << QStringLiteral(
        "Warning: SerialLinePort: %1 cannot change to %2 baud; staying at %3")
                                        .arg(path)
                                        .arg(newBaud)
                                        .arg(StandardBaud);
    baudStuck = true;
    // Without the start-up's bit slot: a device may be waiting for the rest
    // of its Overdrive Match ROM, which the switch that follows still sends.
    if (!lost && !startup(StartupAttempts, false))
        stoppedAnswering();
    return false;
}

LinePort::ResetResult SerialLinePort::reset()
{
    if (!isOpen || lost)
        return ResetResult::NoPresence;
    if (pullupActive && !endPullup())
        return ResetResult::NoPresence;
    pullupArmed = false;
    QByteArray out;
    toCommandMode(&out);
    out.append(char(ResetCommand | speedBits));
    QByteArray in;
    if (!exchange(out, 1, &in))
        return ResetResult::NoPresence;
    const uint8_t r = uint8_t(in[0]);
    if ((r & 0xC0) != 0xC0) {
        failed("reset answer");
        return ResetResult::NoPresence;
    }
    failuresInRow = 0;
    switch (r & 0x03) {
    case 0x00:
        setFault(Fault::LineShort,
            QCoreApplication::translate("SerialLinePort", "Линия 1-Wire замкнута. Проверьте зонд и кабель."));
        return ResetResult::Short;
    case 0x01: break;
    case 0x02:
        if (fault() == Fault::LineShort)
            clearFault();
        return ResetResult::AlarmingPresence;
    default:
        if (fault() == Fault::LineShort)
            clearFault();
        return ResetResult::NoPresence;
    }
    if (fault() == Fault::LineShort)
        clearFault();
    return ResetResult::Presence;
}

int SerialLinePort::touchByte(uint8_t out)
{
    if (!isOpen || lost)
        return -1;
    if (pullupArmed)
        return powerByte(out);
    QByteArray bytes;
    toDataMode(&bytes);
    bytes.append(char(out));
    if (out == CommandModeByte)
        bytes.append(char(out));
    QByteArray in;
    if (!exchange(bytes, 1, &in))
        return -1;
    failuresInRow = 0;
    return uint8_t(in[0]);
}

int SerialLinePort::powerByte(uint8_t out)
{
    // The pull-up can follow a single bit only: the byte goes as eight bits,
    // the last one with the pull-up.
    pullupArmed = false;
    QByteArray bits;
    toCommandMode(&bits);
    for (int i = 0; i < 8; ++i) {
        uint8_t command = uint8_t(BitCommand | speedBits | (((out >> i) & 1) ? BitValueOne : 0));
        if (i == 7)
            command |= BitPullupAfter;
        bits.append(char(command));
    }
    QByteArray in;
    if (!exchange(bits, 8, &in))
        return -1;
    int value = 0;
    for (int i = 0; i < 8; ++i)
        value |= (uint8_t(in[i]) & 1) << i;
    pullupActive = true;
    failuresInRow = 0;
    return value;
}

int SerialLinePort::touchBit(bool bit)
{
    if (!isOpen || lost)
        return -1;
    QByteArray out;
    toCommandMode(&out);
    out.append(char(BitCommand | speedBits | (bit ? BitValueOne : 0)));
    QByteArray in;
    if (!exchange(out, 1, &in))
        return -1;
    if ((uint8_t(in[0]) & 0xE0) != 0x80) {
        failed("bit answer");
        return -1;
    }
    failuresInRow = 0;
    return uint8_t(in[0]) & 1;
}

bool SerialLinePort::touchBlock(uint8_t* data, int length)
{
    if (!isOpen || lost)
        return false;
    // A primed pull-up follows the block's last byte.
    const bool pullup = pullupArmed;
    pullupArmed = false;
    const int plain = pullup ? length - 1 : length;
    for (int done = 0; done < plain;) {
        const int n = std::min(MaxChunk, plain - done);
        QByteArray out;
        toDataMode(&out);
        for (int i = 0; i < n; ++i) {
            out.append(char(data[done + i]));
            if (data[done + i] == CommandModeByte)
                out.append(char(CommandModeByte));
        }
        QByteArray in;
        if (!exchange(out, n, &in))
            return false;
        std::copy(in.cbegin(), in.cend(), data + done);
        done += n;
    }
    if (pullup && length > 0) {
        pullupArmed = true;
        const int last = powerByte(data[length - 1]);
        if (last < 0)
            return false;
        data[length - 1] = uint8_t(last);
    }
    failuresInRow = 0;
    return true;
}

LinePort::Triplet SerialLinePort::searchTriplet(bool preferred)
{
    Triplet t;
    if (!isOpen || lost)
        return t;
    // Both reads in one exchange, then the direction.
    QByteArray out;
    toCommandMode(&out);
    const char read = char(BitCommand | speedBits | BitValueOne);
    out.append(read).append(read);
    QByteArray in;
    if (!exchange(out, 2, &in))
        return t;
    if ((uint8_t(in[0]) & 0xE0) != 0x80 || (uint8_t(in[1]) & 0xE0) != 0x80) {
        failed("bit answer");
        return t;
    }
    t.idBit = uint8_t(in[0]) & 1;
    t.complementBit = uint8_t(in[1]) & 1;
    t.ok = true;
    if (t.idBit && t.complementBit)
        return t;
    t.direction = t.idBit != t.complementBit ? t.idBit : preferred;
    t.ok = touchBit(t.direction) >= 0;
    return t;
}

bool SerialLinePort::searchRom(const uint8_t path[8], uint8_t rom[8], uint64_t* zeroConflicts)
{
    if (!isOpen || lost)
        return false;
    // Four search steps per data byte outlast a byte time at the overdrive
    // rate and would overrun the chip's buffer: single steps then.
    if (speedBits && baudRate > 57600)
        return LinePort::searchRom(path, rom, zeroConflicts);
    // Search ROM as data, then with the accelerator on each data byte carries
    // four steps: the direction to take on a disagreement in its odd bits,
    // answered by the direction taken (odd bits) and the disagreements (even
    // bits). No path byte can be 0xE3: the even bits go out as 0.
    QByteArray out;
    toDataMode(&out);
    out.append(char(SearchRomCommand));
    toCommandMode(&out);
    out.append(char(SearchAccelerator | AcceleratorOn | speedBits));
    toDataMode(&out);
    for (int k = 0; k < 16; ++k) {
        uint8_t b = 0;
        for (int j = 0; j < 4; ++j) {
            const int n = 4 * k + j;
            if ((path[n / 8] >> (n % 8)) & 1)
                b |= uint8_t(1u << (2 * j + 1));
        }
        out.append(char(b));
    }
    toCommandMode(&out);
    out.append(char(SearchAccelerator | speedBits));
    QByteArray in;
    if (!exchange(out, 17, &in))
        return false;
    failuresInRow = 0;
    uint64_t zeros = 0;
    bool lastDisagreed = false;
    bool lastTaken = false;
    for (int n = 0; n < 64; ++n) {
        const uint8_t b = uint8_t(in[1 + n / 4]);
        const bool disagreed = (b >> (2 * (n % 4))) & 1;
        const bool taken = (b >> (2 * (n % 4) + 1)) & 1;
        if (taken)
            rom[n / 8] |= uint8_t(1u << (n % 8));
        else
            rom[n / 8] &= uint8_t(~(1u << (n % 8)));
        if (disagreed && !taken)
            zeros |= uint64_t(1) << n;
        lastDisagreed = disagreed;
        lastTaken = taken;
    }
    // After a line error (nobody left) every later step reads as a disagreement taken as 1.
    if (lastDisagreed && lastTaken)
        return false;
    *zeroConflicts = zeros;
    return true;
}

bool SerialLinePort::setStrongPullup(bool on, bool afterNextByte)
{
    if (!isOpen || lost)
        return false;
    if (on && afterNextByte) {
        pullupArmed = true;
        return true;
    }
    pullupArmed = false;
    if (!on)
        return !pullupActive || endPullup();
    if (pullupActive)
        return true;
    QByteArray out;
    toCommandMode(&out);
    out.append(char(PulseNow));
    QByteArray none;
    if (!exchange(out, 0, &none))
        return false;
    pullupActive = true;
    return true;
}

bool SerialLinePort::endPullup()
{
    // Ending the pulse makes the chip send its pulse response.
    QByteArray out;
    toCommandMode(&out);
    out.append(char(EndPulse));
    QByteArray in;
    pullupActive = false;
    if (!exchange(out, 1, &in))
        return false;
    if ((uint8_t(in[0]) & 0xE0) != 0xE0) {
        failed("pulse answer");
        return false;
    }
    return true;
}
