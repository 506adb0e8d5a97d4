// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/tabletdevice_ds1921.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "loggers/bcdtime.h"
#include "loggers/ds1921.h"
#include "onewire/tabletdevicefactory.h"

#include <QObject>
#include <QTextCodec>

#include <algorithm>
#include <cstdlib>

using namespace ds1921;

namespace {

// Constructed during static initialisation with the DS1921 family code. The template argument
// names this driver as the type created for that code.
RegisterTabletDeviceFactory<TabletDevice_DS1921> registration(FamilyCode);

// Shared by block reads, scratchpad writes and memory read steps. Each loop pauses after every
// failed attempt, so a give-up costs eight pauses of 100 ms, about 0.8 s.
constexpr int Attempts = 8;
constexpr int RetryPauseMs = 100;
/// Three pages and their CRCs fill most of a USB adapter's 128-byte FIFO:
/// one exchange for all three.
constexpr int PagesPerStep = 3;

/// Gaps of reserved memory the full read jumps over: [from, to).
struct Gap
{
    // The start is inclusive and the end exclusive, so `to` is the first address read again after
    // the jump.
    int from;
    int to;
};
// readMemoryStep jumps from anywhere inside a gap to its end and pads the skipped bytes with
// zeros. pagesFrom ends a step at the start of a gap, so no transfer runs into one.
constexpr Gap Gaps[] = {{AlarmRecordsEnd, HistogramAddress}, {HistogramEnd, LogAddress}};

/// Pads or cuts `image` to `size`; new bytes are 0 (QByteArray::resize leaves them undefined).
void setLength(QByteArray* image, int size)
{
    // A shorter image grows with zero bytes; a longer one is cut, so afterwards size() equals
    // `size` exactly.
    if (image->size() < size)
        image->append(QByteArray(size - image->size(), '\0'));
    else
        image->truncate(size);
}

QDateTime wholeSeconds(const QDateTime& time)
{
    // Subtracts the millisecond part: 12:00:05.730 becomes 12:00:05.000. Clock values are then
    // compared in the logger's whole seconds.
    return time.addMSecs(-time.time().msec());
}

}  // namespace

// --- Construction and identity -----------------------------------------------------------------

TabletDevice_DS1921::TabletDevice_DS1921(const RomCode& rom, AdapterSession* session)
    : TabletDevice(rom, session)
{
    // fixModel sets the variant, range, thresholds, series and bins before anything is read, so
    // every getter has values from the start.
    fixModel();
}

// Builds a logger from a stored memory image. With no session, identify() returns false and every
// command that selects the device fails.
TabletDevice_DS1921::TabletDevice_DS1921(const RomCode& rom, const QByteArray& memory)
    : TabletDevice(rom, nullptr)
{
    fixModel();
    image = memory;
    // Runs after fixModel, so the variant, range and series exist when the image is decoded into
    // them.
    decode();
}

TabletDevice_DS1921::~TabletDevice_DS1921() = default;

void TabletDevice_DS1921::fixModel()
{
    variant = &variantFor(rom);
    // A copy, so the lambdas below capture their own Variant by value and do not depend on the
    // pointer.
    const Variant v = *variant;
    chipFamily = QStringLiteral("DS1921");
    loggerFamily = QStringLiteral("VE-1");
    chipModel = QString::fromLatin1(v.chipModel);
    loggerModel = QString::fromLatin1(v.loggerModel);
    // thresholdShift 0 means threshold codes and sample codes share one scale; clamp is off. A raw
    // code 10 converts to 10·scale + offset, and back again by rounding (t − offset)/scale half
    // away from zero.
    range = Range(v.minValue, v.maxValue, v.scale, v.minRaw, v.maxRaw, 0, false,
                  [v](int raw) { return raw * v.scale + v.offset; },
                  [v](double t) { return Range::roundHalfAway((t - v.offset) / v.scale); });
    // Both pairs start at the widest codes (minRaw, maxRaw) until decoding or
    // setNewTemperatureThresholds changes them.
    curThresholds = newThresholds = {v.minRaw, v.maxRaw};
    Series s;
    s.name = seriesName(1);
    s.quantity = 1;
    s.hasThresholds = true;
    // The only series: temperature, with thresholds.
    seriesList = {s};
    resetHistogram();
    // Cleared first because identify() can run fixModel again, and appending twice would double
    // the bins.
    bins.clear();
    // Each bin spans four raw codes.
    for (int k = 0; k < HistogramBinCount; ++k) {
        // Bin k starts at raw code 4k and ends at the value of its fourth code, 4k+3. Bin 2, for
        // example, covers raw codes 8 to 11.
        const double from = v.offset + 4 * k * v.scale;
        bins.append({from, from + 3 * v.scale});
    }
}

