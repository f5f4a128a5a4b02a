// The device manager's two USB bridges: the Cypress bulk bridge and the Atmel HID
// bridge. Both carry the serial bridge's packets.
#include "link/device_manager.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "link/at_usb_hid_library.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr char kDisconnected[] = "Disconnected";
constexpr char kCypressConnected[] = "USB (Cypress)";
constexpr char kAtmelConnected[] = "USB (Atmel)";
constexpr int kReplyCopy = 10;

// Cypress: each direction waits this long; the bridge's answers fit its 128-byte
// IN buffer.
constexpr milliseconds kCypressWait{100};
constexpr int kCypressInBuffer = 128;

// Atmel: the bridge's ids, its report size, and the answer poll: a first pause, a
// read at most every 20 ms, 10 ms sleeps, and no more than 22 of them.
constexpr unsigned kAtmelVendor = 0x03EB;
constexpr unsigned kAtmelProduct = 0x2311;
constexpr int kAtmelReportLength = 8;
constexpr int kAtmelInputBuffer = 4097;
constexpr milliseconds kAtmelFirstPause{2};
constexpr milliseconds kAtmelPollInterval{20};
constexpr milliseconds kAtmelSleep{10};
constexpr int kAtmelSleeps = 22;

// A bulk IN request must be whole packets, or a full last packet overflows it.
int CypressInLength(const CUsbBulkEndPoint& in)
{
    const int packet = in.maxPacketSize & 0x7FF;
    if (packet <= 0)
        return kCypressInBuffer;
    return (kCypressInBuffer + packet - 1) / packet * packet;
}

// A read's answer report: a reply's first byte, and data that is not the all-ones
// of an idle bus.
bool IsAcceptedHidAnswer(const uint8_t* report)
{
    if (report[0] != BRIDGE_REPLY_BYTE && report[0] != BRIDGE_REPLY_WORD)
        return false;
    return !std::all_of(report + 2, report + 6, [](uint8_t b) { return b == 0xFF; });
}

}  // namespace

void CDeviceManager::SetCypressDeviceFactory(CypressUsbDeviceFactory factory)
{
    std::lock_guard lock(m_transferLock);
    m_cypressFactory = std::move(factory);
}

void CDeviceManager::SetAtUsbHidPaths(std::vector<std::string> paths)
{
    std::lock_guard lock(m_transferLock);
    m_atUsbHidPaths = std::move(paths);
}

bool CDeviceManager::ConnectUsb()
{
    std::string status;
    bool connected = false;
    {
        std::lock_guard lock(m_transferLock);
        connected = ConnectUsbLocked(status);
    }
    if (!status.empty())
        SetStatusText(status);
    return connected;
}

bool CDeviceManager::ConnectUsbLocked(std::string& status)
{
    switch (m_nInterface.load()) {
    case INTERFACE_CYPRESS_USB: {
        const bool connected = ConnectCypressLocked();
        status = connected ? kCypressConnected : kDisconnected;
        return connected;
    }
    case INTERFACE_ATMEL_HID: {
        const bool connected = ConnectAtmelLocked();
        status = connected ? kAtmelConnected : kDisconnected;
        return connected;
    }
    default:
        return false;
    }
}

bool CDeviceManager::ConnectCypressLocked()
{
    CloseCypressLocked();
    m_pUsbDevice = m_cypressFactory ? m_cypressFactory() : CreateCypressUsbDevice();
    if (!m_pUsbDevice)
        return false;
    const int count = m_pUsbDevice->DeviceCount();
    for (int i = 0; i < count; ++i) {
        const bool opened = m_pUsbDevice->Open(i);
        m_pBulkOutEndPoint = m_pUsbDevice->BulkOutEndPoint();
        m_pBulkInEndPoint = m_pUsbDevice->BulkInEndPoint();
        if (opened && m_pBulkOutEndPoint && m_pBulkInEndPoint) {
            m_bCypressOpen = true;
            return true;
        }
    }
    CloseCypressLocked();
    return false;
}

bool CDeviceManager::ConnectAtmelLocked()
{
    // A reconnect must not leave the last device open or the last copy loaded.
    CloseAtmelLocked();
    LoadAtUsbHidLibrary(m_atUsbHidPaths.empty() ? AtUsbHidLibraryPaths() : m_atUsbHidPaths);
    if (!BindAtUsbHidFunctions()) {
        UnloadAtUsbHidLibrary();
        return false;
    }
    if (!g_AtUsbHid.findHidDevice(kAtmelVendor, kAtmelProduct)) {
        CloseAtmelLocked();
        return false;
    }
    // No window handle here: the library's notifications do nothing.
    g_AtUsbHid.hidRegisterDeviceNotification(nullptr);
    m_bAtmelOpen = 1;
    return true;
}

