// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "loggers/tabletdevice_ds1922.h"

#include "core/checksum.h"
#include "core/clock.h"
#include "loggers/bcdtime.h"
#include "onewire/tabletdevicefactory.h"

#include <QObject>
#include <QTextCodec>

#include <algorithm>

using namespace ds1922;

namespace {

// A namespace-scope object, so its constructor runs during static initialisation, before main,
// with FamilyCode as its argument.
RegisterTabletDeviceFactory<TabletDevice_DS1922> registration(FamilyCode);

// Keeps bits 0 to 7 only: 0x1234 gives 0x34. Paired with address >> 8, it splits a 16-bit memory
// address into the two target-address bytes the commands send, low byte first.
quint8 lowByte(int value) { return quint8(value & 0xFF); }

/// Three pages and their CRCs, with the command and password in front, fill
/// most of a USB adapter's 128-byte FIFO: one exchange for all.
constexpr int PagesPerStep = 3;

// Builds a byte array from the listed values in the order given, so command frames read as they go
// on the wire.
QByteArray bytesOf(std::initializer_list<quint8> list)
{
    QByteArray out;
    for (quint8 b : list)
        out.append(char(b));
    return out;
}

// Writes the lowest byte first and keeps only the given number of bytes. littleEndian(300, 2)
// gives 0x2C 0x01; higher bytes of value beyond that count are dropped.
QByteArray littleEndian(int value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

}  // namespace

// --- Construction and model -------------------------------------------------------------------

TabletDevice_DS1922::TabletDevice_DS1922(const RomCode& romCode, AdapterSession* adapterSession)
    : TabletDevice(romCode, adapterSession)
{
    // Set before probing so that, if the register read fails and fixModel is never reached, the
    // device still shows this family name.
    chipFamily = QStringLiteral("DS1922");
    probeModel();
}

// Builds the device from a saved memory image with no adapter session, so nothing here touches the
// bus.
TabletDevice_DS1922::TabletDevice_DS1922(const RomCode& romCode, const QByteArray& memory)
    : TabletDevice(romCode, nullptr)
{
    chipFamily = QStringLiteral("DS1922");
    image = memory;
    // The configuration byte is read only if the image reaches that offset; a shorter image leaves
    // the model as it was before decode runs.
    if (image.size() > Configuration)
        fixModel(quint8(image.at(Configuration)));
    decode();
}

void TabletDevice_DS1922::fixModel(quint8 configuration)
{
    // A configuration byte that modelFor does not recognise gives a null model: the model names
    // are cleared and the ranges, names and thresholds keep their previous values.
    model = modelFor(configuration);
    if (!model) {
        chipModel.clear();
        loggerModel.clear();
        return;
    }
    // The humidity flag of the model entry alone decides between the two chip family names.
    chipFamily = model->humidity ? QStringLiteral("DS1923") : QStringLiteral("DS1922");
    chipModel = QString::fromLatin1(model->chipModel);
    loggerFamily = QStringLiteral("ZI-2");
    loggerModel = QString::fromLatin1(model->loggerModel);
    temperatureNormal = DS1922Decoder::temperatureRange(*model, false);
    temperatureHigh = DS1922Decoder::temperatureRange(*model, true);
    if (model->humidity) {
        humidityNormal = DS1922Decoder::humidityRange(false);
        humidityHigh = DS1922Decoder::humidityRange(true);
        // Only humidity models get logging mode names; with an empty list, setNewLoggingMode
        // ignores every request.
        modeNames = sharedLoggingModeNames();
        // Resolution names are built from both temperature ranges, plus both humidity ranges when
        // the model measures humidity.
        names = DS1922Rules::names(temperatureNormal.resolution, temperatureHigh.resolution,
                                   humidityNormal.resolution, humidityHigh.resolution);
    } else {
        humidityNormal = humidityHigh = Range();
        modeNames.clear();
        names = DS1922Rules::names(temperatureNormal.resolution, temperatureHigh.resolution);
    }
    // temperatureRange() depends on model and on the resolution flag in regs, so these defaults
    // can only be taken once model is set. They open the thresholds to the full raw range of the
    // range in use.
    regs.temperatureThresholds = {temperatureRange().minRaw, temperatureRange().maxRaw};
    regs.humidityThresholds = {humidityRange().minRaw, humidityRange().maxRaw};
    // The pending mission thresholds follow the ranges picked by the pending 16-bit flags, not the
    // current mission's flags.
    newTemperature = {newTemperatureRange().minRaw, newTemperatureRange().maxRaw};
    newHumidity = {newHumidityRange().minRaw, newHumidityRange().maxRaw};
    // Quantity 1 marks the temperature series and 2 the humidity series; seriesName receives the
    // same numbers.
    temperatureSeries.name = seriesName(1);
    temperatureSeries.quantity = 1;
    temperatureSeries.hasThresholds = true;
    humiditySeries.name = seriesName(2);
    humiditySeries.quantity = 2;
    humiditySeries.hasThresholds = true;
}

// The configuration byte sits inside the register block, so its offset in block is Configuration
// minus RegisterAddress. Returns false on a bus failure and also when the byte names no known
// model.
bool TabletDevice_DS1922::probeModel()
{
    QByteArray block;
    if (!selectRetry() || !readBlockRetry(RegisterAddress, RegisterBlockSize, &block))
        return false;
    fixModel(quint8(block.at(Configuration - RegisterAddress)));
    return modelKnown();
}

bool TabletDevice_DS1922::identify()
{
    // Passes whether a session exists and whether the model is already known, plus a callback so
    // DS1922Rules can probe the chip again if needed.
    return DS1922Rules::identify(session != nullptr, modelKnown(), &passwords,
                                 [this] { return probeModel(); });
}

QString TabletDevice_DS1922::familyName() const
{
    // With no known model only the chip family shows, as "DS1922"; with one it reads as "ZI-2
    // (DS1923)".
    return chipModel.isEmpty() ? chipFamily : loggerFamily + QStringLiteral(" (") + chipFamily + ')';
}

QString TabletDevice_DS1922::modelName() const
{
    // Empty while the model is unknown, so callers can test isEmpty() to tell whether a model was
    // found.
    return chipModel.isEmpty() ? QString() : loggerModel + QStringLiteral(" (") + chipModel + ')';
}

bool TabletDevice_DS1922::setClockToSet(const QDateTime& time)
{
    // Only remembered here. newMissionStartTime and startMission later use it in place of the
    // current time; the chip is not written until a mission starts.
    clockToSetValue = time;
    return true;
}

bool TabletDevice_DS1922::prepareWriteAccess()
{
    // Always reports success; any outcome is left to the password holder.
    passwords.prepareWriteAccess();
    return true;
}

// --- Transfers --------------------------------------------------------------------------------

bool TabletDevice_DS1922::readPages(int address, int count, bool opening)
{
    // The read password follows the command; it is not part of the CRC the chip sends.
    const QByteArray command = bytesOf({ReadMemory, lowByte(address), lowByte(address >> 8)});
    // Filled by readCrcPages and appended to image only as a whole, so image.size() stays the next
    // address readMemoryStep expects.
    QByteArray pages;
    // Only an opening read selects the chip and sends the command and password. A continued read
    // passes empty ones, so readCrcPages keeps clocking the memory stream from where the last step
    // stopped.
    if (opening && !select())
        return false;
    // The byte count is count pages, so count 3 asks for three pages, each checked against its own
    // CRC.
    if (!readCrcPages(opening ? command : QByteArray(), opening ? passwords.readBytes() : QByteArray(), address,
            count * PageSize, PageSize, &pages))
        return false;
    image.append(pages);
    return true;
}

// Unlike readPages, count is a byte count. The result goes to out, not to image.
bool TabletDevice_DS1922::readBlock(int address, int count, QByteArray* out)
{
    // Cleared first, so a request for zero or fewer bytes returns true with an empty result.
    out->clear();
    if (count < 1)
        return true;
    // The read password follows the command; it is not part of the CRC the chip sends.
    const QByteArray command = bytesOf({ReadMemory, lowByte(address), lowByte(address >> 8)});
    // Every call reselects the chip and sends a fresh command, so no read stream is left open
    // across calls.
    return reselect() && readCrcPages(command, passwords.readBytes(), address, count, PageSize, out);
}

// Tries Attempts times with RetryDelayMs between them. After the last failure out is cleared, so a
// partly filled block is never handed on.
bool TabletDevice_DS1922::readBlockRetry(int address, int count, QByteArray* out)
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (readBlock(address, count, out))
            return true;
        delayMs(RetryDelayMs);
    }
    out->clear();
    return false;
}

