// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/ds1922.h"
#include "loggers/ds1922decoder.h"
#include "loggers/ds1922rules.h"
#include "loggers/tabletdevice.h"

#include <QHash>

/// Driver of the family-0x41 loggers: DS1922L, DS1922T, DS1922E, DS1922F
/// (temperature) and DS1923 (temperature and humidity). The model comes from
/// the configuration byte; reads and writes carry the read or full access
/// password in use (the blank one or the settings store's access password).
class TabletDevice_DS1922 : public TabletDevice
{
public:
    /// A logger on the line: probes the model with the blank password.
    TabletDevice_DS1922(const RomCode& rom, AdapterSession* session);
    /// A stored memory image: the model from its configuration byte, then decoded.
    TabletDevice_DS1922(const RomCode& rom, const QByteArray& memory);

    bool isDevice() const override { return true; }
    bool identify() override;
    void clearData() override;
    bool readMemoryStep(bool* finished, int* percent) override;
    bool readState() override;
    void decode() override;
    bool isMemoryRead() const override { return image.size() > ds1922::MemorySize - 1; }
    QDateTime readTime() const override { return readTimeValue; }
    const QByteArray& memoryImage() const override { return image; }
    bool prepareWriteAccess() override;
    QString familyName() const override;
    QString modelName() const override;
    QDateTime loggerClock() const override { return loggerClockValue; }
    QDateTime clockToSet() const override { return clockToSetValue; }
    bool setClockToSet(const QDateTime& time) override;

    const QStringList& samplingModeNames() const override { return names.sampling; }
    bool newSecondsSampling() const override { return newSeconds; }
    void setNewSecondsSampling(bool seconds) override;

    QString missionStateText() const override { return stateText; }
    bool isMissionRunning() const override { return regs.missionInProgress(); }
    bool startMission() override;
    bool stopMission() override;
    QDateTime missionStartTime() const override;
    QDateTime missionEndTime() const override;

    bool isTemperatureLogged() const override { return regs.temperatureLogged(); }
    bool newTemperatureLogged() const override { return newMode == 0 || newMode == 1; }
    const QStringList& temperaturePrecisionNames() const override { return names.temperaturePrecision; }
    bool newTemperatureHighResolution() const override { return newTemperature16; }
    void setNewTemperatureHighResolution(int on) override { newTemperature16 = on > 0; }
    const Range& temperatureRange() const override;
    const Range& newTemperatureRange() const override;
    double currentTemperature() const override;
    bool temperatureHighAlarm() const override;
    bool temperatureLowAlarm() const override;
    Thresholds temperatureThresholds() const override { return regs.temperatureThresholds; }
    Thresholds newTemperatureThresholds() const override { return newTemperature; }
    QString setNewTemperatureThresholds(const Thresholds& thresholds) override;

    bool isHumidityLogged() const override { return regs.humidityLogged(); }
    bool newHumidityLogged() const override { return newMode == 0 || newMode == 2; }
    const QStringList& humidityPrecisionNames() const override { return names.humidityPrecision; }
    bool newHumidityHighResolution() const override { return newHumidity16; }
    void setNewHumidityHighResolution(int on) override { newHumidity16 = on > 0; }
    const Range& humidityRange() const override;
    const Range& newHumidityRange() const override;
    double currentHumidity() const override;
    bool humidityHighAlarm() const override;
    bool humidityLowAlarm() const override;
    Thresholds humidityThresholds() const override { return regs.humidityThresholds; }
    Thresholds newHumidityThresholds() const override { return newHumidity; }
    QString setNewHumidityThresholds(const Thresholds& thresholds) override;

