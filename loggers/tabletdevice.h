// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "loggers/excursion.h"
#include "loggers/livereading.h"
#include "onewire/romcode.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class AdapterSession;

/// One iButton data logger: a driver for a logger on the line, or a stored
/// image of one. Views, exporters and automatic processing reach a logger only
/// through these virtual operations.
///
/// Two sets of mission settings: the current mission (decoded from memory,
/// plain names) and the new mission (set through setNew…, read through new…)
/// that the next startMission() writes. Thresholds travel as raw codes in
/// (low, high) pairs; values are °C and %RH.
///
/// The order of the virtual operations is fixed; the logger image implements
/// the same table in the same order.
class TabletDevice
{
public:
    /// Conversion and limits of one quantity at one resolution.
    struct Range
    {
        Range() = default;
        Range(double minValue, double maxValue, double resolution, int32_t minRaw, int32_t maxRaw,
              int32_t thresholdShift, bool clamp, std::function<double(int)> convert,
              std::function<int(double)> convertBack);

        std::function<double(int)> func_convert;  ///< raw code to °C or %RH
        std::function<int(double)> convertBack;   ///< value to raw code, rounded half away from zero
        double minValue = 0;
        double maxValue = 0;
        double resolution = 0;
        bool clamp = false;
        int32_t minRaw = 0;  ///< lowest raw threshold code
        int32_t maxRaw = 0;  ///< highest raw threshold code
        int32_t thresholdShift = 0;  ///< sample raw = threshold raw << thresholdShift

        /// func_convert, then clamped into [minValue, maxValue] when `clamp`.
        double convert(int raw) const;
        /// Value of a raw threshold code: shifted, converted, clamped when `clamp`.
        double thresholdValue(int thresholdRaw) const;
        /// Round half away from zero, then truncate toward zero.
        static int roundHalfAway(double value);
    };

    /// One logged quantity of the current mission.
    struct Series
    {
        QString name;
        int32_t quantity = 0;  ///< 1 temperature, 2 humidity
        QVector<double> values;  ///< oldest first
        bool hasThresholds = false;
        double lowThreshold = 0;
        double highThreshold = 0;
        double minimum = 0;
        double maximum = 0;
        double average = 0;
        uint32_t lowRuns = 0;
        uint32_t highRuns = 0;
        uint32_t longestLowRun = 0;
        uint32_t longestHighRun = 0;
        uint32_t lowSamples = 0;
        uint32_t highSamples = 0;
        /// Every run beyond a threshold, in the order they started; filled with
        /// the other statistics.
        QVector<Excursion> excursions;

        /// Fills minimum … excursions from values and thresholds.
        void computeStatistics();
        /// Mean kinetic temperature of the values (°C) for an activation energy
        /// in kJ/mol; NaN without values.
        double meanKineticTemperature(double activationEnergy) const;
        double displayMinimum() const;
        double displayMaximum() const;
    };

    using Thresholds = QPair<int, int>;  ///< (low, high) raw codes
    using HistogramCounts = QVector<double>;
    using HistogramBins = QVector<QPair<double, double>>;  ///< (from, to) per bin
    using AlarmTable = QList<QStringList>;  ///< header row, then (kind, start, end) rows

    enum class MissionState { Stopped, Running, WaitingDelay, WaitingAlarm };
    /// Why the last comment write failed, where the logger's own answer says
    /// more than "failed": a window can then tell the operator what to do.
    enum class WriteError { None, MissionInProgress };

    TabletDevice(const RomCode& rom, AdapterSession* session);

    // --- Lifetime, identity and reading --------------------------------------------------------
    virtual ~TabletDevice();
    virtual bool isDevice() const;
    virtual bool identify();
    virtual void clearData();
    /// Reads the next part of the memory into the image. *finished when complete;
    /// *percent (when not null) = image size × 100 / memory size.
    virtual bool readMemoryStep(bool* finished, int* percent);
    virtual bool readState();
    virtual void decode();
    virtual bool isMemoryRead() const;
    virtual QDateTime readTime() const;
    virtual const QByteArray& memoryImage() const = 0;
    virtual bool prepareWriteAccess();
    virtual QString familyName() const = 0;
    virtual QString modelName() const = 0;
    virtual QDateTime loggerClock() const = 0;
    virtual QDateTime clockToSet() const = 0;
    virtual bool setClockToSet(const QDateTime& time) = 0;

    // --- Sampling mode -------------------------------------------------------------------------
    virtual const QStringList& samplingModeNames() const;
    virtual bool newSecondsSampling() const;
    virtual void setNewSecondsSampling(bool seconds);

    // --- Mission -------------------------------------------------------------------------------
    virtual QString missionStateText() const = 0;
    virtual bool isMissionRunning() const = 0;
    virtual bool startMission() = 0;
    virtual bool stopMission() = 0;
    virtual QDateTime missionStartTime() const = 0;
    virtual QDateTime missionEndTime() const = 0;

