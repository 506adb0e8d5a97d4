// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds1921.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "sim/simdeviceregistry.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// The chip's map, from its data sheet.
constexpr int Size = 0x2000;
constexpr int Rtc = 0x200;           // 7 bytes BCD: s, min, h, dow, date, month, year
constexpr int TempLow = 0x20B;
constexpr int TempHigh = 0x20C;
constexpr int Rate = 0x20D;
constexpr int Control = 0x20E;
constexpr int LastTemp = 0x211;
constexpr int Delay = 0x212;
constexpr int Status = 0x214;
constexpr int Stamp = 0x215;         // 5 bytes BCD: min, h, date, month, year
constexpr int MissionCount = 0x21A;
constexpr int DeviceCount = 0x21D;
constexpr int LowRecords = 0x220;
constexpr int HighRecords = 0x250;
constexpr int Histogram = 0x800;
constexpr int Log = 0x1000;

// Control bits.
constexpr quint8 EOSC = 0x80, EMCLR = 0x40, EM = 0x10, RO = 0x08;
// Status bits.
constexpr quint8 TCB = 0x80, MEMCLR = 0x40, MIP = 0x20, TLF = 0x04, THF = 0x02, TAF = 0x01;

constexpr qint64 MinuteMs = 60000;
constexpr qint64 DayMs = 86400000;

const QDateTime& epoch()
{
    static const QDateTime e(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    return e;
}

QByteArray romOf(SimDS1921::Variant v, quint64 serial)
{
    return SimDS1921::makeRom(v, quint32(serial));
}

RegisterSimDevice<SimDS1921> registerG(QStringLiteral("DS1921G"), 0x21,
                                       [](quint64 s) { return romOf(SimDS1921::Variant::G, s); });
RegisterSimDevice<SimDS1921> registerH(QStringLiteral("DS1921H"), 0x21,
                                       [](quint64 s) { return romOf(SimDS1921::Variant::H, s); });
RegisterSimDevice<SimDS1921> registerZ(QStringLiteral("DS1921Z"), 0x21,
                                       [](quint64 s) { return romOf(SimDS1921::Variant::Z, s); });

quint8 bcd(int v) { return quint8(((v / 10) << 4) | (v % 10)); }
int unbcd(quint8 b) { return (b >> 4) * 10 + (b & 0x0F); }

}  // namespace

SimDS1921::SimDS1921(const QByteArray& rom) : SimDevice(rom), mem(Size, '\0')
{
    const int key = rom.size() >= 7 ? ((quint8(rom[6]) << 4) | (quint8(rom[5]) >> 4)) : 0;
    kind = key == 0x4F2 ? Variant::H : key == 0x3B2 ? Variant::Z : Variant::G;
    mem.replace(0, 0x200, QByteArray(0x200, char(0xFF)));
    mem[Control] = char(EOSC);  // shipped with the oscillator off
    mem[Status] = char(TCB);
    lastElapsed = Clock::instance().elapsedMs();
    if (kind == Variant::H) {
        // The H reads 15 to 46 °C: give it a warm room, not the default cold store.
        setEnvironment(SimEnvironment(
            [](const QDateTime& t) {
                return 30.0 + 6.0 * std::sin(double(t.toSecsSinceEpoch()) / 3600.0 * 2 * M_PI / 24.0);
            },
            [](const QDateTime&) { return 50.0; }));
    }
}

QByteArray SimDS1921::makeRom(Variant variant, quint32 serial)
{
    const int key = variant == Variant::H ? 0x4F2 : variant == Variant::Z ? 0x3B2 : 0x000;
    QByteArray rom(8, '\0');
    rom[0] = 0x21;
    for (int i = 0; i < 4; ++i)
        rom[1 + i] = char((serial >> (8 * i)) & 0xFF);
    rom[5] = char(((key & 0x0F) << 4) | ((serial >> 28) & 0x0F));
    rom[6] = char(key >> 4);
    rom[7] = char(Checksum::crc8(rom.left(7)));
    return rom;
}

QString SimDS1921::typeName() const
{
    switch (kind) {
    case Variant::H: return QStringLiteral("DS1921H");
    case Variant::Z: return QStringLiteral("DS1921Z");
    case Variant::G: break;
    }
    return QStringLiteral("DS1921G");
}

