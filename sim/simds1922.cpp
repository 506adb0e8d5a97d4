// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simds1922.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "sim/simdeviceregistry.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Memory map of the chips (data sheets: DS1922L/T, DS1922E, DS1923).
constexpr int kMemorySize = 0x3000;
constexpr int kRtc = 0x0200;
constexpr int kRate = 0x0206;
constexpr int kTempLowAlarm = 0x0208;
constexpr int kTempHighAlarm = 0x0209;
constexpr int kHumLowAlarm = 0x020A;
constexpr int kHumHighAlarm = 0x020B;
constexpr int kLatestTemp = 0x020C;
constexpr int kLatestHum = 0x020E;
constexpr int kTempAlarmEnable = 0x0210;
constexpr int kHumAlarmEnable = 0x0211;
constexpr int kRtcControl = 0x0212;
constexpr int kMissionControl = 0x0213;
constexpr int kAlarmStatus = 0x0214;
constexpr int kGeneralStatus = 0x0215;
constexpr int kStartDelay = 0x0216;
constexpr int kStamp = 0x0219;
constexpr int kMissionCount = 0x0220;
constexpr int kDeviceCount = 0x0223;
constexpr int kConfig = 0x0226;
constexpr int kPasswordControl = 0x0227;
constexpr int kPasswordsEnd = 0x0238;
constexpr int kCalibration = 0x0240;
constexpr int kCalibrationCopy = 0x0260;
constexpr int kReservedStart = 0x0280;
constexpr int kLog = 0x1000;

// Bits
constexpr uint8_t EOSC = 0x01, EHSS = 0x02;                 // RTC control
constexpr uint8_t ETL = 0x01, EHL = 0x02, TLFS = 0x04, HLFS = 0x08, RO = 0x10, SUTA = 0x20;
constexpr uint8_t TLF = 0x01, THF = 0x02, HLF = 0x04, HHF = 0x08, BOR = 0x80;
constexpr uint8_t MIP = 0x02, MEMCLR = 0x08, WFTA = 0x10;
constexpr uint8_t AlarmLow = 0x01, AlarmHigh = 0x02;

// Humidity sensor transfer (DS1923): ADVAL in volts, %RH = (ADVAL - 0.958) / 0.0307.
constexpr double kHumidityVolts = 5.02;

struct ModelFacts
{
    const char* name;
    uint8_t configuration;
    double offset;  // °C = TRH / 2 + offset + TRL / 512
    // Calibration points: reference Tr1 and (Tr2, error), (Tr3, error).
    double tr1, tr2, err2, tr3, err3;
    bool corrected;   // the sensor error exists and the page describes it
    double errorAbove;  // the sensor deviates only above this temperature
};

const ModelFacts& facts(SimDS1922::Model model)
{
    static const ModelFacts table[] = {
        {"DS1922L", 0x40, -41, 60, -10, 0.30, 25, -0.20, true, -1000},
        {"DS1922T", 0x60, -1, 90, 20, 0.25, 50, -0.30, true, -1000},
        // The DS1922E's page holds factory bytes no correction applies to.
        {"DS1922E", 0x80, 14, 0, 40, 0.50, 100, -0.70, false, -1000},
        {"DS1922F", 0xC0, 14, 130, 100, 0.40, 140, -1.60, true, 130},
        {"DS1923", 0x20, -41, 60, 0, 0.20, 30, -0.25, true, -1000},
    };
    return table[int(model)];
}

int bcd(int value) { return (value / 10) << 4 | value % 10; }
int fromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

void putTime(QByteArray& mem, int address, const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    const int values[6] = {tm.second(), tm.minute(), tm.hour(), d.day(), d.month(), d.year() % 100};
    for (int i = 0; i < 6; ++i)
        mem[address + i] = char(bcd(values[i]));
}

QDateTime getTime(const QByteArray& mem, int address)
{
    auto b = [&](int i) { return uint8_t(mem.at(address + i)); };
    int hour = 0;
    if (b(2) & 0x40) {  // 12-hour form, bit 5 PM
        hour = fromBcd(b(2) & 0x1F) % 12 + ((b(2) & 0x20) ? 12 : 0);
    } else {
        hour = fromBcd(b(2) & 0x3F);
    }
    return QDateTime(QDate(2000 + fromBcd(b(5)), fromBcd(b(4) & 0x1F), fromBcd(b(3) & 0x3F)),
                     QTime(hour, fromBcd(b(1) & 0x7F), fromBcd(b(0) & 0x7F)));
}

