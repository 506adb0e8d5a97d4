// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"

#include <QList>
#include <QPair>

namespace ds1921 {
struct Variant;
}

/// Driver of the DS1921G/H/Z temperature loggers (family 0x21).
///
/// Reading (page stream with CRC-16, retries) lives in tabletdevice_ds1921.cpp
/// together with programming; decoding works on the memory image alone and
/// lives in tabletdevice_ds1921_decode.cpp, so a stored image decodes without
/// a line.
class TabletDevice_DS1921 : public TabletDevice
{
public:
    using Period = QPair<QDateTime, QDateTime>;  ///< start, end of one alarm period

    /// A logger on the line.
    TabletDevice_DS1921(const RomCode& rom, AdapterSession* session);
    /// A stored memory image: the model comes from the ROM code, the image is decoded at once.
    TabletDevice_DS1921(const RomCode& rom, const QByteArray& memory);
    ~TabletDevice_DS1921() override;

    // --- Lifetime, identity and reading --------------------------------------------------------
    bool isDevice() const override { return true; }
    bool identify() override;
    void clearData() override;
    bool readMemoryStep(bool* finished, int* percent) override;
    bool readState() override;
    void decode() override;
    bool isMemoryRead() const override;
    QDateTime readTime() const override { return readTimeValue; }
    const QByteArray& memoryImage() const override { return image; }
    bool prepareWriteAccess() override { return true; }
    QString familyName() const override;
    QString modelName() const override;
    QDateTime loggerClock() const override { return loggerClockValue; }
    QDateTime clockToSet() const override { return clockToSetValue; }
    bool setClockToSet(const QDateTime& time) override;

    // --- Mission -------------------------------------------------------------------------------
    QString missionStateText() const override { return stateText; }
    bool isMissionRunning() const override { return status.missionInProgress; }
    bool startMission() override;
    bool stopMission() override;
    QDateTime missionStartTime() const override;
    QDateTime missionEndTime() const override;

    // --- Temperature ---------------------------------------------------------------------------
    bool isTemperatureLogged() const override { return true; }
    bool newTemperatureLogged() const override { return true; }
    const Range& temperatureRange() const override { return range; }
    const Range& newTemperatureRange() const override { return range; }
    double currentTemperature() const override { return curTemperature; }
    bool temperatureHighAlarm() const override { return status.highAlarm; }
    bool temperatureLowAlarm() const override { return status.lowAlarm; }
    Thresholds temperatureThresholds() const override { return curThresholds; }
    Thresholds newTemperatureThresholds() const override { return newThresholds; }
    QString setNewTemperatureThresholds(const Thresholds& thresholds) override;

    // --- Log information -----------------------------------------------------------------------
    bool hasLogInfo() const override { return true; }
    bool isLogOverflowed() const override { return overflow; }
    int logCapacity() const override;
    int newLogCapacity() const override;
    int missionSampleCount() const override { return missionSamples; }
    int totalSampleCount() const override { return deviceSamples; }
    int sampleInterval() const override { return curInterval; }
    int maxSampleInterval() const override;
    int newSampleInterval() const override { return newInterval; }
    QString setNewSampleInterval(int seconds) override;
    int startDelay() const override { return curDelay; }
    int maxStartDelay() const override;
    int newStartDelay() const override { return newDelay; }
    QString setNewStartDelay(int seconds) override;
    bool isRollover() const override { return control.rollover; }
    bool newRollover() const override { return newRolloverFlag; }
    bool setNewRollover(bool rollover) override;
    QDateTime firstSampleTime() const override { return firstSample; }
    QDateTime lastSampleTime() const override { return lastSample; }
    QDateTime newMissionStartTime() const override;
    QDateTime newMissionEndTime() const override;

    // --- Clock ---------------------------------------------------------------------------------
    bool supportsClockControl() const override { return true; }
    bool isClockStopped() const override { return !control.clockRunning; }
    bool setClockStopped(bool stop) override;

    // --- Series, histogram, alarms, comment ----------------------------------------------------
    bool hasSeries() const override { return true; }
    QDateTime seriesStartTime() const override { return firstSample; }
    int seriesInterval() const override { return curInterval; }
    int seriesCount() const override { return seriesList.size(); }
    const Series* series(int index) const override;
    bool hasHistogram() const override { return true; }
    QString histogramTitle() const override;
    int histogramQuantity() const override { return 1; }
    const HistogramCounts* histogramCounts() const override { return &counts; }
    const HistogramBins* histogramBins() const override { return &bins; }
    bool hasAlarmLog() const override { return true; }
    const AlarmTable* alarmLog() const override { return &alarmTable; }
    bool hasComment() const override { return true; }
    int maxCommentLength() const override;
    QString comment() const override { return commentText; }
    QString setComment(const QString& text) override;

