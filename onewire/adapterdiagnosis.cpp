// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
// The behaviours checked here are those no public source settles for the
// DS2490 and the DS2480B: what a flush does while the chip runs, what a halt
// does to a block queued behind a pull-up, how many halts a pull-up needs,
// how bulk reads come back, whether the serial port passes a break, how late
// a USB-serial bridge delivers answers, and whether a standard reset brings
// a logger back from overdrive.
#include "onewire/adapterdiagnosis.h"

#include "core/clock.h"
#include "core/version.h"
#include "loggers/tabletdevice.h"
#include "onewire/adaptersession.h"
#include "onewire/lineportregistry.h"
#include "onewire/romcode.h"
#include "onewire/seriallineport.h"
#include "onewire/serialtransport.h"
#include "onewire/tmex.h"
#include "onewire/usblineport.h"
#include "onewire/ds2490protocol.h"
#include "onewire/usbtransport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace
{

// Caps a step's raw transfer log: once the list holds this many lines, one ellipsis line is
// appended and every later transfer of that step is dropped.
constexpr int MaxRawLines = 400;

using namespace ds2490;
// The compound commands the self-test sends.
constexpr uint16_t ResetWithResult = OneWireReset | Immediate | Notify;
// Each compound command is a base command code ORed with its execution flags; the self-test sends
// them as the value of a communication control request.
constexpr uint16_t PulseNow = Pulse | Immediate;
constexpr uint16_t BytePullup = ByteIo | Immediate | PullupAfter;
constexpr uint16_t BlockPullup = BlockIo | Immediate | PullupAfter;
constexpr uint16_t Block = BlockIo | Immediate;

// Gives space-separated lowercase hex, so bytes 01 and AB read as "01 ab"; an empty array gives an
// empty string.
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// The length is used as given, so callers pass only the bytes a transfer reported as moved.
QString hex(const uint8_t* bytes, int length)
{
    return hex(QByteArray(reinterpret_cast<const char*>(bytes), length));
}

// The recorder stamps and the step durations both come from the program clock's elapsed counter,
// so raw lines and step times share one time base.
qint64 nowUs()
{
    return Clock::instance().elapsedMicroseconds();
}

} // namespace

/// Where the recording transports write each transfer, stamped with the time.
struct AdapterDiagnosis::Recorder {
    // Holds the transfer lines of the step under way: begin clears it and finish moves it into the
    // step's raw list.
    QStringList lines;
    // Switched off while loggers are read, so whole memory reads are not recorded; add then
    // ignores every call.
    bool on = true;
    void add(const QString& line)
    {
        if (!on)
            return;
        // With 400 as the cap, the call that finds exactly 400 lines appends the ellipsis and
        // leaves 401, so this test and the next both fail from then on and nothing more is kept.
        if (lines.size() == MaxRawLines)
            lines.append(QStringLiteral("…"));
        // Each line starts with the clock in milliseconds to one decimal: 1234567 µs gives "1234.6
        // ms", followed by the transfer text.
        if (lines.size() < MaxRawLines)
            lines.append(QStringLiteral("%1 ms  %2").arg(nowUs() / 1000.0, 0, 'f', 1).arg(line));
    }
};

