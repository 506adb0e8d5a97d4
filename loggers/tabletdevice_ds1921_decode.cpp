// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// Decoding of a DS1921 memory image: works on `image` alone, never on the line.
#include "loggers/tabletdevice_ds1921.h"

#include "loggers/bcdtime.h"
#include "loggers/ds1921.h"

#include <QObject>
#include <QTextCodec>

using namespace ds1921;

namespace {

const char* const AlarmTimeFormat = "yyyy-MM-dd HH:mm";

/// Merges, in record order, each period that starts at most one second after
/// the end of the one before it: the chip splits a long excursion into
/// 255-sample records that are really one period.
void mergePeriods(QList<TabletDevice_DS1921::Period>* periods)
{
    for (int i = 1; i < periods->size();) {
        TabletDevice_DS1921::Period& previous = (*periods)[i - 1];
        const TabletDevice_DS1921::Period& next = periods->at(i);
        if (next.first <= previous.second.addSecs(1)) {
            if (next.second > previous.second)
                previous.second = next.second;
            periods->removeAt(i);
        } else {
            ++i;
        }
    }
}

}  // namespace

int TabletDevice_DS1921::imageWord(int address, int bytes) const
{
    int value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | imageByte(address + i);
    return value;
}

TabletDevice_DS1921::ControlFlags TabletDevice_DS1921::decodeControl(quint8 byte)
{
    ControlFlags f;
    f.clockRunning = !(byte & ControlOscillatorOff);
    f.memClearEnable = byte & ControlMemClearEnable;
    f.missionsDisabled = byte & ControlMissionDisable;
    f.rollover = byte & ControlRollover;
    f.lowAlarmSearch = byte & ControlLowAlarmSearch;
    f.highAlarmSearch = byte & ControlHighAlarmSearch;
    f.alarmSearch = byte & ControlAlarmSearch;
    return f;
}

quint8 TabletDevice_DS1921::encodeControl(const ControlFlags& f)
{
    return quint8((f.clockRunning ? 0 : ControlOscillatorOff)
                  | (f.memClearEnable ? ControlMemClearEnable : 0)
                  | (f.missionsDisabled ? ControlMissionDisable : 0)
                  | (f.rollover ? ControlRollover : 0)
                  | (f.lowAlarmSearch ? ControlLowAlarmSearch : 0)
                  | (f.highAlarmSearch ? ControlHighAlarmSearch : 0)
                  | (f.alarmSearch ? ControlAlarmSearch : 0));
}

TabletDevice_DS1921::StatusFlags TabletDevice_DS1921::decodeStatus(quint8 byte)
{
    StatusFlags f;
    f.conversionRunning = !(byte & StatusConversionIdle);
    f.memoryCleared = byte & StatusMemoryCleared;
    f.missionInProgress = byte & StatusMissionInProgress;
    f.sampleInProgress = byte & StatusSampleInProgress;
    f.lowAlarm = byte & StatusLowAlarm;
    f.highAlarm = byte & StatusHighAlarm;
    f.alarm = byte & StatusAlarm;
    return f;
}

quint8 TabletDevice_DS1921::encodeStatus(const StatusFlags& f)
{
    return quint8((f.conversionRunning ? 0 : StatusConversionIdle)
                  | (f.memoryCleared ? StatusMemoryCleared : 0)
                  | (f.missionInProgress ? StatusMissionInProgress : 0)
                  | (f.sampleInProgress ? StatusSampleInProgress : 0)
                  | (f.lowAlarm ? StatusLowAlarm : 0)
                  | (f.highAlarm ? StatusHighAlarm : 0)
                  | (f.alarm ? StatusAlarm : 0));
}

QDateTime TabletDevice_DS1921::sampleTime(qint64 index) const
{
    return missionStamp.addSecs(index * curInterval);
}

void TabletDevice_DS1921::decode()
{
    decodeRegisters();
    decodeLog();
}