void TabletDevice_DS1921::resetHistogram()
{
    counts = HistogramCounts(HistogramBinCount, 0.0);
}

bool TabletDevice_DS1921::identify()
{
    // Identification needs no line traffic: it only requires a session, and redoes fixModel if the
    // model is still unset.
    if (!session)
        return false;
    if (chipModel.isEmpty())
        fixModel();
    return true;
}

QString TabletDevice_DS1921::familyName() const
{
    if (chipModel.isEmpty())
        return chipFamily;
    // Gives, for example, "VE-1 (DS1921)". Without a model only the chip family is shown.
    return loggerFamily + QStringLiteral(" (") + chipFamily + QStringLiteral(")");
}

QString TabletDevice_DS1921::modelName() const
{
    if (chipModel.isEmpty())
        return QString();
    return loggerModel + QStringLiteral(" (") + chipModel + QStringLiteral(")");
}

bool TabletDevice_DS1921::setClockToSet(const QDateTime& time)
{
    // Only stored; startMission writes it to the logger, or writes the current time when it is
    // invalid.
    clockToSetValue = time;
    return true;
}

// Drops read data and the image but keeps thresholds and the new-mission settings. Closing the
// stream makes the next read step select the device and send a fresh command.
void TabletDevice_DS1921::clearData()
{
    resetHistogram();
    for (Series& s : seriesList)
        s.values.clear();
    lowAlarms.clear();
    highAlarms.clear();
    alarmTable.clear();
    readStreamOpen = false;
    image.clear();
}

bool TabletDevice_DS1921::isMemoryRead() const
{
    // True once the image holds at least MemorySize bytes.
    return image.size() > MemorySize - 1;
}

// --- Transfers ---------------------------------------------------------------------------------

bool TabletDevice_DS1921::sendCommand(quint8 command, int address, quint16* crc)
{
    // The command, then the address low byte first. The optional CRC covers all three bytes seeded
    // with 0; in this file every caller passes nullptr.
    const quint8 bytes[3] = {command, quint8(address & 0xFF), quint8((address >> 8) & 0xFF)};
    for (quint8 b : bytes) {
        if (!writeByte(b))
            return false;
    }
    if (crc)
        *crc = Checksum::crc16(bytes, 3, 0);
    return true;
}

bool TabletDevice_DS1921::readPages(int address, int count, bool opening)
{
    const char command[3] = {char(ReadMemoryCrc), char(address & 0xFF), char((address >> 8) & 0xFF)};
    QByteArray pages;
    if (opening && !select())
        return false;
    // An opening read selects the device and sends the command with the address. A continuing read
    // sends nothing and takes the next bytes of the stream already running. Pages are appended
    // only on success.
    if (!readCrcPages(opening ? QByteArray(command, 3) : QByteArray(), QByteArray(), address, count * PageSize,
            PageSize, &pages))
        return false;
    image.append(pages);
    return true;
}

