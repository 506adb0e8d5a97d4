// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#include "onewire/libusbtransport.h"

#include <libusb.h>

UsbTransport::~UsbTransport() = default;

LibUsbTransport::LibUsbTransport() = default;

LibUsbTransport::~LibUsbTransport()
{
    // The device handle is closed before the context it belongs to is exited.
    close();
    if (context)
        libusb_exit(context);
}

// Creates the libusb context lazily on first use and keeps it for the transport's lifetime.
bool LibUsbTransport::ensureContext()
{
    if (context)
        return true;
    if (libusb_init(&context) != LIBUSB_SUCCESS) {
        // A failed libusb_init leaves the context null, so the next call tries to create it again.
        context = nullptr;
        return false;
    }
    return true;
}

// Lists bus, address, vendor and product ID of each device whose descriptor can be read; a device
// whose descriptor fails is left out, and without a context the list is empty.
QVector<UsbTransport::Device> LibUsbTransport::devices()
{
    QVector<Device> result;
    if (!ensureContext())
        return result;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    // A negative count is a libusb error: the loop does not run and the list is not freed.
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        Device device;
        device.bus = libusb_get_bus_number(list[i]);
        device.address = libusb_get_device_address(list[i]);
        device.vendorId = descriptor.idVendor;
        device.productId = descriptor.idProduct;
        result.append(device);
    }
    // Freeing with unref set to 1 also drops the reference libusb took on each listed device.
    if (count >= 0)
        libusb_free_device_list(list, 1);
    return result;
}

int LibUsbTransport::open(int bus, int address)
{
    // Any device already open is closed first, so the transport holds at most one handle.
    close();
    if (!ensureContext())
        return ErrorIo;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context, &list);
    // A negative count is passed back as the libusb error code.
    if (count < 0)
        return int(count);
    // Stays ErrorNoDevice when no device matches both bus and address.
    int result = ErrorNoDevice;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address) {
            result = libusb_open(list[i], &handle);
            // A failed open resets the handle so the wrappers below report ErrorNoDevice.
            if (result != LIBUSB_SUCCESS)
                handle = nullptr;
            break;
        }
    }
    // libusb_open keeps its own reference to the opened device, so the list and its references can
    // be dropped here.
    libusb_free_device_list(list, 1);
    return result;
}

void LibUsbTransport::close()
{
    if (handle)
        libusb_close(handle);
    handle = nullptr;
}

int LibUsbTransport::kernelDriverActive(int interface)
{
    // This and the wrappers below return ErrorNoDevice while no device is open, otherwise the
    // libusb result unchanged.
    return handle ? libusb_kernel_driver_active(handle, interface) : ErrorNoDevice;
}

int LibUsbTransport::detachKernelDriver(int interface)
{
    return handle ? libusb_detach_kernel_driver(handle, interface) : ErrorNoDevice;
}

int LibUsbTransport::attachKernelDriver(int interface)
{
    return handle ? libusb_attach_kernel_driver(handle, interface) : ErrorNoDevice;
}

int LibUsbTransport::configuration(int* config)
{
    return handle ? libusb_get_configuration(handle, config) : ErrorNoDevice;
}

int LibUsbTransport::setConfiguration(int config)
{
    return handle ? libusb_set_configuration(handle, config) : ErrorNoDevice;
}

int LibUsbTransport::claimInterface(int interface)
{
    return handle ? libusb_claim_interface(handle, interface) : ErrorNoDevice;
}

int LibUsbTransport::releaseInterface(int interface)
{
    return handle ? libusb_release_interface(handle, interface) : ErrorNoDevice;
}

int LibUsbTransport::setAltSetting(int interface, int altSetting)
{
    return handle ? libusb_set_interface_alt_setting(handle, interface, altSetting) : ErrorNoDevice;
}

int LibUsbTransport::clearHalt(uint8_t endpoint)
{
    return handle ? libusb_clear_halt(handle, endpoint) : ErrorNoDevice;
}

int LibUsbTransport::control(
    uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs)
{
    if (!handle)
        return ErrorNoDevice;
    // A control transfer without a data stage: null buffer, zero length; the result is the byte
    // count or a negative libusb error.
    return libusb_control_transfer(handle, requestType, request, value, index, nullptr, 0, timeoutMs);
}

int LibUsbTransport::bulkOut(
    uint8_t endpoint, const uint8_t* data, int length, int* transferred, unsigned timeoutMs)
{
    if (!handle)
        return ErrorNoDevice;
    // libusb takes a non-const buffer for both directions; it only reads it here.
    return libusb_bulk_transfer(handle, endpoint, const_cast<uint8_t*>(data), length, transferred, timeoutMs);
}

int LibUsbTransport::bulkIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs)
{
    if (!handle)
        return ErrorNoDevice;
    return libusb_bulk_transfer(handle, endpoint, data, length, transferred, timeoutMs);
}

int LibUsbTransport::interruptIn(
    uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs)
{
    if (!handle)
        return ErrorNoDevice;
    // Returns 0 or a negative libusb error; the byte count goes into `transferred`.
    return libusb_interrupt_transfer(handle, endpoint, data, length, transferred, timeoutMs);
}