namespace
{

/// Passes every call on and records it.
class RecordingUsb : public UsbTransport
{
public:
    // Takes ownership of the real transport and shares the recorder with the diagnosis, so runUsb
    // can still read the log after the port has taken this wrapper.
    RecordingUsb(std::unique_ptr<UsbTransport> inner, std::shared_ptr<AdapterDiagnosis::Recorder> log)
        : usb(std::move(inner))
        , log(std::move(log))
    {
    }
    QVector<Device> devices() override { return usb->devices(); }
    // Calls that change adapter state go through note, which logs the name and result code and
    // returns the code unchanged. Device listing, configuration reads and halt clears pass through
    // unlogged.
    int open(int bus, int address) override { return note(QStringLiteral("open"), usb->open(bus, address)); }
    void close() override
    {
        usb->close();
        log->add(QStringLiteral("close"));
    }
    int kernelDriverActive(int i) override
    {
        return note(QStringLiteral("kernel driver active?"), usb->kernelDriverActive(i));
    }
    int detachKernelDriver(int i) override { return note(QStringLiteral("detach"), usb->detachKernelDriver(i)); }
    int attachKernelDriver(int i) override { return note(QStringLiteral("attach"), usb->attachKernelDriver(i)); }
    int configuration(int* c) override { return usb->configuration(c); }
    int setConfiguration(int c) override { return note(QStringLiteral("set configuration"), usb->setConfiguration(c)); }
    int claimInterface(int i) override { return note(QStringLiteral("claim"), usb->claimInterface(i)); }
    int releaseInterface(int i) override { return note(QStringLiteral("release"), usb->releaseInterface(i)); }
    int setAltSetting(int i, int a) override
    {
        return note(QStringLiteral("alt setting %1").arg(a), usb->setAltSetting(i, a));
    }
    int clearHalt(uint8_t e) override { return usb->clearHalt(e); }
    int control(uint8_t type, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs) override
    {
        const int r = usb->control(type, request, value, index, timeoutMs);
        // Logs the four setup values as fixed-width hex, then the inner return code.
        log->add(QStringLiteral("control %1 %2 %3 %4 -> %5")
                     .arg(type, 2, 16, QLatin1Char('0'))
                     .arg(request, 2, 16, QLatin1Char('0'))
                     .arg(value, 4, 16, QLatin1Char('0'))
                     .arg(index, 4, 16, QLatin1Char('0'))
                     .arg(r));
        return r;
    }
    int bulkOut(uint8_t e, const uint8_t* data, int length, int* moved, unsigned timeoutMs) override
    {
        const int r = usb->bulkOut(e, data, length, moved, timeoutMs);
        // Logs the outgoing data in full, whatever count the transfer reports as moved.
        log->add(QStringLiteral("bulk out %1: %2 -> %3").arg(length).arg(hex(data, length)).arg(r));
        return r;
    }
    int bulkIn(uint8_t e, uint8_t* data, int length, int* moved, unsigned timeoutMs) override
    {
        const int r = usb->bulkIn(e, data, length, moved, timeoutMs);
        // Shows only the bytes the transfer reported as moved; on a negative return no bytes are
        // shown.
        log->add(QStringLiteral("bulk in %1: %2 -> %3").arg(length).arg(hex(data, r < 0 ? 0 : *moved)).arg(r));
        return r;
    }
    int interruptIn(uint8_t e, uint8_t* data, int length, int* moved, unsigned timeoutMs) override
    {
        const int r = usb->interruptIn(e, data, length, moved, timeoutMs);
        // Logs status packets the same way, with the moved count limiting the dump.
        log->add(QStringLiteral("status: %1 -> %2").arg(hex(data, r < 0 ? 0 : *moved)).arg(r));
        return r;
    }

private:
    // Logs what the call was and its code, then returns the code, so the wrapper stays transparent
    // to the caller.
    int note(const QString& what, int r)
    {
        log->add(QStringLiteral("%1 -> %2").arg(what).arg(r));
        return r;
    }
    std::unique_ptr<UsbTransport> usb;
    std::shared_ptr<AdapterDiagnosis::Recorder> log;
};

// Serial counterpart of the USB wrapper: every call reaches the inner transport, and breaks, baud
// changes, writes and reads are logged.
class RecordingSerial : public SerialTransport
{
public:
    RecordingSerial(std::unique_ptr<SerialTransport> inner, std::shared_ptr<AdapterDiagnosis::Recorder> log)
        : serial(std::move(inner))
        , log(std::move(log))
    {
    }
    OpenResult open(const QString& path) override
    {
        const OpenResult r = serial->open(path);
        // Logs the open result enum as its integer value.
        log->add(QStringLiteral("open %1 -> %2").arg(path).arg(int(r)));
        return r;
    }
    void close() override
    {
        serial->close();
        log->add(QStringLiteral("close"));
    }
    bool sendBreak() override { return note(QStringLiteral("break"), serial->sendBreak()); }
    // Input flushes and pauses are not recorded, so a step's raw log shows only traffic and port
    // settings.
    bool flushInput() override { return serial->flushInput(); }
    bool setBaud(int baud) override { return note(QStringLiteral("%1 baud").arg(baud), serial->setBaud(baud)); }
    bool write(const QByteArray& bytes) override
    {
        return note(QStringLiteral("write %1").arg(hex(bytes)), serial->write(bytes));
    }
    QByteArray read(int count, int firstByteMs, int nextByteMs) override
    {
        const QByteArray in = serial->read(count, firstByteMs, nextByteMs);
        // Logs the count asked for and the bytes that came; a short or missing answer shows as
        // fewer hex bytes than the count.
        log->add(QStringLiteral("read %1: %2").arg(count).arg(hex(in)));
        return in;
    }
    void pause(int ms) override { serial->pause(ms); }

private:
    // A successful call logs only its description, and a failure adds " -> failed". The bool is
    // returned as it came.
    bool note(const QString& what, bool ok)
    {
        log->add(what + (ok ? QString() : QStringLiteral(" -> failed")));
        return ok;
    }
    std::unique_ptr<SerialTransport> serial;
    std::shared_ptr<AdapterDiagnosis::Recorder> log;
};

} // namespace

// Starts a step. Lines recorded so far are dropped, so transfers made before begin, such as
// runUsb's driver probe, never reach any step. The new step is appended unfinished and reported
// through onProgress with false.
AdapterDiagnosis::Step& AdapterDiagnosis::begin(const QString& key, const QString& title)
{
    if (!recorder)
        recorder = std::make_shared<Recorder>();
    recorder->lines.clear();
    Step step;
    step.key = key;
    step.title = title;
    done.append(step);
    stepStartUs = nowUs();
    if (onProgress)
        onProgress(done.last(), false);
    // The returned reference points into done and is what finish must be given for this step.
    return done.last();
}

void AdapterDiagnosis::finish(Step& step, bool passed, const QString& detail)
{
    // Maps a plain pass or fail onto the result enum; Warned and Skipped need the other overload.
    finish(step, passed ? Result::Passed : Result::Failed, detail);
}