quint8 SimDS1921::codeFor(double celsius) const
{
    double code = 0;
    int top = 0xFF;
    switch (kind) {
    case Variant::G: code = (celsius + 40.0) * 2.0; top = 0xFA; break;
    case Variant::H: code = (celsius - 14.5) * 8.0; break;
    case Variant::Z: code = (celsius + 5.5) * 8.0; break;
    }
    const double rounded = std::floor(code + 0.5);
    return quint8(rounded < 0 ? 0 : rounded > top ? top : rounded);
}

// --- Clock and mission -------------------------------------------------------------------------

bool SimDS1921::isOscillatorRunning() const { return !(quint8(mem[Control]) & EOSC); }
bool SimDS1921::missionFlag() const { return quint8(mem[Status]) & MIP; }

bool SimDS1921::isMissionRunning()
{
    update();
    return missionFlag();
}

void SimDS1921::update()
{
    const qint64 now = Clock::instance().elapsedMs();
    const qint64 delta = now - lastElapsed;
    lastElapsed = now;
    advanceBy(delta);
    finishConversion();
}

void SimDS1921::finishConversion()
{
    if (conversionDoneMs < 0 || Clock::instance().elapsedMs() < conversionDoneMs)
        return;
    conversionDoneMs = -1;
    mem[LastTemp] = char(codeFor(environment().temperature(clockTime())));
    set24(DeviceCount, get24(DeviceCount) + 1);
    mem[Status] = char(quint8(mem[Status]) | TCB);
}

void SimDS1921::advanceBy(qint64 ms)
{
    if (ms <= 0 || !isOscillatorRunning())
        return;
    runSinceEnable = qMin(runSinceEnable + ms, qint64(1) << 40);
    while (ms > 0) {
        const qint64 toBoundary = MinuteMs - rtcMs % MinuteMs;
        if (ms < toBoundary || !missionFlag()) {
            rtcMs += ms;
            return;
        }
        // Minutes that only count down (the start delay, the minutes between
        // samples) pass together: a long absence costs one step per sample,
        // not one per minute.
        const int delay = quint8(mem[Delay]) | (quint8(mem[Delay + 1]) << 8);
        const qint64 countdown = delay > 0 ? delay : (logging && sampleCountdown > 0 ? sampleCountdown : 0);
        const qint64 minutes = std::min<qint64>(countdown, 1 + (ms - toBoundary) / MinuteMs);
        if (minutes > 1) {
            const qint64 span = toBoundary + (minutes - 1) * MinuteMs;
            rtcMs += span;
            ms -= span;
            if (delay > 0) {
                mem[Delay] = char((delay - minutes) & 0xFF);
                mem[Delay + 1] = char((delay - minutes) >> 8);
            } else {
                sampleCountdown -= int(minutes);
            }
            continue;
        }
        rtcMs += toBoundary;
        ms -= toBoundary;
        onMinute();
    }
}

QDateTime SimDS1921::rtc()
{
    update();
    return clockTime();
}

QDateTime SimDS1921::clockTime() const
{
    const QDateTime t = epoch().addMSecs(rtcMs);
    return QDateTime(t.date(), t.time(), Qt::LocalTime);
}

void SimDS1921::setRtc(const QDateTime& time)
{
    const QDateTime fields(time.date(), time.time(), Qt::UTC);
    rtcMs = epoch().msecsTo(fields);
    dayOfWeek = quint8(time.date().dayOfWeek());
    dayOfWeekDay = rtcMs / DayMs;
}

void SimDS1921::onMinute()
{
    const int delay = quint8(mem[Delay]) | (quint8(mem[Delay + 1]) << 8);
    if (delay > 0) {
        mem[Delay] = char((delay - 1) & 0xFF);
        mem[Delay + 1] = char((delay - 1) >> 8);
        return;
    }
    if (!logging) {
        // The first sample: the time stamp copies minutes to year of the clock.
        logging = true;
        sampleCountdown = 0;
        for (int i = 0; i < 5; ++i)
            mem[Stamp + i] = char(readByte(Rtc + 1 + (i < 2 ? i : i + 1)));
    }
    if (sampleCountdown == 0) {
        takeSample();
        sampleCountdown = quint8(mem[Rate]);
    }
    --sampleCountdown;
}