int get24(const QByteArray& mem, int address)
{
    return uint8_t(mem.at(address)) | uint8_t(mem.at(address + 1)) << 8
        | uint8_t(mem.at(address + 2)) << 16;
}

void put24(QByteArray& mem, int address, int value)
{
    for (int i = 0; i < 3; ++i)
        mem[address + i] = char((value >> (8 * i)) & 0xFF);
}

QByteArray invertedCrc(uint16_t crc)
{
    const uint16_t inv = uint16_t(~crc);
    QByteArray out;
    out.append(char(inv & 0xFF));
    out.append(char(inv >> 8));
    return out;
}

/// Quadratic through three points (Lagrange form).
double quadratic(double x, double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double d1 = (x1 - x2) * (x1 - x3), d2 = (x2 - x1) * (x2 - x3), d3 = (x3 - x1) * (x3 - x2);
    if (d1 == 0 || d2 == 0 || d3 == 0)
        return 0;
    return y1 * (x - x2) * (x - x3) / d1 + y2 * (x - x1) * (x - x3) / d2
        + y3 * (x - x1) * (x - x2) / d3;
}

struct Registration
{
    Registration()
    {
        for (int m = 0; m < 5; ++m) {
            const SimDS1922::Model model = SimDS1922::Model(m);
            SimDeviceRegistry::add({QString::fromLatin1(facts(model).name), 0x41,
                                    [model](const QByteArray& rom) { return new SimDS1922(rom, model); },
                                    {}});
        }
    }
} registration;

}  // namespace