    bool hasLogInfo() const override { return true; }
    const QStringList& loggingModeNames() const override { return modeNames; }
    int newLoggingMode() const override { return newMode; }
    void setNewLoggingMode(int mode) override;
    bool isLogOverflowed() const override { return overflow; }
    int logCapacity() const override;
    int newLogCapacity() const override;
    int missionSampleCount() const override { return regs.missionSamples; }
    int totalSampleCount() const override { return regs.deviceSamples; }
    int sampleInterval() const override { return regs.interval(); }
    int maxSampleInterval() const override;
    int newSampleInterval() const override { return newInterval; }
    QString setNewSampleInterval(int seconds) override;
    int startDelay() const override { return regs.delayMinutes * 60; }
    int maxStartDelay() const override { return 60 * DS1922Rules::ds1922Delay().maxMinutes; }
    int newStartDelay() const override { return newDelay; }
    QString setNewStartDelay(int seconds) override;
    bool isRollover() const override { return regs.rollover(); }
    bool newRollover() const override { return newRolloverFlag; }
    bool setNewRollover(bool rollover) override;
    QDateTime firstSampleTime() const override { return firstTime; }
    QDateTime lastSampleTime() const override { return lastTime; }
    QDateTime newMissionStartTime() const override;
    QDateTime newMissionEndTime() const override;

    bool supportsClockControl() const override { return true; }
    bool isClockStopped() const override;
    bool setClockStopped(bool stop) override;

    bool hasSeries() const override { return true; }
    QDateTime seriesStartTime() const override { return firstTime; }
    int seriesInterval() const override { return regs.interval(); }
    int seriesCount() const override;
    const Series* series(int index) const override;
    bool hasComment() const override { return true; }
    int maxCommentLength() const override { return ds1922::MaxCommentLength; }
    QString comment() const override { return regs.comment; }
    QString setComment(const QString& text) override;
    bool supportsPasswords() const override { return true; }
    bool isPasswordProtected() const override;
    bool isReadPasswordRequired() const override { return passwords.isReadPasswordRequired(); }
    void setNewPasswords(const QString& first, const QString& second) override;

    bool supportsForcedConversion() const override { return true; }
    LiveReading forcedConversion(bool startClock) override;

private:
    bool modelKnown() const { return !chipModel.isEmpty() && !loggerModel.isEmpty(); }
    void fixModel(quint8 configuration);
    bool probeModel();

    // Transfers
    /// `count` pages from `address` into the image: `opening` a page stream
    /// (the read command, the password and the pages in one exchange) or
    /// going on with it.
    bool readPages(int address, int count, bool opening);
    /// How many pages a read step takes from `address` (as nextReadAddress()
    /// gave it): a few at a time, never past the end of the stretch being read.
    int pagesFrom(int address) const;
    bool readBlock(int address, int count, QByteArray* out);
    bool readBlockRetry(int address, int count, QByteArray* out);
    bool writeScratchpad(int address, const QByteArray& bytes);
    bool writeScratchpadRetry(int address, const QByteArray& bytes);
    bool sendCommand(quint8 command);
    /// Scratchpad write from `address` to the end of its page: the chip copies
    /// only full page tails, so the bytes after `bytes` repeat the logger's
    /// current contents. Updates the driver's copy on success.
    bool writeRegister(int address, const QByteArray& bytes);
    bool pageCopy(int page, QByteArray* out);
    void storeCopy(int address, const QByteArray& bytes);
    bool stopAttempt();
    bool stopRetry();
    bool refreshRegisters();
    bool nextReadAddress(int size, int* address);

    // Register writes
    bool writeClock(const QDateTime& time);
    bool writeControlByte(int address, quint8 value);

    void decodeRegisters();
    void decodeLog();

    const ds1922::Model* model = nullptr;
    Range temperatureNormal, temperatureHigh, humidityNormal, humidityHigh;
    DS1922Rules::Names names;
    QStringList modeNames;

    DS1922Decoder::Registers regs;
    QString stateText;
    bool overflow = false;
    QDateTime firstTime;
    QDateTime lastTime;
    Series temperatureSeries;
    Series humiditySeries;

    int newMode = 1;
    bool newSeconds = false;
    int newInterval = 60;
    int newDelay = 0;
    bool newRolloverFlag = false;
    bool newTemperature16 = false;
    bool newHumidity16 = false;
    Thresholds newTemperature{0, 100};
    Thresholds newHumidity{0, 100};
    DS1922Rules::Passwords passwords;

    /// The logger's pages as last read or written, by page address; the
    /// source of the bytes that complete a partial register write.
    QHash<int, QByteArray> pages;
};
