// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds1925.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "core/logging.h"
#include "sim/simdeviceregistry.h"

#include <QJsonArray>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include <zlib.h>

namespace sim {

namespace {

// The chip's memory map (DS1925 data sheet and its 1-Wire API), kept apart
// from the driver's constants on purpose.
constexpr int kMemoryEnd = 0x1FA00;
// User memory is 0000h..01FFh (512 bytes). Copies program it like flash, and clear 00h erases all
// of it. The registers run from kRtc up to kRegEnd.
constexpr int kUserEnd = 0x0200;
constexpr int kRtc = 0x0200;
constexpr int kRate = 0x0206;
constexpr int kTempLow = 0x0208;
constexpr int kTempHigh = 0x0209;
constexpr int kLatest = 0x020C;
constexpr int kAlarmEnable = 0x0210;
constexpr int kRtcControl = 0x0212;
constexpr int kMissionControl = 0x0213;
constexpr int kAlarmStatus = 0x0214;
constexpr int kStatus = 0x0215;
constexpr int kDelay = 0x0216;
constexpr int kStamp = 0x0219;
constexpr int kMissionCount = 0x0220;
constexpr int kDeviceCount = 0x0223;
constexpr int kConfig = 0x0226;
constexpr int kPwControl = 0x0227;
constexpr int kReadPw = 0x0228;
constexpr int kFullPw = 0x0230;
constexpr int kRegEnd = 0x0240;
// Start Mission and Stop copy the 64 register bytes 0200h..023Fh here. 0260h + 40h ends exactly at
// kReservedStart.
constexpr int kBackup = 0x0260;
// From here up to kLog, readablePage hands back FFh whatever the memory holds.
constexpr int kReservedStart = 0x02A0;
constexpr int kLog = 0x1000;
// One byte per 8-bit sample, or two per 16-bit sample, which halves the capacity to 62720.
constexpr int kLogBytes = kMemoryEnd - kLog;  // 125440
// At most this many samples beyond the remaining log room are taken one by one in a single
// advance(). Any samples past that only move the counters.
constexpr qint64 kMaxCatchUp = 10000;

/// The memory of a saved state, packed as qCompress does (a big-endian length,
/// then a zlib stream); empty when it does not unpack to the whole memory.
/// Unpacked here rather than by qUncompress, which prints its complaint about
/// a damaged stream on the program's standard error.
QByteArray unpackMemory(const QByteArray& packed)
{
    // The first four bytes must give the full memory size, big-endian. A shorter or different
    // header gives an empty result, and loadState then keeps its current memory.
    if (packed.size() < 4 || qFromBigEndian<quint32>(packed.constData()) != quint32(kMemoryEnd))
        return QByteArray();
    QByteArray memory(kMemoryEnd, '\0');
    uLongf length = uLongf(kMemoryEnd);
    // uncompress sets length to the bytes it produced. A stream that is valid but short leaves
    // length below kMemoryEnd, so the check below rejects it.
    const int result = ::uncompress(reinterpret_cast<Bytef*>(memory.data()), &length,
        reinterpret_cast<const Bytef*>(packed.constData() + 4), uLong(packed.size() - 4));
    return result == Z_OK && length == uLongf(kMemoryEnd) ? memory : QByteArray();
}

// The masks are grouped by register. kEosc and kEhss are used with RTC control; kEtl, kTlfs and
// kSuta with mission control; kTlf and kThf with alarm status; kMip, kMemclr and kWfta with
// status. Equal values do not clash because each set belongs to a different register.
constexpr uint8_t kEosc = 0x01;
constexpr uint8_t kEhss = 0x02;
constexpr uint8_t kEtl = 0x01;
constexpr uint8_t kTlfs = 0x04;
constexpr uint8_t kSuta = 0x20;
constexpr uint8_t kTlf = 0x01;
constexpr uint8_t kThf = 0x02;
constexpr uint8_t kMip = 0x02;
constexpr uint8_t kMemclr = 0x08;
constexpr uint8_t kWfta = 0x10;

// Extended command sub-codes and their lengths (bytes after the length byte).
constexpr uint8_t kXpc = 0x66;
constexpr uint8_t kSubRead = 0x44;
constexpr uint8_t kSubCopy = 0x99;
constexpr uint8_t kSubStart = 0xDD;
constexpr uint8_t kSubStop = 0xBB;
constexpr uint8_t kSubClear = 0x96;
constexpr uint8_t kSubVoltage = 0x33;
constexpr uint8_t kSubConvert = 0x4B;

// Gives the length byte a packet must carry for its sub-code: the sub-code itself, then its
// parameters, then the 8 password bytes where there are any. Read is sub, TA1, TA2 and 8 password
// bytes, which is 11. Any unknown sub-code returns -1, which never equals a received length of
// 0..255.
int packetLength(uint8_t sub)
{
    switch (sub) {
    case kSubRead: return 0x0B;
    case kSubCopy: return 0x0C;
    case kSubStart:
    case kSubStop: return 0x09;
    case kSubClear: return 0x0A;
    case kSubVoltage:
    case kSubConvert: return 0x01;
    default: return -1;
    }
}

// Two bytes, low first (a braced QByteArray would be "count copies of byte").
QByteArray word(uint16_t value)
{
    QByteArray bytes;
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
    return bytes;
}

// Complement of the 16-bit 1-Wire CRC, sent low byte first. Every reply's CRC goes through here.
QByteArray invertedCrc(const QByteArray& bytes)
{
    return word(uint16_t(~Checksum::crc16OneWire(bytes)));
}

// The counter counts seconds of local wall-clock time from 1970-01-01.
QDateTime counterTime(uint32_t counter)
{
    // The counter is added to the UTC epoch. The resulting date and time fields are then re-read
    // as local time, so counter 0 means 1970-01-01 00:00 local.
    const QDateTime utc = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(counter);
    return QDateTime(utc.date(), utc.time(), Qt::LocalTime);
}

// A static object constructed at load time that hands SimDS1925, its type name and family code
// 0x53 to RegisterSimDevice.
RegisterSimDevice<SimDS1925> registration(QStringLiteral("DS1925L"), 0x53);

}  // namespace

// All memory starts as FFh (erased flash), and the scratchpad is 32 FFh bytes.
SimDS1925::SimDS1925(const QByteArray& rom) : SimDevice(rom), mem(kMemoryEnd, char(0xFF)), pad(32, char(0xFF))
{
    // A fresh part: erased flash, registers zero, oscillator off, no mission stamp.
    std::fill(mem.begin() + kRtc, mem.begin() + kReservedStart, char(0));
    mem[kConfig] = char(0xA0);
    writeCounter(kStamp, 0xFFFFFFFFu);
    // RTC control is zero here, so the oscillator is stopped and clockCounter() stays at 0 until
    // it is switched on.
    clockBaseMs = Clock::instance().elapsedMs();
    const double t = environment().temperature(counterTime(0));
    // Temperature code at 1/16 degree, offset by 41, clamped to 11 bits and shifted up by 5. For
    // 20 °C: (61 × 16) = 976, 976 << 5 = 7A00h, so the low byte is 00h and the high byte 7Ah.
    const int code = std::clamp(int(std::lround((t + 41.0) * 16.0)), 0, 0x7FF) << 5;
    mem[kLatest] = char(code & 0xE0);
    mem[kLatest + 1] = char(code >> 8);
}

QString SimDS1925::typeName() const { return QStringLiteral("DS1925L"); }

void SimDS1925::onReset()
{
    // Samples due up to now are stored before any state changes, so a catch-up never runs under
    // settings changed later.
    advance();
    if (commandPending) {
        // A reset does not stop an operation the chip has begun.
        commandPending = false;
        // The operation takes effect at once. Its result code is never read, because the phase
        // goes back to Command below.
        runCommand();
    }
    // A hung chip still answers the ROM layer but no function command.
    phase = hung ? Phase::Silent : Phase::Command;
    in.clear();
    out.clear();
    outPos = 0;
}

void SimDS1925::onSelected()
{
    // Selection is handled exactly like a reset: any pending command finishes and the command byte
    // is awaited again.
    onReset();
}

void SimDS1925::onStrongPullup(bool on)
{
    // The pull-up start is recorded so finishPulse can compare the pulse length and the not-done
    // deadline is measured from it.
    const qint64 now = Clock::instance().elapsedMs();
    if (on) {
        pullupOn = true;
        pullupSince = now;
        return;
    }
    // A release without a prior switch-on is ignored, so lastPulse only ever holds a measured
    // pulse.
    if (!pullupOn)
        return;
    pullupOn = false;
    lastPulse = now - pullupSince;
    // The length is recorded in every phase, but it only triggers an operation when a pulse was
    // awaited.
    if (phase == Phase::Pulse)
        finishPulse(lastPulse);
}

uint8_t SimDS1925::touchByte(uint8_t master)
{
    // Catching up the clock first keeps the counter and sample bytes current for every byte the
    // master reads.
    advance();
    switch (phase) {
    case Phase::Command:
        in = QByteArray(1, char(master));
        // Write scratchpad takes TA1 and TA2, then data up to the end of the 32-byte scratchpad.
        if (master == 0x0F) {
            phase = Phase::WriteAddress;
        } else if (master == 0xAA) {
            // Read scratchpad: target, E/S, data from the target offset, CRC.
            QByteArray reply;
            reply.append(char(padTarget & 0xFF)).append(char(padTarget >> 8)).append(char(padEs));
            // Only bytes from the target offset to offset 1Fh. For target 0215h that is 11 bytes.
            reply.append(pad.mid(padTarget & 0x1F));
            // The CRC also covers the AAh command byte, which was never echoed.
            reply.append(invertedCrc(QByteArray(1, char(0xAA)) + reply));
            out = reply;
            outPos = 0;
            phase = Phase::Output;
        } else if (master == kXpc) {
            phase = Phase::XpcLength;
        } else {
            // Any other function command leaves the chip silent until the next reset.
            phase = Phase::Silent;
        }
        return 0xFF;
    case Phase::WriteAddress:
        in.append(char(master));
        if (in.size() == 3) {
            // The target address arrives low byte first.
            padTarget = uint16_t(uint8_t(in[1]) | (uint8_t(in[2]) << 8));
            padEs = padTarget & 0x1F;  // nothing written yet: AA and PF clear
            phase = Phase::WriteData;
            // outPos serves as the scratchpad write index while data comes in.
            outPos = padTarget & 0x1F;
        }
        return 0xFF;
    case Phase::WriteData:
        if (outPos > 0x1F)
            return 0xFF;
        pad[outPos] = char(master);
        in.append(char(master));
        // ES follows the last offset written. Target 0205h with three data bytes leaves ES at 07h.
        padEs = uint8_t(outPos);
        if (++outPos > 0x1F) {
            // Covers 0Fh, TA1, TA2 and the data. Only a write that reaches offset 1Fh gets a CRC;
            // one that stops early just ends.
            out = invertedCrc(in);
            outPos = 0;
            phase = Phase::Output;
        }
        return 0xFF;
    case Phase::Output:
        return outPos < out.size() ? uint8_t(out[outPos++]) : 0xFF;
    case Phase::XpcLength:
        in.append(char(master));
        xpcLength = master;
        // A zero length cannot hold a sub-code, so the chip goes silent.
        phase = xpcLength == 0 ? Phase::Silent : Phase::XpcBody;
        return 0xFF;
    case Phase::XpcBody:
        in.append(char(master));
        // in holds 66h, the length, then the body, so the packet is complete after 2 + length
        // bytes.
        if (in.size() == 2 + xpcLength)
            beginXpc();
        return 0xFF;
    case Phase::XpcCrc:
        if (outPos < out.size()) {
            const uint8_t b = uint8_t(out[outPos++]);
            // After the last CRC byte comes the byte on which the master switches on the strong
            // pull-up.
            if (outPos == out.size())
                phase = Phase::PullupByte;
            return b;
        }
        return 0xFF;
    case Phase::PullupByte:
        // Releasing the pull-up in this phase is what runs the operation, through finishPulse.
        phase = Phase::Pulse;
        return 0xFF;
    case Phase::Pulse:
        // A byte while the power should have been on: the operation never ran.
        phase = Phase::Silent;
        return 0xFF;
    case Phase::ReadPage:
        if (outPos < out.size()) {
            const uint8_t b = uint8_t(out[outPos++]);
            if (outPos == out.size())
                phase = Phase::PullupByte;
            return b;
        }
        return 0xFF;
    case Phase::Repeat:
        if (commandPending) {
            // Until the time the operation would have needed has passed, each byte answers FFh.
            if (Clock::instance().elapsedMs() < doneAtMs)
                return NotDone;
            commandPending = false;
            runCommand();
            success.restart();
        }
        // After a success the configured answer pattern plays. Any other result code repeats on
        // every byte.
        return result == Done ? success.next() : result;
    case Phase::Silent:
        return 0xFF;
    }
    return 0xFF;
}

void SimDS1925::beginXpc()
{
    const uint8_t sub = uint8_t(in[2]);
    // A wrong length or an unknown sub-code silences the chip before any CRC is sent.
    if (packetLength(sub) != xpcLength) {
        phase = Phase::Silent;
        return;
    }
    if (sub == kSubRead) {
        const uint8_t ta1 = uint8_t(in[3]);
        const uint8_t ta2 = uint8_t(in[4]);
        // Bit 7 of TA2 selects page addressing. For example, TA1 = 80h with TA2 = C0h gives
        // 64-byte mode at page 80h, which is address 1000h.
        if (ta2 & 0x80) {
            // The page number counts 32-byte pages in both modes; 64-byte
            // mode only sends two of them before the CRC.
            readPageSize = (ta2 & 0x40) ? 64 : 32;
            readAddress = (ta1 | ((ta2 & 0x3F) << 8)) * 32;
            // Without low page addressing, the address is pushed to the memory end, so finishPulse
            // stays silent for these pages.
            if (!lowPageAddressing && readAddress < kRegEnd)
                readAddress = kMemoryEnd;  // silent, as for a bad address
        } else {
            readPageSize = 32;
            // Byte addressing is 16-bit, so it reaches 0000h..FFFFh only, below kMemoryEnd
            // (1FA00h).
            readAddress = ta1 | (ta2 << 8);
        }
        // The password is judged when the packet ends, not after the pulse. The read password is
        // enough here.
        readAllowed = passwordAccepted(true);
    }
    // The CRC covers the whole packet, from 66h through the password bytes.
    out = invertedCrc(in);
    outPos = 0;
    phase = Phase::XpcCrc;
}

int SimDS1925::requiredPulseMs() const
{
    switch (uint8_t(in[2])) {
    case kSubRead: return ReadPulseMs;
    case kSubCopy: return CopyPulseMs;
    case kSubStart:
    case kSubStop: return MissionPulseMs;
    // Clear 01h (log) needs the long pulse. Any other value, even one runCommand will reject,
    // takes the user-clear length.
    case kSubClear: return uint8_t(in[3]) == 0x01 ? ClearLogPulseMs : ClearUserPulseMs;
    case kSubVoltage: return VoltagePulseMs;
    case kSubConvert: return ConversionPulseMs;
    default: return 0;
    }
}

void SimDS1925::finishPulse(qint64 lengthMs)
{
    const uint8_t sub = uint8_t(in[2]);
    // The pulse measured by onStrongPullup must be at least what the sub-code requires.
    const bool powered = lengthMs >= requiredPulseMs();
    if (sub == kSubRead) {
        // Dummy byte, the data to the page end and their CRC; the next page
        // needs another pull-up.
        if (!powered || !readAllowed || readAddress >= kMemoryEnd) {
            phase = Phase::Silent;
            return;
        }
        const QByteArray data = readablePage(readAddress, readPageSize);
        // A dummy FFh, then the data, then a CRC over the data alone.
        out = QByteArray(1, char(0xFF)) + data + invertedCrc(data);
        outPos = 0;
        // readablePage stops at the page end. Starting at 1005h with 32-byte pages reads 27 bytes,
        // so the next pulse reads from 1020h.
        readAddress += data.size();
        phase = Phase::ReadPage;
        return;
    }
    if (sub == kSubConvert) {
        if (!powered) {
            phase = Phase::Silent;
            return;
        }
        forcedConversion();
        return;
    }
    if (sub == kSubVoltage) {
        if (!powered) {
            phase = Phase::Silent;
            return;
        }
        // By default voltageCode is 3 × 1024 = 0C00h, sent as 00h then 0Ch.
        const QByteArray data = word(voltageCode);
        out = QByteArray(1, char(0xFF)) + data + invertedCrc(data);
        outPos = 0;
        phase = Phase::Output;
        return;
    }
    // Too short a pull-up: the chip finishes on its own time and answers
    // FFh (not done) until then.
    result = NotDone;
    // A pending command finishes once doneAtMs passes, when polled in Repeat, or at the next
    // reset.
    commandPending = true;
    // Measured from when the pull-up began, so a 2 ms pulse for a 5 ms copy finishes 3 ms after it
    // ended.
    doneAtMs = pullupSince + requiredPulseMs();
    if (powered) {
        commandPending = false;
        runCommand();
        success.restart();
    }
    phase = Phase::Repeat;
}

void SimDS1925::forcedConversion()
{
    if (uint8_t(mem[kStatus]) & kMip) {
        // Not during a mission: the result code in every slot, no reading.
        result = MissionInProgress;
        commandPending = false;
        phase = Phase::Repeat;
        return;
    }
    if (!(uint8_t(mem[kRtcControl]) & kEosc)) {
        if (stoppedClockConversion == StoppedClockConversion::HangsForGood) {
            // The hang lasts for the object's lifetime: onReset keeps it Silent and loadState does
            // not clear it.
            hung = true;
            phase = Phase::Silent;
            return;
        }
        if (stoppedClockConversion == StoppedClockConversion::StartsOscillator) {
            // Going through setOscillator rebases the clock, so stopped time is not counted.
            setOscillator(true);
        }
    }
    const double t = environment().temperature(counterTime(clockCounter()));
    const int word = std::clamp(int(std::lround((t + 41.0) * 16.0)), 0, 0x7FF) << 5;
    mem[kLatest] = char(word & 0xE0);
    mem[kLatest + 1] = char(word >> 8);
    // The device sample counter saturates at FFFFFFh rather than wrapping.
    write24(kDeviceCount, std::min(read24(kDeviceCount) + 1, 0xFFFFFFu));
    // The reply is the two temperature bytes just stored, with their CRC.
    const QByteArray data = mem.mid(kLatest, 2);
    out = QByteArray(1, char(0xFF)) + data + invertedCrc(data);
    outPos = 0;
    phase = Phase::Output;
}

bool SimDS1925::passwordAccepted(bool readAccess) const
{
    // Passwords are only enforced when the control byte is AAh. Any other value lets every command
    // through.
    if (uint8_t(mem[kPwControl]) != 0xAA)
        return true;
    // The password is always the last 8 bytes of the packet, whatever the sub-code.
    const QByteArray given = in.right(8);
    return given == mem.mid(kFullPw, 8) || (readAccess && given == mem.mid(kReadPw, 8));
}

void SimDS1925::runCommand()
{
    const uint8_t sub = uint8_t(in[2]);
    // Every command run here needs the full password, because the read password only counts for
    // reads.
    if (!passwordAccepted(false)) {
        result = InvalidPassword;
        return;
    }
    const bool mip = uint8_t(mem[kStatus]) & kMip;
    switch (sub) {
    case kSubCopy:
        result = copyScratchpad();
        return;
    case kSubStart:
        // A start needs a mission not in progress, a cleared memory (MEMCLR set), and a nonzero
        // interval at or above the minimum. Rate 1 without EHSS means 60 s.
        if (mip) {
            result = MissionInProgress;
        } else if (!(uint8_t(mem[kStatus]) & kMemclr) || intervalSeconds() == 0
                   || int(intervalSeconds()) < minimumInterval) {
            result = InvalidParameter;
        } else {
            startMission();
            result = Done;
        }
        return;
    case kSubStop:
        // Only MIP is cleared, and the register bytes are saved to the backup area.
        mem[kStatus] = char(uint8_t(mem[kStatus]) & ~kMip);
        std::copy(mem.begin() + kRtc, mem.begin() + kRegEnd, mem.begin() + kBackup);
        result = Done;
        return;
    case kSubClear:
        // During a mission, only a user clear is possible, and only when allowed.
        if (mip && (uint8_t(in[3]) != 0x00 || !userClearInMission)) {
            result = MissionInProgress;
        } else if (uint8_t(in[3]) > 1) {
            result = InvalidParameter;
        } else {
            clearMemory(uint8_t(in[3]));
            result = Done;
        }
        return;
    default:
        result = InvalidParameter;
    }
}

uint8_t SimDS1925::copyScratchpad()
{
    const uint16_t target = uint16_t(uint8_t(in[3]) | (uint8_t(in[4]) << 8));
    // TA and ES must match what the scratchpad holds, bit 7 of ES included.
    if (target != padTarget || uint8_t(in[5]) != padEs)
        return InvalidParameter;
    const int first = padTarget & 0x1F;
    const int last = padEs & 0x1F;
    const int base = padTarget & ~0x1F;
    // In strict mode, only writes that reached offset 1Fh may be copied.
    if (last < first || (strictCopies && last != 0x1F))
        return InvalidParameter;
    if (base < kUserEnd) {
        // Flash: a byte can be programmed once until the next clear.
        for (int i = first; i <= last; ++i) {
            // Every byte is checked before any is written, so a refused copy changes nothing.
            // Rewriting a byte with its present value passes.
            const uint8_t now = uint8_t(mem[base + i]);
            if (now != 0xFF && now != uint8_t(pad[i]))
                return WriteError;
        }
        for (int i = first; i <= last; ++i)
            mem[base + i] = pad[i];
    } else if (base == kRtc || base == kRtc + 0x20) {
        if (uint8_t(mem[kStatus]) & kMip)
            return MissionInProgress;
        // Settle the clock first: the copy may set it or switch the oscillator.
        rebaseClock();
        // Rebasing first and writing the live counter back means the clock bytes not covered by
        // the copy keep the current time. It also means an oscillator switch by the copy starts
        // from a settled base.
        writeCounter(kRtc, clockBase);
        for (int i = first; i <= last; ++i) {
            const int address = base + i;
            // Writable are 0200h..020Bh, alarm enable, RTC control, mission control, the delay
            // bytes 0216h..0218h, and 0227h..0237h (password control and both passwords). Latest
            // temperature, status, stamp, counters and config are kept.
            const bool writable = (address < kLatest) || address == kAlarmEnable
                || address == kRtcControl || address == kMissionControl
                || (address >= kDelay && address < kStamp)
                || (address >= kPwControl && address < kRegEnd - 8);
            if (writable)
                mem[address] = pad[i];
        }
        // When the copy touched counter bytes 0..3, the clock continues from the written value
        // starting now.
        if (base == kRtc && first <= 3) {
            clockBase = readCounter(kRtc);
            clockBaseMs = Clock::instance().elapsedMs();
        }
    } else {
        return InvalidParameter;
    }
    // Bit 7 of ES marks the copy as done; a scratchpad read shows it.
    padEs |= 0x80;
    return Done;
}

void SimDS1925::clearMemory(uint8_t what)
{
    if (what == 0x00) {
        std::fill(mem.begin(), mem.begin() + kUserEnd, char(0xFF));
        return;
    }
    // Also resets the stamp and mission counter and stops the oscillator. Setting MEMCLR is what
    // allows the next Start.
    std::fill(mem.begin() + kLog, mem.end(), char(0xFF));
    writeCounter(kStamp, 0xFFFFFFFFu);
    write24(kMissionCount, 0);
    mem[kAlarmStatus] = 0;
    mem[kMissionControl] = 0;
    setOscillator(false);
    mem[kStatus] = char((uint8_t(mem[kStatus]) & ~kWfta) | kMemclr);
}

void SimDS1925::startMission()
{
    if (startRunsOscillator)
        setOscillator(true);
    const uint32_t now = clockCounter();
    uint8_t status = uint8_t(mem[kStatus]);
    // MIP is set and MEMCLR cleared, so a second start needs another log clear first.
    status = uint8_t((status | kMip) & ~kMemclr);
    const bool suta = uint8_t(mem[kMissionControl]) & kSuta;
    if (suta)
        status |= kWfta;
    mem[kStatus] = char(status);
    // Without start upon alarm the stamp is the start; the first sample comes
    // after the delay. With it, the stamp waits for the alarming sample.
    writeCounter(kStamp, suta ? 0xFFFFFFFFu : now);
    write24(kMissionCount, 0);
    // The delay is in minutes. A delay of 5 puts the first sample 300 counter seconds after the
    // start.
    nextSampleAt = qint64(now) + qint64(read24(kDelay)) * 60;
    std::copy(mem.begin() + kRtc, mem.begin() + kRegEnd, mem.begin() + kBackup);
    // The backup keeps the registers but zeroes its copy of both passwords, 0288h..029Fh.
    std::fill(mem.begin() + kBackup + (kReadPw - kRtc), mem.begin() + kBackup + (kRegEnd - kRtc),
              char(0));
}

QByteArray SimDS1925::readablePage(int address, int pageSize)
{
    // The page ends at the next multiple of pageSize, capped at the memory end. From 0230h with
    // 32-byte pages, it returns 16 bytes, all zeroed as password bytes.
    const int end = std::min((address / pageSize + 1) * pageSize, kMemoryEnd);
    QByteArray page = mem.mid(address, end - address);
    for (int a = address; a < end; ++a) {
        char& b = page.data()[a - address];
        if (a >= kReadPw && a < kRegEnd)
            b = 0;  // passwords are write-only
        else if (a >= kReservedStart && a < kLog)
            b = char(0xFF);
    }
    return page;
}

// --- Clock and missions ---------------------------------------------------------------------

uint32_t SimDS1925::clockCounter() const
{
    if (!(uint8_t(mem[kRtcControl]) & kEosc))
        return clockBase;
    // Whole seconds since the base, truncated; a fraction is carried over by rebaseClock.
    const qint64 seconds = (Clock::instance().elapsedMs() - clockBaseMs) / 1000;
    return clockBase + uint32_t(seconds);
}

void SimDS1925::setClockCounter(uint32_t value)
{
    clockBase = value;
    clockBaseMs = Clock::instance().elapsedMs();
    // The counter bytes are written too, so memory agrees with the new base.
    writeCounter(kRtc, value);
}

void SimDS1925::setOscillator(bool on)
{
    // Rebasing before flipping EOSC banks the time counted so far under the old state.
    rebaseClock();
    const uint8_t control = uint8_t(mem[kRtcControl]);
    mem[kRtcControl] = char(on ? (control | kEosc) : (control & ~kEosc));
}

void SimDS1925::rebaseClock()
{
    // Keep whole seconds and the fraction already counted, so stopping and
    // restarting the oscillator loses no time.
    const qint64 now = Clock::instance().elapsedMs();
    if (uint8_t(mem[kRtcControl]) & kEosc) {
        // Base 100 at 1000 ms with now 3700 ms gives 2 seconds: the base becomes 102 at 3000 ms,
        // and 700 ms stay counted.
        const qint64 seconds = (now - clockBaseMs) / 1000;
        clockBase += uint32_t(seconds);
        clockBaseMs += seconds * 1000;
    } else {
        // While stopped, the baseline moves to now so the stopped interval is never counted later.
        clockBaseMs = now;
    }
}

void SimDS1925::advance()
{
    const uint32_t now = clockCounter();
    // The clock bytes in memory are refreshed on every advance, mission or not.
    writeCounter(kRtc, now);
    const qint64 step = intervalSeconds();
    if (!(uint8_t(mem[kStatus]) & kMip) || step == 0 || nextSampleAt > now)
        return;
    // A catch-up over years (or a line file edited by hand) would take
    // billions of samples: beyond 10000 that could neither be stored
    // nor start the log, only the counters move, without alarm checks.
    const qint64 due = (qint64(now) - nextSampleAt) / step + 1;
    const bool waiting = uint8_t(mem[kStatus]) & kWfta;
    const qint64 capacity = (uint8_t(mem[kMissionControl]) & kTlfs) ? kLogBytes / 2 : kLogBytes;
    // While waiting for an alarm, nothing is stored, so there is no room to count.
    const qint64 room = waiting ? 0 : std::max<qint64>(0, capacity - read24(kMissionCount));
    const qint64 skipped = due - room - kMaxCatchUp;
    if (skipped > 0) {
        auto bump = [this](int address, qint64 n) {
            write24(address, uint32_t(std::min<qint64>(read24(address) + n, 0xFFFFFF)));
        };
        bump(kDeviceCount, skipped);
        // The mission counter is bumped only when logging is on and the mission has started,
        // matching takeSample.
        if (!waiting && (uint8_t(mem[kMissionControl]) & kEtl))
            bump(kMissionCount, skipped);
        nextSampleAt += skipped * step;
    }
    for (; nextSampleAt <= now; nextSampleAt += step)
        takeSample(uint32_t(nextSampleAt));
}

void SimDS1925::takeSample(uint32_t at)
{
    const double t = environment().temperature(counterTime(at));
    // Same code as in the constructor. At 2 °C it is 5600h, so the high byte 56h (86) is the
    // temperature in half degrees plus 82.
    const int word = std::clamp(int(std::lround((t + 41.0) * 16.0)), 0, 0x7FF) << 5;
    const uint8_t high = uint8_t(word >> 8);
    mem[kLatest] = char(word & 0xE0);
    mem[kLatest + 1] = char(high);
    write24(kDeviceCount, std::min(read24(kDeviceCount) + 1, 0xFFFFFFu));

    const uint8_t control = uint8_t(mem[kMissionControl]);
    const uint8_t enable = uint8_t(mem[kAlarmEnable]);
    uint8_t alarms = 0;
    // Compared on the high byte: enable bit 0 gives the low alarm at or below TL, and bit 1 the
    // high alarm at or above TH.
    if ((enable & 0x01) && high <= uint8_t(mem[kTempLow]))
        alarms |= kTlf;
    if ((enable & 0x02) && high >= uint8_t(mem[kTempHigh]))
        alarms |= kThf;
    // Alarm flags are sticky: new ones are ORed in and only a log clear resets them.
    mem[kAlarmStatus] = char(uint8_t(mem[kAlarmStatus]) | alarms);

    uint8_t status = uint8_t(mem[kStatus]);
    // While waiting for an alarm, quiet samples are dropped. The first alarming sample sets the
    // stamp and is logged.
    if (status & kWfta) {
        if (!alarms)
            return;
        mem[kStatus] = char(status & ~kWfta);
        writeCounter(kStamp, at);
    }
    // With logging off, nothing is stored and the mission counter stays still.
    if (!(control & kEtl))
        return;
    const uint32_t n = read24(kMissionCount);
    // 16-bit mode stores the high byte, then the 3 fraction bits in the top of the low byte.
    if (control & kTlfs) {
        if (int(n) < kLogBytes / 2) {
            mem[kLog + 2 * int(n)] = char(high);
            mem[kLog + 2 * int(n) + 1] = char(word & 0xE0);
        }
    } else if (int(n) < kLogBytes) {
        mem[kLog + int(n)] = char(high);
    }
    // The counter keeps going after the log is full, saturating at 24 bits.
    write24(kMissionCount, std::min(n + 1, 0xFFFFFFu));
}

uint32_t SimDS1925::intervalSeconds() const
{
    // 14-bit rate, in seconds with EHSS and minutes without. Rate 10 without EHSS is 600 s.
    const uint32_t rate = (uint8_t(mem[kRate]) | (uint8_t(mem[kRate + 1]) << 8)) & 0x3FFF;
    return (uint8_t(mem[kRtcControl]) & kEhss) ? rate : rate * 60u;
}

// Little-endian 32-bit counter, as the RTC and stamp are stored.
uint32_t SimDS1925::readCounter(int address) const
{
    return uint32_t(uint8_t(mem[address])) | (uint32_t(uint8_t(mem[address + 1])) << 8)
        | (uint32_t(uint8_t(mem[address + 2])) << 16) | (uint32_t(uint8_t(mem[address + 3])) << 24);
}

void SimDS1925::writeCounter(int address, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        mem[address + i] = char((value >> (8 * i)) & 0xFF);
}

// Little-endian 24-bit value, used for the delay and both sample counters.
uint32_t SimDS1925::read24(int address) const
{
    return uint32_t(uint8_t(mem[address])) | (uint32_t(uint8_t(mem[address + 1])) << 8)
        | (uint32_t(uint8_t(mem[address + 2])) << 16);
}

void SimDS1925::write24(int address, uint32_t value)
{
    for (int i = 0; i < 3; ++i)
        mem[address + i] = char((value >> (8 * i)) & 0xFF);
}

void SimDS1925::startDemoMission()
{
    const QDateTime now = Clock::instance().now();
    // Local date and time fields are read as UTC, the inverse of counterTime, so the counter shows
    // local time.
    const uint32_t counter =
        uint32_t(QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch());
    setClockCounter(counter);
    setOscillator(true);
    mem[kRate] = 10;  // minutes
    mem[kRate + 1] = 0;
    // 86 and 98 are the high-byte codes for 2 °C and 8 °C.
    mem[kTempLow] = char((2 + 41) * 2);
    mem[kTempHigh] = char((8 + 41) * 2);
    mem[kAlarmEnable] = 0x03;
    // Logging on, 8-bit samples (kTlfs clear), no start upon alarm.
    mem[kMissionControl] = char(0xC0 | kEtl);
    write24(kDelay, 0);
    std::fill(mem.begin() + kLog, mem.end(), char(0xFF));
    // Status is MIP alone, so MEMCLR and WFTA are cleared.
    mem[kStatus] = char(kMip);
    const uint32_t start = counter - 2 * 24 * 3600;
    writeCounter(kStamp, start);
    write24(kMissionCount, 0);
    // The first sample falls on the stamp, and advance catches up 172800 / 600 + 1 = 289 samples.
    nextSampleAt = start;
    advance();
}

// --- Fixture access and line files ----------------------------------------------------------

QByteArray SimDS1925::memory()
{
    // Advancing first makes the clock bytes, counters and log current.
    advance();
    return mem;
}

void SimDS1925::poke(int address, const QByteArray& bytes)
{
    // The catch-up runs under the old settings before the new bytes land.
    advance();
    std::copy(bytes.begin(), bytes.end(), mem.begin() + address);
    // Any overlap with the four counter bytes resets the clock base. For example, 4 bytes at 01FEh
    // cover 0200h and 0201h.
    if (address < kRtc + 4 && address + bytes.size() > kRtc) {
        clockBase = readCounter(kRtc);
        clockBaseMs = Clock::instance().elapsedMs();
    }
}

QJsonObject SimDS1925::saveState() const
{
    QJsonObject state;
    // Memory is stored packed by qCompress in Base64, the format unpackMemory reads back.
    state[QStringLiteral("memory")] = QString::fromLatin1(qCompress(mem).toBase64());
    state[QStringLiteral("scratchpad")] = QString::fromLatin1(pad.toHex());
    // The live counter, not the stored bytes. A double holds any 32-bit value exactly.
    state[QStringLiteral("clock")] = double(clockCounter());
    // The wall time at saving, which loadState uses to count the time away.
    state[QStringLiteral("savedAt")] = Clock::instance().now().toString(Qt::ISODateWithMs);
    state[QStringLiteral("nextSample")] = double(nextSampleAt);
    state[QStringLiteral("voltage")] = int(voltageCode);
    return state;
}

void SimDS1925::loadState(const QJsonObject& state)
{
    const QJsonValue packed = state.value(QStringLiteral("memory"));
    const QByteArray stored = unpackMemory(QByteArray::fromBase64(packed.toString().toLatin1()));
    if (stored.size() == kMemoryEnd)
        mem = stored;
    else if (!packed.isUndefined())
        qCWarning(zelkorLog)
            << "Warning: SimDS1925: the saved memory does not unpack; the logger starts blank";
    const QByteArray storedPad =
        QByteArray::fromHex(state.value(QStringLiteral("scratchpad")).toString().toLatin1());
    // A scratchpad of any other size keeps the current one.
    if (storedPad.size() == 32)
        pad = storedPad;
    // The clock restarts from the saved counter. savedNumber gets the 32-bit range and the loaded
    // counter bytes as fallback.
    clockBase = uint32_t(savedNumber(state.value(QStringLiteral("clock")), 0, 0xFFFFFFFF, readCounter(kRtc)));
    // Counting restarts now, so elapsed time before loading is not added twice.
    clockBaseMs = Clock::instance().elapsedMs();
    // A real part keeps counting while the program is not running.
    if (uint8_t(mem[kRtcControl]) & kEosc)
        clockBase += uint32_t(absenceMs(state.value(QStringLiteral("savedAt"))) / 1000);
    // A counter value: within the 32-bit clock, a period past its end at most.
    nextSampleAt = savedNumber(state.value(QStringLiteral("nextSample")), 0, qint64(0xFFFFFFFF) + 0xFFFFFF);
    // Without a saved voltage, the default code 3 × 1024 is used.
    voltageCode = uint16_t(state.value(QStringLiteral("voltage")).toInt(3 * 1024));
    // The counter bytes are written so memory matches the restored clock.
    writeCounter(kRtc, clockBase);
}

}  // namespace sim