SimDS1922::SimDS1922(const QByteArray& rom, Model model)
    : SimDevice(rom), chipModel(model), mem(kMemorySize, char(0xFF))
{
    for (int a = kRtc; a < kReservedStart; ++a)
        mem[a] = 0;
    mem[kAlarmStatus] = char(0x70);    // bits 4 to 6 read 1
    mem[kGeneralStatus] = char(0xC0);  // bits 6 and 7 read 1
    mem[kConfig] = char(facts(model).configuration);
    buildCalibration();
    mem[kRtcControl] = char(EOSC);
    const QDateTime now = Clock::instance().now();
    rebaseClock(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
    if (hot()) {
        // The E and F read from about 15 °C up: the default cold store would
        // sit below their range. A heat process instead, swinging past the
        // demo's thresholds.
        setEnvironment(SimEnvironment(
            [](const QDateTime& t) {
                return 70.0 + 12.0 * std::sin(double(t.toSecsSinceEpoch()) / 3600.0 * 2 * M_PI / 24.0);
            },
            [](const QDateTime&) { return 50.0; }));
    }
}

bool SimDS1922::hot() const
{
    return chipModel == Model::DS1922E || chipModel == Model::DS1922F;
}

bool SimDS1922::modelFromName(const QString& name, Model* model)
{
    for (int m = 0; m < 5; ++m) {
        if (name == QLatin1String(facts(Model(m)).name)) {
            *model = Model(m);
            return true;
        }
    }
    return false;
}

QString SimDS1922::typeName() const
{
    return QString::fromLatin1(facts(chipModel).name);
}

// --- Clock and mission ------------------------------------------------------------------------

qint64 SimDS1922::nowMs() const
{
    return Clock::instance().elapsedMs();
}

bool SimDS1922::oscillatorOn() const
{
    return uint8_t(mem.at(kRtcControl)) & EOSC;
}

QDateTime SimDS1922::clockAt(qint64 ms) const
{
    if (!oscillatorOn())
        return clockBase;
    return clockBase.addSecs((ms - clockBaseMs) / 1000);
}

void SimDS1922::rebaseClock(const QDateTime& time)
{
    clockBase = time;
    clockBaseMs = nowMs();
}

void SimDS1922::storeClock()
{
    putTime(mem, kRtc, clockAt(nowMs()));
}

void SimDS1922::setClock(const QDateTime& time)
{
    mem[kRtcControl] = char(uint8_t(mem.at(kRtcControl)) | EOSC);
    rebaseClock(time);
}

void SimDS1922::batteryReset()
{
    wedged = false;
    conversionDoneMs = -1;
    storeClock();
    mem[kRtcControl] = 0;
    mem[kGeneralStatus] = char(uint8_t(mem.at(kGeneralStatus)) & ~MIP);
    mem[kAlarmStatus] = char(uint8_t(mem.at(kAlarmStatus)) | BOR);
    rebaseClock(getTime(mem, kRtc));
}

qint64 SimDS1922::periodMs() const
{
    const int rate = (uint8_t(mem.at(kRate)) | uint8_t(mem.at(kRate + 1)) << 8) & 0x3FFF;
    return qint64(rate) * ((uint8_t(mem.at(kRtcControl)) & EHSS) ? 1000 : 60000);
}

SimDS1922::Region SimDS1922::temperatureRegion() const
{
    const uint8_t mc = uint8_t(mem.at(kMissionControl));
    const int tb = (mc & TLFS) ? 2 : 1;
    const bool both = (mc & ETL) && (mc & EHL) && chipModel == Model::DS1923;
    if (!both)
        return {kLog, tb, 0x2000 / tb};
    const int hb = (mc & HLFS) ? 2 : 1;
    if (tb == hb)
        return {kLog, tb, 0x1000 / tb};
    return {kLog, tb, 2560};
}

SimDS1922::Region SimDS1922::humidityRegion() const
{
    const uint8_t mc = uint8_t(mem.at(kMissionControl));
    const int hb = (mc & HLFS) ? 2 : 1;
    if (!(mc & ETL))
        return {kLog, hb, 0x2000 / hb};
    const int tb = (mc & TLFS) ? 2 : 1;
    if (tb == hb)
        return {0x2000, hb, 0x1000 / hb};
    return {tb > hb ? 0x2400 : 0x1A00, hb, 2560};
}

void SimDS1922::advance()
{
    const qint64 period = periodMs();
    if (!(uint8_t(mem.at(kGeneralStatus)) & MIP) || !oscillatorOn() || period <= 0)
        return;
    const qint64 now = nowMs();
    // The start delay register counts down once a minute to the first sample.
    const int delay = get24(mem, kStartDelay);
    if (delay > 0 && delayTickMs <= now) {
        const qint64 ticks = std::min<qint64>(delay, (now - delayTickMs) / 60000 + 1);
        put24(mem, kStartDelay, int(delay - ticks));
        delayTickMs += ticks * 60000;
    }
    while (nextSampleMs <= now && (uint8_t(mem.at(kGeneralStatus)) & MIP)) {
        if (samplesChangeNothing()) {
            // A full log without rollover (or no channel logged): each due
            // sample would only move the schedule on, so move it at once.
            nextSampleMs += ((now - nextSampleMs) / period + 1) * period;
            break;
        }
        takeSample(nextSampleMs);
        nextSampleMs += period;
        // A long catch-up (a line file loaded months later) of a rollover
        // mission: only the last log-full of samples can still be read, the
        // ones before count without being converted.
        const uint8_t mc = uint8_t(mem.at(kMissionControl));
        const bool waiting = (mc & SUTA) && (uint8_t(mem.at(kGeneralStatus)) & WFTA);
        const qint64 due = nextSampleMs <= now ? (now - nextSampleMs) / period + 1 : 0;
        const int entries = ((mc & ETL) ? temperatureRegion() : humidityRegion()).entries;
        if ((mc & RO) && stampSet && !waiting && due > 2 * qint64(entries)) {
            const qint64 skipped = due - entries;
            put24(mem, kMissionCount, int((get24(mem, kMissionCount) + skipped) & 0xFFFFFF));
            put24(mem, kDeviceCount, int((get24(mem, kDeviceCount) + skipped) & 0xFFFFFF));
            nextSampleMs += skipped * period;
        }
    }
}

bool SimDS1922::samplesChangeNothing() const
{
    // takeSample's own early returns, which touch nothing.
    const uint8_t mc = uint8_t(mem.at(kMissionControl));
    const bool logT = mc & ETL;
    const bool logH = (mc & EHL) && chipModel == Model::DS1923;
    if (!logT && !logH)
        return true;
    const int entries = logT ? temperatureRegion().entries : humidityRegion().entries;
    const int logged = get24(mem, kMissionCount) + ((mc & SUTA) && firstLogged ? 1 : 0);
    return logged >= entries && !(mc & RO);
}

void SimDS1922::takeSample(qint64 atMs)
{
    const uint8_t mc = uint8_t(mem.at(kMissionControl));
    const bool logT = mc & ETL;
    const bool logH = (mc & EHL) && chipModel == Model::DS1923;
    if (!logT && !logH)
        return;
    const int count = get24(mem, kMissionCount);
    const Region tr = temperatureRegion();
    const Region hr = humidityRegion();
    const int entries = logT ? tr.entries : hr.entries;
    const bool suta = mc & SUTA;
    // With start upon alarm the alarming entry is logged without counting:
    // the log holds one entry more than the counter says.
    const int logged = count + (suta && firstLogged ? 1 : 0);
    // Without rollover the chip stops converting once the log is full.
    if (logged >= entries && !(mc & RO))
        return;

    const QDateTime t = clockAt(atMs);
    const double celsius = environment().temperature(t);
    const int tcode = temperatureCode(celsius);
    const int hcode = humidityCode(environment().humidity(t), celsius);
    put24(mem, kDeviceCount, get24(mem, kDeviceCount) + 1);
    uint8_t sampleAlarms = 0;  // alarm conditions of this sample
    if (logT) {
        mem[kLatestTemp] = char(tcode & 0xFF);
        mem[kLatestTemp + 1] = char(tcode >> 8);
        const uint8_t enable = uint8_t(mem.at(kTempAlarmEnable));
        if ((enable & AlarmLow) && (tcode >> 8) <= uint8_t(mem.at(kTempLowAlarm)))
            sampleAlarms |= TLF;
        if ((enable & AlarmHigh) && (tcode >> 8) >= uint8_t(mem.at(kTempHighAlarm)))
            sampleAlarms |= THF;
    }
    if (logH) {
        mem[kLatestHum] = char(hcode & 0xFF);
        mem[kLatestHum + 1] = char(hcode >> 8);
        const uint8_t enable = uint8_t(mem.at(kHumAlarmEnable));
        if ((enable & AlarmLow) && (hcode >> 8) <= uint8_t(mem.at(kHumLowAlarm)))
            sampleAlarms |= HLF;
        if ((enable & AlarmHigh) && (hcode >> 8) >= uint8_t(mem.at(kHumHighAlarm)))
            sampleAlarms |= HHF;
    }
    mem[kAlarmStatus] = char(uint8_t(mem.at(kAlarmStatus)) | sampleAlarms);
    const uint8_t status = uint8_t(mem.at(kGeneralStatus));
    // WFTA holds logging back only in a start-upon-alarm mission; a flag
    // left from an earlier mission stays readable and changes nothing else.
    const bool alarmStart = suta && (status & WFTA);
    if (alarmStart) {
        if (!(sampleAlarms & (TLF | THF)))
            return;  // convert only until a temperature alarm
        mem[kGeneralStatus] = char(status & ~WFTA);
    }

    const int slot = logged % entries;
    auto store = [&](const Region& r, int code) {
        const int address = r.start + slot * r.bytes;
        mem[address] = char(code >> 8);  // high byte first
        if (r.bytes == 2)
            mem[address + 1] = char(code & 0xFF);
    };
    if (logT)
        store(tr, tcode);
    if (logH)
        store(hr, hcode);
    firstLogged = true;
    // The alarming entry is not counted; the time stamp is set one sample
    // period later, with the first counted entry.
    if (alarmStart)
        return;
    if (!stampSet) {
        putTime(mem, kStamp, t);
        stampSet = true;
    }
    put24(mem, kMissionCount, count + 1);
}

// --- Sensors ----------------------------------------------------------------------------------

int SimDS1922::temperatureCode(double celsius) const
{
    // The calibration page states the error as a function of the reading.
    double measured = celsius;
    for (int i = 0; i < 4; ++i)
        measured = celsius + temperatureError(measured);
    const long sixteenths = std::lround((measured - facts(chipModel).offset) * 16);
    // 0000h too cold, FFE0h too hot; the low 5 bits read 0.
    return int(std::clamp(sixteenths, 0L, 0x7FFL)) << 5;
}

int SimDS1922::humidityCode(double percent, double celsius) const
{
    if (chipModel != Model::DS1923)
        return 0;
    // The sensor's own reading depends on temperature; software compensates it.
    const double t = celsius - 25;
    const double k = celsius <= 15 ? -0.00005 : 0.00001;
    const double raw = (percent * (0.0307 + k * t - 0.000002 * t * t) - 0.0035 * t + 0.000043 * t * t)
        / 0.0307;
    double measured = raw;
    for (int i = 0; i < 4; ++i)
        measured = raw + humidityError(measured);
    const double volts = measured * 0.0307 + 0.958;
    const long ival = std::clamp(std::lround(volts * 4096 / kHumidityVolts), 0L, 4095L);
    return int(ival) << 4;
}

namespace {

double wordAt(const QByteArray& mem, int address)
{
    return uint8_t(mem.at(address)) << 8 | uint8_t(mem.at(address + 1));
}

}  // namespace

double SimDS1922::temperatureError(double celsius) const
{
    const ModelFacts& f = facts(chipModel);
    if (!f.corrected || celsius <= f.errorAbove)
        return 0;
    auto value = [&](int address) { return wordAt(mem, address) / 512.0 + f.offset; };
    const double tr2 = value(kCalibration), tc2 = value(kCalibration + 2);
    const double tr3 = value(kCalibration + 4), tc3 = value(kCalibration + 6);
    return quadratic(celsius, f.tr1, tc2 - tr2, tr2, tc2 - tr2, tr3, tc3 - tr3);
}

double SimDS1922::humidityError(double percent) const
{
    auto value = [&](int address) {
        return (int(wordAt(mem, address)) / 16 * kHumidityVolts / 4096 - 0.958) / 0.0307;
    };
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = value(kCalibration + 8 + 4 * i);
        y[i] = value(kCalibration + 10 + 4 * i) - x[i];
    }
    return quadratic(percent, x[0], y[0], x[1], y[1], x[2], y[2]);
}