int TabletDevice_DS1921::pagesFrom(int address) const
{
    // Finds where this step must stop: the end of memory, the sampled part of the log, or the
    // start of the next gap.
    int end = MemorySize;
    if (address >= LogAddress) {
        // The log as far as the samples reach, its first page always.
        const int samples = qMin(imageWord(MissionSamplesAddress, 3), LogCapacity);
        end = qMin(end, LogAddress + qMax(samples, 1));
    }
    for (const Gap& gap : Gaps) {
        if (address < gap.from)
            end = qMin(end, gap.from);
    }
    // Ceiling division: a remaining span one byte past a page boundary still counts as a whole
    // page.
    const int pages = (end - address + PageSize - 1) / PageSize;
    // At least one page even when end ≤ address, and at most three per exchange.
    return qBound(1, pages, PagesPerStep);
}

bool TabletDevice_DS1921::readBlock(int address, int size, QByteArray* out)
{
    out->clear();
    // An empty request succeeds with an empty `out` and no line traffic.
    if (size < 1)
        return true;
    const char command[3] = {char(ReadMemoryCrc), char(address & 0xFF), char((address >> 8) & 0xFF)};
    // Each block gets its own reset, ROM match and command, so it does not depend on any open
    // stream.
    return reselect() && readCrcPages(QByteArray(command, 3), QByteArray(), address, size, PageSize, out);
}

bool TabletDevice_DS1921::readBlockRetry(int address, int size, QByteArray* out)
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (readBlock(address, size, out))
            return true;
        delayMs(RetryPauseMs);
    }
    return false;
}

// Write, read back, then copy. The read-back must echo the target address and every byte, and its
// E/S byte authorises the copy. Any mismatch returns false, and the caller retries the whole
// sequence.
bool TabletDevice_DS1921::writeScratchpad(int address, const QByteArray& bytes)
{
    if (!reselect() || !sendCommand(WriteScratchpad, address, nullptr))
        return false;
    for (char c : bytes) {
        if (!writeByte(quint8(c)))
            return false;
    }
    if (!reselect() || !writeByte(ReadScratchpad))
        return false;
    quint8 ta1 = 0;
    quint8 ta2 = 0;
    quint8 es = 0;
    if (!touchByte(0xFF, &ta1) || !touchByte(0xFF, &ta2) || !touchByte(0xFF, &es))
        return false;
    if (ta1 != quint8(address & 0xFF) || ta2 != quint8((address >> 8) & 0xFF))
        return false;
    for (char c : bytes) {
        quint8 in = 0;
        if (!touchByte(0xFF, &in) || in != quint8(c))
            return false;
    }
    // The copy is authorised by repeating the target address (sent by sendCommand) followed by the
    // E/S byte that was read back.
    if (!reselect() || !sendCommand(CopyScratchpad, address, nullptr) || !writeByte(es))
        return false;
    // Without an answer a lost copy would go unnoticed.
    for (int i = 0; i < CopyAnswerBytes; ++i) {
        quint8 answer = 0;
        if (!touchByte(0xFF, &answer))
            return false;
        if (isCopyAnswer(answer))
            return true;
    }
    return false;
}

bool TabletDevice_DS1921::writeScratchpadRetry(int address, const QByteArray& bytes)
{
    // Nothing to write: success with no line traffic.
    if (bytes.isEmpty())
        return true;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (writeScratchpad(address, bytes))
            return true;
        delayMs(RetryPauseMs);
    }
    return false;
}

// --- Reading -----------------------------------------------------------------------------------