    // --- DS1921 specifics (views of the decoded image, for tests and the CLI) -----------------
    const QList<Period>& lowAlarmPeriods() const { return lowAlarms; }
    const QList<Period>& highAlarmPeriods() const { return highAlarms; }
    QDateTime missionTimeStamp() const { return missionStamp; }

    bool supportsForcedConversion() const override { return true; }
    LiveReading forcedConversion(bool startClock) override;

private:
    /// The control register as seven flags (bit 5 always written 0).
    struct ControlFlags
    {
        bool clockRunning = true;      ///< bit 7 clear: oscillator runs
        bool memClearEnable = false;   ///< bit 6: arms the clear-memory command
        bool missionsDisabled = false; ///< bit 4: set after a stop, cleared for a start
        bool rollover = false;         ///< bit 3
        bool lowAlarmSearch = false;   ///< bit 2
        bool highAlarmSearch = false;  ///< bit 1
        bool alarmSearch = false;      ///< bit 0
    };
    /// The status register as seven flags (bit 3 always written 0).
    struct StatusFlags
    {
        bool conversionRunning = false;  ///< bit 7 clear: a conversion runs
        bool memoryCleared = false;      ///< bit 6: the log holds no mission data
        bool missionInProgress = false;  ///< bit 5
        bool sampleInProgress = false;   ///< bit 4
        bool lowAlarm = false;           ///< bit 2
        bool highAlarm = false;          ///< bit 1
        bool alarm = false;              ///< bit 0
    };

    void fixModel();
    void resetHistogram();

    // Decoding (image only).
    void decodeRegisters();
    void decodeLog();
    void decodeAlarms();
    QDateTime sampleTime(qint64 index) const;
    static ControlFlags decodeControl(quint8 byte);
    static StatusFlags decodeStatus(quint8 byte);
    static quint8 encodeControl(const ControlFlags& flags);
    static quint8 encodeStatus(const StatusFlags& flags);
    quint8 imageByte(int address) const { return quint8(image.at(address)); }
    int imageWord(int address, int bytes) const;

    // Transfers.
    /// `count` pages from `address` into the image: `opening` a page stream
    /// (the read command and the pages in one exchange) or going on with it.
    bool readPages(int address, int count, bool opening);
    /// How many pages a read step takes from `address`: a few at a time,
    /// never past the end of the stretch being read.
    int pagesFrom(int address) const;
    bool readBlock(int address, int size, QByteArray* out);
    bool readBlockRetry(int address, int size, QByteArray* out);
    bool writeScratchpad(int address, const QByteArray& bytes);
    bool writeScratchpadRetry(int address, const QByteArray& bytes);
    bool sendCommand(quint8 command, int address, quint16* crc);

    // Register writes (each updates the driver's copy on success).
    bool writeClock(const QDateTime& time);
    bool writeThresholds();
    bool writeSampleRate();
    bool writeControl();
    bool writeDelay();
    bool writeStatus();
    bool clearMemory();
    bool stopRunningMission();

    const ds1921::Variant* variant = nullptr;
    Range range;
    ControlFlags control;
    StatusFlags status;
    QString stateText;
    QDateTime missionStamp;
    double curTemperature = 0;
    Thresholds curThresholds{0, 100};
    Thresholds newThresholds{0, 100};
    int missionSamples = 0;
    int deviceSamples = 0;
    bool overflow = false;
    int curInterval = 60;
    int newInterval = 60;
    int curDelay = 0;
    int newDelay = 0;
    bool newRolloverFlag = false;
    QDateTime firstSample;
    QDateTime lastSample;
    QList<Series> seriesList;
    HistogramCounts counts;
    HistogramBins bins;
    QList<Period> lowAlarms;
    QList<Period> highAlarms;
    AlarmTable alarmTable;
    QString commentText;
    qint64 clockStartedMs = -1;  ///< Clock::elapsedMs when this driver last started the oscillator
    /// Waits until `ms` of the program's clock have passed since `sinceMs` (no wait when negative).
    void waitSince(qint64 sinceMs, int ms);
    /// After a start: the registers read back hold what was written.
    bool startRegistersMatch(const Thresholds& thresholds, int interval, int delay, bool rollover,
                             const QDateTime& clock, qint64 clockWrittenMs) const;
};
