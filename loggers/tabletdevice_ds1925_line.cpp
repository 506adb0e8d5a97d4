// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// DS1925 packets, pull-up pulses, transfers and the reading side.
#include "loggers/tabletdevice_ds1925.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "core/logging.h"
#include "loggers/ds1925.h"

#include <QVector>
#include <QtDebug>

#include <algorithm>

namespace {

constexpr int Attempts = 8;
constexpr int RetryPauseMs = 100;
/// About a fifth of a second of wire time at standard speed per step.
constexpr int PagesPerStep = 8;

/// The inverted CRC-16 the logger sends after a page's data.
bool crcMatches(const QByteArray& data, uint8_t low, uint8_t high)
{
    const QByteArray received = ds1925::bytes({uint8_t(~low), uint8_t(~high)});
    return Checksum::crc16OneWire(received, Checksum::crc16OneWire(data)) == 0;
}

}  // namespace

bool TabletDevice_DS1925::pullUpPulse(int ms)
{
    uint8_t trigger = 0xFF;
    return readPoweredBlocks(&trigger, 1, 1, ms);
}

bool TabletDevice_DS1925::sendPacket(const QByteArray& body)
{
    QByteArray packet;
    packet.append(char(ds1925::Packet)).append(char(body.size())).append(body);
    // The packet and the CRC the logger answers with in one exchange.
    QByteArray bytes = packet + QByteArray(2, char(0xFF));
    if (!exchangeBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()))
        return false;
    if (crcMatches(packet, uint8_t(bytes.at(packet.size())), uint8_t(bytes.at(packet.size() + 1))))
        return true;
    qCDebug(zelkorLog) << "Warning: TabletDevice_DS1925::sendPacket: CRC fail;";
    transferFailed();
    return false;
}

bool TabletDevice_DS1925::runCommand(const QByteArray& parameters, int pulseMs)
{
    lastErrorCode = 0;
    return reselect() && sendPacket(parameters + passwords.writeBytes()) && pullUpPulse(pulseMs)
        && readResult();
}

bool TabletDevice_DS1925::readResult()
{
    // The first answer bytes may still fall into the operation (FFh), and
    // the success pattern shows in either bit phase. A byte that is neither
    // (the pattern starting mid-byte) is read past as well; the bound ends it.
    lastErrorCode = 0;
    for (int i = 0; i < ds1925::ResultPollBytes; ++i) {
        uint8_t answer = 0;
        if (!touchByte(0xFF, &answer))
            return false;
        if (answer == ds1925::CommandDone || answer == ds1925::CommandDoneShifted)
            return true;
        for (uint8_t code : ds1925::ErrorCodes) {
            if (answer == code) {
                qCDebug(zelkorLog) << "Warning: TabletDevice_DS1925::readResult: error code"
                                   << QString::number(code, 16).toUpper();
                lastErrorCode = code;
                return false;
            }
        }
    }
    qCDebug(zelkorLog) << "Warning: TabletDevice_DS1925::readResult: no answer;";
    return false;
}

bool TabletDevice_DS1925::stopCommand()
{
    if (!runCommand(QByteArray(1, char(ds1925::SubStopMission)), ds1925::MissionPulseMs))
        return false;
    missionInProgress = false;
    stateText = missionStateName(MissionState::Stopped);
    return true;
}

bool TabletDevice_DS1925::clearCommand(uint8_t what)
{
    const QByteArray parameters = ds1925::bytes({ds1925::SubClearMemory, what});
    const int pulse = what == ds1925::ClearLog ? ds1925::ClearLogPulseMs : ds1925::ClearUserPulseMs;
    if (!runCommand(parameters, pulse))
        return false;
    if (what == ds1925::ClearLog) {
        memoryCleared = true;
        clockRunning = false;
    }
    return true;
}

// --- Transfers ---------------------------------------------------------------------------------

bool TabletDevice_DS1925::readPageStream(int address)
{
    QByteArray body;
    body.append(char(ds1925::SubRead));
    if (address < ds1925::PageAddressingFrom) {
        // Byte addressing down here, as the chip maker's own library reads it:
        // whether page numbers reach the registers is not documented.
        body.append(char(address & 0xFF)).append(char((address >> 8) & 0xFF));
    } else {
        body.append(char((address / ds1925::PageSize) & 0xFF))
            .append(char(((address / 8192) | ds1925::PageAddressing) & 0xFF));
    }
    body.append(readPassword());
    return select() && sendPacket(body) && pullUpPulse(ds1925::ReadPulseMs);
}