bool TabletDevice_DS1922::writeScratchpad(int address, const QByteArray& bytes)
{
    // TA1 and TA2 are the low and high address bytes. Later steps compare the chip's echo against
    // them and resend them with the copy.
    const quint8 ta1 = lowByte(address), ta2 = lowByte(address >> 8);
    // First phase: the target address and the data go to the scratchpad.
    if (!reselect() || !writeByte(WriteScratchpad) || !writeByte(ta1) || !writeByte(ta2))
        return false;
    for (char c : bytes)
        if (!writeByte(quint8(c)))
            return false;
    // es is the third byte the chip returns. It is never checked, only sent back unchanged in the
    // copy command.
    quint8 back1 = 0, back2 = 0, es = 0;
    // Second phase: the scratchpad is read back and must echo the same target address. Any
    // mismatch, in the address or in the data checked below, aborts before the copy so wrong data
    // is never committed.
    if (!reselect() || !writeByte(ReadScratchpad) || !touchByte(0xFF, &back1)
        || !touchByte(0xFF, &back2) || back1 != ta1 || back2 != ta2 || !touchByte(0xFF, &es))
        return false;
    for (char c : bytes) {
        quint8 byte = 0;
        if (!touchByte(0xFF, &byte) || byte != quint8(c))
            return false;
    }
    // Third phase: the copy command repeats TA1, TA2 and es, then sends the write password.
    if (!reselect() || !writeByte(CopyScratchpad) || !writeByte(ta1) || !writeByte(ta2)
        || !writeByte(es))
        return false;
    for (char c : passwords.writeBytes())
        if (!writeByte(quint8(c)))
            return false;
    // FFh throughout means no copy (wrong password, refused address).
    for (int i = 0; i < CopyAnswerBytes; ++i) {
        quint8 answer = 0;
        if (!touchByte(0xFF, &answer))
            return false;
        if (isCopyAnswer(answer))
            return true;
    }
    // None of the bytes read was an accepted copy answer, so the copy is reported as failed.
    return false;
}