bool TabletDevice_DS1921::readMemoryStep(bool* finished, int* percent)
{
    // Held for this step only, so selections made in it may run at overdrive.
    const OverdriveRead overdriveRead(this);
    // The image size is the read cursor: the next address to read is the number of bytes already
    // held.
    const int start = image.size();
    bool done = start > MemorySize - 1;
    if (finished)
        *finished = done;
    // The read time is reset by each step that starts at or before the register page. It ends up
    // as the time of the last such step.
    if (start <= RegisterPage)
        readTimeValue = Clock::instance().now();

    if (done) {
        setLength(&image, MemorySize);
        readStreamOpen = false;
    } else {
        int address = start;
        // A cursor inside a gap moves to the gap's end.
        for (const Gap& gap : Gaps) {
            if (start >= gap.from && start < gap.to)
                address = gap.to;
        }
        // Log pages are read only as far as the samples reach (the jump into
        // the log always reads its first page).
        if (start >= LogAddress) {
            const int samples = imageWord(MissionSamplesAddress, 3);
            // Applies only once the cursor is already in the log. Reading stops at LogAddress +
            // min(samples, LogCapacity); with 100 samples, a step starting at LogAddress + 100 or
            // later reads nothing.
            if (start > LogAddress - 1 + qMin(samples, LogCapacity)) {
                // The rest is padded with zeros; the next call finds the image complete and
                // reports finished.
                setLength(&image, MemorySize);
                readStreamOpen = false;
                return true;
            }
        }
        if (address != start) {
            image.append(QByteArray(address - start, '\0'));
            // A stream cannot skip bytes, so the next read must select the device again and send
            // the new address.
            readStreamOpen = false;
        }
        bool ok = false;
        for (int attempt = 0; attempt < Attempts && !ok; ++attempt) {
            const int before = image.size();
            const int pages = pagesFrom(address);
            // `pages` is computed again on each attempt. After a failure the stream is closed, so
            // the retry reopens it with select and a fresh command.
            ok = readPages(address, pages, !readStreamOpen);
            if (ok) {
                readStreamOpen = true;
            } else {
                readStreamOpen = false;
                image.truncate(before);
                delayMs(RetryPauseMs);
            }
        }
        if (!ok) {
            // A failed step leaves the image as it was, gap padding included.
            image.truncate(start);
            return false;
        }
    }
    if (percent)
        *percent = image.size() * 100 / MemorySize;
    return true;
}

bool TabletDevice_DS1921::readState()
{
    if (!selectRetry())
        return false;
    // Pads to full size so the two pages below can be replaced in place even when memory was never
    // read.
    setLength(&image, MemorySize);
    QByteArray block;
    if (!readBlockRetry(CommentAddress, PageSize, &block))
        return false;
    image.replace(CommentAddress, PageSize, block);
    if (!readBlockRetry(RegisterPage, PageSize, &block))
        return false;
    image.replace(RegisterPage, PageSize, block);
    // Taken after the register page arrives, so it matches the clock just read.
    readTimeValue = Clock::instance().now();
    decodeRegisters();
    return true;
}

// --- Current mission times ---------------------------------------------------------------------

QDateTime TabletDevice_DS1921::missionStartTime() const
{
    // A valid stamp decoded from memory comes first.
    if (missionStamp.isValid())
        return missionStamp;
    // The logger waits for its start delay: the start is estimated as clock + delay + 60 s, cut to
    // the minute. A clock of 10:15:40 with a delay of 300 s gives 10:21.
    if (status.missionInProgress && curDelay > 0 && loggerClockValue.isValid()) {
        const QDateTime t = loggerClockValue.addSecs(curDelay + 60);
        return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), t.timeSpec());
    }
    return QDateTime();
}

QDateTime TabletDevice_DS1921::missionEndTime() const
{
    // While the mission runs, no end is known, so the result is invalid.
    if (status.missionInProgress)
        return QDateTime();
    const QDateTime start = missionStartTime();
    if (missionSamples == 0)
        return start;
    // The last sample comes (samples − 1) intervals after the first: 5 samples at 600 s end 2400 s
    // after the start. One sample ends at the start.
    return start.addSecs(qint64(missionSamples - 1) * curInterval);
}

// --- Validating setters ------------------------------------------------------------------------

QString TabletDevice_DS1921::setNewTemperatureThresholds(const Thresholds& thresholds)
{
    // Clamped and stored in newThresholds. The logger receives them only in startMission.
    return applyThresholds(range, thresholds, &newThresholds, false);
}

