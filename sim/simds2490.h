// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/usbtransport.h"

#include <QByteArray>
#include <QVector>

#include <deque>
#include <memory>

namespace sim
{

class SimLine;
class VirtualClock;

/// A DS2490 USB adapter on the simulated line, as the USB back end sees it
/// through its transport: the chip's mode registers, status packets, result
/// bytes and bulk FIFOs.
///
/// Time: every control, bulk or interrupt transfer costs one millisecond (a
/// USB frame) of virtual time, and the chip works through its command FIFO
/// alongside, at wire time: a byte reaches the in FIFO when its slots are
/// over, a bulk read waits for the first byte and returns what is there as a
/// short packet, and a status packet shows the chip as it is at that moment.
/// A pull-up without end runs until a halt; commands sent meanwhile wait in
/// the FIFO. FLUSH requests are carried out only while the chip is halted
/// (otherwise counted in protocolErrors()). How a halt meets a queued command
/// no source settles: setHaltBehaviour() picks it.
///
/// Faults can be switched on: no permission, busy (claim fails as libusb
/// reports a second libusb program), kernel driver that will not let go (the
/// detach fails with libusb's "other"), unplugging after some transfers,
/// failing transfers, a chip that never goes idle.
class SimDS2490 : public UsbTransport
{
public:
    /// One transfer as the host made it, for checking sequences.
    struct Transfer {
        enum Kind { Control, BulkOut, BulkIn, Status } kind = Control;
        uint8_t request = 0;
        uint16_t value = 0;
        uint16_t index = 0;
        QByteArray data;
    };

    explicit SimDS2490(std::shared_ptr<SimLine> line, VirtualClock* clock = nullptr);
    ~SimDS2490() override;

    /// What HALT EXECUTION does to a pull-up without end while a command waits behind it.
    enum class HaltBehaviour {
        EndsPullupFirst,  ///< the pull-up ends, the chip halts; queued commands run at RESUME
        RunsQueuedFirst,  ///< "when idle": the queued commands run first, the halt then cuts their pull-up
        NeedsTwoHalts,    ///< the first HALT/RESUME pair leaves the pull-up on
        /// "when done" as "when idle": either halt lets the queued command run first and cuts its pull-up
        AnyHaltRunsQueuedFirst
    };
    void setHaltBehaviour(HaltBehaviour behaviour) { haltBehaviour = behaviour; }
    /// The command FIFO's size in bytes (D90: 16; each command takes 2 as
    /// status byte 11 counts them): a command that does not fit is dropped
    /// and sets EP0F, which only RESET_DEVICE clears. 0: no limit.
    void setCommandFifoBytes(int bytes) { commandFifoBytes = bytes; }
    /// What one USB transfer costs in µs (a full-speed frame is 1000; a
    /// control transfer may take more than one, a busy host controller more).
    void setTransferCostUs(int us) { transferCostUs = us; }
    /// Low time of the regular-speed reset on the line. No data-sheet page
    /// read gives it: 512 µs as the DS2480B (default), or any other width.
    void setResetLowUs(int us);

    // --- Faults ----------------------------------------------------------------------------------
    /// Plugging in again gives the adapter a new device address, as USB does.
    void setPlugged(bool plugged);
    bool isPlugged() const { return plugged; }
    /// Unplugged once `transfers` more transfers have been made.
    void unplugAfterTransfers(int transfers) { unplugCountdown = transfers; }
    void setAccessDenied(bool denied) { accessDenied = denied; }
    /// Another program holds the interface.
    void setBusy(bool busy) { interfaceBusy = busy; }
    /// The kernel driver is bound and cannot be detached.
    void setDriverHeld(bool held) { driverHeld = held; }
    /// After `after` more transfers, `count` transfers fail with `error`
    /// (ErrorTimeout costs the transfer's timeout); a negative count: all.
    void failTransfers(int error, int count, int after = 0);
    /// The chip never reports itself idle.
    void setNeverIdle(bool never) { neverIdle = never; }