void SimDS1921::takeSample()
{
    const QDateTime when = clockTime();
    const quint8 code = codeFor(environment().temperature(when));
    mem[LastTemp] = char(code);

    const int bin = Histogram + 2 * (code >> 2);
    const int count = quint8(mem[bin]) | (quint8(mem[bin + 1]) << 8);
    if (count < 0xFFFF) {
        mem[bin] = char((count + 1) & 0xFF);
        mem[bin + 1] = char((count + 1) >> 8);
    }

    const quint32 index = get24(MissionCount);
    const bool low = code <= quint8(mem[TempLow]);
    const bool high = code >= quint8(mem[TempHigh]);
    if (low)
        mem[Status] = char(quint8(mem[Status]) | TLF);
    if (high)
        mem[Status] = char(quint8(mem[Status]) | THF);
    alarmStep(LowRecords, low, &lowNext, &lowOpen, index);
    alarmStep(HighRecords, high, &highNext, &highOpen, index);

    if (quint8(mem[Control]) & RO) {
        mem[Log + int(logPointer & 0x7FF)] = char(code);
        ++logPointer;
    } else if (logPointer < 2048) {
        mem[Log + int(logPointer++)] = char(code);
    }
    set24(MissionCount, index + 1);
    set24(DeviceCount, get24(DeviceCount) + 1);
    // The newest samples only: years caught up at once would fill memory.
    // Dropped in halves, so a long catch-up does not move them every sample.
    if (taken.size() >= 2 * MaxSamplesKept)
        taken.remove(0, MaxSamplesKept);
    taken.append({when, code});
}

void SimDS1921::alarmStep(int base, bool alarming, int* next, int* open, quint32 index)
{
    if (!alarming) {
        *open = -1;
        return;
    }
    if (*open >= 0) {
        const int at = base + 4 * *open + 3;
        const int duration = quint8(mem[at]);
        if (duration < 255) {
            mem[at] = char(duration + 1);
            return;
        }
    }
    if (*next >= 12) {
        *open = -1;
        return;
    }
    *open = (*next)++;
    const int at = base + 4 * *open;
    mem[at] = char(index & 0xFF);
    mem[at + 1] = char((index >> 8) & 0xFF);
    mem[at + 2] = char((index >> 16) & 0xFF);
    mem[at + 3] = 1;
}

void SimDS1921::startMissionIfAllowed(quint8 rate)
{
    const quint8 status = quint8(mem[Status]);
    const quint8 control = quint8(mem[Control]);
    if (rate == 0 || (status & MIP) || !(status & MEMCLR) || (control & EM)
        || (control & EOSC) || runSinceEnable < 1000)
        return;
    mem[Rate] = char(rate);
    mem[Status] = char((status | MIP) & ~MEMCLR);
    logging = false;
    sampleCountdown = 0;
    logPointer = 0;
    lowNext = highNext = 0;
    lowOpen = highOpen = -1;
    taken.clear();
}

void SimDS1921::endMission()
{
    mem[Status] = char(quint8(mem[Status]) & ~MIP);
    logging = false;
}

void SimDS1921::clearMemory()
{
    if (missionFlag())
        return;
    mem[Rate] = 0;
    mem[Delay] = mem[Delay + 1] = 0;
    for (int a = Stamp; a < MissionCount + 3; ++a)
        mem[a] = 0;
    mem.replace(LowRecords, 0x60, QByteArray(0x60, '\0'));
    mem.replace(Histogram, 0x80, QByteArray(0x80, '\0'));
    mem[Status] = char(quint8(mem[Status]) | MEMCLR);
}

// --- Memory ------------------------------------------------------------------------------------

quint32 SimDS1921::get24(int a) const
{
    return quint8(mem[a]) | (quint8(mem[a + 1]) << 8) | (quint32(quint8(mem[a + 2])) << 16);
}

void SimDS1921::set24(int a, quint32 v)
{
    for (int i = 0; i < 3; ++i)
        mem[a + i] = char((v >> (8 * i)) & 0xFF);
}

