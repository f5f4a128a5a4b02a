#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <umockdev.h>

#include "tests/sim/bridge_chips.h"

// A sysfs tree and /dev of our own (umockdev) in which the real libusb and hidapi
// find emulated bridges. Works only in a process started by umockdev's preload
// wrapper; IsAvailable says whether this one was.
class CUsbTestbed {
public:
    CUsbTestbed();
    ~CUsbTestbed();
    CUsbTestbed(const CUsbTestbed&) = delete;
    CUsbTestbed& operator=(const CUsbTestbed&) = delete;

    static bool IsAvailable();
    // Adds devices from umockdev's text form ("P:", "N:", "E:", "A:", "H:" lines).
    bool Add(const std::string& description);
    UMockdevTestbed* Get() const { return m_testbed; }

private:
    UMockdevTestbed* m_testbed = nullptr;
};

// An emulated device node: a umockdev ioctl handler whose calls come on umockdev's
// own thread, on the pty or file that stands for the node.
class CEmulatedNode {
public:
    virtual ~CEmulatedNode();
    CEmulatedNode(const CEmulatedNode&) = delete;
    CEmulatedNode& operator=(const CEmulatedNode&) = delete;

    // How many descriptors of this process are open on the node now.
    int OpenDescriptors() const;

protected:
    CEmulatedNode() = default;
    // Attaches the handler to the node; call last in the derived constructor.
    bool Attach(CUsbTestbed& testbed, const std::string& devnode);
    virtual void OnIoctl(UMockdevIoctlClient* client) = 0;
    virtual void OnRead(UMockdevIoctlClient* client);
    virtual void OnWrite(UMockdevIoctlClient* client);

    mutable std::mutex m_mutex;

private:
    static gboolean HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static gboolean HandleRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);
    static gboolean HandleWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self);

    UMockdevIoctlBase* m_handler = nullptr;
    std::filesystem::path m_nodeTarget;
};

// A Cypress bulk bridge on usbdevfs: one configuration whose interface has bulk
// OUT 0x02 and bulk IN 0x86 (or, without bulk endpoints, two interrupt ones), and
// the simulated bridge's answers on IN.
class CEmulatedCypressBridge : public CEmulatedNode {
public:
    struct Options {
        uint16_t vendor = 0x04B4;
        uint16_t product = 0x1004;
        int devnum = 2;               // device address on bus 1; also names the node
        bool bulkEndPoints = true;
        int maxPacketSize = 64;
        std::string kernelDriver;     // empty: no driver holds the interface
    };
    CEmulatedCypressBridge(CUsbTestbed& testbed, const Options& options);

    bool IsAttached() const { return m_attached; }
    CBridgeChips& Chips() { return m_chips; }  // only while no transfer runs
    // Records what comes, answers nothing.
    void SetSilent(bool silent);
    std::vector<std::vector<uint8_t>> Packets() const;
    std::vector<int> InRequests() const;
    int ClaimedInterfaces() const;
    // Whether the bridge was ever taken from its kernel driver, and the driver
    // that holds it now ("" none).
    bool DriverDetached() const;
    std::string KernelDriver() const;

private:
    void OnIoctl(UMockdevIoctlClient* client) override;
    void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg);
    void Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg);

    Options m_options;
    bool m_attached = false;
    CBridgeChips m_chips;
    bool m_silent = false;
    std::vector<std::vector<uint8_t>> m_packets;
    std::vector<int> m_inRequests;
    std::deque<std::vector<uint8_t>> m_answers;
    // The client's addresses of the URBs that wait for an answer and of those that
    // are done and wait to be reaped.
    std::deque<gulong> m_waitingIn;
    std::deque<gulong> m_done;
    int m_claimed = 0;
    bool m_detached = false;
    std::string m_detachedDriver;
};

// The Atmel HID bridge on hidraw (0x03EB:0x2311, 8-byte reports without report
// ids), with the simulated bridge's answers as input reports.
class CEmulatedAtmelBridge : public CEmulatedNode {
public:
    explicit CEmulatedAtmelBridge(CUsbTestbed& testbed);
    bool IsAttached() const { return m_attached; }
    CBridgeChips& Chips() { return m_chips; }  // only while no transfer runs

    // Records what comes, answers nothing.
    void SetSilent(bool silent);
    // Every write fails, as when the bridge was pulled.
    void SetWritesFail(bool fail);
    // Reports handed out before the bridge's own answer to the next packet.
    void QueueReports(const std::vector<std::vector<uint8_t>>& reports);
    // Takes the bridge out of the tree, as when it is unplugged: it can no longer
    // be found (an open descriptor stays until it is closed).
    void Unplug();
    // Runs on umockdev's thread at each read, before it is answered.
    void SetReadHook(std::function<void()> hook);
    // The writes as they came: report id and report.
    std::vector<std::vector<uint8_t>> Writes() const;
    int Reads() const;

private:
    void OnIoctl(UMockdevIoctlClient* client) override;
    void OnRead(UMockdevIoctlClient* client) override;
    void OnWrite(UMockdevIoctlClient* client) override;

    CUsbTestbed& m_testbed;
    bool m_attached = false;
    CBridgeChips m_chips;
    bool m_silent = false;
    bool m_writesFail = false;
    std::deque<std::vector<uint8_t>> m_queued;
    std::deque<std::vector<uint8_t>> m_reports;
    std::function<void()> m_readHook;
    std::vector<std::vector<uint8_t>> m_writes;
    int m_reads = 0;
};