void AdapterDiagnosis::finish(Step& step, Result result, const QString& detail)
{
    step.result = result;
    step.finished = true;
    step.detail = detail;
    // The step takes the lines recorded since begin, and the recorder is emptied for the next
    // step.
    step.raw = recorder->lines;
    recorder->lines.clear();
    // Measures the duration from begin to finish in microseconds; report prints it as milliseconds
    // with one decimal.
    step.us = nowUs() - stepStartUs;
    if (onProgress)
        onProgress(step, true);
}

const AdapterDiagnosis::Step* AdapterDiagnosis::step(const QString& key) const
{
    // A key matches exactly or as the prefix of a per-logger key: "logger-state" finds the first
    // step keyed "logger-state" followed by a space and a ROM text.
    for (const Step& s : done)
        if (s.key == key || s.key.startsWith(key + QLatin1Char(' ')))
            return &s;
    // Returns null when no step with that key has begun.
    return nullptr;
}

int AdapterDiagnosis::failures() const
{
    // Counts the steps whose result is Failed; warnings below counts Warned the same way.
    return int(std::count_if(done.cbegin(), done.cend(), [](const Step& s) { return s.result == Result::Failed; }));
}

int AdapterDiagnosis::warnings() const
{
    return int(std::count_if(done.cbegin(), done.cend(), [](const Step& s) { return s.result == Result::Warned; }));
}

QString AdapterDiagnosis::fileName(const QDate& date)
{
    // Only the date, in ISO form, varies in the name, so two reports written on the same day get
    // the same file name.
    return QStringLiteral("zelkor-diagnose-%1.txt").arg(date.toString(Qt::ISODate));
}