quint8 SimDS1921::readByte(int a) const
{
    if (a < 0 || a >= Size)
        return 0;
    if (a >= Rtc && a < Rtc + 7) {
        const QDateTime t = epoch().addMSecs(rtcMs);
        switch (a - Rtc) {
        case 0: return bcd(t.time().second());
        case 1: return bcd(t.time().minute());
        case 2: {
            const int h = t.time().hour();
            if (!twelveHour)
                return bcd(h);
            const int h12 = h % 12 == 0 ? 12 : h % 12;
            return quint8(0x40 | (h >= 12 ? 0x20 : 0) | bcd(h12));
        }
        case 3: {
            const qint64 days = rtcMs / DayMs - dayOfWeekDay;
            return quint8(((dayOfWeek - 1 + days) % 7 + 7) % 7 + 1);
        }
        case 4: return bcd(t.date().day());
        case 5: return quint8(centuryBit | bcd(t.date().month()));
        default: return bcd(t.date().year() % 100);
        }
    }
    if (a == 0x20F || a == 0x210)
        return 0;
    return quint8(mem[a]);
}

quint8 SimDS1921::peek(int a)
{
    update();
    return readByte(a);
}

void SimDS1921::applyClockBytes(const quint8* b)
{
    twelveHour = b[2] & 0x40;
    const int hour = twelveHour ? unbcd(b[2] & 0x1F) % 12 + ((b[2] & 0x20) ? 12 : 0) : unbcd(b[2] & 0x3F);
    const QDate date(2000 + unbcd(b[6]), unbcd(b[5] & 0x1F), unbcd(b[4] & 0x3F));
    const QTime time(hour, unbcd(b[1] & 0x7F), unbcd(b[0] & 0x7F));
    if (!date.isValid() || !time.isValid())
        return;  // an impossible calendar value leaves the clock as it was
    rtcMs = epoch().msecsTo(QDateTime(date, time, Qt::UTC));
    centuryBit = b[5] & 0x80;
    dayOfWeek = quint8((b[3] & 0x07) ? (b[3] & 0x07) : 1);
    dayOfWeekDay = rtcMs / DayMs;
}

void SimDS1921::writeRegister(int a, quint8 v)
{
    if (a < Rtc) {
        mem[a] = char(v);
    } else if ((a > Rtc + 6 && a < Rate) || a == Delay || a == Delay + 1) {
        mem[a] = char(v);
    } else if (a == Control) {
        const bool wasRunning = isOscillatorRunning();
        mem[a] = char(v & ~0x20);
        if (!wasRunning && isOscillatorRunning())
            runSinceEnable = 0;
    } else if (a == Status) {
        // MIP and the alarm flags can only be cleared; the rest is read-only.
        const quint8 before = quint8(mem[a]);
        const quint8 cleared = quint8((MIP | TLF | THF | TAF) & ~v);
        mem[a] = char(before & ~cleared);
        if ((before & MIP) && !(v & MIP))
            endMission();
    }
    // 0x20F–0x211 and everything from 0x215 up are read-only.
}

void SimDS1921::copyScratchpad()
{
    const int page = ((ta2 << 8) | ta1) & ~0x1F;
    const int from = page + (ta1 & 0x1F);
    const int to = page + (endingStatus & 0x1F);
    if (to < from)
        return;
    if (lostFrom >= 0 && from <= lostTo && to >= lostFrom)
        return;
    // Any write attempt to 0x200–0x213 ends a running mission.
    if (from <= 0x213 && to >= Rtc && missionFlag())
        endMission();
    if (from < Rtc + 7 && to >= Rtc) {
        quint8 clock[7];
        for (int i = 0; i < 7; ++i) {
            const int a = Rtc + i;
            clock[i] = (a >= from && a <= to) ? quint8(scratch[a & 0x1F]) : readByte(a);
        }
        applyClockBytes(clock);
        if (clockWriteRestarts)
            runSinceEnable = 0;
    }
    for (int a = from; a <= to; ++a) {
        if ((a >= Rtc && a < Rtc + 7) || a == Rate)
            continue;
        writeRegister(a, quint8(scratch[a & 0x1F]));
    }
    // A rate of 0 is stored as it is; any other only with the start it makes.
    if (from <= Rate && to >= Rate) {
        const quint8 rate = quint8(scratch[Rate & 0x1F]);
        if (rate == 0 && !missionFlag())
            mem[Rate] = 0;
        else
            startMissionIfAllowed(rate);
    }
}

// --- 1-Wire function commands ------------------------------------------------------------------

void SimDS1921::onReset()
{
    update();
    phase = Phase::Idle;
    crcBytesLeft = 0;
}