int TabletDevice_DS1921::logCapacity() const { return LogCapacity; }
int TabletDevice_DS1921::newLogCapacity() const { return LogCapacity; }
int TabletDevice_DS1921::maxSampleInterval() const { return MaxRateMinutes * 60; }
int TabletDevice_DS1921::maxStartDelay() const { return MaxDelayMinutes * 60; }
int TabletDevice_DS1921::maxCommentLength() const { return MaxCommentLength; }
QString TabletDevice_DS1921::histogramTitle() const { return QObject::tr("Температура"); }

const TabletDevice::Series* TabletDevice_DS1921::series(int index) const
{
    if (index < 0 || index >= seriesList.size())
        return nullptr;
    return &seriesList.at(index);
}

QString TabletDevice_DS1921::setNewSampleInterval(int seconds)
{
    const int max = maxSampleInterval();
    // Rounded down to whole minutes and held in [60, max]. For 150 s, 120 is stored and the "no
    // seconds" text returned; below 60 s, 60 is stored with the range text.
    if (seconds <= 59)
        newInterval = 60;
    else if (seconds <= max)
        newInterval = seconds - seconds % 60;
    else
        newInterval = max;
    if (seconds < 60 || seconds > max)
        return QObject::tr("Интервал измерений должен быть в промежутке [1..%1] минут").arg(MaxRateMinutes);
    if (seconds % 60 != 0)
        return QObject::tr("Интервал измерений не должен содержать секунды");
    return QString();
}

QString TabletDevice_DS1921::setNewStartDelay(int seconds)
{
    // Whole minutes toward zero: 90 s stores 60 with no error. −30 s stores 0 but still returns
    // the range text, since the check uses the seconds as given.
    const int minutes = seconds / 60;
    if (minutes < 0)
        newDelay = 0;
    else if (minutes < MaxDelayMinutes + 1)
        newDelay = minutes * 60;
    else
        newDelay = maxStartDelay();
    if (seconds < 0 || seconds > maxStartDelay())
        return QObject::tr("Задержка запуска миссии должна быть в промежутке [0..%1] минут").arg(MaxDelayMinutes);
    return QString();
}

bool TabletDevice_DS1921::setNewRollover(bool rollover)
{
    // Only stored; startMission copies it into the control register.
    newRolloverFlag = rollover;
    return true;
}

QDateTime TabletDevice_DS1921::newMissionStartTime() const
{
    const QDateTime base = clockToSetValue.isValid() ? clockToSetValue : Clock::instance().now();
    // As in missionStartTime, the first sample is taken to come a minute after the delay ends.
    return base.addSecs(newDelay + 60);
}

QDateTime TabletDevice_DS1921::newMissionEndTime() const
{
    // A full log: LogCapacity intervals after the start.
    return newMissionStartTime().addSecs(qint64(newInterval) * LogCapacity);
}

// --- Register writes ---------------------------------------------------------------------------

bool TabletDevice_DS1921::writeClock(const QDateTime& time)
{
    QByteArray bytes(7, '\0');
    auto* b = reinterpret_cast<quint8*>(bytes.data());
    // Seven BCD bytes: time in bytes 0–2, day of week in byte 3, date in bytes 4–6. The century
    // bit goes into the month byte for years from 2000.
    bcdtime::encodeTime(time.time(), b);
    b[3] = bcdtime::encodeDayOfWeek(time.date());
    bcdtime::encodeDate(time.date(), b + 4);
    if (time.date().year() >= 2000)
        b[5] |= CenturyBit;
    if (!writeScratchpadRetry(ClockAddress, bytes))
        return false;
    // Cached without milliseconds, and only after the copy succeeded.
    loggerClockValue = wholeSeconds(time);
    return true;
}

bool TabletDevice_DS1921::writeThresholds()
{
    QByteArray data;
    // Low then high at LowThresholdAddress. The cached pair changes only after the logger has
    // confirmed the copy.
    data.append(char(newThresholds.first));
    data.append(char(newThresholds.second));
    if (!writeScratchpadRetry(LowThresholdAddress, data))
        return false;
    curThresholds = newThresholds;
    return true;
}

