#pragma once

#include <cstdint>
#include <vector>

#include <libusb.h>

#include "link/cypress_usb_device.h"
#include "link/usb_id.h"

// The Cypress bridge on libusb-1.0.
class CLibusbCypressDevice : public ICypressUsbDevice {
public:
    static constexpr uint16_t kCypressVendor = 0x04B4;

    // `listed`: the pairs the user named. A listed bridge is taken even when a
    // kernel driver holds it (the driver is detached); with none listed only a
    // Cypress device that no driver holds is taken, so that a USB-serial converter
    // of the same vendor is never taken from its driver.
    explicit CLibusbCypressDevice(std::vector<UsbId> listed);
    ~CLibusbCypressDevice() override;
    CLibusbCypressDevice(const CLibusbCypressDevice&) = delete;
    CLibusbCypressDevice& operator=(const CLibusbCypressDevice&) = delete;

    int DeviceCount() override;
    bool Open(int index) override;
    bool IsOpen() const override { return m_handle != nullptr; }
    void Close() override;
    const CUsbBulkEndPoint* BulkOutEndPoint() const override { return IsOpen() ? &m_bulkOut : nullptr; }
    const CUsbBulkEndPoint* BulkInEndPoint() const override { return IsOpen() ? &m_bulkIn : nullptr; }
    int BulkTransfer(const CUsbBulkEndPoint& endPoint, uint8_t* bytes, int length,
                     std::chrono::milliseconds timeout) override;

private:
    bool IsListed(const libusb_device_descriptor& descriptor) const;
    void ForgetDevices();

    std::vector<UsbId> m_listed;
    libusb_context* m_context = nullptr;
    std::vector<libusb_device*> m_devices;
    libusb_device_handle* m_handle = nullptr;
    int m_interface = -1;
    bool m_detachedDriver = false;
    CUsbBulkEndPoint m_bulkOut;
    CUsbBulkEndPoint m_bulkIn;
};