void SimDS1921::onSelected()
{
    phase = Phase::Idle;
}

uint8_t SimDS1921::beginCommand(uint8_t cmd)
{
    update();
    // The clear-memory enable lasts exactly one command.
    const bool clearArmed = quint8(mem[Control]) & EMCLR;
    mem[Control] = char(quint8(mem[Control]) & ~EMCLR);
    command = cmd;
    header = QByteArray(1, char(cmd));
    switch (cmd) {
    case 0xA5: case 0xF0: case 0x0F: case 0x55:
        phase = Phase::Address;
        break;
    case 0xAA: {
        phase = Phase::ReadScratch;
        header.append(char(ta1));
        header.append(char(ta2));
        header.append(char(endingStatus));
        header.append(scratch.mid(ta1 & 0x1F));
        const quint16 c = Checksum::crc16OneWire(header);
        header.append(char(~c & 0xFF));
        header.append(char((~c >> 8) & 0xFF));
        header.remove(0, 1);
        address = 0;
        break;
    }
    case 0x3C:
        if (clearArmed)
            clearMemory();
        phase = Phase::Done;
        break;
    case 0x44:
        // Only between missions; the result and the counter come when it ends.
        if (!missionFlag() && conversionDoneMs < 0) {
            conversionDoneMs = Clock::instance().elapsedMs() + conversionMs;
            mem[Status] = char(quint8(mem[Status]) & ~TCB);
        }
        phase = Phase::Done;
        break;
    default:
        phase = Phase::Done;
        break;
    }
    return 0xFF;
}

uint8_t SimDS1921::streamByte()
{
    quint8 out;
    if (crcBytesLeft > 0) {
        out = crcOut[2 - crcBytesLeft--];
    } else {
        out = readByte(address);
        crc = Checksum::crc16(&out, 1, crc);
        address = (address + 1) & 0xFFFF;
        if (address % 32 == 0) {
            crcOut[0] = quint8(~crc & 0xFF);
            crcOut[1] = quint8((~crc >> 8) & 0xFF);
            crcBytesLeft = 2;
            crc = 0;
        }
    }
    if (corruptCountdown >= 0 && corruptCountdown-- == 0)
        out ^= 0x10;
    return out;
}

uint8_t SimDS1921::touchByte(uint8_t master)
{
    if (!isAttached())
        return 0xFF;
    switch (phase) {
    case Phase::Idle:
        return beginCommand(master);
    case Phase::Address: {
        header.append(char(master));
        const int need = command == 0x55 ? 4 : 3;
        if (header.size() < need)
            return 0xFF;
        const int target = quint8(header[1]) | (quint8(header[2]) << 8);
        if (command == 0xA5) {
            address = target;
            crc = Checksum::crc16OneWire(header);
            crcBytesLeft = 0;
            phase = Phase::ReadCrc;
        } else if (command == 0xF0) {
            address = target;
            phase = Phase::ReadPlain;
        } else if (command == 0x0F) {
            ta1 = quint8(header[1]);
            ta2 = quint8(header[2]);
            scratchOffset = ta1 & 0x1F;
            endingStatus = quint8(scratchOffset);  // AA and PF clear
            phase = Phase::WriteScratch;
        } else {
            const bool match = quint8(header[1]) == ta1 && quint8(header[2]) == ta2
                && quint8(header[3]) == endingStatus;
            if (match) {
                endingStatus |= 0x80;
                copyScratchpad();
            }
            phase = match ? Phase::CopyDone : Phase::Done;
            copyAnswer.restart();
        }
        return 0xFF;
    }
    case Phase::ReadCrc:
        return streamByte();
    case Phase::ReadPlain:
        return address < Size ? readByte(address++) : 0x00;
    case Phase::WriteScratch:
        if (scratchOffset < 32) {
            header.append(char(master));
            scratch[scratchOffset] = char(master);
            endingStatus = quint8((endingStatus & ~0x1F) | scratchOffset);
            if (++scratchOffset == 32) {
                const quint16 c = Checksum::crc16OneWire(header);
                crcOut[0] = quint8(~c & 0xFF);
                crcOut[1] = quint8((~c >> 8) & 0xFF);
                crcBytesLeft = 2;
            }
            return 0xFF;
        }
        if (crcBytesLeft > 0)
            return crcOut[2 - crcBytesLeft--];
        return 0xFF;
    case Phase::ReadScratch:
        return address < header.size() ? quint8(header[address++]) : 0xFF;
    case Phase::CopyDone:
        return copyAnswer.next();
    case Phase::Done:
        break;
    }
    return 0xFF;
}