// An empty write succeeds at once without touching the bus; otherwise the full three-phase write
// is retried Attempts times.
bool TabletDevice_DS1922::writeScratchpadRetry(int address, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (writeScratchpad(address, bytes))
            return true;
        delayMs(RetryDelayMs);
    }
    return false;
}

// Sources are tried in order: the page cache, then the image if it already covers the whole page,
// then the chip. Only a page read from the chip is added to the cache.
bool TabletDevice_DS1922::pageCopy(int page, QByteArray* out)
{
    if (pages.contains(page)) {
        *out = pages.value(page);
        return true;
    }
    if (image.size() >= page + PageSize) {
        *out = image.mid(page, PageSize);
        return true;
    }
    if (!readBlockRetry(page, PageSize, out))
        return false;
    pages.insert(page, *out);
    return true;
}

void TabletDevice_DS1922::storeCopy(int address, const QByteArray& bytes)
{
    QByteArray stored = bytes;
    // The chip reads its passwords back as 0x00: keep them out of the image
    // (and so out of saved files).
    for (int i = 0; i < stored.size(); ++i)
        if (address + i >= ReadPassword && address + i < FullPassword + 8)
            stored[i] = '\0';
    // Masking assumes PageSize is a power of two: with a page size of 32, address 0x0213 falls in
    // the page at 0x0200.
    const int page = address & ~(PageSize - 1);
    // Each copy is updated only where it already holds the bytes: a cached page, and the image if
    // it is long enough. Nothing is added.
    if (pages.contains(page))
        pages[page].replace(address - page, stored.size(), stored);
    if (image.size() >= address + stored.size())
        image.replace(address, stored.size(), stored);
}

// The write always runs from address to the end of its page. With a 32-byte page, offset 3 and 2
// new bytes, full holds those 2 bytes followed by the 27 current bytes from offset 5: 29 bytes in
// all.
bool TabletDevice_DS1922::writeRegister(int address, const QByteArray& bytes)
{
    const int page = address & ~(PageSize - 1);
    QByteArray current;
    if (!pageCopy(page, &current))
        return false;
    const int offset = address - page;
    // Bytes past the end of the page are dropped here, so one call never writes across a page
    // boundary.
    QByteArray full = bytes.left(PageSize - offset);
    full += current.mid(offset + full.size());
    if (!writeScratchpadRetry(address, full))
        return false;
    // The pre-write page goes into the cache first because storeCopy only patches pages that are
    // already cached; after both steps the cache matches what the chip now holds.
    pages.insert(page, current);
    storeCopy(address, full);
    return true;
}

// Frame: command, write password, then one 0xFF byte. No answer is read, so true only means the
// bytes went out.
bool TabletDevice_DS1922::sendCommand(quint8 command)
{
    if (!reselect() || !writeByte(command))
        return false;
    for (char c : passwords.writeBytes())
        if (!writeByte(quint8(c)))
            return false;
    return writeByte(0xFF);
}

// --- Reading ----------------------------------------------------------------------------------

void TabletDevice_DS1922::clearData()
{
    // Closing the stream flag makes the next readMemoryStep select the chip and send a new command
    // instead of continuing an old read.
    temperatureSeries.values.clear();
    humiditySeries.values.clear();
    readStreamOpen = false;
    image.clear();
    pages.clear();
}

// Maps the current image length to the next address worth reading. Registers run from 0 to
// RegistersEnd, then the read jumps to LogAddress, reads the temperature log, skips to
// humidityStart and reads the humidity log. Returns false once the humidity log is complete.
bool TabletDevice_DS1922::nextReadAddress(int size, int* address)
{
    if (size < RegistersEnd) {
        *address = size;
        return true;
    }
    if (size < LogAddress) {
        *address = LogAddress;
        return true;
    }
    // By the time size reaches LogAddress the register pages are already in image, so the layout
    // comes from this chip's own mission settings.
    DS1922Decoder::Registers r;
    DS1922Decoder::decodeRegisters(image, model && model->humidity, &r);
    const DS1922Decoder::Layout l = DS1922Decoder::layout(r);
    if (size < l.temperatureEnd) {
        *address = size;
        return true;
    }
    if (size < l.humidityStart) {
        *address = l.humidityStart;
        return true;
    }
    if (size < l.humidityEnd) {
        *address = size;
        return true;
    }
    return false;
}