void SimDS1922::buildCalibration()
{
    const ModelFacts& f = facts(chipModel);
    auto putWord = [&](int address, int word) {
        mem[address] = char(word >> 8);
        mem[address + 1] = char(word & 0xFF);
    };
    auto tempWord = [&](double c) { return int(std::lround((c - f.offset) * 16)) << 5; };
    auto humWord = [&](double h) {
        return int(std::lround((h * 0.0307 + 0.958) * 4096 / kHumidityVolts)) << 4;
    };
    for (int a = kCalibration; a < kCalibration + 32; ++a)
        mem[a] = 0;
    putWord(kCalibration, tempWord(f.tr2));
    putWord(kCalibration + 2, tempWord(f.tr2 + f.err2));
    putWord(kCalibration + 4, tempWord(f.tr3));
    putWord(kCalibration + 6, tempWord(f.tr3 + f.err3));
    if (chipModel == Model::DS1923) {
        const double points[3][2] = {{20, 20.6}, {50, 49.5}, {80, 80.5}};
        for (int i = 0; i < 3; ++i) {
            putWord(kCalibration + 8 + 4 * i, humWord(points[i][0]));
            putWord(kCalibration + 10 + 4 * i, humWord(points[i][1]));
        }
    }
    mem[kCalibration + 31] = char(Checksum::crc8(mem.mid(kCalibration, 31)));
    mem.replace(kCalibrationCopy, 32, mem.mid(kCalibration, 32));
}

