// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/adapterports.h"

#include "onewire/libusbtransport.h"
#include "onewire/lineportregistry.h"
#include "onewire/seriallineport.h"
#include "onewire/termiosserialtransport.h"
#include "onewire/usblineport.h"

#include <QDir>

namespace
{

// Calling registerSchemes() from a namespace-scope initializer registers both schemes while this
// file's statics are initialized, with no explicit call needed; the bool exists only to give the
// call a place to run.
const bool registered = (AdapterPorts::registerSchemes(), true);

} // namespace

void AdapterPorts::registerSchemes()
{
    LinePortRegistry::addScheme(
        QStringLiteral("usb"),
        [](const QString& address) -> std::shared_ptr<LinePort> {
            // An address UsbLinePort rejects gives the registry nullptr instead of a port.
            if (!UsbLinePort::isValidAddress(address))
                return nullptr;
            // Each accepted address gets its own LibUsbTransport, owned by the new port.
            return std::make_shared<UsbLinePort>(std::make_unique<LibUsbTransport>(), address);
        },
        [] {
            // A temporary transport serves the listing; its destructor closes any handle and exits
            // its libusb context once the list is built.
            LibUsbTransport usb;
            return UsbLinePort::availablePorts(usb);
        });
    LinePortRegistry::addScheme(
        QStringLiteral("serial"),
        [](const QString& address) -> std::shared_ptr<LinePort> {
            // Only an absolute path after trimming is accepted: " /dev/ttyUSB0 " becomes
            // "/dev/ttyUSB0", while "ttyUSB0" gives nullptr.
            const QString path = address.trimmed();
            if (!QDir::isAbsolutePath(path))
                return nullptr;
            return std::make_shared<SerialLinePort>(std::make_unique<TermiosSerialTransport>(), path);
        },
        &SerialLinePort::availablePorts);
}