    // --- Temperature ---------------------------------------------------------------------------
    virtual bool isTemperatureLogged() const;
    virtual bool newTemperatureLogged() const;
    virtual const QStringList& temperaturePrecisionNames() const;
    virtual bool newTemperatureHighResolution() const;
    virtual void setNewTemperatureHighResolution(int on);
    virtual const Range& temperatureRange() const;
    virtual const Range& newTemperatureRange() const;
    virtual double currentTemperature() const;
    virtual bool temperatureHighAlarm() const;
    virtual bool temperatureLowAlarm() const;
    virtual Thresholds temperatureThresholds() const;
    virtual Thresholds newTemperatureThresholds() const;
    virtual QString setNewTemperatureThresholds(const Thresholds& thresholds);

    // --- Humidity ------------------------------------------------------------------------------
    virtual bool isHumidityLogged() const;
    virtual bool newHumidityLogged() const;
    virtual const QStringList& humidityPrecisionNames() const;
    virtual bool newHumidityHighResolution() const;
    virtual void setNewHumidityHighResolution(int on);
    virtual const Range& humidityRange() const;
    virtual const Range& newHumidityRange() const;
    virtual double currentHumidity() const;
    virtual bool humidityHighAlarm() const;
    virtual bool humidityLowAlarm() const;
    virtual Thresholds humidityThresholds() const;
    virtual Thresholds newHumidityThresholds() const;
    virtual QString setNewHumidityThresholds(const Thresholds& thresholds);

    // --- Log information -----------------------------------------------------------------------
    virtual bool hasLogInfo() const;
    virtual const QStringList& loggingModeNames() const;
    virtual int newLoggingMode() const;
    virtual void setNewLoggingMode(int mode);
    virtual bool isLogOverflowed() const;
    virtual int logCapacity() const;
    virtual int newLogCapacity() const;
    virtual int missionSampleCount() const;
    virtual int totalSampleCount() const;
    virtual int sampleInterval() const;
    virtual int maxSampleInterval() const;
    virtual int newSampleInterval() const;
    virtual QString setNewSampleInterval(int seconds);
    virtual int startDelay() const;
    virtual int maxStartDelay() const;
    virtual int newStartDelay() const;
    virtual QString setNewStartDelay(int seconds);
    /// The delay for a first sample at `start`, `delaySeconds` after the clock
    /// to set: loggers count the delay in whole minutes and round it their own
    /// ways, so where the delay given would start the mission early, a minute
    /// more is taken; the first sample then comes at `start` or within the
    /// minute after it. A negative delay means "at once".
    QString setNewStartDelayFor(qint64 delaySeconds, const QDateTime& start);
    virtual bool isRollover() const;
    virtual bool newRollover() const;
    virtual bool setNewRollover(bool rollover);
    virtual QDateTime firstSampleTime() const;
    virtual QDateTime lastSampleTime() const;
    virtual QDateTime newMissionStartTime() const;
    virtual QDateTime newMissionEndTime() const;

    // --- Clock ---------------------------------------------------------------------------------
    virtual bool supportsClockControl() const;
    virtual bool isClockStopped() const;
    virtual bool setClockStopped(bool stop);

    // --- Series, histogram, alarms, comment, passwords, voltage --------------------------------
    virtual bool hasSeries() const;
    virtual QDateTime seriesStartTime() const;
    virtual int seriesInterval() const;
    virtual int seriesCount() const;
    virtual const Series* series(int index) const;
    virtual bool hasHistogram() const;
    virtual QString histogramTitle() const;
    virtual int histogramQuantity() const;
    virtual const HistogramCounts* histogramCounts() const;
    virtual const HistogramBins* histogramBins() const;
    virtual bool hasAlarmLog() const;
    virtual const AlarmTable* alarmLog() const;
    virtual bool hasComment() const;
    virtual int maxCommentLength() const;
    virtual QString comment() const;
    virtual QString setComment(const QString& text);
    /// The cause of the last failed setComment(); None after a success, or
    /// when the logger gave no reason.
    WriteError commentError() const { return commentRefusal; }
    /// The comment of a new mission, written before startMission(). Where the
    /// text changes, a running mission ends first: the new mission ends it
    /// anyway, and a DS1925 keeps its comment in flash that cannot be erased
    /// while a mission runs. Empty on success, else the failure's text.
    QString setMissionComment(const QString& text);
    virtual bool supportsPasswords() const;
    virtual bool isPasswordProtected() const;
    virtual bool isReadPasswordRequired() const;
    virtual void setNewPasswords(const QString& first, const QString& second);
    virtual bool supportsVoltage() const;
    virtual double readVoltage(QString* error);
    virtual bool isStoredImage() const;

    // --- Reading on command (tabletdevice_measure.cpp) -------------------------------------------
    /// Whether forcedConversion() can measure at all (a driver of a family
    /// that converts on command; never a stored image).
    virtual bool supportsForcedConversion() const;
    /// Has the logger measure now and reads the result. Refused while a
    /// mission runs and while the oscillator is stopped; with `startClock`
    /// the oscillator is started first and left running. Every reading adds
    /// one to the device sample counter.
    virtual LiveReading forcedConversion(bool startClock);

    // --- Line operations and shared helpers (not virtual) --------------------------------------
    const RomCode& romCode() const { return rom; }
    AdapterSession* adapterSession() const { return session; }