// --- Line protocol ----------------------------------------------------------------------------

void SimDS1922::onReset()
{
    state = State::Idle;
    copied = false;
    received.clear();
    pending.clear();
}

void SimDS1922::onSelected()
{
    onReset();
}

uint8_t SimDS1922::nextReadByte()
{
    if (pending.isEmpty() && state == State::ReadMemory && readAddress < kMemorySize) {
        // The rest of the page, then its CRC; the next page restarts the CRC at 0.
        advance();
        storeClock();
        const int end = (readAddress | 0x1F) + 1;
        for (; readAddress < end; ++readAddress) {
            uint8_t b = uint8_t(mem.at(readAddress));
            if (readAddress >= kPasswordControl + 1 && readAddress < kPasswordsEnd)
                b = 0;  // passwords read as 00h
            else if (readAddress >= kReservedStart && readAddress < kLog)
                b = 0xFF;
            pending.append(char(b));
        }
        crc = Checksum::crc16OneWire(pending, crc);
        pending += invertedCrc(crc);
        crc = 0;
    }
    if (pending.isEmpty())
        return state == State::Done && copied ? copyAnswer.next() : 0xFF;
    uint8_t b = uint8_t(pending.at(0));
    pending.remove(0, 1);
    if (noisyBytes > 0) {
        --noisyBytes;
        b ^= 0x01;
    }
    return b;
}

void SimDS1922::finishConversion()
{
    if (conversionDoneMs < 0 || nowMs() < conversionDoneMs)
        return;
    conversionDoneMs = -1;
    const QDateTime t = clockAt(nowMs());
    const double celsius = environment().temperature(t);
    const int tcode = temperatureCode(celsius);
    const int hcode = humidityCode(environment().humidity(t), celsius);
    mem[kLatestTemp] = char(tcode & 0xFF);
    mem[kLatestTemp + 1] = char(tcode >> 8);
    mem[kLatestHum] = char(hcode & 0xFF);
    mem[kLatestHum + 1] = char(hcode >> 8);
    put24(mem, kDeviceCount, get24(mem, kDeviceCount) + 1);
}