// Self-test of a USB adapter: a driver probe, open and set-up, four steps on raw requests, the
// logger steps through the ordinary session, then a check that the kernel driver is bound again.
void AdapterDiagnosis::runUsb(std::unique_ptr<UsbTransport> transport, const QString& address)
{
    if (!recorder)
        recorder = std::make_shared<Recorder>();
    adapter = QStringLiteral("DS9490 (DS2490), USB %1").arg(address.isEmpty() ? QStringLiteral("first found") : address);
    // The raw pointer stays valid while port owns the wrapper. port lives until this method
    // returns, so the rebind check can still use it after close.
    auto recording = std::make_unique<RecordingUsb>(std::move(transport), recorder);
    RecordingUsb* usb = recording.get();
    auto port = std::make_shared<UsbLinePort>(std::move(recording), address);

    // Whether the kernel's driver is bound before we take the adapter, to see it bound again after.
    int bus = 0;
    int device = 0;
    // Picks the first device with the adapter's IDs, or the one whose bus and address match the
    // given text in bus-address form such as "1-4". bus stays 0 when none matches.
    for (const UsbTransport::Device& d : usb->devices())
        if (d.vendorId == UsbLinePort::VendorId && d.productId == UsbLinePort::ProductId
            && (address.isEmpty() || address == QStringLiteral("%1-%2").arg(d.bus).arg(d.address))) {
            bus = d.bus;
            device = d.address;
            break;
        }
    bool boundBefore = false;
    // Opens the device on its own to ask whether the kernel's driver holds interface 0, and closes
    // it before the port claims the adapter.
    if (bus && usb->open(bus, device) == UsbTransport::Success) {
        boundBefore = usb->kernelDriverActive(0) == 1;
        usb->close();
    }

    Step& open = begin(QStringLiteral("open"), QStringLiteral("Open, claim and set up the adapter"));
    // setup runs only after a successful open, and either failure ends the USB test after the open
    // step.
    const bool opened = port->open() && port->setup();
    finish(open, opened, opened ? QStringLiteral("USB %1-%2, kernel driver %3").arg(bus).arg(device)
                                       .arg(boundBefore ? QStringLiteral("bound (detached for the test)")
                                                        : QStringLiteral("not bound"))
                                : port->faultText());
    if (!opened) {
        port->close();
        // Adds the bus listing only when no adapter was found or a kernel driver holds it.
        if (port->fault() == LinePort::Fault::NoAdapter || port->fault() == LinePort::Fault::DriverHeld)
            listUsbDevices(*usb);
        return;
    }

    // Sends a vendor control request with a one-second timeout; only the sign of the return
    // decides success.
    const auto control = [&](uint8_t request, uint16_t value, uint16_t index = 0) {
        return usb->control(VendorOut, request, value, index, 1000) >= 0;
    };
    // Reads one status packet into a zeroed buffer. The array returned is at least 16 bytes even
    // when nothing came, so the fixed offsets read below stay in range and read zero after a
    // failed read.
    const auto status = [&]() {
        uint8_t packet[32] = {};
        int n = 0;
        usb->interruptIn(StatusEndpoint, packet, 32, &n, 1000);
        return QByteArray(reinterpret_cast<const char*>(packet), std::max(n, 16));
    };
    const auto flags = [](const QByteArray& s) { return uint8_t(s[StatusFlagsByte]); };
    // Makes up to 100 status reads, each with its own one-second timeout, until the idle flag
    // shows.
    const auto waitIdle = [&]() {
        for (int i = 0; i < 100; ++i)
            if (flags(status()) & StatusIdle)
                return true;
        return false;
    };
    // Queues n FFh bytes on the out endpoint; returns true only when the call succeeded and all n
    // bytes moved.
    const auto bulkOut = [&](int n) {
        QByteArray ones(n, char(0xFF));
        int moved = 0;
        return usb->bulkOut(OutEndpoint, reinterpret_cast<const uint8_t*>(ones.constData()), n, &moved, 1000) >= 0
            && moved == n;
    };
    /// Bulk reads until `n` bytes came; the count of reads in `reads`, the bytes in `into`.
    const auto bulkIn = [&](int n, int* reads, uint8_t* into = nullptr) {
        // Without a target buffer the bytes land in this 128-byte buffer, so n must then stay
        // within 128.
        uint8_t buffer[128];
        uint8_t* data = into ? into : buffer;
        int got = 0;
        *reads = 0;
        // Repeats bulk reads until n bytes came, a read fails, or 100 reads were made. The count
        // returned can therefore be short, and reads tells how many packets it took.
        while (got < n && *reads < 100) {
            int moved = 0;
            ++*reads;
            if (usb->bulkIn(InEndpoint, data + got, n - got, &moved, 1000) < 0)
                break;
            got += moved;
        }
        return got;
    };
    /// Halt and resume until the pull-up is over; the pairs it took (0: never over).
    const auto endPullup = [&]() {
        // Each round sends a halt and a resume and then reads status. The pull-up counts as over
        // once neither the pull-up flag nor the halted flag is set; after HaltLimitUs the lambda
        // returns 0.
        const qint64 since = nowUs();
        for (int pairs = 1;; ++pairs) {
            control(ControlRequest, HaltExeIdle);
            control(ControlRequest, ResumeExe);
            const QByteArray s = status();
            if (!(flags(s) & StatusPullupActive) && !(flags(s) & StatusHalted))
                return pairs;
            if (nowUs() - since > HaltLimitUs)
                return 0;
        }
    };
    // A reset first: the FFh bytes that follow are an unknown ROM command
    // to every device, which then waits for the next reset.
    const auto lineReset = [&]() { return control(CommRequest, ResetWithResult) && waitIdle(); };

    {
        // Flush step: four bytes are queued, then flushed once while running and once while
        // halted, and the out-FIFO count the detail reports is read after each. The step passes
        // only when the halted flush leaves zero; the running result is only described.
        Step& s = begin(QStringLiteral("flush"), QStringLiteral("Out FIFO flush while running and while halted"));
        lineReset();
        bulkOut(4);
        const int before = uint8_t(status()[12]);
        control(ControlRequest, FlushXmtBuffer);
        const int running = uint8_t(status()[12]);
        control(ControlRequest, HaltExeIdle);
        control(ControlRequest, FlushXmtBuffer);
        control(ControlRequest, ResumeExe);
        const int halted = uint8_t(status()[12]);
        finish(s, halted == 0,
            QStringLiteral("out FIFO %1 bytes; after a flush while running %2 (%3); after halt and flush %4")
                .arg(before)
                .arg(running)
                .arg(running == before ? QStringLiteral("ignored, as the data sheet says")
                                       : QStringLiteral("carried out"))
                .arg(halted));
    }
    {
        // Queued-block step: a byte command with a pull-up after it, then a block with its own
        // pull-up queued behind it, so the first pull-up runs with no end.
        Step& s = begin(QStringLiteral("queued-block"),
            QStringLiteral("A block queued behind a pull-up without end, then halt and resume"));
        lineReset();
        bulkOut(1);
        control(CommRequest, BytePullup, 0xFF);
        // The third argument goes in the request's index: FFh for the byte command and 1 for the
        // block. Two bytes are expected back in all, one from each command.
        control(CommRequest, BlockPullup, 1);
        const QByteArray during = status();
        Clock::delayMs(5);
        // Pairs until the first pull-up is over: its flag gone, or the
        // queued block under way (its byte in, the command FIFO empty).
        int pairs = 0;
        // Counts the pairs against HaltLimitUs, so the loop ends even if no exit condition ever
        // shows.
        for (const qint64 since = nowUs(); nowUs() - since < HaltLimitUs;) {
            ++pairs;
            control(ControlRequest, HaltExeIdle);
            control(ControlRequest, ResumeExe);
            const QByteArray s = status();
            if (!(flags(s) & StatusHalted) && (!(flags(s) & StatusPullupActive) || uint8_t(s[13]) >= 2 || uint8_t(s[CommandFifoByte]) == 0))
                break;
        }
        int reads = 0;
        const int got = bulkIn(2, &reads);
        Clock::delayMs(2);
        const QByteArray after = status();
        // Kept means the queued block's own pull-up is still on, and not merely halted, two
        // milliseconds after the bytes came back.
        const bool kept = (flags(after) & StatusPullupActive) && !(flags(after) & StatusHalted);
        // Ends whatever pull-up is left, so the next step starts from a quiet line.
        endPullup();
        // Fewer than two bytes fails. Both bytes back with the block's pull-up cut only warns,
        // since page streams can then go one block at a time.
        finish(s, got != 2 ? Result::Failed : kept ? Result::Passed : Result::Warned,
            QStringLiteral("during the pull-up: flags %1, command FIFO %2; %3 halt/resume pair(s); %4 of 2 bytes "
                           "back; the queued block's own pull-up %5")
                .arg(flags(during), 2, 16, QLatin1Char('0'))
                .arg(uint8_t(during[11]))
                .arg(pairs)
                .arg(got)
                .arg(kept ? QStringLiteral("runs")
                          : QStringLiteral("was cut (page streams then go one block at a time)")));
    }
    {
        // Halt-count step: an immediate pulse is started, and 5 ms later endPullup counts the
        // pairs. One pair passes, more than one warns, and none within the limit fails.
        Step& s = begin(QStringLiteral("halt-count"), QStringLiteral("Halt and resume pairs that end a pull-up"));
        lineReset();
        control(CommRequest, PulseNow);
        Clock::delayMs(5);
        const int pairs = endPullup();
        finish(s, pairs == 1 ? Result::Passed : pairs > 1 ? Result::Warned : Result::Failed,
            pairs == 0 ? QStringLiteral("the pull-up did not end within 300 ms")
                       : QStringLiteral("%1 pair(s)%2")
                             .arg(pairs)
                             .arg(pairs > 1 ? QStringLiteral(": one pair leaves the pull-up on (the program repeats them)")
                                            : QString()));
    }
    {
        // Short-packets step: 128 FFh bytes are queued and sent as two 64-byte blocks, then 128
        // bytes are asked for. The step passes when all 128 arrive as FFh, however many reads it
        // took.
        Step& s = begin(QStringLiteral("short-packets"), QStringLiteral("A 128-byte bulk read after two 64-byte blocks"));
        lineReset();
        bulkOut(128);
        control(CommRequest, Block, 64);
        control(CommRequest, Block, 64);
        int reads = 0;
        uint8_t data[128] = {};
        const int got = bulkIn(128, &reads, data);
        // Read slots after an unknown ROM command: every byte must be FFh,
        // whatever packets they came in.
        const int wrong = int(std::count_if(data, data + got, [](uint8_t b) { return b != 0xFF; }));
        // When wrong bytes came, the detail gives how many, and the offset and value of the first
        // one.
        finish(s, got == 128 && wrong == 0,
            QStringLiteral("%1 of 128 bytes in %2 bulk read(s)%3")
                .arg(got)
                .arg(reads)
                .arg(wrong ? QStringLiteral(", %1 of them not FFh (first at %2: %3)")
                                 .arg(wrong)
                                 .arg(int(std::find_if(data, data + got, [](uint8_t b) { return b != 0xFF; }) - data))
                                 .arg(hex(std::find_if(data, data + got, [](uint8_t b) { return b != 0xFF; }), 1))
                           : QString()));
    }
    // Closes the raw port before the logger steps, so the session below starts from a closed port.
    port->close();

    loggerSteps(port);

    // Rebind step: it passes when the driver was not bound before, or is bound again after. With
    // bus 0 the probe is skipped and boundAfter stays false.
    Step& rebind = begin(QStringLiteral("rebind"), QStringLiteral("The kernel's driver bound again after close"));
    bool boundAfter = false;
    if (bus && usb->open(bus, device) == UsbTransport::Success) {
        boundAfter = usb->kernelDriverActive(0) == 1;
        usb->close();
    }
    finish(rebind, !boundBefore || boundAfter,
        !boundBefore ? QStringLiteral("not bound before the test either")
                     : boundAfter ? QStringLiteral("bound") : QStringLiteral("not bound: replug the adapter"));
}