// Reads are capped at the end of the current region so a step never runs into a gap that
// nextReadAddress would skip.
int TabletDevice_DS1922::pagesFrom(int address) const
{
    int end = MemorySize;
    if (address < RegistersEnd) {
        end = RegistersEnd;
    } else {
        DS1922Decoder::Registers r;
        DS1922Decoder::decodeRegisters(image, model && model->humidity, &r);
        const DS1922Decoder::Layout l = DS1922Decoder::layout(r);
        end = address < l.temperatureEnd ? l.temperatureEnd : l.humidityEnd;
    }
    // Rounds up to whole pages and is capped at MemorySize. With 70 bytes left and a 32-byte page,
    // (70 + 31) / 32 gives 3 pages.
    const int pages = (std::min(end, int(MemorySize)) - address + PageSize - 1) / PageSize;
    // At least 1 page even when the region is already passed, and at most PagesPerStep, so one
    // step stays one exchange.
    return std::clamp(pages, 1, PagesPerStep);
}

// Reads at most one chunk per call so the caller can show progress. finished becomes true on the
// call that finds the image already complete.
bool TabletDevice_DS1922::readMemoryStep(bool* finished, int* percent)
{
    // Held for the whole step.
    const OverdriveRead overdriveRead(this);
    const int size = image.size();
    *finished = size > MemorySize - 1;
    // The read time is stamped on every step that starts at or below 512 bytes, so it ends up near
    // the time the register pages were read.
    if (size <= 512)
        readTimeValue = Clock::instance().now();
    // An empty image means a fresh read, so page copies cached for an earlier image are dropped.
    if (size == 0)
        pages.clear();
    if (*finished) {
        // Resizing trims any surplus pages and sets the image to exactly MemorySize.
        image.resize(MemorySize);
        readStreamOpen = false;
    } else {
        int address = 0;
        if (!nextReadAddress(size, &address)) {
            // The last region is in: the rest of the memory reads as zeros.
            image.append(QByteArray(MemorySize - size, '\0'));
            readStreamOpen = false;
        } else {
            // A gap is filled with zeros to keep image offsets equal to chip addresses. The stream
            // must then be closed, because the chip would go on sending from the old address.
            if (address != size) {
                image.append(QByteArray(address - size, '\0'));
                readStreamOpen = false;
            }
            // On a failed attempt the image is cut back to this length, so partly read pages never
            // stay in the image.
            const int before = image.size();
            bool done = false;
            for (int attempt = 0; attempt < Attempts && !done; ++attempt) {
                const int count = pagesFrom(address);
                // A retry after a failure reopens the stream with a new select, command and
                // password, because readStreamOpen was cleared.
                done = readPages(address, count, !readStreamOpen);
                if (done) {
                    readStreamOpen = true;
                } else {
                    readStreamOpen = false;
                    image.truncate(before);
                    delayMs(RetryDelayMs);
                }
            }
            if (!done)
                return false;
        }
    }
    // Integer percent of MemorySize: an image at half of MemorySize gives 50.
    if (percent)
        *percent = image.size() * 100 / MemorySize;
    return true;
}

bool TabletDevice_DS1922::readState()
{
    // Reads only the comment and the registers. The log area stays zero-filled but full-sized,
    // which refreshRegisters needs.
    if (!selectRetry())
        return false;
    // QByteArray::resize leaves new bytes undefined: bytes not read are zeros.
    if (image.size() < MemorySize)
        image.append(QByteArray(MemorySize - image.size(), '\0'));
    // Also trims an image that grew past MemorySize.
    image.truncate(MemorySize);
    // Cached pages may be older than the blocks read next, so they are dropped.
    pages.clear();
    QByteArray block;
    if (!readBlockRetry(CommentAddress, CommentSize, &block))
        return false;
    image.replace(CommentAddress, block.size(), block);
    if (!readBlockRetry(RegisterAddress, RegisterBlockSize, &block))
        return false;
    image.replace(RegisterAddress, block.size(), block);
    readTimeValue = Clock::instance().now();
    // Only the registers are decoded. The log area is all zeros, so decodeLog is not run.
    decodeRegisters();
    return true;
}

bool TabletDevice_DS1922::refreshRegisters()
{
    // Needs a full-sized image, as readState or a complete readMemoryStep leaves it; otherwise
    // nothing is read.
    if (image.size() < MemorySize)
        return false;
    readTimeValue = Clock::instance().now();
    QByteArray block;
    if (!readBlockRetry(RegisterAddress, RegisterBlockSize, &block))
        return false;
    image.replace(RegisterAddress, block.size(), block);
    // The two cached register pages would be stale. Once removed, pageCopy falls back to the image
    // just updated.
    pages.remove(RegisterAddress);
    pages.remove(RegisterAddress + PageSize);
    decode();
    return true;
}

