// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/answerpattern.h"
#include "sim/simdevice.h"

#include <QByteArray>
#include <QDateTime>

namespace sim {

/// A family-0x41 thermochron/hygrochron on the simulated line: the DS1922L,
/// DS1922T, DS1922E, DS1922F or the DS1923 with its humidity channel. Modelled
/// on the chips' data sheets: 12 KB memory map, password control, scratchpad
/// with copy of full page tails only, missions sampled in minutes or seconds
/// with start delay, start upon alarm, rollover, alarm flags and clear memory.
/// The sensors carry a calibration error that the calibration page describes,
/// and the humidity sensor reads uncompensated for temperature, as the real
/// parts do; software must correct both to get the environment's values back.
class SimDS1922 : public SimDevice
{
public:
    enum class Model { DS1922L, DS1922T, DS1922E, DS1922F, DS1923 };

    SimDS1922(const QByteArray& rom, Model model);

    /// A valid ROM code of family 0x41 with the given 48-bit serial number.
    static QByteArray romFor(quint64 serial) { return makeRom(0x41, serial); }
    /// "DS1922L" … "DS1923"; false for another name.
    static bool modelFromName(const QString& name, Model* model);

    Model model() const { return chipModel; }
    QString typeName() const override;

    void onReset() override;
    void onSelected() override;
    uint8_t touchByte(uint8_t master) override;

    QJsonObject saveState() const override;
    void loadState(const QJsonObject& state) override;
    /// A mission of ten-minute samples that began a day ago (temperature, and
    /// humidity on the DS1923).
    void startDemoMission() override;

    // --- Inspection and set-up for tests and line files ---
    /// Memory as the chip holds it now (samples taken up to now, current clock).
    QByteArray memory();
    /// Passwords as programmed (not readable over the line).
    QByteArray readPassword() const { return readPw; }
    QByteArray fullPassword() const { return fullPw; }
    /// Sets the clock and starts the oscillator.
    void setClock(const QDateTime& time);
    /// Line noise: the next `count` bytes the chip sends have a bit flipped.
    void injectReadErrors(int count) { noisyBytes = count; }
    /// Power loss and return: the clock stops, the battery-reset flag is set
    /// (and a chip made deaf by a conversion with the clock stopped answers again).
    void batteryReset();
    /// Copies that were refused (ending offset not 1Fh, wrong password, …).
    int refusedCopies() const { return refused; }

    // --- Behaviours the data sheets leave open; a test picks one ---
    /// What follows a successful copy (default: the data sheet's AA loop).
    void setCopyAnswer(AnswerPattern::Kind kind) { copyAnswer.setKind(kind); }
    /// The chip refuses Start Mission for a reason the master cannot see
    /// beforehand (as it does, silently, when a condition is not met).
    void setStartRefused(bool refused) { refuseStart = refused; }
    /// How long a forced conversion keeps the line blocked (default 600 ms,
    /// the DS1922L/T and DS1922E sheets' maximum; the DS2422 sheet says 666 ms).
    void setConversionMs(int ms) { conversionMs = ms; }
    /// A forced conversion with the oscillator stopped: the sheets' warning
    /// ("unrecoverable state": the chip answers only 1s until a battery
    /// reset, default) or a part that survives it and converts.
    enum class StoppedClockConversion { HangsForGood, Converts };
    void setStoppedClockConversion(StoppedClockConversion kind) { stoppedClockConversion = kind; }
    /// True once a conversion with the oscillator stopped has hung the chip.
    bool isHung() const { return wedged; }

private:
    enum class State {
        Idle, WriteScratchpad, ReadScratchpad, CopyScratchpad, ReadMemory, Command, Convert, Done
    };

    void advance();
    /// Whether a sample now would change nothing but the schedule.
    bool samplesChangeNothing() const;
    void takeSample(qint64 atMs);
    void finishConversion();
    bool isConverting() const;
    qint64 nowMs() const;
    QDateTime clockAt(qint64 ms) const;
    void rebaseClock(const QDateTime& time);
    bool oscillatorOn() const;
    void storeClock();
    qint64 periodMs() const;

    uint8_t nextReadByte();
    void command(uint8_t code);
    void executeCopy();
    void executeCommand();
    bool passwordOk(const QByteArray& given, bool fullOnly) const;
    bool writable(int address) const;
    void writeRegisterByte(int address, uint8_t value);

    /// Temperature and humidity as the sensors report them (uncorrected), as codes.
    int temperatureCode(double celsius) const;
    /// The DS1922E and DS1922F: ranges that start about 15 °C.
    bool hot() const;
    int humidityCode(double percent, double celsius) const;
    void buildCalibration();
    double temperatureError(double celsius) const;
    double humidityError(double percent) const;

    /// Log regions for the mission control byte: start, bytes per entry, entries.
    struct Region { int start; int bytes; int entries; };
    Region temperatureRegion() const;
    Region humidityRegion() const;

    Model chipModel;
    QByteArray mem;  ///< 0x0000..0x2FFF; passwords are kept apart
    QByteArray readPw = QByteArray(8, '\0');
    QByteArray fullPw = QByteArray(8, '\0');

    // Clock: the time at clockBaseMs, advancing while the oscillator runs.
    QDateTime clockBase;
    qint64 clockBaseMs = 0;
    qint64 nextSampleMs = 0;
    bool firstLogged = false;  ///< an entry of this mission is in the log
    bool stampSet = false;     ///< the mission time stamp is written
    qint64 delayTickMs = 0;    ///< the start delay register counts down here next

    // Scratchpad
    QByteArray scratch = QByteArray(32, char(0xFF));
    int ta = 0;
    uint8_t es = 0;

    // Transaction in progress
    State state = State::Idle;
    uint8_t commandCode = 0;
    QByteArray received;
    int readAddress = 0;
    QByteArray pending;  ///< bytes queued to send
    uint16_t crc = 0;
    int noisyBytes = 0;
    int refused = 0;
    bool copied = false;
    AnswerPattern copyAnswer{AnswerPattern::AA};
    qint64 conversionDoneMs = -1;  ///< a forced conversion ends then
    bool wedged = false;           ///< converted with the oscillator stopped
    qint64 conversionMs = 600;
    StoppedClockConversion stoppedClockConversion = StoppedClockConversion::HangsForGood;
    bool refuseStart = false;
};

}  // namespace sim