// Listing step: each device's IDs in hex with its bus and device number, and for devices with the
// adapter's IDs, whether they open and whether the kernel driver holds interface 0.
void AdapterDiagnosis::listUsbDevices(UsbTransport& usb)
{
    Step& s = begin(QStringLiteral("usb-devices"), QStringLiteral("What libusb sees on the USB buses"));
    QStringList seen;
    bool anyBound = false;
    for (const UsbTransport::Device& d : usb.devices()) {
        QString line = QStringLiteral("%1:%2 bus %3 device %4")
                           .arg(d.vendorId, 4, 16, QLatin1Char('0'))
                           .arg(d.productId, 4, 16, QLatin1Char('0'))
                           .arg(d.bus)
                           .arg(d.address);
        if (d.vendorId == UsbLinePort::VendorId && d.productId == UsbLinePort::ProductId) {
            const int opened = usb.open(d.bus, d.address);
            if (opened != UsbTransport::Success) {
                line += QStringLiteral(" (DS2490; cannot be opened: %1)").arg(opened);
            } else {
                const bool bound = usb.kernelDriverActive(0) == 1;
                anyBound = anyBound || bound;
                line += bound ? QStringLiteral(" (DS2490; the kernel's ds2490 driver is bound)")
                              : QStringLiteral(" (DS2490; no kernel driver bound)");
                usb.close();
            }
        }
        seen.append(line);
    }
    recorder->lines = seen; // the list, not the transfers that made it
    // The result is always Skipped, so the listing never adds to the failures or warnings. The
    // advice to unload the kernel module appears only when some adapter showed the driver bound.
    finish(s, Result::Skipped,
        seen.isEmpty() ? QStringLiteral("no USB devices at all: is libusb allowed to list them?")
                       : QStringLiteral("%1 device(s)%2")
                             .arg(seen.size())
                             .arg(anyBound ? QStringLiteral("; to free the DS2490 from the kernel's driver: "
                                                            "sudo modprobe -r ds2490 (for good: "
                                                            "echo 'blacklist ds2490' | sudo tee "
                                                            "/etc/modprobe.d/ds2490.conf)")
                                           : QString()));
}

