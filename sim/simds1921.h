// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/answerpattern.h"
#include "sim/simdevice.h"

#include <QDateTime>
#include <QVector>

namespace sim {

/// A DS1921G/H/Z thermochron as its data sheet describes it: 8 KiB address
/// space (general SRAM, register page, alarm time stamps, histogram, 2048-byte
/// log), the scratchpad commands, Read Memory with CRC, Clear Memory, a BCD
/// real-time clock that runs on Clock::instance() while its oscillator is on,
/// and missions that sample on minute boundaries after the start delay.
///
/// The memory map and bit names here are the chip's own and deliberately not
/// shared with the driver, so a wrong constant on either side shows up in tests.
/// Where the data sheet leaves behaviour open the model picks one reading:
/// alarm records hold the 0-based index of their first sample, a 13th alarm
/// excursion is not recorded, the RTC alarm (TAF) is not modelled, Clear
/// Memory is ignored during a mission, a start needs the oscillator to have
/// run for one second since it was enabled, and a non-zero sample rate is
/// stored only by the copy whose start the chip accepts. The setters below
/// choose between readings the sources leave open.
class SimDS1921 : public SimDevice
{
public:
    enum class Variant { G, H, Z };

    /// One sample the chip took during the current mission.
    struct Sample
    {
        QDateTime time;  ///< the chip's own clock at the sample
        quint8 code;
    };

    /// `rom`: family 0x21; the variant follows from its serial bits.
    explicit SimDS1921(const QByteArray& rom);

    /// A valid ROM code of `variant` with the given low serial bits.
    static QByteArray makeRom(Variant variant, quint32 serial);

    QString typeName() const override;
    void onReset() override;
    void onSelected() override;
    uint8_t touchByte(uint8_t master) override;
    QJsonObject saveState() const override;
    void loadState(const QJsonObject& state) override;
    /// Two days of a 10-minute mission up to now, with thresholds that the
    /// environment crosses.
    void startDemoMission() override;

    Variant variant() const { return kind; }
    /// Temperature to the code the chip's converter gives (clipped to its range).
    quint8 codeFor(double celsius) const;

    /// Brings the clock and the mission up to Clock::instance() now; every
    /// query below does so first.
    void update();
    /// The chip's clock, local time.
    QDateTime rtc();
    /// Sets the clock directly, as a line file or a test prepares a chip.
    void setRtc(const QDateTime& time);
    bool isOscillatorRunning() const;
    bool isMissionRunning();
    /// Samples of the current mission, oldest first: at least the newest
    /// MaxSamplesKept of them (not kept in line files).
    const QVector<Sample>& missionSamples()
    {
        update();
        return taken;
    }
    /// Byte at a chip address as a read would return it now.
    quint8 peek(int address);

    /// Fault injection for transfer tests: the `n`-th byte the chip sends in a
    /// Read Memory stream from now on (0 = the next one) goes out with a bit
    /// flipped. -1 disables it.
    void corruptStreamByte(int n) { corruptCountdown = n; }

    // --- Behaviours the sources leave open ---
    /// What follows a successful copy (default: the data sheet's busy byte, then the AA loop).
    void setCopyAnswer(AnswerPattern::Kind kind) { copyAnswer.setKind(kind); }
    /// A clock write begins the start's one second anew (default: only enabling the oscillator does).
    void setClockWriteRestartsSecond(bool restarts) { clockWriteRestarts = restarts; }
    /// Copies whose target is in `from`..`to` are acknowledged but not stored
    /// (a glitch between read-back and copy); -1 ends it.
    void loseCopiesTo(int from, int to = -1) { lostFrom = from; lostTo = to < 0 ? from : to; }
    /// How long Convert Temperature runs (TCB reads 0) before the result and
    /// the counter appear. No sheet states it; public tools wait 90 ms for
    /// the G, 360 ms for the H and Z, or 750 ms. Default 360 ms.
    void setConversionMs(int ms) { conversionMs = ms; }

private:
    enum class Phase { Idle, Address, ReadCrc, ReadPlain, WriteScratch, ReadScratch, CopyDone, Done };

    void advanceBy(qint64 ms);
    QDateTime clockTime() const;
    bool missionFlag() const;
    void onMinute();
    void takeSample();
    void alarmStep(int base, bool alarming, int* next, int* open, quint32 index);
    void startMissionIfAllowed(quint8 rate);
    void endMission();
    void clearMemory();
    void copyScratchpad();
    void writeRegister(int address, quint8 value);
    void applyClockBytes(const quint8* bytes);
    quint8 readByte(int address) const;
    quint32 get24(int address) const;
    void set24(int address, quint32 value);
    uint8_t beginCommand(uint8_t command);
    uint8_t streamByte();

    void finishConversion();

    Variant kind = Variant::G;
    int conversionMs = 360;
    qint64 conversionDoneMs = -1;   ///< Clock elapsedMs when a running conversion ends
    QByteArray mem;                 ///< 0x0000–0x1FFF; RTC bytes rendered on read
    qint64 rtcMs = 0;               ///< milliseconds since 2000-01-01 00:00:00
    qint64 lastElapsed = 0;         ///< Clock elapsedMs at the last update
    qint64 runSinceEnable = 0;      ///< ms the oscillator has run since it was last enabled
    bool twelveHour = false;        ///< hours register kept in 12-hour form
    quint8 dayOfWeek = 1;
    qint64 dayOfWeekDay = 0;        ///< day number at which dayOfWeek held
    quint8 centuryBit = 0;

    // Mission progress.
    bool logging = false;           ///< first sample taken
    int sampleCountdown = 0;        ///< minutes to the next sample
    quint32 logPointer = 0;
    int lowNext = 0, lowOpen = -1, highNext = 0, highOpen = -1;
    QVector<Sample> taken;
    static constexpr int MaxSamplesKept = 65536;

    // Function command in progress.
    Phase phase = Phase::Idle;
    quint8 command = 0;
    QByteArray header;              ///< bytes received for the CRC; for AAh the bytes to send
    int address = 0;
    quint16 crc = 0;
    int crcBytesLeft = 0;
    quint8 crcOut[2] = {0, 0};
    quint8 ta1 = 0, ta2 = 0, endingStatus = 0;
    QByteArray scratch = QByteArray(32, char(0xFF));
    int scratchOffset = 0;
    int corruptCountdown = -1;
    AnswerPattern copyAnswer{AnswerPattern::BusyAA};
    bool clockWriteRestarts = false;
    int lostFrom = -1, lostTo = -1;
};

}  // namespace sim