bool TabletDevice_DS1925::readPageContinue(int count, bool closing)
{
    // Each page comes as the byte after its pull-up, its data and CRC, and
    // the byte that starts the next page's pull-up: one powered block per
    // page, so an adapter can queue the next page while the pull-up runs.
    constexpr int Block = 1 + ds1925::PageSize + 2 + 1;
    const int powered = closing ? count - 1 : count;
    QVector<uint8_t> bytes(count * Block, 0xFF);
    if (!readPoweredBlocks(bytes.data(), Block, powered, ds1925::ReadPulseMs)
        || (closing && !readBytes(bytes.data() + powered * Block, Block - 1)))
        return false;
    for (int i = 0; i < count; ++i) {
        const uint8_t* page = bytes.constData() + i * Block + 1;
        const QByteArray data(reinterpret_cast<const char*>(page), ds1925::PageSize);
        if (!crcMatches(data, page[ds1925::PageSize], page[ds1925::PageSize + 1])) {
            transferFailed();
            return false;
        }
        image.append(data);
    }
    return true;
}

bool TabletDevice_DS1925::readBlock(int address, int count, QByteArray* buffer)
{
    buffer->clear();
    if (count < 1)
        return true;
    QByteArray body;
    body.append(char(ds1925::SubRead))
        .append(char(address & 0xFF))
        .append(char((address >> 8) & 0xFF))
        .append(readPassword());
    if (!reselect() || !sendPacket(body) || !pullUpPulse(ds1925::ReadPulseMs))
        return false;
    // Page by page: the byte after the pull-up, the data to the page end and
    // its CRC, and where more follows the byte that starts the next pull-up.
    const int end = address + count;
    for (int at = address; at < end;) {
        const int pageEnd = (at / ds1925::PageSize + 1) * ds1925::PageSize;
        const int n = std::min(pageEnd, end) - at;
        const bool crc = pageEnd <= end;
        const bool more = pageEnd < end;
        QVector<uint8_t> bytes(1 + n + (crc ? 2 : 0) + (more ? 1 : 0), 0xFF);
        if (more ? !readPoweredBlocks(bytes.data(), bytes.size(), 1, ds1925::ReadPulseMs)
                 : !readBytes(bytes.data(), bytes.size()))
            return false;
        const QByteArray data(reinterpret_cast<const char*>(bytes.constData() + 1), n);
        if (crc && !crcMatches(data, bytes[1 + n], bytes[2 + n])) {
            transferFailed();
            return false;
        }
        buffer->append(data);
        at += n;
    }
    return true;
}

bool TabletDevice_DS1925::readBlockRetry(int address, int count, QByteArray* buffer)
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (readBlock(address, count, buffer))
            return true;
        delayMs(RetryPauseMs);
    }
    qCDebug(zelkorLog) << "Warning: TabletDevice_DS1925::readBlockRetry: failed at" << address;
    return false;
}

bool TabletDevice_DS1925::writeScratchpad(int address, const QByteArray& bytes)
{
    const uint8_t ta1 = uint8_t(address & 0xFF);
    const uint8_t ta2 = uint8_t((address >> 8) & 0xFF);
    if (!reselect() || !writeByte(ds1925::WriteScratchpad) || !writeByte(ta1) || !writeByte(ta2))
        return false;
    for (char c : bytes) {
        if (!writeByte(uint8_t(c)))
            return false;
    }
    uint8_t in1 = 0;
    uint8_t in2 = 0;
    uint8_t es = 0;
    if (!reselect() || !writeByte(ds1925::ReadScratchpad) || !touchByte(0xFF, &in1)
        || !touchByte(0xFF, &in2) || in1 != ta1 || in2 != ta2 || !touchByte(0xFF, &es))
        return false;
    for (char c : bytes) {
        uint8_t in = 0;
        if (!touchByte(0xFF, &in) || in != uint8_t(c))
            return false;
    }
    const QByteArray copy = ds1925::bytes({ds1925::SubCopyScratchpad, ta1, ta2, es});
    return reselect() && sendPacket(copy + passwords.writeBytes())
        && pullUpPulse(ds1925::CopyPulseMs) && readResult();
}

bool TabletDevice_DS1925::writeScratchpadRetry(int address, const QByteArray& bytes)
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (writeScratchpad(address, bytes))
            return true;
        delayMs(RetryPauseMs);
    }
    qCDebug(zelkorLog) << "Warning: TabletDevice_DS1925::writeScratchpadRetry: failed at" << address;
    return false;
}

bool TabletDevice_DS1925::writeToPageEnd(int address, const QByteArray& bytes)
{
    const int page = address - address % ds1925::PageSize;
    const int end = page + ds1925::PageSize;
    QByteArray full = bytes.left(end - address);
    const int rest = end - address - full.size();
    if (rest > 0) {
        if (address < ds1925::UserMemoryEnd) {
            // Erased flash reads FFh, and programming FFh leaves a byte as it is.
            full.append(QByteArray(rest, char(0xFF)));
        } else {
            QByteArray current;
            if (!readBlockRetry(page, ds1925::PageSize, &current))
                return false;
            full.append(current.mid(end - page - rest));
        }
    }
    return writeScratchpadRetry(address, full);
}

