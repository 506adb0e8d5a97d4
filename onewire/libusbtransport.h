// Zelkor — 1-Wire data logger tool. SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "onewire/usbtransport.h"

// Forward declarations keep libusb.h out of this header; only the implementation includes it.
struct libusb_context;
struct libusb_device_handle;

/// UsbTransport on libusb-1.0: each call is the libusb call of the same name.
class LibUsbTransport : public UsbTransport
{
public:
    LibUsbTransport();
    ~LibUsbTransport() override;
    // Copying is deleted because the transport owns the context and the device handle and releases
    // both in its destructor; a copy would release them twice.
    LibUsbTransport(const LibUsbTransport&) = delete;
    LibUsbTransport& operator=(const LibUsbTransport&) = delete;

    QVector<Device> devices() override;
    int open(int bus, int address) override;
    void close() override;
    int kernelDriverActive(int interface) override;
    int detachKernelDriver(int interface) override;
    int attachKernelDriver(int interface) override;
    int configuration(int* config) override;
    int setConfiguration(int config) override;
    int claimInterface(int interface) override;
    int releaseInterface(int interface) override;
    int setAltSetting(int interface, int altSetting) override;
    int clearHalt(uint8_t endpoint) override;
    int control(
        uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, unsigned timeoutMs) override;
    int bulkOut(
        uint8_t endpoint, const uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;
    int bulkIn(uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;
    int interruptIn(
        uint8_t endpoint, uint8_t* data, int length, int* transferred, unsigned timeoutMs) override;

private:
    // True once a libusb context exists; false when libusb_init fails.
    bool ensureContext();

    // Owned; created by ensureContext() and exited in the destructor.
    libusb_context* context = nullptr;
    // The open device, null when none is open; set by open() and released by close().
    libusb_device_handle* handle = nullptr;
};