    /// Makes this logger the current device and checks it answers.
    bool select();
    /// select() up to 8 times, 100 ms apart.
    bool selectRetry();
    /// Reset and ROM match before each command to the selected logger.
    bool reselect();
    /// Memory reads at overdrive speed; until set, the line option as it
    /// stands when a read begins. Only the memory read uses it; programming,
    /// clock and comment writes select at standard speed.
    void setOverdrive(bool on) { overdriveChoice = on ? 1 : 0; }
    bool overdrive() const;
    /// True once a transfer failed at overdrive during this read: the rest of
    /// the read runs at standard speed.
    bool overdriveDropped() const { return overdriveFellBack; }
    bool touchByte(uint8_t out, uint8_t* in);
    bool writeByte(uint8_t out);
    /// `count` bytes read in one exchange with the adapter (0xFF sent for each).
    bool readBytes(uint8_t* in, int count);
    /// `count` bytes of `data` sent in one exchange, replaced by the bytes on the line.
    bool exchangeBytes(uint8_t* data, int count);
    /// A memory read with CRC after the logger is selected, in one exchange:
    /// `command` (part of the first page's CRC), `unchecked` (sent after it,
    /// outside the CRC: a password), then `count` bytes from `address` into
    /// `out`, checking the inverted CRC-16 the logger sends at each end of a
    /// `pageSize` page. A part that ends inside a page has no CRC to check.
    bool readCrcPages(const QByteArray& command, const QByteArray& unchecked, int address, int count,
        int pageSize, QByteArray* out);
    /// `count` blocks of `blockLength` bytes read, each followed by a strong
    /// pull-up of `pulseMs` (a page stream read under power), into `in`.
    bool readPoweredBlocks(uint8_t* in, int blockLength, int count, int pulseMs);
    /// 1 strong pull-up, 0 normal; takes effect after the next byte sent.
    bool setLineLevel(uint8_t level);
    /// Busy wait on the program's clock (virtual in tests); processes no events.
    static void delayMs(int ms);
    /// Empty or all 0xFF: no password.
    static bool isAllFF(const QByteArray& bytes);
    /// Empty text: eight 0xFF bytes; otherwise Windows-1251 bytes, a 0x00, padded/cut to 8.
    static QByteArray passwordBytes(const QString& text);
    /// 16 upper-case hex digits, byte-reversed when the "LX family" option is on.
    QString romText() const;

    /// Translated state and name texts shared by the drivers and the views.
    static QString missionStateName(MissionState state);
    static const QStringList& sharedLoggingModeNames();
    static const QStringList& sharedSamplingModeNames();
    /// "Обычная точность [%1°C]" / "Повышенная точность [%1°C]" (or the humidity forms).
    static QStringList precisionNames(int quantity, double normalResolution, double highResolution);
    /// The name of a series by quantity: "Температурные замеры" or "Замеры влажности".
    static QString seriesName(int quantity);

protected:
    /// Held by a memory read step: selections inside it run at overdrive when
    /// the option is on and the logger has not failed at overdrive.
    class OverdriveRead
    {
    public:
        explicit OverdriveRead(TabletDevice* device);
        ~OverdriveRead();
        OverdriveRead(const OverdriveRead&) = delete;
        OverdriveRead& operator=(const OverdriveRead&) = delete;

    private:
        TabletDevice* device;
    };
    /// The common part of a reading on command: reads the state, refuses
    /// during a mission and with the clock stopped (or starts it, then waits
    /// `settleMs` for the oscillator and reads the state again). A result with
    /// refusal None carries the device sample counter before the reading.
    LiveReading prepareConversion(bool startClock, int settleMs);
    /// Reads the state after a conversion and fills `reading` (counter, time),
    /// or turns it into NoAnswer / NotConverted.
    void finishConversion(LiveReading* reading, int samplesBefore);
    static LiveReading refusedReading(LiveReading::Refusal why);

    /// A CRC or answer check failed: at overdrive the logger drops to standard
    /// speed for the rest of the read (the retry then runs at standard speed).
    void transferFailed();

    /// Clamps, orders and stores `given` into *stored; returns the error text
    /// for the values as given (humidity messages when `humidity`).
    static QString applyThresholds(const Range& range, const Thresholds& given, Thresholds* stored,
                                   bool humidity);
    /// The Range every operation of a quantity the logger lacks answers with.
    static const Range& defaultRange();
    static const QStringList& emptyList();

    RomCode rom;
    AdapterSession* session = nullptr;
    bool readStreamOpen = false;
    QDateTime readTimeValue;
    QByteArray image;
    QString chipFamily;
    QString chipModel;
    QString loggerFamily;
    QString loggerModel;
    QDateTime loggerClockValue;
    QDateTime clockToSetValue;
    WriteError commentRefusal = WriteError::None;

private:
    bool atOverdrive() const { return overdriveThisRead && overdriveReading && !overdriveFellBack; }
    void fallBackToStandard(const char* why);

    int overdriveChoice = -1;  ///< -1: the line option
    bool overdriveThisRead = false;
    bool overdriveReading = false;
    bool overdriveFellBack = false;
};
