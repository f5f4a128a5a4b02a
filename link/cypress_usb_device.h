#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

// One bulk endpoint of an open Cypress bridge.
struct CUsbBulkEndPoint {
    uint8_t address = 0;
    int maxPacketSize = 0;
};

// What the device manager needs of the Cypress bulk bridge: find the bridges, open
// one by its index, and move bytes over its bulk endpoints. The program's one is on
// libusb (CreateCypressUsbDevice); tests put their own in its place.
class ICypressUsbDevice {
public:
    // BulkTransfer's results besides a byte count.
    static constexpr int kTransferFailed = -1;
    static constexpr int kDeviceGone = -2;

    virtual ~ICypressUsbDevice() = default;
    // Looks for the bridges afresh and returns how many there are.
    virtual int DeviceCount() = 0;
    // Opens bridge `index` (closing an open one first) and takes its bulk OUT and
    // bulk IN endpoints; false when the bridge cannot be used.
    virtual bool Open(int index) = 0;
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
    // The open bridge's endpoints; null while none is open.
    virtual const CUsbBulkEndPoint* BulkOutEndPoint() const = 0;
    virtual const CUsbBulkEndPoint* BulkInEndPoint() const = 0;
    // Sends `length` bytes to an OUT endpoint, or receives up to `length` into
    // `bytes` from an IN endpoint, waiting at most `timeout`. Returns the bytes
    // moved (those moved before a time-out too), kTransferFailed, or kDeviceGone
    // when the bridge has been unplugged.
    virtual int BulkTransfer(const CUsbBulkEndPoint& endPoint, uint8_t* bytes, int length,
                             std::chrono::milliseconds timeout) = 0;
};

using CypressUsbDeviceFactory = std::function<std::unique_ptr<ICypressUsbDevice>()>;

// The libusb bridge: the pairs listed in the profile section "Cypress USB", or, with
// none listed, a device of Cypress's vendor id that no kernel driver holds.
std::unique_ptr<ICypressUsbDevice> CreateCypressUsbDevice();