// Self-test of a serial adapter: open and start-up, reset latency, break, baud switching and the
// answer to the end of a pull-up, then the logger steps.
void AdapterDiagnosis::runSerial(std::unique_ptr<SerialTransport> transport, const QString& path)
{
    if (!recorder)
        recorder = std::make_shared<Recorder>();
    adapter = QStringLiteral("DS9097U (DS2480B) on %1").arg(path);
    // Marks the run as serial, so loggerSteps reads at standard speed unless serialOverdrive is
    // set.
    serialPort = true;
    auto recording = std::make_unique<RecordingSerial>(std::move(transport), recorder);
    RecordingSerial* serial = recording.get();
    auto port = std::make_shared<SerialLinePort>(std::move(recording), path);

    Step& open = begin(QStringLiteral("open"), QStringLiteral("Open the port and run the start-up"));
    const bool opened = port->open() && port->setup();
    // On success the detail lists the answers the start-up received.
    finish(open, opened, opened ? QStringLiteral("answers %1").arg(hex(SerialLinePort::configurationAnswers()))
                                : port->faultText());
    if (!opened) {
        port->close();
        return;
    }
    {
        Step& s = begin(QStringLiteral("latency"), QStringLiteral("How late the answers to 1-Wire resets come"));
        // A UART answers a reset at 9600 baud in about 3 ms (the command, the
        // reset, the answer); a USB-serial bridge holds it for its latency timer.
        double shortest = 1e9;
        double longest = 0;
        int answered = 0;
        // Four timed single-byte exchanges, each waiting up to 250 ms for the first byte; shortest
        // and longest bound the round trips.
        for (int i = 0; i < 4; ++i) {
            const qint64 start = nowUs();
            serial->flushInput();
            serial->write(QByteArray(1, char(0xC1)));
            if (serial->read(1, 250, 50).size() == 1)
                ++answered;
            const double ms = (nowUs() - start) / 1000.0;
            shortest = std::min(shortest, ms);
            longest = std::max(longest, ms);
            // Pauses of 3, 8, 13 and 18 ms move each try to a different point of the bridge's
            // timer.
            serial->pause(3 + 5 * i); // another phase of the bridge's timer
        }
        QString timer;
        // Finds the sysfs file from the port's file name, so /dev/ttyUSB0 gives ttyUSB0. A port
        // without that file simply gets no timer text.
        const QString sysfsPath
            = QStringLiteral("/sys/bus/usb-serial/devices/%1/latency_timer").arg(QFileInfo(path).fileName());
        QFile sysfs(sysfsPath);
        if (sysfs.open(QIODevice::ReadOnly))
            timer = QStringLiteral("; latency_timer %1 ms").arg(QString::fromLatin1(sysfs.read(16).trimmed()));
        // A bridge's latency timer (FTDI: 16 ms) is expected and handled: each
        // exchange just takes that much longer. Lowering it is the fix.
        const bool late = longest > 8;
        // All four exchanges must answer. A longest round trip above 8 ms only warns: 16.4 ms
        // gives WARN, with the advice to lower the timer.
        finish(s, answered < 4 ? Result::Failed : late ? Result::Warned : Result::Passed,
            QStringLiteral("%1 of 4 answered, after %2 to %3 ms%4%5")
                .arg(answered)
                .arg(shortest, 0, 'f', 1)
                .arg(longest, 0, 'f', 1)
                .arg(timer)
                .arg(late ? QStringLiteral(" (held by a USB-serial bridge; the program waits up to 250 ms, so "
                                           "it works, only slower. To speed it up: "
                                           "echo 1 | sudo tee %1)")
                                .arg(sysfsPath)
                          : QString()));
    }
    {
        Step& s = begin(QStringLiteral("break"), QStringLiteral("Whether a break resets the adapter"));
        // After a master reset the first byte only calibrates: a read of the
        // rate parameter then goes unanswered.
        serial->sendBreak();
        // After the break, the input is flushed and one byte is written; reset is true when no
        // answer comes within 250 ms.
        serial->pause(2);
        serial->flushInput();
        serial->write(QByteArray(1, char(0x0F)));
        const bool reset = serial->read(1, 250, 50).isEmpty();
        QString fallback;
        // If the break was ignored, a NULL sent at 4800 baud is tried the same way, but only to
        // report whether that path resets the adapter. The step still fails.
        if (!reset) {
            serial->setBaud(4800);
            serial->write(QByteArray(1, '\0'));
            serial->pause(3); // a drain may return before the byte has left
            serial->setBaud(9600);
            serial->pause(2);
            serial->flushInput();
            serial->write(QByteArray(1, char(0x0F)));
            fallback = serial->read(1, 250, 50).isEmpty()
                ? QStringLiteral("; a NULL at 4800 baud does (the program falls back to it)")
                : QStringLiteral("; a NULL at 4800 baud does not either");
        }
        // Reopens and sets up the port whatever happened, so the later steps run on a freshly
        // started port. A failed start-up ends the serial test here.
        port->close();
        const bool again = port->open() && port->setup();
        finish(s, reset && again,
            (reset ? QStringLiteral("it does") : QStringLiteral("the port drops the break") + fallback)
                + (again ? QString() : QStringLiteral("; the start-up then failed: ") + port->faultText()));
        if (!again) {
            port->close();
            return;
        }
    }
    {
        Step& s = begin(QStringLiteral("rate"), QStringLiteral("The switch to 115200 baud for overdrive and back"));
        // Each direction checks both the call and the baud the port reports afterwards: 115200 for
        // overdrive, 9600 for standard.
        const bool up = port->setSpeed(LinePort::Speed::Overdrive) && port->baud() == 115200;
        const bool down = port->setSpeed(LinePort::Speed::Standard) && port->baud() == 9600;
        finish(s, up && down,
            up ? (down ? QStringLiteral("both ways") : QStringLiteral("back to 9600 failed"))
               : QStringLiteral("the rate change did not take: overdrive would run at 9600 baud"));
    }
    {
        Step& s = begin(QStringLiteral("pulse-response"), QStringLiteral("The answer to the end of a pull-up"));
        serial->flushInput();
        serial->write(QByteArray(1, char(0xED)));
        serial->pause(5);
        serial->write(QByteArray(1, char(0xF1)));
        const QByteArray in = serial->read(1, 250, 50);
        // Passes on a single answer byte whose top three bits are all set; the detail shows the
        // byte, or that none came.
        const bool ok = in.size() == 1 && (uint8_t(in[0]) & 0xE0) == 0xE0;
        finish(s, ok, in.isEmpty() ? QStringLiteral("no answer") : QStringLiteral("%1").arg(hex(in)));
    }
    // Closes the port before the logger steps, as the USB test does.
    port->close();
    loggerSteps(port);
}