bool CDeviceManager::CloseCypressLocked()
{
    const bool wasOpen = m_bCypressOpen.exchange(false);
    if (m_pUsbDevice)
        m_pUsbDevice->Close();
    m_pUsbDevice.reset();
    m_pBulkOutEndPoint = nullptr;
    m_pBulkInEndPoint = nullptr;
    return wasOpen;
}

bool CDeviceManager::CloseAtmelLocked()
{
    const bool wasOpen = m_bAtmelOpen.exchange(0) != 0;
    if (g_hAtUsbHidModule) {
        if (g_AtUsbHid.closeDevice)
            g_AtUsbHid.closeDevice();
        UnloadAtUsbHidLibrary();
    }
    return wasOpen;
}

bool CDeviceManager::CloseAllLocked()
{
    const bool port = ClosePortLocked();
    const bool cypress = CloseCypressLocked();
    const bool atmel = CloseAtmelLocked();
    return port || cypress || atmel;
}

int CDeviceManager::TransferUsb(const uint8_t* packet, int length, uint8_t* reply)
{
    const CFrameScope frame(m_frameLock);
    LogTransfer(packet, length);
    if (packet == nullptr || length <= 0 || m_bSuppressTransfer.load() != 0)
        return 0;
    AfterTransfer after = AfterTransfer::Nothing;
    int result = 0;
    {
        std::lock_guard lock(m_transferLock);
        switch (m_nInterface.load()) {
        case INTERFACE_CYPRESS_USB:
            result = CypressTransaction(packet, length, reply, after);
            break;
        case INTERFACE_ATMEL_HID:
            result = AtmelTransaction(packet, length, reply, after);
            break;
        default:
            break;
        }
    }
    const uint8_t noBytes[6] = {};
    FinishTransfer(after, noBytes);
    return result;
}

int CDeviceManager::CypressTransaction(const uint8_t* packet, int length, uint8_t* reply, AfterTransfer& after)
{
    if (!m_bCypressOpen.load() || !m_pUsbDevice || !m_pBulkOutEndPoint || !m_pBulkInEndPoint)
        return 0;
    std::vector<uint8_t> out(packet, packet + length);
    const int sent = m_pUsbDevice->BulkTransfer(*m_pBulkOutEndPoint, out.data(), length, kCypressWait);
    std::vector<uint8_t> in(CypressInLength(*m_pBulkInEndPoint), 0);
    const int received = sent < 0 ? sent
                                  : m_pUsbDevice->BulkTransfer(*m_pBulkInEndPoint, in.data(),
                                                               static_cast<int>(in.size()), kCypressWait);
    if (received == ICypressUsbDevice::kDeviceGone) {
        // An unplugged bridge closes the link, as a vanished serial adapter does.
        CloseCypressLocked();
        after = AfterTransfer::HungUp;
        return 0;
    }
    if (received < 0)
        return 0;
    if (received == 0) {
        // Said once: the link is closed, so the writes that follow send nothing.
        CloseCypressLocked();
        after = AfterTransfer::UsbSilent;
        return 0;
    }
    const int count = std::min(received, static_cast<int>(in.size()));
    if (reply)
        std::memcpy(reply, in.data(), std::min(count, kReplyCopy));
    // Only a whole acknowledgement can refuse; a short answer is no refusal.
    if (count >= kBridgeAckLength && in[0] == BRIDGE_ACK && in[2] != kBridgeAckOk)
        after = AfterTransfer::UsbNak;
    return 1;
}

int CDeviceManager::AtmelTransaction(const uint8_t* packet, int length, uint8_t* reply, AfterTransfer& after)
{
    if (m_bAtmelOpen.load() == 0 || !g_AtUsbHid.writeData || !g_AtUsbHid.readData)
        return 0;
    uint8_t report[kAtmelReportLength] = {};
    std::memcpy(report, packet, std::min(length, kAtmelReportLength));
    if (!g_AtUsbHid.writeData(report)) {
        CloseCypressLocked();
        std::string status;
        after = ConnectUsbLocked(status) ? AfterTransfer::Reconnected : AfterTransfer::ReconnectFailed;
        return 0;
    }

    std::this_thread::sleep_for(kAtmelFirstPause);
    std::array<uint8_t, kAtmelInputBuffer> input {};
    bool polled = false;
    Clock::time_point lastPoll;
    for (int sleeps = 0;;) {
        const Clock::time_point now = Clock::now();
        if (!polled || now - lastPoll >= kAtmelPollInterval) {
            polled = true;
            lastPoll = now;
            // A link that drops while the answer is awaited has not carried it.
            if (!IsConnected())
                return 0;
            input.fill(0);
            if (g_AtUsbHid.readData(input.data())) {
                if (!reply)
                    return 1;
                if (IsAcceptedHidAnswer(input.data())) {
                    std::memcpy(reply, input.data(), kReplyCopy);
                    return 1;
                }
            }
        }
        std::this_thread::sleep_for(kAtmelSleep);
        if (++sleeps >= kAtmelSleeps)
            return 0;
    }
}