bool SimDS1922::isConverting() const
{
    return conversionDoneMs >= 0 && nowMs() < conversionDoneMs;
}

uint8_t SimDS1922::touchByte(uint8_t master)
{
    advance();
    finishConversion();
    switch (state) {
    case State::Idle:
        // A forced conversion blocks the line; one run with the oscillator
        // stopped leaves the chip deaf for good.
        if (wedged || isConverting()) {
            state = State::Done;
            return 0xFF;
        }
        command(master);
        return 0xFF;
    case State::Convert:
        state = State::Done;
        if (uint8_t(mem.at(kGeneralStatus)) & MIP)
            return 0xFF;  // only between missions
        if (!oscillatorOn() && stoppedClockConversion == StoppedClockConversion::HangsForGood)
            wedged = true;
        else
            conversionDoneMs = nowMs() + conversionMs;
        return 0xFF;
    case State::WriteScratchpad: {
        received.append(char(master));
        if (received.size() == 2) {
            ta = uint8_t(received.at(0)) | uint8_t(received.at(1)) << 8;
            es = uint8_t(ta & 0x1F);  // AA and PF cleared
            return 0xFF;
        }
        if (received.size() < 2)
            return 0xFF;
        const int offset = (ta & 0x1F) + received.size() - 3;
        scratch[offset] = char(master);
        es = uint8_t(offset);
        if (offset == 31) {
            QByteArray covered(1, char(0x0F));
            covered += received;
            pending = invertedCrc(Checksum::crc16OneWire(covered));
            state = State::Done;
        }
        return 0xFF;
    }
    case State::CopyScratchpad:
    case State::Command:
        // Clear, start and stop run on the FFh byte that follows the password.
        if (!pending.isEmpty() || received.size() >= (state == State::Command ? 9 : 11))
            return nextReadByte();
        received.append(char(master));
        if (state == State::CopyScratchpad && received.size() == 11)
            executeCopy();
        else if (state == State::Command && received.size() == 9)
            executeCommand();
        return 0xFF;
    case State::ReadMemory:
        if (received.size() < 10) {
            received.append(char(master));
            if (received.size() == 10) {
                readAddress = uint8_t(received.at(0)) | uint8_t(received.at(1)) << 8;
                QByteArray head(1, char(0x69));
                head += received.left(2);
                crc = Checksum::crc16OneWire(head);
                if (readAddress >= kMemorySize || !passwordOk(received.mid(2, 8), false))
                    state = State::Done;  // stops talking until reset
            }
            return 0xFF;
        }
        return nextReadByte();
    case State::ReadScratchpad:
    case State::Done:
        return nextReadByte();
    }
    return 0xFF;
}

void SimDS1922::command(uint8_t code)
{
    commandCode = code;
    received.clear();
    pending.clear();
    switch (code) {
    case 0x0F:
        state = State::WriteScratchpad;
        break;
    case 0xAA: {
        QByteArray out;
        out.append(char(ta & 0xFF));
        out.append(char(ta >> 8));
        out.append(char(es));
        out += scratch.mid(ta & 0x1F);
        QByteArray covered(1, char(0xAA));
        covered += out;
        pending = out + invertedCrc(Checksum::crc16OneWire(covered));
        state = State::ReadScratchpad;
        break;
    }
    case 0x99:
        state = State::CopyScratchpad;
        break;
    case 0x69:
        state = State::ReadMemory;
        break;
    case 0x96:
    case 0xCC:
    case 0x33:
        state = State::Command;
        break;
    case 0x55:  // forced conversion: begins with the FFh byte after the command
        state = State::Convert;
        break;
    default:
        state = State::Done;
        break;
    }
}

bool SimDS1922::passwordOk(const QByteArray& given, bool fullOnly) const
{
    if (uint8_t(mem.at(kPasswordControl)) != 0xAA)
        return true;
    return given == fullPw || (!fullOnly && given == readPw);
}

bool SimDS1922::writable(int address) const
{
    const bool mission = uint8_t(mem.at(kGeneralStatus)) & MIP;
    if (address < kRtc)
        return true;
    if (mission)
        return false;
    return (address >= kRtc && address < kLatestTemp)
        || (address >= kTempAlarmEnable && address <= kMissionControl)
        || (address >= kStartDelay && address < kStamp);
}