void AdapterDiagnosis::runPort(std::shared_ptr<LinePort> port)
{
    if (!recorder)
        recorder = std::make_shared<Recorder>();
    // This kind of port has no adapter self-test, so only the logger steps run.
    adapter = QStringLiteral("no adapter self-test for this kind of port");
    loggerSteps(std::move(port));
}

// Installs the port as the registry's test port so the session uses only it, and restores the
// previous port afterwards. The inner braces destroy the session before the restore, so its
// teardown still runs on this port.
void AdapterDiagnosis::loggerSteps(std::shared_ptr<LinePort> port)
{
    // The loggers through the ordinary session, on this port alone.
    const std::shared_ptr<LinePort> previous = LinePortRegistry::testPort();
    LinePortRegistry::setTestPort(port);
    {
        AdapterSession session;
        Step& search = begin(QStringLiteral("id-chip"), QStringLiteral("Search of the line and the adapter's ID chip"));
        // One poll searches the line; the step passes only when the session ends in the Found
        // state.
        session.poll();
        QStringList found;
        for (const TabletDevice* logger : session.loggers())
            found.append(logger->romText());
        const bool carries = port->carriesIdChip();
        const RomCode& id = session.adapterRom();
        const bool ok = session.state() == AdapterSession::Found;
        // A state detail, when there is one, takes precedence over the ID chip family byte, which
        // is shown only when the port carries an ID chip and its ROM has all eight bytes.
        finish(search, ok,
            QStringLiteral("%1%2; loggers: %3")
                .arg(AdapterSession::stateText(session.state()))
                .arg(!session.stateDetail().isEmpty() ? QStringLiteral(" (%1)").arg(session.stateDetail())
                     : carries && id.size() == 8 ? QStringLiteral(", ID chip family %1").arg(id[0] & 0xFF, 2, 16, QLatin1Char('0'))
                                                 : QString())
                .arg(found.isEmpty() ? QStringLiteral("none") : found.join(QStringLiteral(", "))));
        recorder->on = false; // a memory read is thousands of transfers
        // The logger list is copied before the loop because session.poll runs again inside it.
        const QList<TabletDevice*> loggers = session.loggers();
        for (TabletDevice* logger : loggers) {
            const QString rom = logger->romText();
            const RomCode code = logger->romCode();
            Step& state = begin(QStringLiteral("logger-state ") + rom, QStringLiteral("State of %1").arg(rom));
            // Runs identify and then readState. A logger that fails either is reported, and its
            // read and search steps are skipped.
            const bool stateOk = logger->identify() && logger->readState();
            finish(state, stateOk,
                stateOk ? QStringLiteral("%1, mission %2, %3 samples")
                              .arg(logger->modelName())
                              .arg(logger->isMissionRunning() ? QStringLiteral("running") : QStringLiteral("stopped"))
                              .arg(logger->missionSampleCount())
                        : QStringLiteral("no answer"));
            if (!stateOk)
                continue;
            // USB ports always read at overdrive; serial ports only when serialOverdrive is set.
            const bool overdrive = !serialPort || serialOverdrive;
            Step& read = begin(QStringLiteral("logger-read ") + rom,
                overdrive ? QStringLiteral("Memory of %1, read at overdrive").arg(rom)
                          : QStringLiteral("Memory of %1, read at standard speed (--overdrive not given)").arg(rom));
            logger->setOverdrive(overdrive);
            logger->clearData();
            bool finished = false;
            bool readOk = true;
            // Reads step by step until the logger reports finished, a step fails, or 100000 steps
            // pass. A read that hits the bound without finishing counts as failed.
            for (int steps = 0; !finished && readOk && steps < 100000; ++steps)
                readOk = logger->readMemoryStep(&finished, nullptr);
            readOk = readOk && finished;
            // The first 16 hex characters of the image's SHA-256, that is 8 bytes, identify the
            // read in the report without dumping the memory.
            const QByteArray sum
                = QCryptographicHash::hash(logger->memoryImage(), QCryptographicHash::Sha256).toHex().left(16);
            finish(read, readOk,
                readOk ? QStringLiteral("%1 bytes, SHA-256 %2…%3")
                             .arg(logger->memoryImage().size())
                             .arg(QString::fromLatin1(sum))
                             .arg(logger->overdriveDropped() ? QStringLiteral("; overdrive failed, read at standard speed")
                                                             : QString())
                       : QStringLiteral("the read failed"));
            logger->clearData();
            Step& again = begin(QStringLiteral("logger-found-again ") + rom,
                QStringLiteral("%1 found by a standard search after the read").arg(rom));
            // Polls again with a standard search, then checks the ROM both in the session's list
            // and with the overdrive probe.
            session.poll();
            int16_t romWords[8];
            // The probe takes the ROM as eight 16-bit words, each holding one byte value.
            for (int i = 0; i < 8; ++i)
                romWords[i] = int16_t(code.value(i));
            const bool held = TMHeldInOverdrive(session.handle(), romWords) > 0;
            const bool listed = session.indexOfRom(code) >= 0;
            const QString offProbe = QStringLiteral(". Take the logger off the probe and put it back: that "
                                                    "brings it back to standard speed");
            // Passes only when the logger is listed and not held at overdrive. The advice to take
            // it off the probe is added when it is missing after an overdrive read, or when it is
            // held.
            finish(again, listed && !held,
                !listed ? QStringLiteral("not found") + (overdrive ? offProbe : QString())
                    : held ? QStringLiteral("only at overdrive: this adapter's standard reset leaves it there "
                                            "(the program addresses it at overdrive)")
                            + offProbe
                           : QStringLiteral("found"));
        }
        // Resumes recording for later steps, then drops the session's loggers and ends the session
        // before it goes out of scope.
        recorder->on = true;
        session.clearLoggers();
        session.endSession();
    }
    LinePortRegistry::setTestPort(previous);
}