// --- Decoding ---------------------------------------------------------------------------------

void TabletDevice_DS1922::decode()
{
    // Registers first: decodeLog reads the ranges and thresholds from regs.
    decodeRegisters();
    decodeLog();
}

void TabletDevice_DS1922::decodeRegisters()
{
    // If the registers cannot be decoded, the clock, state and times keep their previous values.
    if (!DS1922Decoder::decodeRegisters(image, model && model->humidity, &regs))
        return;
    loggerClockValue = regs.clock;
    // Checks run in order: no mission means stopped; a valid mission stamp means logging has
    // begun; otherwise a pending delay means waiting on the delay, else waiting for an alarm.
    if (!regs.missionInProgress())
        stateText = missionStateName(MissionState::Stopped);
    else if (regs.missionStamp.isValid())
        stateText = missionStateName(MissionState::Running);
    else if (regs.delayMinutes > 0)
        stateText = missionStateName(MissionState::WaitingDelay);
    else
        stateText = missionStateName(MissionState::WaitingAlarm);

    const int capacity = logCapacity();
    const int count = regs.loggedEntries();
    const qint64 interval = regs.interval();
    // More samples were taken than the log holds.
    overflow = capacity < count;
    firstTime = lastTime = QDateTime();
    // With rollover the log keeps only the newest capacity entries. With capacity 100, count 250
    // and interval 60 s, lastTime is first + 249 × 60 s and firstTime is 99 × 60 s earlier, at
    // first + 150 × 60 s.
    if (regs.rollover() && overflow) {
        lastTime = regs.firstEntryTime().addSecs((count - 1) * interval);
        firstTime = lastTime.addSecs(-(capacity - 1) * interval);
    } else if (std::min(count, capacity) >= 1) {
        firstTime = regs.firstEntryTime();
        lastTime = firstTime.addSecs((std::min(count, capacity) - 1) * interval);
    }
}

void TabletDevice_DS1922::decodeLog()
{
    // Series are cleared first, so an image shorter than MemorySize leaves no stale values behind.
    temperatureSeries.values.clear();
    humiditySeries.values.clear();
    if (image.size() < MemorySize)
        return;
    temperatureSeries.lowThreshold = temperatureRange().thresholdValue(regs.temperatureThresholds.first);
    temperatureSeries.highThreshold = temperatureRange().thresholdValue(regs.temperatureThresholds.second);
    humiditySeries.lowThreshold = humidityRange().thresholdValue(regs.humidityThresholds.first);
    humiditySeries.highThreshold = humidityRange().thresholdValue(regs.humidityThresholds.second);
    DS1922Decoder::decodeLog(image, regs, temperatureRange(), humidityRange(),
                             &temperatureSeries.values, &humiditySeries.values);
    if (temperatureSeries.values.isEmpty() && humiditySeries.values.isEmpty())
        return;
    // Calibration needs the model entry; with no known model the raw converted values are kept.
    if (model)
        DS1922Decoder::calibrate(image, *model, &temperatureSeries.values, &humiditySeries.values);
    for (Series* s : {&temperatureSeries, &humiditySeries}) {
        // Values are clamped only when the range asks for it, and statistics are computed after
        // clamping.
        const Range& range = s == &temperatureSeries ? temperatureRange() : humidityRange();
        if (range.clamp)
            for (double& v : s->values)
                v = std::clamp(v, range.minValue, range.maxValue);
        s->computeStatistics();
    }
}

// --- Current mission --------------------------------------------------------------------------

const TabletDevice::Range& TabletDevice_DS1922::temperatureRange() const
{
    // Without a model every range is defaultRange. Otherwise the current mission's resolution flag
    // picks the high or normal range.
    if (!model)
        return defaultRange();
    return regs.temperature16() ? temperatureHigh : temperatureNormal;
}

// Same choice as temperatureRange, but by the flag of the mission being set up.
const TabletDevice::Range& TabletDevice_DS1922::newTemperatureRange() const
{
    if (!model)
        return defaultRange();
    return newTemperature16 ? temperatureHigh : temperatureNormal;
}

const TabletDevice::Range& TabletDevice_DS1922::humidityRange() const
{
    // Models without humidity always give defaultRange.
    if (!model || !model->humidity)
        return defaultRange();
    return regs.humidity16() ? humidityHigh : humidityNormal;
}

const TabletDevice::Range& TabletDevice_DS1922::newHumidityRange() const
{
    if (!model || !model->humidity)
        return defaultRange();
    return newHumidity16 ? humidityHigh : humidityNormal;
}

double TabletDevice_DS1922::currentTemperature() const
{
    // The latest reading is always converted with the high-resolution range, whatever resolution
    // the mission logs at; 0.0 with no model.
    return model ? temperatureHigh.convert(regs.latestTemperature) : 0.0;
}