void SimDS1922::writeRegisterByte(int address, uint8_t value)
{
    switch (address) {
    case kRate + 1: value &= 0x3F; break;                 // 14-bit rate
    case kTempAlarmEnable:
    case kHumAlarmEnable:
    case kRtcControl: value &= 0x03; break;               // bits 2 to 7 read 0
    case kMissionControl: value = (value & 0x3F) | 0xC0; break;
    default: break;
    }
    mem[address] = char(value);
}

void SimDS1922::executeCopy()
{
    state = State::Done;
    copied = false;
    const int givenTa = uint8_t(received.at(0)) | uint8_t(received.at(1)) << 8;
    const uint8_t givenEs = uint8_t(received.at(2));
    const bool mission = uint8_t(mem.at(kGeneralStatus)) & MIP;
    const int end = (ta | 0x1F) + 1;
    // Only a full page tail is copied: the ending offset must be 1Fh.
    bool ok = passwordOk(received.mid(3, 8), true) && givenTa == ta && givenEs == es
        && (es & 0x1F) == 0x1F && !(es & 0x20) && ta < kMemorySize;
    if (ok && mission && end > kRtc && ta < kCalibration)
        ok = false;  // registers are read-only during a mission
    if (!ok) {
        ++refused;
        return;
    }
    const QDateTime before = clockAt(nowMs());
    putTime(mem, kRtc, before);
    bool clockWritten = false;
    for (int a = ta; a < end; ++a) {
        const uint8_t b = uint8_t(scratch.at(a & 0x1F));
        if (writable(a)) {
            writeRegisterByte(a, b);
            clockWritten = clockWritten || (a >= kRtc && a < kRate);
        }
    }
    // The control byte and both passwords change together, between missions.
    if (!mission && ta <= kPasswordControl && end >= kPasswordsEnd) {
        mem[kPasswordControl] = scratch.at(kPasswordControl & 0x1F);
        readPw = scratch.mid((kPasswordControl + 1) & 0x1F, 8);
        fullPw = scratch.mid((kPasswordControl + 9) & 0x1F, 8);
    }
    rebaseClock(clockWritten ? getTime(mem, kRtc) : before);
    es |= 0x80;
    copied = true;  // the chip now answers alternating bits until reset
    copyAnswer.restart();
}

void SimDS1922::executeCommand()
{
    state = State::Done;
    if (!passwordOk(received.left(8), true))
        return;
    uint8_t status = uint8_t(mem.at(kGeneralStatus));
    switch (commandCode) {
    case 0x96:  // clear memory
        if (status & MIP)
            return;
        for (int a = kStamp; a < kStamp + 6; ++a)
            mem[a] = 0;
        put24(mem, kMissionCount, 0);
        mem[kAlarmStatus] = char(uint8_t(mem.at(kAlarmStatus)) & ~(TLF | THF | HLF | HHF));
        mem[kGeneralStatus] = char(status | MEMCLR);
        firstLogged = stampSet = false;
        break;
    case 0xCC:  // start mission
        if ((status & MIP) || !(status & MEMCLR) || !oscillatorOn() || refuseStart)
            return;
        {
            // A mission must log something.
            const uint8_t mc = uint8_t(mem.at(kMissionControl));
            if (!(mc & ETL) && !((mc & EHL) && chipModel == Model::DS1923))
                return;
        }
        status = uint8_t((status | MIP) & ~MEMCLR);
        if (uint8_t(mem.at(kMissionControl)) & SUTA)
            status |= WFTA;
        mem[kGeneralStatus] = char(status);
        nextSampleMs = nowMs() + qint64(get24(mem, kStartDelay)) * 60000;
        delayTickMs = nowMs() + 60000;
        break;
    case 0x33:  // stop mission
        advance();
        mem[kGeneralStatus] = char(status & ~MIP);
        break;
    default:
        break;
    }
}

// --- State ------------------------------------------------------------------------------------

