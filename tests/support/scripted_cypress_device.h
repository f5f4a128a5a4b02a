#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "link/cypress_usb_device.h"

// Cypress bridges behind the device interface, scripted by the test: which devices
// open, what each IN transfer brings, and what was sent. The state is shared by
// every device object a factory makes.
struct ScriptedBridges {
    std::vector<bool> opens;                   // per device: whether it can be opened
    std::deque<std::vector<uint8_t>> answers;  // the IN answers in turn; none left: nothing arrives
    int maxPacketSize = 64;
    int failWith = 0;  // a BulkTransfer result to give instead (kDeviceGone, ...)
    std::vector<std::vector<uint8_t>> sent;
    std::vector<int> inRequests;
    int openedIndex = -1;
    int liveDevices = 0;  // device objects not yet destroyed
    // Whether a transfer ever ran without the link's transfer lock taken, or
    // without the calling thread holding a frame.
    bool lockFreeDuringTransfer = false;
    bool frameFreeDuringTransfer = false;
};

class ScriptedCypressDevice : public ICypressUsbDevice {
public:
    explicit ScriptedCypressDevice(ScriptedBridges& bridges);
    ~ScriptedCypressDevice() override;

    int DeviceCount() override;
    bool Open(int index) override;
    bool IsOpen() const override { return m_open; }
    void Close() override;
    const CUsbBulkEndPoint* BulkOutEndPoint() const override { return m_open ? &m_out : nullptr; }
    const CUsbBulkEndPoint* BulkInEndPoint() const override { return m_open ? &m_in : nullptr; }
    int BulkTransfer(const CUsbBulkEndPoint& endPoint, uint8_t* bytes, int length,
                     std::chrono::milliseconds timeout) override;

private:
    ScriptedBridges& m_bridges;
    bool m_open = false;
    CUsbBulkEndPoint m_out, m_in;
};
