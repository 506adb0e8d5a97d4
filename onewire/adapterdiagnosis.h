// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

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
    enum class Result { Passed, Failed, Skipped };
    struct Step {
        QString key;     ///< stable name: "open", "flush", "queued-block", "logger-found-again 53…"
        QString title;   ///< what was tried, for the report
        Result result = Result::Skipped;
        QString detail;  ///< what was seen
        QStringList raw; ///< the transfers or serial bytes, one per line
        qint64 us = 0;   ///< how long the step took
    };

    /// A DS2490 (usb: port, `address` empty or "BUS-ADDRESS").
    void runUsb(std::unique_ptr<UsbTransport> transport, const QString& address);
    /// A DS2480B (serial: port).
    void runSerial(std::unique_ptr<SerialTransport> transport, const QString& path);
    /// Any other port: the logger steps only.
    void runPort(std::shared_ptr<LinePort> port);

    const QVector<Step>& steps() const { return done; }
    /// The step with `key` (its ROM suffix left out for the logger steps), or nullptr.
    const Step* step(const QString& key) const;
    int failures() const;
    /// The plain-text report: versions, adapter, every step.
    QString report(const QString& portName) const;
    static QString fileName(const QDate& date);

    /// Where the transports' raw bytes go while a step runs (the .cpp's own).
    struct Recorder;

private:
    Step& begin(const QString& key, const QString& title);
    void finish(Step& step, bool passed, const QString& detail);
    void loggerSteps(std::shared_ptr<LinePort> port);

    QVector<Step> done;
    QString adapter;
    std::shared_ptr<Recorder> recorder;
    qint64 stepStartUs = 0;
};