bool TabletDevice_DS1921::writeSampleRate()
{
    // Stored in minutes: 600 s is written as 10.
    if (!writeScratchpadRetry(SampleRateAddress, QByteArray(1, char(newInterval / 60))))
        return false;
    curInterval = newInterval;
    return true;
}

bool TabletDevice_DS1921::writeControl()
{
    // Encodes the whole struct each time, so every flag changed earlier in memory goes out with
    // this write.
    return writeScratchpadRetry(ControlRegister, QByteArray(1, char(encodeControl(control))));
}

bool TabletDevice_DS1921::writeDelay()
{
    const int minutes = newDelay / 60;
    QByteArray data;
    // The 16-bit minute count, low byte first: 300 minutes is written as 0x2C, 0x01.
    data.append(char(minutes & 0xFF));
    data.append(char((minutes >> 8) & 0xFF));
    if (!writeScratchpadRetry(StartDelayAddress, data))
        return false;
    curDelay = newDelay;
    return true;
}

bool TabletDevice_DS1921::writeStatus()
{
    return writeScratchpadRetry(StatusRegister, QByteArray(1, char(encodeStatus(status))));
}

bool TabletDevice_DS1921::clearMemory()
{
    control.memClearEnable = true;
    // The enable bit must reach the control register before the Clear Memory command is accepted.
    const bool armed = writeControl();
    // The chip drops the enable bit with the next command, so our copy does too.
    control.memClearEnable = false;
    if (!armed || !reselect())
        return false;
    const bool ok = writeByte(ClearMemory);
    status.memoryCleared = true;
    // Gives the chip a pause after the clear command before the next transfer.
    delayMs(10);
    return ok;
}

bool TabletDevice_DS1921::stopRunningMission()
{
    status.missionInProgress = false;
    control.missionsDisabled = true;
    stateText = missionStateName(MissionState::Stopped);
    // Evaluated first, so the control write is attempted even if the status write fails; true only
    // when both succeed.
    const bool statusWritten = writeStatus();
    return writeControl() && statusWritten;
}

// --- Mission, clock, comment -------------------------------------------------------------------

bool TabletDevice_DS1921::stopMission()
{
    // Selects first, so a logger that does not answer reports false even when no mission runs.
    if (!selectRetry())
        return false;
    if (!status.missionInProgress)
        return true;
    return stopRunningMission();
}

bool TabletDevice_DS1921::setClockStopped(bool stop)
{
    // `clockRunning != stop` already means the requested state, so nothing is written.
    if (control.clockRunning != stop)
        return true;
    if (!selectRetry())
        return false;
    // A mission cannot keep running without its clock, so it is stopped before the oscillator is.
    if (control.clockRunning && status.missionInProgress && !stopRunningMission())
        return false;
    // The flag follows the logger: a refused write leaves the clock as it was.
    control.clockRunning = !control.clockRunning;
    if (!writeControl()) {
        control.clockRunning = !control.clockRunning;
        return false;
    }
    // Remembered so that waitSince can wait out the oscillator's settling before Clear Memory.
    if (control.clockRunning)
        clockStartedMs = Clock::instance().elapsedMs();
    return true;
}

void TabletDevice_DS1921::waitSince(qint64 sinceMs, int ms)
{
    // A negative start time means nothing to wait for.
    if (sinceMs < 0)
        return;
    // Waits only what remains: started at 1000 ms, waiting 300 ms, now 1200 ms leaves 100 ms.
    const qint64 left = sinceMs + ms - Clock::instance().elapsedMs();
    if (left > 0)
        delayMs(int(left));
}

