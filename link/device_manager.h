#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/bridge_packets.h"
#include "link/cypress_usb_device.h"
#include "link/frame_lock.h"
#include "link/link_host.h"
#include "link/register_images.h"
#include "link/serial_port_handle.h"

// The link mode: 0 "EVM" (bridge packets), 1 "On Board" (TV-shell command lines).
extern std::atomic<int> g_OnBoardMode;
// Whether On Board command lines are echoed into the log window; on at start, as
// the log window's "Local Echo" box shows.
extern std::atomic<int> g_LocalEcho;

// The link kinds; also the profile value "Interface".
enum InterfaceKind {
    INTERFACE_SERIAL = 0,
    INTERFACE_CYPRESS_USB = 1,
    INTERFACE_ATMEL_HID = 2,
};

// A pointer member that one thread sets and others read; reads like a plain pointer.
template <class T>
class AtomicPointer {
public:
    AtomicPointer& operator=(T* pointer)
    {
        m_pointer.store(pointer);
        return *this;
    }
    operator T*() const { return m_pointer.load(); }
    T* operator->() const { return m_pointer.load(); }

private:
    std::atomic<T*> m_pointer{nullptr};
};

class CGoFSingleton {
public:
    virtual ~CGoFSingleton() = default;
};

// The one object through which the program reaches the amplifier chips.
class CDeviceManager : public CGoFSingleton {
public:
    // How long a transfer waits for the bridge's answer, and a write for the line.
    static constexpr std::chrono::milliseconds kDefaultAnswerTimeout{2000};
    static constexpr std::chrono::milliseconds kDefaultWriteTimeout{1000};

    static CDeviceManager& GetInstance();

    ~CDeviceManager() override;
    virtual bool Connect(int kind);
    virtual void Disconnect();

    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    // The main window (called once at start-up); Connect makes it the receiver of
    // log lines and status texts.
    void SetMainWindow(ILinkHost* host);
    // The application's COM port object; Connect(INTERFACE_SERIAL) points
    // SerialPort() at it. Without a call the device manager's own port is used.
    void SetApplicationSerialPort(CSerialPortHandle* port);

    // Where Connect(INTERFACE_CYPRESS_USB) finds its bridges; without a factory
    // (or with an empty one) the libusb bridge of CreateCypressUsbDevice.
    void SetCypressDeviceFactory(CypressUsbDeviceFactory factory);
    // Where Connect(INTERFACE_ATMEL_HID) looks for the AtUsbHid library; empty:
    // AtUsbHidLibraryPaths().
    void SetAtUsbHidPaths(std::vector<std::string> paths);

    // Back to the start-up state: every link closed, serial, no host, default
    // deadlines and bridges. Tells no host about the close.
    void ResetState();

    // The link chosen by the last Connect (an InterfaceKind).
    int GetInterface() const { return m_nInterface.load(); }
    // While set, nothing is sent on any link and IsConnected is false; log lines
    // are still made.
    bool IsTransferSuppressed() const { return m_bSuppressTransfer.load() != 0; }
    void SetTransferSuppressed(bool suppressed) { m_bSuppressTransfer = suppressed ? 1 : 0; }
    // The port of the serial link, set by Connect(INTERFACE_SERIAL); null before.
    CSerialPortHandle* SerialPort() const { return m_pSerialPort; }