void SimDS1922::startDemoMission()
{
    const bool humidity = chipModel == Model::DS1923;
    mem[kRate] = 10;
    mem[kRate + 1] = 0;
    mem[kRtcControl] = char(EOSC);
    mem[kMissionControl] = char(0xC0 | ETL | (humidity ? EHL : 0));
    mem[kTempAlarmEnable] = char(AlarmLow | AlarmHigh);
    mem[kTempLowAlarm] = char(uint8_t(temperatureCode(hot() ? 60 : 0) >> 8));
    mem[kTempHighAlarm] = char(uint8_t(temperatureCode(hot() ? 80 : 8) >> 8));
    if (humidity) {
        // A store kept between 30 and 80 %RH, so the demo shows humidity alarms that mean something.
        mem[kHumAlarmEnable] = char(AlarmLow | AlarmHigh);
        mem[kHumLowAlarm] = char(uint8_t(humidityCode(30, 25) >> 8));
        mem[kHumHighAlarm] = char(uint8_t(humidityCode(80, 25) >> 8));
    }
    for (int a = kStartDelay; a < kStartDelay + 3; ++a)
        mem[a] = 0;
    for (int a = kStamp; a < kStamp + 6; ++a)
        mem[a] = 0;
    put24(mem, kMissionCount, 0);
    mem[kGeneralStatus] = char((uint8_t(mem.at(kGeneralStatus)) | MIP) & ~MEMCLR);
    firstLogged = stampSet = false;
    // The mission began 144 samples ago; the next access catches up.
    nextSampleMs = nowMs() - 144 * periodMs();
    advance();
}

QByteArray SimDS1922::memory()
{
    advance();
    finishConversion();
    storeClock();
    return mem;
}

QJsonObject SimDS1922::saveState() const
{
    QJsonObject o;
    const QDateTime clock = clockAt(nowMs());
    o[QStringLiteral("memory")] = QString::fromLatin1(mem.toBase64());
    o[QStringLiteral("readPassword")] = QString::fromLatin1(readPw.toBase64());
    o[QStringLiteral("fullPassword")] = QString::fromLatin1(fullPw.toBase64());
    o[QStringLiteral("clock")] = clock.toString(Qt::ISODate);
    // Sampling and the delay countdown run only during a mission; an idle
    // chip's state does not change with the time that passes.
    const bool running = uint8_t(mem.at(kGeneralStatus)) & MIP;
    o[QStringLiteral("nextSampleInMs")] = running ? double(nextSampleMs - nowMs()) : 0.0;
    o[QStringLiteral("firstLogged")] = firstLogged;
    o[QStringLiteral("stampSet")] = stampSet;
    o[QStringLiteral("delayTickInMs")] = running ? double(delayTickMs - nowMs()) : 0.0;
    o[QStringLiteral("savedAt")] = Clock::instance().now().toString(Qt::ISODateWithMs);
    // A hung chip stays hung when the line file is opened again.
    if (wedged)
        o[QStringLiteral("hung")] = true;
    return o;
}

void SimDS1922::loadState(const QJsonObject& o)
{
    const QByteArray saved = QByteArray::fromBase64(o.value(QStringLiteral("memory")).toString().toLatin1());
    if (saved.size() == kMemorySize)
        mem = saved;
    readPw = QByteArray::fromBase64(o.value(QStringLiteral("readPassword")).toString().toLatin1());
    fullPw = QByteArray::fromBase64(o.value(QStringLiteral("fullPassword")).toString().toLatin1());
    for (QByteArray* pw : {&readPw, &fullPw}) {
        pw->append(QByteArray(8, '\0'));  // a damaged file: zeros, not undefined bytes
        pw->truncate(8);
    }
    // A running oscillator kept counting while the line file lay on disk:
    // the clock, the delay countdown and the samples are as far on as the
    // time away, and the next access catches up on what fell due meanwhile.
    const qint64 away = oscillatorOn() ? absenceMs(o.value(QStringLiteral("savedAt"))) : 0;
    const qint64 savedMs = nowMs() - away;
    const QDateTime clock = QDateTime::fromString(o.value(QStringLiteral("clock")).toString(), Qt::ISODate);
    if (clock.isValid()) {
        clockBase = clock;
        clockBaseMs = savedMs;
    }
    // Due at most a whole absence ago, and at most a full start delay
    // (24-bit minutes) and the longest period ahead.
    const qint64 ahead = (qint64(0xFFFFFF) + 0xFFFF) * 60000;
    nextSampleMs = savedMs + savedNumber(o.value(QStringLiteral("nextSampleInMs")), -MaxAbsenceMs, ahead);
    firstLogged = o.value(QStringLiteral("firstLogged")).toBool();
    stampSet = o.value(QStringLiteral("stampSet")).toBool(firstLogged);
    delayTickMs = savedMs + savedNumber(o.value(QStringLiteral("delayTickInMs")), -MaxAbsenceMs, 60000);
    wedged = o.value(QStringLiteral("hung")).toBool();
    conversionDoneMs = -1;
}

}  // namespace sim