bool TabletDevice_DS1921::startMission()
{
    if (!selectRetry())
        return false;
    // A running mission is stopped first; the new settings cannot be written under it.
    if (status.missionInProgress && !stopRunningMission())
        return false;
    if (!control.clockRunning) {
        control.clockRunning = true;
        if (!writeControl())
            return false;
        clockStartedMs = Clock::instance().elapsedMs();
    }
    // Clear Memory wants a running, settled oscillator, also when it was
    // started by setClockStopped(false) just before.
    waitSince(clockStartedMs, ClockSettleMs);

    // The clock goes first: the chip takes a start only after its clock has
    // advanced a second, and a clock write may begin that second anew.
    const QDateTime clock = clockToSetValue.isValid() ? clockToSetValue : Clock::instance().now();
    if (!writeClock(clock))
        return false;
    // Marks the clock write; both the settle wait before the rate write and the clock check
    // afterwards count from it.
    const qint64 clockWrittenMs = Clock::instance().elapsedMs();
    // Skipped when the status already shows memory cleared.
    if (!status.memoryCleared && !clearMemory())
        return false;

    status.lowAlarm = status.highAlarm = status.alarm = false;
    control.missionsDisabled = false;
    control.rollover = newRolloverFlag;
    // Copies of the requested settings, compared after the read-back with what the logger actually
    // holds.
    const Thresholds thresholds = newThresholds;
    const int interval = newInterval;
    const int delay = newDelay;
    if (!writeThresholds() || !writeDelay() || !writeStatus() || !writeControl())
        return false;
    // The sample rate goes last: writing it starts the mission.
    waitSince(clockWrittenMs, ClockSettleMs);
    if (!writeSampleRate())
        return false;

    // The register page is replaced inside the image, so a full image is needed. Without one,
    // false is returned after the writes are done.
    if (image.size() < MemorySize)
        return false;
    readTimeValue = Clock::instance().now();
    QByteArray block;
    if (!readBlockRetry(RegisterPage, PageSize, &block))
        return false;
    image.replace(RegisterPage, PageSize, block);
    decode();
    // A chip that refused the start (its conditions unmet) shows no mission;
    // a copy lost on the way shows in what the registers hold.
    return status.missionInProgress
        && startRegistersMatch(thresholds, interval, delay, newRolloverFlag, clock, clockWrittenMs);
}

bool TabletDevice_DS1921::startRegistersMatch(const Thresholds& thresholds, int interval, int delay,
                                              bool rollover, const QDateTime& clock,
                                              qint64 clockWrittenMs) const
{
    // The delay may already have counted down a minute, the clock on by the
    // time the writes took.
    const bool delayOk = curDelay == delay || (delay > 0 && curDelay == delay - 60);
    // Expected clock = written clock + whole seconds elapsed since the write. A clock written at
    // 10:00:00 and checked 3.4 s later expects 10:00:03 and accepts 10:00:01 to 10:00:05.
    const qint64 expected =
        wholeSeconds(clock).toSecsSinceEpoch() + (Clock::instance().elapsedMs() - clockWrittenMs) / 1000;
    const bool clockOk = loggerClockValue.isValid()
        && std::abs(loggerClockValue.toSecsSinceEpoch() - expected) <= 2;
    return curThresholds == thresholds && curInterval == interval && delayOk
        && control.rollover == rollover && !control.missionsDisabled && clockOk;
}

QString TabletDevice_DS1921::setComment(const QString& text)
{
    // Checked in characters, before encoding.
    if (text.size() > MaxCommentLength)
        return QObject::tr("Слишком длинный комментарий. Максимальный размер %1 символов").arg(MaxCommentLength);
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    // Windows-1251 when Qt provides it, otherwise Latin-1, with a terminating zero byte.
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    bytes.append('\0');
    // Decoded back up to the first zero, so a comment already stored is not written again.
    const QString stored = codec ? codec->toUnicode(bytes.left(bytes.indexOf('\0'))) : text;
    if (stored == commentText)
        return QString();
    // The text and its terminator go through the verified scratchpad copy.
    if (!selectRetry() || !writeScratchpadRetry(CommentAddress, bytes))
        return QObject::tr("Ошибка записи комментария");
    commentText = text;
    if (image.size() < MemorySize)
        return QObject::tr("Программная ошибка");
    // The image is updated only as far as the written bytes, including the terminator; bytes past
    // it keep their old values.
    image.replace(CommentAddress, bytes.size(), bytes);
    return QString();
}