// --- Reading -----------------------------------------------------------------------------------

bool TabletDevice_DS1925::readMemoryStep(bool* finished, int* percent)
{
    const OverdriveRead overdriveRead(this);
    int length = image.size();
    const int size = ds1925::memorySize(image);
    const bool done = length >= size;
    if (finished)
        *finished = done;
    if (length <= 512)
        readTimeValue = Clock::instance().now();
    if (!done) {
        if (length >= ds1925::ReservedStart && length < ds1925::LogStart) {
            // Nothing the program uses lies between the registers and the log.
            image.append(QByteArray(ds1925::LogStart - length, '\0'));
            length = ds1925::LogStart;
            readStreamOpen = false;
        }
        // Several pages a step: the stream ends at the reserved area or the
        // log's end, where the page after the last one is left alone.
        const int streamEnd = length < ds1925::ReservedStart ? ds1925::ReservedStart : size;
        const int pagesLeft = (streamEnd - length + ds1925::PageSize - 1) / ds1925::PageSize;
        const int pages = std::min(PagesPerStep, pagesLeft);
        const bool closing = pages == pagesLeft;
        // An empty log: the skip above was the whole step.
        bool ok = pages == 0;
        for (int attempt = 0; attempt < Attempts && !ok; ++attempt) {
            ok = (readStreamOpen || readPageStream(length)) && readPageContinue(pages, closing);
            readStreamOpen = ok && !closing;
            if (!ok) {
                image.truncate(length);
                delayMs(RetryPauseMs);
            }
        }
        if (!ok) {
            qCDebug(zelkorLog) << "Warning: TabletDevice_DS1925::readMemoryStep: failed at" << length;
            return false;
        }
    } else {
        readStreamOpen = false;
    }
    if (percent)
        *percent = int(std::min<qint64>(qint64(image.size()) * 100 / size, 100));
    return true;
}

bool TabletDevice_DS1925::readState()
{
    if (!selectRetry())
        return false;
    if (image.size() < ds1925::MemorySize)
        image.append(QByteArray(ds1925::MemorySize - image.size(), '\0'));
    const QPair<int, int> blocks[] = {{ds1925::GeneralPage, ds1925::PageSize},
                                      {ds1925::CommentPage, ds1925::CommentLength},
                                      {ds1925::RegisterPage, ds1925::RegisterLength}};
    for (const auto& block : blocks) {
        QByteArray bytes;
        if (!readBlockRetry(block.first, block.second, &bytes))
            return false;
        std::copy(bytes.begin(), bytes.end(), image.begin() + block.first);
    }
    readTimeValue = Clock::instance().now();
    decodeRegisters();
    return true;
}

double TabletDevice_DS1925::readVoltage(QString* error)
{
    if (missionInProgress) {
        if (error)
            *error = QObject::tr("Невозможно определить напряжение питания во время выполнения миссии");
        return 0.0;
    }
    // The byte after the pull-up, the voltage word and its CRC.
    uint8_t answer[5] = {};
    const bool ok = selectRetry() && sendPacket(QByteArray(1, char(ds1925::SubReadVoltage)))
        && pullUpPulse(ds1925::VoltagePulseMs) && readBytes(answer, 5)
        && crcMatches(ds1925::bytes({answer[1], answer[2]}), answer[3], answer[4]);
    if (!ok) {
        if (error)
            *error = QObject::tr("Ошибка чтения напряжения");
        return 0.0;
    }
    if (error)
        error->clear();
    return ((answer[2] << 8) | answer[1]) * ds1925::VoltsPerCode;
}

LiveReading TabletDevice_DS1925::forcedConversion(bool startClock)
{
    LiveReading reading = prepareConversion(startClock, ds1925::OscillatorSettleMs);
    if (!reading.ok())
        return reading;
    const int before = reading.deviceSamples;
    // The byte after the pull-up, the temperature word and its CRC.
    uint8_t answer[5] = {};
    const bool ok = reselect() && sendPacket(QByteArray(1, char(ds1925::SubForcedConversion)))
        && pullUpPulse(ds1925::ConversionPulseMs) && readBytes(answer, 5)
        && crcMatches(ds1925::bytes({answer[1], answer[2]}), answer[3], answer[4]);
    if (!ok) {
        const bool started = reading.clockStarted;
        reading = refusedReading(LiveReading::Refusal::NoAnswer);
        reading.clockStarted = started;
        return reading;
    }
    finishConversion(&reading, before);
    if (reading.ok())
        reading.temperature = highRange.convert((answer[2] << 8) | answer[1]);
    return reading;
}
