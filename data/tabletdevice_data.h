// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/tabletdevice.h"
#include "report/dynamicpdf.h"

/**
 * A logger image: a snapshot of one logger that needs no adapter. Built once
 * from any logger (a driver that has just read a device, or one that a stored
 * file was decoded into), it answers the whole logger interface from copied
 * values, so views and writers treat a file exactly like a device. It cannot
 * read, program or control anything.
 *
 * It is also the PDF document of the logger report.
 */
class TabletDevice_Data : public TabletDevice, public DynamicPdf::Document
{
public:
    /// A new image copied from `source`, owned by the caller; null when the
    /// source is null or names no model.
    static TabletDevice_Data* fromDevice(const TabletDevice* source);

    /// A driver of the ROM code's family decodes `memory`; the image is copied
    /// from it. Null for a family without driver or a model the driver cannot name.
    static TabletDevice_Data* fromImage(const RomCode& rom, const QByteArray& memory);

    /// -1 the file cannot be opened, 0 not a valid LXL file (or no usable file
    /// key), 1 valid. The outputs are set only for 1.
    static int readFile(const QString& path, RomCode* rom = nullptr, QByteArray* memory = nullptr);
    /// readFile, then fromImage; null on any failure, with its reason in
    /// `reason` (a translated sentence) when given. Owned by the caller.
    static TabletDevice_Data* loadFile(const QString& path, QString* reason = nullptr);

    /// Writers: an empty text on success, otherwise a translated reason.
    QString saveFile(const QString& path) const;
    QString saveCsv(const QString& path) const;
    QString savePdf(const QString& path);

    ~TabletDevice_Data() override;

    // --- Lifetime, identity and reading --------------------------------------------------------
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

    // --- Sampling mode -------------------------------------------------------------------------
    const QStringList& samplingModeNames() const override;
    bool newSecondsSampling() const override;
    void setNewSecondsSampling(bool seconds) override;

    // --- Mission -------------------------------------------------------------------------------
    QString missionStateText() const override;
    bool isMissionRunning() const override;
    bool startMission() override;
    bool stopMission() override;
    QDateTime missionStartTime() const override;
    QDateTime missionEndTime() const override;

    // --- Temperature ---------------------------------------------------------------------------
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

    // --- Humidity ------------------------------------------------------------------------------
    bool isHumidityLogged() const override;
    bool newHumidityLogged() const override;
    const QStringList& humidityPrecisionNames() const override;
    bool newHumidityHighResolution() const override;
    void setNewHumidityHighResolution(int on) override;
    const Range& humidityRange() const override;
    const Range& newHumidityRange() const override;
    double currentHumidity() const override;
    bool humidityHighAlarm() const override;
    bool humidityLowAlarm() const override;
    Thresholds humidityThresholds() const override;
    Thresholds newHumidityThresholds() const override;
    QString setNewHumidityThresholds(const Thresholds& thresholds) override;

    // --- Log information -----------------------------------------------------------------------
    bool hasLogInfo() const override;
    const QStringList& loggingModeNames() const override;
    int newLoggingMode() const override;
    void setNewLoggingMode(int mode) override;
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

    // --- Clock ---------------------------------------------------------------------------------
    bool supportsClockControl() const override;
    bool isClockStopped() const override;
    bool setClockStopped(bool stop) override;

    // --- Series, histogram, alarms, comment, passwords, voltage --------------------------------
    bool hasSeries() const override;
    QDateTime seriesStartTime() const override;
    int seriesInterval() const override;
    int seriesCount() const override;
    const Series* series(int index) const override;
    bool hasHistogram() const override;
    QString histogramTitle() const override;
    int histogramQuantity() const override;
    const HistogramCounts* histogramCounts() const override;
    const HistogramBins* histogramBins() const override;
    bool hasAlarmLog() const override;
    const AlarmTable* alarmLog() const override;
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
    bool isStoredImage() const override;

protected:
    /// The document's page building: the logger report (defined with the report).
    void buildPages() override;

private:
    explicit TabletDevice_Data(const TabletDevice& source);
    void copyQuantities(const TabletDevice& source);
    void copyLog(const TabletDevice& source);
    void copySeries(const TabletDevice& source);
    void copyExtras(const TabletDevice& source);

    QString familyText;
    QString modelText;
    QDateTime loggerClockTime;
    QString missionState;
    bool missionRunning = false;
    QDateTime missionStart;
    QDateTime missionEnd;

    bool temperatureLogged = false;
    Range temperatureRangeValue;
    Thresholds temperatureThresholdsValue { 0, 100 };
    bool temperatureHigh = false;
    bool temperatureLow = false;

    bool humidityLogged = false;
    Range humidityRangeValue;
    Thresholds humidityThresholdsValue { 0, 100 };
    bool humidityHigh = false;
    bool humidityLow = false;

    bool logInfo = false;
    bool logOverflowed = false;
    int capacity = 0;
    int missionSamples = 0;
    int totalSamples = 0;
    int interval = 0;
    int delay = 0;
    bool rollover = false;
    QDateTime firstSample;
    QDateTime lastSample;

    bool statistics = false;
    QDateTime seriesStart;
    int seriesStep = 0;
    QVector<Series> seriesList;

    bool histogram = false;
    QString histogramName;
    int histogramKind = 0;
    HistogramCounts counts;
    HistogramBins bins;

    bool alarms = false;
    AlarmTable alarmTable;

    bool commentPresent = false;
    QString commentText;
};
