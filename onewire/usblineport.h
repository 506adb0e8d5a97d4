// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/lineport.h"

#include <QStringList>

#include <functional>
#include <memory>

class UsbTransport;

/// A USB 1-Wire adapter built on the DS2490 bridge (04FA:2490), port names
/// "usb:" (the first one found) and "usb:BUS-ADDRESS". Takes interface 0 from
/// the kernel's own driver for the session and gives it back on close.
///
/// USB transfers, not the wire, are what such an adapter costs (about a
/// millisecond each), so every operation uses as few as it can: a byte is a
/// command and a bulk read, a block of up to 128 bytes (both FIFOs' size) one
/// command per 64 bytes and a bulk read timed for when the chip has the data,
/// and within one powered page stream the 0xFF bytes of several pages share a
/// bulk write. Nothing written ahead outlives the call that wrote it: the
/// chip discards its out FIFO only while halted.
class UsbLinePort : public LinePort
{
public:
    static constexpr uint16_t VendorId = 0x04FA;
    static constexpr uint16_t ProductId = 0x2490;

    /// `address` is empty or "BUS-ADDRESS"; the transport is owned.
    UsbLinePort(std::unique_ptr<UsbTransport> transport, const QString& address);
    ~UsbLinePort() override;

    /// True for "" and "BUS-ADDRESS" with both numbers in 1..255.
    static bool isValidAddress(const QString& address);
    /// "usb:BUS-ADDRESS" of every DS2490 on `transport`'s buses.
    static QStringList availablePorts(UsbTransport& transport);

    bool open() override;
    void close() override;
    bool setup() override;
    ResetResult reset() override;
    int touchByte(uint8_t out) override;
    int touchBit(bool bit) override;
    bool touchBlock(uint8_t* data, int length) override;
    /// While one block's pull-up runs, the next block's command already waits
    /// in the chip, so each block costs its data read and the two transfers
    /// that end the pull-up, the rest overlapping the pull-up's own time.
    bool readPoweredBlocks(uint8_t* data, int blockLength, int count, int pulseMs) override;
    Triplet searchTriplet(bool preferred) override;
    bool searchRom(const uint8_t path[8], uint8_t rom[8], uint64_t* zeroConflicts) override;
    bool acceleratedSearch() const override { return true; }
    bool setStrongPullup(bool on, bool afterNextByte) override;
    bool strongPullup() const override { return pullupActive; }
    /// The chip's 1-Wire speed mode: regular or overdrive.
    bool setSpeed(Speed newSpeed) override;
    Speed speed() const override { return speedCode == OverdriveSpeedCode ? Speed::Overdrive : Speed::Standard; }

private:
    struct Status {
        uint8_t state[16] = {};
        QByteArray results; ///< result bytes after the state, device-arrival notes dropped
        bool idle() const;
        bool pullupActive() const;
        int inFifo() const { return state[13]; }
    };

    bool command(uint8_t request, uint16_t value, uint16_t index);
    bool readStatus(Status* status);
    /// Polls until the chip is idle (and the pull-up has ended when `pullupOff`).
    bool waitIdle(Status* status, bool pullupOff = false);
    /// `length` bytes from the in endpoint; between reads that come back
    /// short, a status poll lets the line catch up (MaxPolls at most).
    /// `firstRead`, when given, learns how many bytes the first read brought
    /// (called only when it brought some).
    bool readData(uint8_t* data, int length, const std::function<void(int)>& firstRead = {});
    bool fillOutFifo(const uint8_t* data, int length);
    /// Empties the out FIFO of 0xFF bytes written ahead (halt, flush, resume):
    /// only a failed stream leaves any.
    bool dropSpareOnes();
    bool setupSequence();
    /// Up to a FIFO's worth of bytes: data in, the commands queued, one read of the answers.
    bool blockBurst(uint8_t* data, int length, bool pullupAfter);
    /// Makes sure `length` 0xFF bytes wait in the out FIFO and takes them,
    /// writing at most `needed` (what the caller still has to send).
    bool takeSpareOnes(int length, int needed);
    /// Reads `length` bytes of a block whose slots began at `startedUs`: waits
    /// until the wire should be done, then reads (and learns the byte time
    /// from a read that came back short).
    bool readBlockData(uint8_t* data, int length, qint64 startedUs);
    /// Ends a pull-up without end and lets the next queued command run.
    bool haltAndResume();
    /// Halt and resume until the status shows the pull-up over (or, in a
    /// stream, the queued block under way), within 300 ms.
    bool haltPullup(bool blockQueued = false);
    /// A failed transfer: records it, tries the recovery sequence and tells
    /// whether the port is still usable.
    void transferFailed(int code, const char* what);
    QString deviceName() const;

    std::unique_ptr<UsbTransport> usb;
    QString wanted;
    int bus = 0;
    int address = 0;
    bool isOpen = false;
    bool claimed = false;
    bool driverDetached = false;
    bool lost = false;
    bool recovering = false;
    int failuresInRow = 0;
    /// 0xFF bytes already in the chip's out FIFO, ready for the next read.
    int spareOnes = 0;
    bool pullupArmed = false;
    bool pullupActive = false;
    /// A block queued behind a pull-up got its own pull-up cut: page streams
    /// then go one block at a time for the rest of the session.
    bool queuedBlocksUnsafe = false;
    /// A cut pull-up was seen with "halt when idle": the stream tries "halt
    /// when done" (which waits for the running command) before giving up.
    bool haltWhenDone = false;
    /// What the bulk reads proved a byte's wire time (µs) to be at least and
    /// at most, at regular speed and at overdrive (0: nothing yet).
    qint64 byteMinUs[2] = {};
    qint64 byteMaxUs[2] = {};
    /// When the last halt and resume were through: a queued block starts then.
    qint64 resumedUs = 0;
    static constexpr uint16_t OverdriveSpeedCode = 2;
    /// 1-Wire speed of the chip's speed mode (0 regular, 2 overdrive).
    uint16_t speedCode = 0;
};
