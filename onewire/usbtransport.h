// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include <cstdint>

/// The few USB calls the USB adapter back end makes, one device at a time.
/// LibUsbTransport passes them to libusb-1.0 as they stand; the emulated
/// adapter answers them itself, so the back end runs unchanged against both.
/// Results are libusb's: 0 or a count on success, a negative error code.
class UsbTransport
{
public:
    /// libusb's error codes, as the back end tells them apart.
    enum Error {
        Success = 0,
        ErrorIo = -1,
        ErrorAccess = -3,
        ErrorNoDevice = -4,
        ErrorNotFound = -5,
        ErrorBusy = -6,
        ErrorTimeout = -7,
        ErrorOverflow = -8,
        ErrorPipe = -9,
        ErrorNotSupported = -12,
        ErrorOther = -99
    };

    struct Device {
        int bus = 0;
        int address = 0;
        uint16_t vendorId = 0;
        uint16_t productId = 0;
    };

    virtual ~UsbTransport();

    /// Every device on the buses now; empty when USB cannot be reached.
    virtual QVector<Device> devices() = 0;
    /// Opens the device at bus/address (closing one opened before).
    virtual int open(int bus, int address) = 0;
    virtual void close() = 0;

    /// 1 when a kernel driver is bound to the interface, 0 when none, or an error.
    virtual int kernelDriverActive(int interface) = 0;
    virtual int detachKernelDriver(int interface) = 0;
    virtual int attachKernelDriver(int interface) = 0;
    virtual int configuration(int* config) = 0;
    virtual int setConfiguration(int config) = 0;
    virtual int claimInterface(int interface) = 0;
    virtual int releaseInterface(int interface) = 0;
    virtual int setAltSetting(int interface, int altSetting) = 0;
    virtual int clearHalt(uint8_t endpoint) = 0;

    /// A control transfer without a data stage.
    virtual int control(
        uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs)
        = 0;
    /// Bulk and interrupt transfers; `transferred` receives the bytes moved.
    virtual int bulkOut(
        uint8_t endpoint, const uint8_t* data, int length, int* transferred, unsigned timeoutMs)
        = 0;
    virtual int bulkIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs) = 0;
    virtual int interruptIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs)
        = 0;
};
