// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class LinePort;
class SerialTransport;
class UsbTransport;

/// The self-test for an adapter nobody has tried yet: the chip behaviours
/// the back ends rely on or work around, checked on the adapter itself with
/// their raw bytes and timing, then every logger on the line read (state,
/// memory at overdrive with a checksum, and whether a standard search finds
/// it again). Nothing is ever written to a logger: the line sees resets,
/// FFh bytes (an unknown ROM command, ignored by every device), pull-ups,
/// searches and the loggers' own read commands.
///
/// A step passes when the adapter behaves as the data sheets and the public
/// drivers lead one to expect; a failed step names what differs and what the
/// program does about it.
class AdapterDiagnosis
{
public:
    /// Warned: the adapter differs from the data sheets in a way the program
    /// handles (a USB-serial bridge's latency, two halts needed, a queued
    /// block's pull-up cut); the step says what to change, if anything.
    enum class Result { Passed, Failed, Skipped, Warned };
    struct Step {
        QString key;     ///< stable name: "open", "flush", "queued-block", "logger-found-again 53…"
        QString title;   ///< what was tried, for the report
        Result result = Result::Skipped;
        QString detail;  ///< what was seen
        QStringList raw; ///< the transfers or serial bytes, one per line
        qint64 us = 0;   ///< how long the step took
        bool finished = false;  ///< false while it runs (or when the run was cut off there)
    };

    /// Whether a serial: port reads the loggers at overdrive too (off: a
    /// DS9097U's 512 µs reset may leave a logger there until it is taken off
    /// the probe). Other ports always try overdrive.
    void setSerialOverdrive(bool on) { serialOverdrive = on; }

    /// A DS2490 (usb: port, `address` empty or "BUS-ADDRESS").
    void runUsb(std::unique_ptr<UsbTransport> transport, const QString& address);
    /// A DS2480B (serial: port).
    void runSerial(std::unique_ptr<SerialTransport> transport, const QString& path);
    /// Any other port: the logger steps only.
    void runPort(std::shared_ptr<LinePort> port);

    /// Called when a step starts (`finished` false) and when it ends, so a
    /// caller can show progress and keep the report written as it grows: a
    /// DS1925 read takes minutes and may be interrupted.
    using Progress = std::function<void(const Step& step, bool finished)>;
    void setProgress(Progress progress) { onProgress = std::move(progress); }

    const QVector<Step>& steps() const { return done; }
    /// The step with `key` (its ROM suffix left out for the logger steps), or nullptr.
    const Step* step(const QString& key) const;
    int failures() const;
    int warnings() const;
    /// The plain-text report: versions, adapter, every step.
    QString report(const QString& portName) const;
    static QString fileName(const QDate& date);
    /// PASS, WARN, FAIL or SKIP.
    static QString resultMark(Result result);

    /// Where the transports' raw bytes go while a step runs (the .cpp's own).
    struct Recorder;

private:
    Step& begin(const QString& key, const QString& title);
    void finish(Step& step, bool passed, const QString& detail);
    void finish(Step& step, Result result, const QString& detail);
    void loggerSteps(std::shared_ptr<LinePort> port);
    /// Every device libusb lists, and whether the kernel holds a DS2490.
    void listUsbDevices(UsbTransport& usb);

    QVector<Step> done;
    QString adapter;
    std::shared_ptr<Recorder> recorder;
    qint64 stepStartUs = 0;
    Progress onProgress;
    bool serialOverdrive = false;
    bool serialPort = false;
};
