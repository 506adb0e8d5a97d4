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
/// bytes and bulk FIFOs, its vendor requests carried out on the line at once.
/// Every control, bulk or interrupt transfer costs one millisecond (a USB
/// frame) of virtual time on top of the line's own wire time. Faults can be
/// switched on: no permission, busy, kernel driver that will not let go,
/// unplugging after some transfers, failing transfers, a chip that never
/// goes idle.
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
    /// Commands the chip could not carry out as sent (a FIFO over- or underrun).
    int protocolErrors() const { return errors; }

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
    /// Costs the transfer's frame and applies the faults; 0 or the error to return.
    int transfer(unsigned timeoutMs);
    int deviceCheck() const;
    void resetDevice();
    void execute(uint16_t value, uint16_t index);
    void startPullup();
    void endPullup();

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

    uint8_t modes[8] = {};
    uint8_t pullupDuration = 0x20;
    bool pullupRunning = false;
    bool halted = false;
    std::deque<uint8_t> outFifo;
    std::deque<uint8_t> inFifo;
    QByteArray results;
    /// Commands sent while a pull-up runs wait for it to end.
    QVector<QPair<uint16_t, uint16_t>> held;
    int errors = 0;
    QVector<Transfer> log;
};

} // namespace sim