void SimDS1921::startDemoMission()
{
    const qint64 span = 2 * DayMs;
    setRtc(Clock::instance().now().addMSecs(-span));
    lastElapsed = Clock::instance().elapsedMs();
    mem[Control] = 0;
    runSinceEnable = 1000;
    clearMemory();
    const bool warm = kind == Variant::H;
    mem[TempLow] = char(codeFor(warm ? 26.0 : 3.0));
    mem[TempHigh] = char(codeFor(warm ? 34.0 : 9.0));
    const QByteArray note = "Demo " + typeName().toLatin1();
    mem.replace(0x80, note.size() + 1, note + '\0');
    startMissionIfAllowed(10);
    advanceBy(span);
}

// --- Line files --------------------------------------------------------------------------------

QJsonObject SimDS1921::saveState() const
{
    QJsonObject o;
    o[QStringLiteral("memory")] = QString::fromLatin1(mem.toHex());
    o[QStringLiteral("rtcMs")] = double(rtcMs);
    o[QStringLiteral("twelveHour")] = twelveHour;
    o[QStringLiteral("dayOfWeek")] = dayOfWeek;
    o[QStringLiteral("dayOfWeekDay")] = double(dayOfWeekDay);
    o[QStringLiteral("century")] = centuryBit;
    o[QStringLiteral("runSinceEnable")] = double(runSinceEnable);
    o[QStringLiteral("logging")] = logging;
    o[QStringLiteral("sampleCountdown")] = sampleCountdown;
    o[QStringLiteral("logPointer")] = double(logPointer);
    o[QStringLiteral("alarms")] = QJsonArray{lowNext, lowOpen, highNext, highOpen};
    o[QStringLiteral("savedAt")] = Clock::instance().now().toString(Qt::ISODateWithMs);
    return o;
}

void SimDS1921::loadState(const QJsonObject& o)
{
    const QByteArray memory = QByteArray::fromHex(o.value(QStringLiteral("memory")).toString().toLatin1());
    if (memory.size() == Size)
        mem = memory;
    // The clock counts 2000 to 2199 (the century bit).
    constexpr qint64 ClockSpanMs = qint64(200) * 366 * DayMs;
    rtcMs = savedNumber(o.value(QStringLiteral("rtcMs")), 0, ClockSpanMs);
    twelveHour = o.value(QStringLiteral("twelveHour")).toBool();
    dayOfWeek = quint8(qBound(1, o.value(QStringLiteral("dayOfWeek")).toInt(1), 7));
    dayOfWeekDay = savedNumber(o.value(QStringLiteral("dayOfWeekDay")), 0, ClockSpanMs / DayMs);
    centuryBit = o.value(QStringLiteral("century")).toInt() ? 0x80 : 0;
    runSinceEnable = savedNumber(o.value(QStringLiteral("runSinceEnable")), 0, qint64(1) << 40);
    logging = o.value(QStringLiteral("logging")).toBool();
    sampleCountdown = qBound(0, o.value(QStringLiteral("sampleCountdown")).toInt(), 255);
    logPointer = quint32(savedNumber(o.value(QStringLiteral("logPointer")), 0, 0xFFFFFFFF));
    const QJsonArray alarms = o.value(QStringLiteral("alarms")).toArray();
    lowNext = qBound(0, alarms.at(0).toInt(), 12);
    lowOpen = qBound(-1, alarms.at(1).toInt(-1), 11);
    highNext = qBound(0, alarms.at(2).toInt(), 12);
    highOpen = qBound(-1, alarms.at(3).toInt(-1), 11);
    taken.clear();
    phase = Phase::Idle;
    // A conversion under way when the state was saved is lost with it.
    conversionDoneMs = -1;
    mem[Status] = char(quint8(mem[Status]) | TCB);
    lastElapsed = Clock::instance().elapsedMs();
    // The chip's clock kept running while the line file lay on disk.
    advanceBy(absenceMs(o.value(QStringLiteral("savedAt"))));
}

}  // namespace sim
