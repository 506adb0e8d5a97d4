// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/ds1922rules.h"
#include "loggers/tabletdevice.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

/// Driver of the DS1925L temperature logger (family 0x53): one temperature
/// series of up to 125440 samples. Register rules, passwords and setters are
/// those of the DS1922 (DS1922Rules); what is its own: every command but the
/// scratchpad write goes as a packet whose CRC covers the password, flash
/// operations are powered by a strong pull-up, clock and mission stamp are
/// 32-bit second counters, the supply voltage can be read, and a comment
/// write clears the general-purpose memory first.
///
/// Sources: tabletdevice_ds1925.cpp (identity, answers, decoding),
/// tabletdevice_ds1925_line.cpp (packets and reading),
/// tabletdevice_ds1925_mission.cpp (programming).
class TabletDevice_DS1925 : public TabletDevice
{
public:
    TabletDevice_DS1925(const RomCode& rom, AdapterSession* session);
    TabletDevice_DS1925(const RomCode& rom, const QByteArray& image);
    ~TabletDevice_DS1925() override;

    bool isDevice() const override;
    bool identify() override;
    void clearData() override;
    bool readMemoryStep(bool* finished, int* percent) override;
    bool readState() override;
    void decode() override;
    bool isMemoryRead() const override;
    QDateTime readTime() const override;
    const QByteArray& memoryImage() const override;
    bool prepareWriteAccess() override;
    QString familyName() const override;
    QString modelName() const override;
    QDateTime loggerClock() const override;
    QDateTime clockToSet() const override;
    bool setClockToSet(const QDateTime& time) override;

    const QStringList& samplingModeNames() const override;
    bool newSecondsSampling() const override;
    void setNewSecondsSampling(bool seconds) override;

    QString missionStateText() const override;
    bool isMissionRunning() const override;
    bool startMission() override;
    bool stopMission() override;
    QDateTime missionStartTime() const override;
    QDateTime missionEndTime() const override;

    bool isTemperatureLogged() const override;
    bool newTemperatureLogged() const override;
    const QStringList& temperaturePrecisionNames() const override;
    bool newTemperatureHighResolution() const override;
    void setNewTemperatureHighResolution(int on) override;
    const Range& temperatureRange() const override;
    const Range& newTemperatureRange() const override;
    double currentTemperature() const override;
    bool temperatureHighAlarm() const override;
    bool temperatureLowAlarm() const override;
    Thresholds temperatureThresholds() const override;
    Thresholds newTemperatureThresholds() const override;
    QString setNewTemperatureThresholds(const Thresholds& thresholds) override;

    bool hasLogInfo() const override;
    bool isLogOverflowed() const override;
    int logCapacity() const override;
    int newLogCapacity() const override;
    int missionSampleCount() const override;
    int totalSampleCount() const override;
    int sampleInterval() const override;
    int maxSampleInterval() const override;
    int newSampleInterval() const override;
    QString setNewSampleInterval(int seconds) override;
    int startDelay() const override;
    int maxStartDelay() const override;
    int newStartDelay() const override;
    QString setNewStartDelay(int seconds) override;
    bool isRollover() const override;
    bool newRollover() const override;
    bool setNewRollover(bool rollover) override;
    QDateTime firstSampleTime() const override;
    QDateTime lastSampleTime() const override;
    QDateTime newMissionStartTime() const override;
    QDateTime newMissionEndTime() const override;

    bool supportsClockControl() const override;
    bool isClockStopped() const override;
    bool setClockStopped(bool stop) override;

    bool hasSeries() const override;
    QDateTime seriesStartTime() const override;
    int seriesInterval() const override;
    int seriesCount() const override;
    const Series* series(int index) const override;
    bool hasComment() const override;
    int maxCommentLength() const override;
    QString comment() const override;
    QString setComment(const QString& text) override;
    bool supportsPasswords() const override;
    bool isPasswordProtected() const override;
    bool isReadPasswordRequired() const override;
    void setNewPasswords(const QString& first, const QString& second) override;
    bool supportsVoltage() const override;
    double readVoltage(QString* error) override;
    bool supportsForcedConversion() const override { return true; }
    LiveReading forcedConversion(bool startClock) override;

private:
    // Identity and decoding (tabletdevice_ds1925.cpp).
    bool modelKnown() const { return !chipModel.isEmpty(); }
    void fixModel(uint8_t configuration);
    void decodeRegisters();
    void decodeLog();
    bool probeModel();

    // Line (tabletdevice_ds1925_line.cpp).
    /// Strong pull-up for `ms` after one 0xFF byte; the line returns to normal even after a failure.
    bool pullUpPulse(int ms);
    /// Sends 0x66, the length, `body` and checks the inverted CRC the logger answers.
    bool sendPacket(const QByteArray& body);
    /// A start, stop or clear packet with the write password, its pulse and a successful answer.
    bool runCommand(const QByteArray& parameters, int pulseMs);
    /// Reads the answer after a command's pull-up: true on success, false on
    /// an error code (kept in lastErrorCode) or when the logger stays busy.
    bool readResult();
    /// Opens a page stream at `address` and gives the first page its pull-up.
    bool readPageStream(int address);
    /// The next `count` pages of an open stream into the image; `closing`
    /// leaves the page after them alone (no pull-up for it).
    bool readPageContinue(int count, bool closing);
    bool readBlock(int address, int count, QByteArray* buffer);
    bool readBlockRetry(int address, int count, QByteArray* buffer);
    bool writeScratchpad(int address, const QByteArray& bytes);
    bool writeScratchpadRetry(int address, const QByteArray& bytes);
    /// Writes `bytes` at `address` and on to the end of its page: the rest of
    /// the page repeats what the logger holds (registers) or stays erased
    /// (user memory), so the copy is a whole page tail whether or not the
    /// logger takes partial copies.
    bool writeToPageEnd(int address, const QByteArray& bytes);
    bool stopCommand();
    /// The read password on the wire: the one in use, or the one a mission start just wrote.
    QByteArray readPassword() const
    {
        return readPasswordOverride.isEmpty() ? passwords.readBytes() : readPasswordOverride;
    }
    bool clearCommand(uint8_t what);

    /// The configuration byte as read, kept for diagnostics.
    uint8_t configurationByte = 0;
    /// The error code of the last refused command; 0 after a success or no answer.
    uint8_t lastErrorCode = 0;

    // Register flags as read.
    uint8_t alarmEnable = 0;
    bool clockRunning = true;
    bool secondsSampling = false;
    bool temperatureLogging = false;
    bool wide = false;  ///< current mission logs 16-bit samples
    bool startUponAlarm = false;
    bool lowAlarm = false;
    bool highAlarm = false;
    bool batteryReset = false;
    bool missionInProgress = false;
    bool memoryCleared = false;
    bool waitingForAlarm = false;

    QString stateText;
    QDateTime missionStamp;
    Range normalRange;
    Range highRange;
    QStringList samplingNames;
    QStringList precisionNameList;
    double temperatureNow = 0;
    Thresholds thresholds{0, 100};
    Thresholds newThresholds{0, 100};
    int missionSamples = 0;
    int deviceSamples = 0;
    bool overflowed = false;
    int interval = 60;
    int newInterval = 60;
    int delay = 0;
    int newDelay = 0;
    bool newSeconds = false;
    bool newWide = false;
    QDateTime firstSample;
    QDateTime lastSample;
    QList<Series> seriesList;
    QString commentText;
    bool passwordProtected = false;
    DS1922Rules::Passwords passwords;
    QByteArray readPasswordOverride;
};