    // How long a transfer waits for its answer (a time-out closes the link) and a
    // transfer or raw write for the line to take its bytes.
    void SetAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }
    std::chrono::milliseconds AnswerTimeout() const { return m_answerTimeout.load(); }
    void SetWriteTimeout(std::chrono::milliseconds timeout) { m_writeTimeout = timeout; }
    std::chrono::milliseconds WriteTimeout() const { return m_writeTimeout.load(); }

    void Close();
    bool IsConnected() const;

    int WriteRegister(uint8_t slave, uint8_t reg);
    int WriteRegisterBits(uint8_t slave, uint8_t reg, int value, int width, int shift);
    int WriteRegister32(uint8_t slave, uint8_t reg, uint32_t value);
    void LogTransfer(const uint8_t* packet, int length);

    // One bridge packet and its answer. `reply` (at least 10 bytes) may be null.
    // Returns the number of bytes received.
    int TransferSerial(const uint8_t* packet, int length, uint8_t* reply);
    // The same on the USB bridge that GetInterface names: 1 when the bridge took the
    // packet (and answered a read), else 0.
    int TransferUsb(const uint8_t* packet, int length, uint8_t* reply);
    // Connects the USB bridge that GetInterface names and shows the result in the
    // link status text.
    bool ConnectUsb();
    // On Board mode: the packet as a TV-shell command line.
    int SendShellWrite(const uint8_t* packet, int length);
    void WriteRaw(const uint8_t* bytes, int count);

    bool OpenSerial(const std::string& name, int baud, int parity, int dataBits, int stopBits);
    bool OpenSerialFromInfo(const std::string& portInfo);
    // The friendly names of the present COM ports, as ComPortEntry::FriendlyName gives them.
    std::vector<std::string> EnumerateComPorts();
    int SetFtdiLatency();

    // Held for a whole transaction on any bridge (packet out, answer in), and by
    // open, close, connect and raw writes. Readers outside the device manager take it with
    // try_lock and skip their turn when it is busy.
    std::mutex& TransferLock() { return m_transferLock; }
    // Held by a bank frame from its bank switch to its reset (CFrameScope), and by
    // every transfer for its own duration; taken before TransferLock.
    CFrameLock& FrameLock() { return m_frameLock; }

    // The transfer of the link that GetInterface names: TransferSerial for the
    // serial link, TransferUsb otherwise. Register reads go through it too.
    int Transfer(const uint8_t* packet, int length, uint8_t* reply);

private:
    CDeviceManager() = default;

    // What a finished transaction leaves to do once the lock is released.
    enum class AfterTransfer { Nothing, Nak, TimedOut, HungUp, UsbNak, UsbSilent, Reconnected, ReconnectFailed };

    CSerialPortHandle* ApplicationPort();
    bool ClosePortLocked();
    bool CloseCypressLocked();
    bool CloseAtmelLocked();
    bool CloseAllLocked();
    bool ConnectUsbLocked(std::string& status);
    bool ConnectCypressLocked();
    bool ConnectAtmelLocked();
    void FinishTransfer(AfterTransfer after, const uint8_t (&firstBytes)[6]);
    int CypressTransaction(const uint8_t* packet, int length, uint8_t* reply, AfterTransfer& after);
    int AtmelTransaction(const uint8_t* packet, int length, uint8_t* reply, AfterTransfer& after);
    void SetStatusText(const std::string& text);
    int SerialTransaction(const uint8_t* packet, int length, uint8_t* reply, AfterTransfer& after,
                          uint8_t (&firstBytes)[6]);

    std::atomic<int> m_nInterface{INTERFACE_SERIAL};
    std::atomic<int> m_bSuppressTransfer{0};
    AtomicPointer<CSerialPortHandle> m_pSerialPort;
    AtomicPointer<ILinkHost> m_pMainWnd;
    std::atomic<uint8_t> m_bAtmelOpen{0};
    // The Cypress bridge and its endpoints, used under the transfer lock; whether it
    // is open is also kept where any thread may read it.
    std::unique_ptr<ICypressUsbDevice> m_pUsbDevice;
    const CUsbBulkEndPoint* m_pBulkOutEndPoint = nullptr;
    const CUsbBulkEndPoint* m_pBulkInEndPoint = nullptr;
    std::atomic<bool> m_bCypressOpen{false};
    CypressUsbDeviceFactory m_cypressFactory;
    std::vector<std::string> m_atUsbHidPaths;
    std::atomic<std::chrono::milliseconds> m_answerTimeout{kDefaultAnswerTimeout};
    std::atomic<std::chrono::milliseconds> m_writeTimeout{kDefaultWriteTimeout};

    CFrameLock m_frameLock;
    std::mutex m_transferLock;
    CSerialPortHandle m_ownSerialPort;
    AtomicPointer<CSerialPortHandle> m_pAppSerialPort;
    AtomicPointer<ILinkHost> m_pHost;
};