double TabletDevice_DS1922::currentHumidity() const
{
    return model && model->humidity ? humidityHigh.convert(regs.latestHumidity) : 0.0;
}

// Each alarm is a single bit of the alarm status register.
bool TabletDevice_DS1922::temperatureHighAlarm() const { return regs.flag(regs.alarmStatus, TemperatureHighAlarm); }
bool TabletDevice_DS1922::temperatureLowAlarm() const { return regs.flag(regs.alarmStatus, TemperatureLowAlarm); }
bool TabletDevice_DS1922::humidityHighAlarm() const { return regs.flag(regs.alarmStatus, HumidityHighAlarm); }
bool TabletDevice_DS1922::humidityLowAlarm() const { return regs.flag(regs.alarmStatus, HumidityLowAlarm); }

int TabletDevice_DS1922::logCapacity() const
{
    // Capacity depends on which quantities are logged and whether each takes 16 bits.
    return DS1922Decoder::capacity(regs.mode(), regs.temperature16(), regs.humidity16());
}

int TabletDevice_DS1922::seriesCount() const
{
    // Two series only when both quantities are logged; otherwise 1, even when neither is.
    return regs.humidityLogged() && regs.temperatureLogged() ? 2 : 1;
}

const TabletDevice::Series* TabletDevice_DS1922::series(int index) const
{
    // Index 0 is the humidity series only when humidity alone is logged, and the temperature
    // series in every other case.
    const bool humidityOnly = regs.humidityLogged() && !regs.temperatureLogged();
    if (index == 0)
        return humidityOnly ? &humiditySeries : &temperatureSeries;
    if (index == 1 && seriesCount() == 2)
        return &humiditySeries;
    return nullptr;
}

QDateTime TabletDevice_DS1922::missionStartTime() const
{
    // Once logging has begun, the first entry time is the start.
    if (regs.missionStamp.isValid())
        return regs.firstEntryTime();
    // Before logging, an estimate exists only for a running mission waiting on a delay, not for an
    // alarm, and only with a known logger clock.
    if (regs.missionInProgress() && regs.delayMinutes > 0 && !regs.waitingForAlarm()
        && loggerClockValue.isValid()) {
        QDateTime start = loggerClockValue.addSecs(startDelay());
        // Seconds and milliseconds are dropped: a start of 10:15:42 becomes 10:15:00.
        start.setTime(QTime(start.time().hour(), start.time().minute(), 0));
        return start;
    }
    return QDateTime();
}

QDateTime TabletDevice_DS1922::missionEndTime() const
{
    // A running mission has no end yet.
    if (regs.missionInProgress())
        return QDateTime();
    const QDateTime start = missionStartTime();
    if (regs.loggedEntries() == 0)
        return start;
    // The last entry lies one interval before the count runs out: 10 entries at 600 s end 5400 s
    // after the start.
    return start.addSecs(qint64(regs.loggedEntries() - 1) * regs.interval());
}

bool TabletDevice_DS1922::isClockStopped() const
{
    return !regs.flag(regs.clockControl, ClockRunning);
}

bool TabletDevice_DS1922::isPasswordProtected() const
{
    // Only the exact PasswordEnabled value counts as protected; any other control byte counts as
    // unprotected.
    return regs.passwordControl == PasswordEnabled;
}

// --- New mission ------------------------------------------------------------------------------

void TabletDevice_DS1922::setNewSecondsSampling(bool seconds)
{
    // Switching between seconds and minutes sampling may also change the pending interval.
    DS1922Rules::applySecondsSampling(seconds, DS1922Rules::ds1922Intervals(), &newSeconds, &newInterval);
}

QString TabletDevice_DS1922::setNewTemperatureThresholds(const Thresholds& thresholds)
{
    // The thresholds are checked against the range of the pending resolution; a non-empty string
    // is an error message.
    return applyThresholds(newTemperatureRange(), thresholds, &newTemperature, false);
}

QString TabletDevice_DS1922::setNewHumidityThresholds(const Thresholds& thresholds)
{
    return applyThresholds(newHumidityRange(), thresholds, &newHumidity, true);
}

void TabletDevice_DS1922::setNewLoggingMode(int mode)
{
    // Models without mode names keep newMode unchanged.
    if (modeNames.isEmpty())
        return;
    // Out-of-range values fall back to mode 0. startMission reads 0 as both quantities, 1 as
    // temperature only and 2 as humidity only.
    newMode = mode >= 0 && mode < modeNames.size() ? mode : 0;
}

int TabletDevice_DS1922::newLogCapacity() const
{
    // Capacity for the pending settings, used by newMissionEndTime.
    return DS1922Decoder::capacity(newMode, newTemperature16, newHumidity16);
}

int TabletDevice_DS1922::maxSampleInterval() const
{
    const DS1922Rules::IntervalLimits& limits = DS1922Rules::ds1922Intervals();
    // The upper limit depends on whether the pending mission samples in seconds or in minutes.
    return newSeconds ? limits.maxSeconds : limits.maxMinuteSeconds;
}

