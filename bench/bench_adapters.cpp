// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// Virtual time of a full read of a DS1921G, a DS1923 and a DS1925L with full
// logs, straight on the simulated line (the wire time at standard speed: the
// floor no adapter beats) and through the emulated DS2490 USB adapter (one
// millisecond per USB transfer, the chip working through its command FIFO at
// wire time alongside and answering bulk reads with what it has) and DS2480B
// serial adapter (9600 baud). The DS2490 should stay within 1.15 times the
// wire time.
#include "bench/support/adapterread.h"

#include <QCoreApplication>
#include <QVector>

#include <cstdio>

using bench::Adapter;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The 1-Wire trace would drown the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    std::printf("Full reads in virtual time (s); ratio to the wire time\n");
    std::printf("%-8s %8s %9s %9s %6s %10s %6s\n", "logger", "samples", "wire", "DS2490", "ratio", "DS2480B",
        "ratio");
    bool allOk = true;
    bool withinTarget = true;
    struct StateRow {
        const char* type;
        long long wire, usb, serial;
    };
    QVector<StateRow> states;
    struct Case {
        const char* type;
        int interval;
    };
    for (const Case& c : { Case { "DS1921G", 60 }, Case { "DS1923", 60 }, Case { "DS1925L", 180 } }) {
        const QString type = QString::fromLatin1(c.type);
        const bench::AdapterRead wire = bench::readThrough(type, c.interval, Adapter::Wire, false);
        const bench::AdapterRead usb = bench::readThrough(type, c.interval, Adapter::Ds2490, false);
        const bench::AdapterRead serial = bench::readThrough(type, c.interval, Adapter::Ds2480, false);
        const bool ok
            = wire.ok && usb.ok && serial.ok && wire.samples == usb.samples && wire.samples == serial.samples;
        allOk = allOk && ok;
        const double usbRatio = double(usb.virtualMs) / double(qMax<qint64>(wire.virtualMs, 1));
        const double serialRatio = double(serial.virtualMs) / double(qMax<qint64>(wire.virtualMs, 1));
        withinTarget = withinTarget && usbRatio <= 1.15;
        states.append({c.type, wire.stateMs, usb.stateMs, serial.stateMs});
        std::printf("%-8s %8d %9.1f %9.1f %6.3f %10.1f %6.3f%s\n", c.type, wire.samples,
            wire.virtualMs / 1000.0, usb.virtualMs / 1000.0, usbRatio, serial.virtualMs / 1000.0, serialRatio,
            ok ? "" : "  FAILED");
    }
    std::printf("DS2490 within 1.15 x wire time: %s\n", withinTarget ? "yes" : "no");
    std::printf("\nState reads in virtual time (ms)\n%-8s %9s %9s %10s\n", "logger", "wire", "DS2490", "DS2480B");
    for (const auto& row : states)
        std::printf("%-8s %9lld %9lld %10lld\n", row.type, row.wire, row.usb, row.serial);
    return allOk ? 0 : 1;
}