void TabletDevice_DS1921::decodeRegisters()
{
    if (image.size() < RegisterDecodeSize)
        return;
    const auto* bytes = reinterpret_cast<const quint8*>(image.constData());

    loggerClockValue = bcdtime::decodeDateTime(bytes + ClockAddress, bytes + ClockAddress + 4);
    // The stamp has no seconds byte: minutes, hours, then the date.
    const quint8 stampTime[3] = {0, bytes[MissionStampAddress], bytes[MissionStampAddress + 1]};
    missionStamp = bcdtime::decodeDateTime(stampTime, bytes + MissionStampAddress + 2);

    control = decodeControl(bytes[ControlRegister]);
    status = decodeStatus(bytes[StatusRegister]);
    curThresholds = {bytes[LowThresholdAddress], bytes[HighThresholdAddress]};
    curTemperature = range.convert(bytes[TemperatureAddress]);

    curInterval = 60 * bytes[SampleRateAddress];
    curDelay = 60 * imageWord(StartDelayAddress, 2);
    missionSamples = imageWord(MissionSamplesAddress, 3);
    deviceSamples = imageWord(DeviceSamplesAddress, 3);

    const QByteArray page = image.mid(CommentAddress, PageSize);
    if (isAllFF(page)) {
        commentText.clear();
    } else {
        const int end = page.indexOf('\0');
        QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
        const QByteArray text = end < 0 ? page : page.left(end);
        commentText = codec ? codec->toUnicode(text) : QString::fromLatin1(text);
    }

    if (!status.missionInProgress)
        stateText = missionStateName(MissionState::Stopped);
    else if (curDelay < 1)
        stateText = missionStateName(MissionState::Running);
    else
        stateText = missionStateName(MissionState::WaitingDelay);

    overflow = missionSamples > LogCapacity;

    int n = missionSamples;
    if (!control.rollover)
        n = qMin(n, LogCapacity);
    firstSample = lastSample = QDateTime();
    if (n >= 1) {
        lastSample = sampleTime(n - 1);
        firstSample = n <= LogCapacity ? missionStamp : lastSample.addSecs(-qint64(LogCapacity - 1) * curInterval);
    }
}

void TabletDevice_DS1921::decodeLog()
{
    if (image.size() < MemorySize)
        return;
    Series& s = seriesList.first();
    s.values.clear();
    lowAlarms.clear();
    highAlarms.clear();
    alarmTable.clear();
    if (status.memoryCleared || missionSamples == 0) {
        resetHistogram();
        s.computeStatistics();
        return;
    }

    s.lowThreshold = range.convert(curThresholds.first);
    s.highThreshold = range.convert(curThresholds.second);

    const int m = overflow ? LogCapacity : missionSamples;
    // With rollover and more samples than the log holds the oldest sample sits
    // where the next one would be written.
    const int oldest = (control.rollover && overflow) ? missionSamples % LogCapacity : 0;
    s.values.reserve(m);
    for (int i = 0; i < m; ++i)
        s.values.append(range.convert(imageByte(LogAddress + (oldest + i) % LogCapacity)));
    s.computeStatistics();

    for (int k = 0; k < HistogramBinCount; ++k)
        counts[k] = imageWord(HistogramAddress + 2 * k, 2);

    decodeAlarms();
}

void TabletDevice_DS1921::decodeAlarms()
{
    auto readRecords = [this](int base, QList<Period>* periods) {
        for (int r = 0; r < AlarmRecordCount; ++r) {
            const int address = base + r * AlarmRecordSize;
            const int duration = imageByte(address + 3);
            if (duration == 0)
                continue;
            const int index = imageWord(address, 3);
            periods->append({sampleTime(index), sampleTime(qint64(index) + duration)});
        }
        mergePeriods(periods);
    };
    readRecords(LowAlarmRecords, &lowAlarms);
    readRecords(HighAlarmRecords, &highAlarms);

    alarmTable.append({QObject::tr("Выход за порог"), QObject::tr("Начало"), QObject::tr("Конец")});
    const QString lowText = QObject::tr("Нижний");
    const QString highText = QObject::tr("Верхний");
    auto row = [](const QString& kind, const Period& p) {
        return QStringList{kind, p.first.toString(AlarmTimeFormat), p.second.toString(AlarmTimeFormat)};
    };
    int l = 0;
    int h = 0;
    while (l < lowAlarms.size() || h < highAlarms.size()) {
        const bool takeLow = h >= highAlarms.size()
            || (l < lowAlarms.size() && lowAlarms.at(l).first < highAlarms.at(h).first);
        if (takeLow)
            alarmTable.append(row(lowText, lowAlarms.at(l++)));
        else
            alarmTable.append(row(highText, highAlarms.at(h++)));
    }
}