    // --- What the host did -----------------------------------------------------------------------
    const QVector<Transfer>& transfers() const { return log; }
    void clearTransfers() { log.clear(); }
    bool kernelDriverBound() const { return driverBound; }
    bool interfaceClaimed() const { return claimed; }
    bool isOpen() const { return opened; }
    int altSetting() const { return alternate; }
    /// Commands the chip could not carry out as sent (a FIFO over- or
    /// underrun, a flush while running).
    int protocolErrors() const { return errors; }
    /// Bulk reads answered with a short packet before the whole request was there.
    int shortPackets() const { return shorts; }
    /// HALT_EXE requests made, and pull-ups that ended by one.
    int halts() const { return haltCount; }

    // --- UsbTransport ----------------------------------------------------------------------------
    QVector<Device> devices() override;
    int open(int bus, int address) override;
    void close() override;
    int kernelDriverActive(int interface) override;
    int detachKernelDriver(int interface) override;
    int attachKernelDriver(int interface) override;
    int configuration(int* config) override;
    int setConfiguration(int config) override;
    int claimInterface(int interface) override;
    int releaseInterface(int interface) override;
    int setAltSetting(int interface, int altSetting) override;
    int clearHalt(uint8_t endpoint) override;
    int control(
        uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs) override;
    int bulkOut(
        uint8_t endpoint, const uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;
    int bulkIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;
    int interruptIn(
        uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;

private:
    struct Command {
        uint16_t value = 0;
        uint16_t index = 0;
        int done = 0; ///< block bytes already on the wire
        qint64 arrivedUs = 0;
    };
    struct InByte {
        uint8_t value;
        qint64 readyUs;
    };

    /// Costs the transfer's frame (the chip working meanwhile) and applies the faults; 0 or the error.
    int transfer(unsigned timeoutMs);
    int deviceCheck() const;
    void resetDevice();
    qint64 nowUs() const;
    void advanceTo(qint64 us);
    /// Lets the chip work through its FIFO up to `targetUs`; with
    /// `untilData`, stops once a byte is ready in the in FIFO.
    void runUntil(qint64 targetUs, bool untilData = false);
    /// One step of the command at the FIFO's head, from `startUs`: true when it is done.
    bool step(Command& command, qint64 startUs);
    void push(uint8_t value);
    bool working() const;
    int readyBytes() const;
    void startPullup();
    void endPullup();
    void haltNow();

    std::shared_ptr<SimLine> line;
    VirtualClock* clock;

    bool plugged = true;
    int address = 5;
    bool opened = false;
    bool driverBound = true;
    bool claimed = false;
    int config = 1;
    int alternate = 0;

    bool accessDenied = false;
    bool interfaceBusy = false;
    bool driverHeld = false;
    bool neverIdle = false;
    int unplugCountdown = -1;
    int failError = 0;
    int failCount = 0;
    int failAfter = 0;

    HaltBehaviour haltBehaviour = HaltBehaviour::EndsPullupFirst;
    int resetLow = 512;
    int commandFifoBytes = 0;
    int transferCostUs = 1000;
    bool ep0Full = false;

    uint8_t modes[8] = {};
    uint8_t pullupDuration = 0x20;
    bool pullupRunning = false;
    qint64 pullupDueUs = -1;  ///< a pull-up that starts when the wire reaches this time
    qint64 pullupEndsUs = -1; ///< end of a pull-up of limited length
    bool halted = false;
    bool haltPending = false; ///< takes effect when the chip is next idle
    int haltsIgnored = 0;
    qint64 chipUs = 0;        ///< how far the chip has worked
    qint64 resumedUs = 0;     ///< the last RESUME: nothing queued runs before it
    std::deque<uint8_t> outFifo;
    std::deque<InByte> inFifo;
    QByteArray results;
    std::deque<Command> commands;
    int errors = 0;
    int shorts = 0;
    int haltCount = 0;
    QVector<Transfer> log;
};

} // namespace sim