QString TabletDevice_DS1922::setNewSampleInterval(int seconds)
{
    return DS1922Rules::applySampleInterval(seconds, newSeconds, DS1922Rules::ds1922Intervals(),
                                            &newInterval);
}

QString TabletDevice_DS1922::setNewStartDelay(int seconds)
{
    return DS1922Rules::applyStartDelay(seconds, DS1922Rules::ds1922Delay(), &newDelay);
}

bool TabletDevice_DS1922::setNewRollover(bool rollover)
{
    // Stored only; startMission writes it into the mission control byte.
    newRolloverFlag = rollover;
    return true;
}

QDateTime TabletDevice_DS1922::newMissionStartTime() const
{
    // Prefers the clock value to be set, so the preview matches what startMission will write.
    const QDateTime base = clockToSetValue.isValid() ? clockToSetValue : Clock::instance().now();
    return base.addSecs(newDelay);
}

QDateTime TabletDevice_DS1922::newMissionEndTime() const
{
    // The end is capacity full intervals after the start: 100 entries at 60 s give 6000 s.
    return newMissionStartTime().addSecs(qint64(newLogCapacity()) * newInterval);
}

void TabletDevice_DS1922::setNewPasswords(const QString& first, const QString& second)
{
    passwords.setNewPasswords(first, second);
}

// --- Programming ------------------------------------------------------------------------------

bool TabletDevice_DS1922::writeClock(const QDateTime& time)
{
    // Three time bytes, then three date bytes, in BCD as bcdtime encodes them.
    quint8 bytes[6];
    bcdtime::encodeTime(time.time(), bytes);
    bcdtime::encodeDate(time.date(), bytes + 3);
    // writeRegister rewrites the rest of the page from the current copy, so the registers after
    // the clock keep their values.
    if (!writeRegister(RealTimeClock, QByteArray(reinterpret_cast<const char*>(bytes), 6)))
        return false;
    loggerClockValue = time;
    // Milliseconds are dropped so the cached clock matches what the chip holds.
    loggerClockValue.setTime(QTime(time.time().hour(), time.time().minute(), time.time().second()));
    regs.clock = loggerClockValue;
    return true;
}

bool TabletDevice_DS1922::writeControlByte(int address, quint8 value)
{
    return writeRegister(address, QByteArray(1, char(value)));
}

bool TabletDevice_DS1922::stopAttempt()
{
    // Frame: StopMission, write password, one 0xFF byte, then a read of the first register page to
    // check the result.
    if (!select() || !writeByte(StopMission))
        return false;
    for (char c : passwords.writeBytes())
        if (!writeByte(quint8(c)))
            return false;
    QByteArray block;
    if (!writeByte(0xFF) || !readBlock(RegisterAddress, PageSize, &block))
        return false;
    // A set MissionInProgress bit means the stop was refused, which lets stopRetry try again.
    if (quint8(block.at(GeneralStatus - RegisterAddress)) & MissionInProgress)
        return false;
    // The page just read is cached so later register writes start from the chip's real content.
    pages.insert(RegisterAddress, block);
    regs.generalStatus &= quint8(~MissionInProgress);
    stateText = missionStateName(MissionState::Stopped);
    return true;
}

bool TabletDevice_DS1922::stopRetry()
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (stopAttempt())
            return true;
        delayMs(RetryDelayMs);
    }
    return false;
}

// With no mission running nothing is sent. After the stop, the registers are reread and must
// confirm the mission ended.
bool TabletDevice_DS1922::stopMission()
{
    if (!regs.missionInProgress())
        return true;
    if (!selectRetry() || !stopRetry())
        return false;
    return refreshRegisters() && !regs.missionInProgress();
}

bool TabletDevice_DS1922::setClockStopped(bool stop)
{
    const bool running = !isClockStopped();
    // Already in the requested state: stop true with the clock not running returns at once.
    if (running != stop)
        return true;
    if (!selectRetry())
        return false;
    // A running clock is stopped only after the mission is stopped.
    if (running && regs.missionInProgress() && !stopRetry())
        return false;
    // The flag follows the logger: a refused write leaves the clock as it was.
    const quint8 control = regs.clockControl ^ ClockRunning;
    // Only the running and seconds-sampling bits are written. regs changes only after the write
    // succeeds.
    if (!writeControlByte(ClockControl, control & (ClockRunning | SecondsSampling)))
        return false;
    regs.clockControl = control;
    return true;
}

