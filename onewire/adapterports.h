// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The port schemes of the real adapters: "usb:" / "usb:BUS-ADDRESS" for a
/// DS2490 adapter through libusb, "serial:/dev/ttyUSB0" for a DS2480B adapter
/// on a serial port. They register themselves when the library loads;
/// registerSchemes() may be called again safely.
class AdapterPorts
{
public:
    static void registerSchemes();
};