QString AdapterDiagnosis::resultMark(Result result)
{
    switch (result) {
    case Result::Passed: return QStringLiteral("PASS");
    case Result::Failed: return QStringLiteral("FAIL");
    case Result::Warned: return QStringLiteral("WARN");
    case Result::Skipped: break;
    }
    // Skipped, and any value outside the four cases, ends up as SKIP.
    return QStringLiteral("SKIP");
}

// Builds the report text: a header with program, platform, port and adapter, a count of failures
// and warnings over all steps, then each step with its mark, duration, detail and raw lines.
QString AdapterDiagnosis::report(const QString& portName) const
{
    QString text;
    text += QStringLiteral("Zelkor adapter self-test (zelkor-cli diagnose)\n");
    text += QStringLiteral("Date: %1\n").arg(Clock::instance().now().toString(Qt::ISODate));
    text += QStringLiteral("Program: zelkor-cli %1 (%2), Qt %3, %4, %5\n")
                .arg(programVersion(), programBuildDate(), QString::fromLatin1(qVersion()),
                    QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
    text += QStringLiteral("Port: %1\nAdapter: %2\n").arg(portName, adapter);
    text += QStringLiteral("Result: %1 of %2 steps failed, %3 with a warning\n\n")
                .arg(failures())
                .arg(done.size())
                .arg(warnings());
    for (const Step& s : done) {
        // A step that was begun but never finished gets a placeholder line instead of a result,
        // and no raw lines.
        if (!s.finished) {
            text += QStringLiteral("[----] %1: under way when this report was written\n\n").arg(s.title);
            continue;
        }
        const QString mark = resultMark(s.result);
        // Each finished step prints like "[PASS] Open the port and run the start-up (12.3 ms)",
        // followed by its detail indented below.
        text += QStringLiteral("[%1] %2 (%3 ms)\n      %4\n")
                    .arg(mark, s.title)
                    .arg(s.us / 1000.0, 0, 'f', 1)
                    .arg(s.detail);
        for (const QString& line : s.raw)
            text += QStringLiteral("        %1\n").arg(line);
        text += QLatin1Char('\n');
    }
    return text;
}