bool TabletDevice_DS1922::startMission()
{
    if (!selectRetry())
        return false;
    // A running mission is stopped before any register changes.
    if (regs.missionInProgress() && !stopRetry())
        return false;
    if (isClockStopped()) {
        regs.clockControl |= ClockRunning;
        if (!writeControlByte(ClockControl, regs.clockControl & (ClockRunning | SecondsSampling)))
            return false;
    }
    // The mission is started only from cleared memory, so ClearMemory is sent when the status bit
    // is not set.
    if (!regs.memoryCleared()) {
        regs.generalStatus |= MemoryCleared;
        if (!sendCommand(ClearMemory))
            return false;
    }

    // All mission bits this method sets are cleared first, then set from the pending settings.
    // Other bits are kept.
    quint8 control = regs.missionControl & quint8(~(StartUponAlarm | Rollover | Temperature16Bit
                                                    | Humidity16Bit | TemperatureLogging
                                                    | HumidityLogging));
    if (newRolloverFlag)
        control |= Rollover;
    if (newTemperature16)
        control |= Temperature16Bit;
    if (newHumidity16)
        control |= Humidity16Bit;
    // Only prepared here; the byte reaches the chip with the ClockControl write further down.
    regs.clockControl = quint8((regs.clockControl & ~SecondsSampling) | (newSeconds ? SecondsSampling : 0));

    if (!writeClock(clockToSetValue.isValid() ? clockToSetValue : Clock::instance().now()))
        return false;
    // Mode 0 logs both quantities, 1 temperature only, 2 humidity only.
    const bool temperature = newMode == 0 || newMode == 1;
    const bool humidity = newMode == 0 || newMode == 2;
    if (temperature) {
        control |= TemperatureLogging;
        // Each threshold goes out as its raw low byte, low threshold first.
        if (!writeRegister(TemperatureLowThreshold,
                           bytesOf({lowByte(newTemperature.first), lowByte(newTemperature.second)})))
            return false;
        regs.temperatureThresholds = newTemperature;
    }
    if (humidity) {
        control |= HumidityLogging;
        if (!writeRegister(HumidityLowThreshold,
                           bytesOf({lowByte(newHumidity.first), lowByte(newHumidity.second)})))
            return false;
        regs.humidityThresholds = newHumidity;
    }
    regs.missionControl = control;
    if (temperature) {
        // Both alarms are enabled for every logged quantity.
        regs.temperatureAlarmEnable = AlarmLowEnable | AlarmHighEnable;
        if (!writeControlByte(TemperatureAlarmEnable, regs.temperatureAlarmEnable))
            return false;
    }
    if (humidity) {
        regs.humidityAlarmEnable = AlarmLowEnable | AlarmHighEnable;
        // The humidity enable byte also carries HumidityEnableBase.
        if (!writeControlByte(HumidityAlarmEnable, HumidityEnableBase | regs.humidityAlarmEnable))
            return false;
    }
    // The clock control byte is written before the mission control byte.
    if (!writeControlByte(ClockControl, regs.clockControl & (ClockRunning | SecondsSampling))
        || !writeControlByte(MissionControl, MissionControlBase | control))
        return false;
    // The rate register counts seconds or minutes: 600 s in minute mode is written as 10.
    const int rate = newSeconds ? newInterval : newInterval / 60;
    if (!writeRegister(SampleRate, littleEndian(rate, 2)))
        return false;
    regs.rate = rate;
    // The delay is stored in whole minutes over 3 bytes: 5400 s becomes 90, and leftover seconds
    // are dropped.
    if (!writeRegister(StartDelay, littleEndian(newDelay / 60, 3)))
        return false;
    regs.delayMinutes = newDelay / 60;
    // Password registers are written through writeRegister, so the page and image copies stay in
    // step.
    if (!DS1922Rules::writePasswords(this, passwords, [this](int address, const QByteArray& bytes) {
            return writeRegister(address, bytes);
        }))
        return false;

    // The start command and the readback go out after useNewPasswordsNow. adoptNewPasswords runs
    // afterwards whether or not the start succeeded.
    passwords.useNewPasswordsNow();
    const bool started = sendCommand(StartMission);
    if (started)
        regs.generalStatus |= MissionInProgress;
    // The chip answers nothing to a start and refuses silently (memory not
    // cleared, wrong password): only the status it reads back shows a mission.
    const bool result = started && refreshRegisters() && regs.missionInProgress()
        && !regs.memoryCleared();
    passwords.adoptNewPasswords();
    return result;
}

QString TabletDevice_DS1922::setComment(const QString& text)
{
    // The limit counts QString characters, before encoding.
    if (text.size() > MaxCommentLength)
        return QObject::tr("Слишком длинный комментарий. Максимальный размер %1 символов")
            .arg(MaxCommentLength);
    // If the codec is not available, Latin-1 is used instead.
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    // A terminating zero byte marks the end of the comment in memory.
    bytes.append('\0');
    // An unchanged comment is not written.
    if (DS1922Decoder::decodeComment(bytes) == regs.comment)
        return QString();
    // On failure the message names the password only when the registers show protection.
    if (!selectRetry() || !writeRegister(CommentAddress, bytes))
        return isPasswordProtected() ? QObject::tr("Ошибка: Возможно, защищено паролем")
                                     : QObject::tr("Ошибка записи комментария");
    regs.comment = text;
    if (image.size() < MemorySize)
        return QObject::tr("Программная ошибка");
    return QString();
}
