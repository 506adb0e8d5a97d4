// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
//
// Virtual time of full reads of a DS1921G, a DS1923 and a DS1925L with full
// logs at standard speed and at overdrive, straight on the simulated line
// (wire time only), through the emulated DS2490 USB adapter (one
// millisecond per USB transfer) and through the emulated DS2480B serial
// adapter (ten bit times per byte each way: 9600 baud at standard speed,
// 115200 at overdrive). The DS1925L's 5 ms pull-up pulses per page do not
// shrink with the slots; the target is overdrive at most 0.35 times the
// standard time for the DS1925L through the DS2490. Its floor there: per page
// the 5 ms pull-up, the halt and the resume that end it (a USB frame each)
// and the 2.9 ms of wire, against the standard-speed page.
#include "bench/support/adapterread.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

using bench::Adapter;
using Figures = bench::AdapterRead;

double ratio(const Figures& fast, const Figures& slow)
{
    return double(fast.virtualMs) / double(qMax<qint64>(slow.virtualMs, 1));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}"));
    std::printf("Full reads in virtual time (s): standard speed, overdrive, ratio\n");
    std::printf("%-8s %9s %9s %6s %11s %11s %6s %11s %11s %6s\n", "logger", "wire std", "wire od", "ratio",
        "DS2490 std", "DS2490 od", "ratio", "DS2480B std", "DS2480B od", "ratio");
    bool allOk = true;
    double ds1925Ratio = 0;
    struct Case {
        const char* type;
        int interval;
    };
    for (const Case& c : { Case { "DS1921G", 60 }, Case { "DS1923", 60 }, Case { "DS1925L", 180 } }) {
        const QString type = QString::fromLatin1(c.type);
        const Figures wire = bench::readThrough(type, c.interval, Adapter::Wire, false);
        const Figures wireOd = bench::readThrough(type, c.interval, Adapter::Wire, true);
        const Figures usb = bench::readThrough(type, c.interval, Adapter::Ds2490, false);
        const Figures usbOd = bench::readThrough(type, c.interval, Adapter::Ds2490, true);
        const Figures serial = bench::readThrough(type, c.interval, Adapter::Ds2480, false);
        const Figures serialOd = bench::readThrough(type, c.interval, Adapter::Ds2480, true);
        // The clock bytes differ between runs; the reads must succeed at overdrive without falling back.
        const bool ok = wire.ok && wireOd.ok && usb.ok && usbOd.ok && serial.ok && serialOd.ok && !wireOd.fellBack
            && !usbOd.fellBack && !serialOd.fellBack && wire.image.size() == wireOd.image.size()
            && usb.image.size() == usbOd.image.size() && serial.image.size() == serialOd.image.size();
        allOk = allOk && ok;
        if (type == QLatin1String("DS1925L"))
            ds1925Ratio = ratio(usbOd, usb);
        std::printf("%-8s %9.1f %9.1f %6.3f %11.1f %11.1f %6.3f %11.1f %11.1f %6.3f%s\n", c.type,
            wire.virtualMs / 1000.0, wireOd.virtualMs / 1000.0, ratio(wireOd, wire), usb.virtualMs / 1000.0,
            usbOd.virtualMs / 1000.0, ratio(usbOd, usb), serial.virtualMs / 1000.0, serialOd.virtualMs / 1000.0,
            ratio(serialOd, serial), ok ? "" : "  FAILED");
    }
    std::printf("DS1925L through the DS2490 at overdrive within 0.35 x standard: %s (%.3f)\n",
        ds1925Ratio <= 0.35 ? "yes" : "no", ds1925Ratio);
    return allOk ? 0 : 1;
}
