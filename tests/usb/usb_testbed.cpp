/*
 * Puts emulated USB bridges into a umockdev device tree, so that code using usbdevfs or hidraw
 * talks to simulated chips. A bridge's constructor describes the device to the testbed and then
 * attaches a handler to its node; static callbacks pass each ioctl, read and write on to the
 * bridge object. The Cypress bridge turns submitted URBs into packets for the chips and queues the
 * answers until they are reaped, while the Atmel bridge does the same with HID reports written and
 * read. Each request has to be completed exactly once, on failure paths too. A mutex guards the
 * queues and records that handlers and tests share.
 */
#include "tests/usb/usb_testbed.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <linux/hidraw.h>
#include <linux/usbdevice_fs.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Vendor-defined, 8-byte input and output reports, no report ids.
constexpr uint8_t kReportDescriptor[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF,
                                         0x00, 0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0x95, 0x08,
                                         0x09, 0x01, 0x91, 0x02, 0xC0};
// Must agree with the report size in the descriptor above; OnWrite brings each answer to this
// length.
constexpr int kHidReportLength = 8;

// Two upper-case digits per byte without separators, the form used in the "H:" lines: {0x12, 0x01}
// gives "1201".
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        text += two;
    }
    return text;
}

// Device, configuration, interface and two endpoint descriptors, as sysfs gives
// them in "descriptors".
std::vector<uint8_t> CypressDescriptors(const CEmulatedCypressBridge::Options& o)
{
    // 0x02 marks a bulk endpoint and 0x03 an interrupt one, so without bulk the device still has
    // both endpoints, only of the wrong type.
    const uint8_t type = o.bulkEndPoints ? 0x02 : 0x03;
    // Low byte first, as USB descriptors have it: 512 is 0x0200 and becomes 0x00, 0x02.
    const uint8_t mpsLow = static_cast<uint8_t>(o.maxPacketSize), mpsHigh = static_cast<uint8_t>(o.maxPacketSize >> 8);
    // The total length in the configuration descriptor is 9 + 9 + 7 + 7 = 32 (0x20) and has to
    // change with any descriptor added after it.
    return {0x12, 0x01, 0x00, 0x02, 0xFF, 0x00, 0x00, 0x40, static_cast<uint8_t>(o.vendor),
            static_cast<uint8_t>(o.vendor >> 8), static_cast<uint8_t>(o.product),
            static_cast<uint8_t>(o.product >> 8), 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
            // configuration 1, 32 bytes in all, one interface
            0x09, 0x02, 0x20, 0x00, 0x01, 0x01, 0x00, 0x80, 0x32,
            // interface 0, two endpoints, vendor class
            0x09, 0x04, 0x00, 0x00, 0x02, 0xFF, 0x00, 0x00, 0x00,
            0x07, 0x05, 0x02, type, mpsLow, mpsHigh, 0x00,
            0x07, 0x05, 0x86, type, mpsLow, mpsHigh, 0x01};
}

// For a failed call the result is -1 and error is the errno the client sees.
void Complete(UMockdevIoctlClient* client, long result, int error = 0)
{
    umockdev_ioctl_client_complete(client, result, error);
}

// The struct an ioctl's argument points at; null (and the call failed) when the
// client's memory cannot be read.
UMockdevIoctlData* Resolve(UMockdevIoctlClient* client, UMockdevIoctlData* data, size_t offset, size_t size)
{
    // On failure the request is already completed, so callers just return. On success the caller
    // owns a reference and must release it.
    UMockdevIoctlData* resolved = umockdev_ioctl_data_resolve(data, offset, size, nullptr);
    if (!resolved)
        Complete(client, -1, EFAULT);
    return resolved;
}

}  // namespace

CUsbTestbed::CUsbTestbed() : m_testbed(umockdev_testbed_new()) {}

CUsbTestbed::~CUsbTestbed()
{
    g_object_unref(m_testbed);
}

bool CUsbTestbed::IsAvailable()
{
    // umockdev-wrapper preloads the library that reroutes /sys, /dev and ioctl().
    const char* preload = std::getenv("LD_PRELOAD");
    // A substring search, since LD_PRELOAD may name several libraries and give full paths.
    return preload && std::strstr(preload, "libumockdev-preload") != nullptr;
}

bool CUsbTestbed::Add(const std::string& description)
{
    GError* error = nullptr;
    if (umockdev_testbed_add_from_string(m_testbed, description.c_str(), &error))
        return true;
    std::fprintf(stderr, "umockdev: %s\n", error ? error->message : "?");
    g_clear_error(&error);
    return false;
}

CEmulatedNode::~CEmulatedNode()
{
    // There is no handler when the device could not be added, because Attach is then never called.
    if (m_handler)
        g_object_unref(m_handler);
}

bool CEmulatedNode::Attach(CUsbTestbed& testbed, const std::string& devnode)
{
    m_handler = umockdev_ioctl_base_new();
    // Connected before the handler is attached to the node, so that no request can come in
    // unanswered. The callbacks keep a bare pointer to this object, which therefore must not move.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(HandleIoctl), this);
    g_signal_connect(m_handler, "handle-read", G_CALLBACK(HandleRead), this);
    g_signal_connect(m_handler, "handle-write", G_CALLBACK(HandleWrite), this);
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed.Get(), devnode.c_str(), m_handler, &error)) {
        std::fprintf(stderr, "umockdev: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    // The node is a pty (or, for usbdevfs, a plain file) whose reads and writes
    // the handler takes over; what a descriptor on it shows in /proc is that.
    gchar* root = umockdev_testbed_get_root_dir(testbed.Get());
    const std::filesystem::path node = std::string(root) + devnode;
    g_free(root);
    std::error_code failed;
    // Descriptors in /proc/self/fd show the link's target rather than the /dev name, so the target
    // is what OpenDescriptors has to compare with.
    m_nodeTarget = std::filesystem::is_symlink(node, failed) ? std::filesystem::read_symlink(node, failed)
                                                             : std::filesystem::canonical(node, failed);
    // One byte waiting on a pty makes poll() report it readable, as a device with
    // input is.
    const int fd = umockdev_testbed_get_dev_fd(testbed.Get(), devnode.c_str());
    // No descriptor means that the node has no pty behind it, as with usbdevfs; there is nothing
    // to prime then, and that counts as success.
    return fd < 0 || ::write(fd, "\n", 1) == 1;
}

// Looks only at this process, comparing the target of each of its descriptors with the node's. An
// entry that cannot be read yields an empty path and is passed over.
int CEmulatedNode::OpenDescriptors() const
{
    int count = 0;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", failed)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == m_nodeTarget)
            ++count;
    }
    return count;
}

// The default for nodes that are driven by ioctls alone, such as the Cypress bridge; the Atmel
// bridge overrides this and OnWrite.
void CEmulatedNode::OnRead(UMockdevIoctlClient* client)
{
    Complete(client, -1, EINVAL);
}

void CEmulatedNode::OnWrite(UMockdevIoctlClient* client)
{
    Complete(client, -1, EINVAL);
}

// GLib calls back through a plain function, so the object comes along as user data. TRUE reports
// the request as handled and keeps umockdev's own handling from running.
gboolean CEmulatedNode::HandleIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    static_cast<CEmulatedNode*>(self)->OnIoctl(client);
    return TRUE;
}

gboolean CEmulatedNode::HandleRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    static_cast<CEmulatedNode*>(self)->OnRead(client);
    return TRUE;
}

gboolean CEmulatedNode::HandleWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    static_cast<CEmulatedNode*>(self)->OnWrite(client);
    return TRUE;
}

// The device number sets the sysfs path, the node name and the minor number: 2 gives usb1/1-2 and
// /dev/bus/usb/001/002. Two bridges on one testbed therefore need different numbers.
CEmulatedCypressBridge::CEmulatedCypressBridge(CUsbTestbed& testbed, const Options& options) : m_options(options)
{
    char node[32], lines[1024];
    std::snprintf(node, sizeof node, "bus/usb/001/%03d", options.devnum);
    std::snprintf(lines, sizeof lines,
                  "P: /devices/pci0000:00/0000:00:14.0/usb1/1-%d\n"
                  "N: %s\n"
                  "E: DEVNAME=/dev/%s\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
                  "E: BUSNUM=001\nE: DEVNUM=%03d\nE: MAJOR=189\nE: MINOR=%d\n"
                  "A: busnum=1\nA: devnum=%d\nA: idVendor=%04x\nA: idProduct=%04x\nA: speed=480\n"
                  "A: bConfigurationValue=1\nA: bNumConfigurations=1\nA: dev=189:%d\n"
                  "H: descriptors=%s\n",
                  options.devnum, node, node, options.devnum, options.devnum, options.devnum, options.vendor,
                  options.product, options.devnum, Hex(CypressDescriptors(options)).c_str());
    // The node exists only once the device was added, so the order matters. A failure of either
    // step shows up as IsAttached() being false.
    m_attached = testbed.Add(lines) && Attach(testbed, std::string("/dev/") + node);
}

// Silence holds back only the answers: packets are still recorded and still handed to the chips.
void CEmulatedCypressBridge::SetSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

// Returns a copy made under the lock, so the caller's list does not change while further packets
// arrive.
std::vector<std::vector<uint8_t>> CEmulatedCypressBridge::Packets() const
{
    std::lock_guard lock(m_mutex);
    return m_packets;
}

std::vector<int> CEmulatedCypressBridge::InRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_inRequests;
}

// Claims less releases, whichever interface number they name; 0 after a balanced close.
int CEmulatedCypressBridge::ClaimedInterfaces() const
{
    std::lock_guard lock(m_mutex);
    return m_claimed;
}

// Stays true once a driver was detached, even after it has been given back; KernelDriver() tells
// the present state.
bool CEmulatedCypressBridge::DriverDetached() const
{
    std::lock_guard lock(m_mutex);
    return m_detached;
}

std::string CEmulatedCypressBridge::KernelDriver() const
{
    std::lock_guard lock(m_mutex);
    return m_options.kernelDriver;
}

void CEmulatedCypressBridge::OnIoctl(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    // Held for the whole request; Submit, Reap and Discard use the queues relying on this lock and
    // do not take it themselves.
    std::lock_guard lock(m_mutex);
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES:
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE: {
        // All three requests take a 32-bit argument, so they share this step. The capabilities are
        // answered with 0, which offers none of the optional usbdevfs features.
        UMockdevIoctlData* value = Resolve(client, arg, 0, sizeof(uint32_t));
        if (!value)
            return;
        if (request == USBDEVFS_GET_CAPABILITIES)
            *reinterpret_cast<uint32_t*>(value->data) = 0;
        else
            m_claimed += request == USBDEVFS_CLAIMINTERFACE ? 1 : -1;
        Complete(client, 0);
        g_object_unref(value);
        return;
    }
    case USBDEVFS_GETDRIVER: {
        if (m_options.kernelDriver.empty()) {
            // ENODATA is how usbdevfs says that no driver is bound to the interface.
            Complete(client, -1, ENODATA);
            return;
        }
        UMockdevIoctlData* value = Resolve(client, arg, 0, sizeof(usbdevfs_getdriver));
        if (!value)
            return;
        auto* driver = reinterpret_cast<usbdevfs_getdriver*>(value->data);
        std::snprintf(driver->driver, sizeof driver->driver, "%s", m_options.kernelDriver.c_str());
        Complete(client, 0);
        g_object_unref(value);
        return;
    }
    case USBDEVFS_IOCTL: {
        UMockdevIoctlData* value = Resolve(client, arg, 0, sizeof(usbdevfs_ioctl));
        if (!value)
            return;
        // This request wraps another one, whose code selects detaching or reattaching the kernel
        // driver.
        const int code = reinterpret_cast<usbdevfs_ioctl*>(value->data)->ioctl_code;
        // Detaching moves the name from the options to m_detachedDriver and connecting moves it
        // back, so at most one of the two holds it. With nothing to move, either request ends in
        // ENODATA.
        if (code == static_cast<int>(USBDEVFS_DISCONNECT) && !m_options.kernelDriver.empty()) {
            m_detachedDriver = m_options.kernelDriver;
            m_options.kernelDriver.clear();
            m_detached = true;
            Complete(client, 0);
        } else if (code == static_cast<int>(USBDEVFS_CONNECT) && !m_detachedDriver.empty()) {
            m_options.kernelDriver = m_detachedDriver;
            m_detachedDriver.clear();
            Complete(client, 0);
        } else {
            Complete(client, -1, ENODATA);
        }
        g_object_unref(value);
        return;
    }
    case USBDEVFS_SUBMITURB:
        Submit(client, arg);
        return;
    case USBDEVFS_REAPURBNDELAY:
        Reap(client, arg);
        return;
    case USBDEVFS_DISCARDURB:
        Discard(client, arg);
        return;
    default:
        Complete(client, -1, ENOTTY);
        return;
    }
}

// A URB is carried out while it is submitted, so that what it brings reaches the
// client with the submit (what a later call changes would not): an OUT packet is
// answered at once, and an IN that finds no answer waiting is marked as the
// discarded URB it will become once the client gives up on it.
void CEmulatedCypressBridge::Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    // Resolving points the argument at our copy; the client's address stays with it.
    UMockdevIoctlData* urbData = Resolve(client, arg, 0, sizeof(usbdevfs_urb));
    if (!urbData)
        return;
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    // The data buffer is a second block of client memory, reached through the pointer inside the
    // URB. Its length comes from the URB, which is why the URB must be resolved first.
    UMockdevIoctlData* buffer =
        Resolve(client, urbData, offsetof(usbdevfs_urb, buffer), static_cast<size_t>(urb->buffer_length));
    if (!buffer) {
        // Resolve has completed the request already; only the reference to the URB is left to
        // release.
        g_object_unref(urbData);
        return;
    }
    // The client's own address identifies the URB from here on: Discard looks it up, and Reap
    // hands it back.
    const gulong address = urbData->client_addr;
    urb->status = 0;
    urb->actual_length = 0;
    // Bit 7 of the endpoint address gives the direction: 0x02 is OUT, 0x86 is IN.
    if ((urb->endpoint & 0x80) == 0) {
        std::vector<uint8_t> packet(buffer->data, buffer->data + urb->buffer_length);
        m_packets.push_back(packet);
        // Asked even when silent, so that the chips see the packet; the answer is then dropped.
        std::vector<uint8_t> answer = m_chips.Answer(packet);
        if (!m_silent && !answer.empty())
            m_answers.push_back(std::move(answer));
        urb->actual_length = urb->buffer_length;
        m_done.push_back(address);
    } else {
        m_inRequests.push_back(urb->buffer_length);
        if (m_answers.empty()) {
            urb->status = -ENOENT;
            m_waitingIn.push_back(address);
        } else {
            const std::vector<uint8_t>& answer = m_answers.front();
            // An answer of 3 bytes in a buffer of 128 gives an actual length of 3. One longer than
            // the buffer is cut, and the rest is lost when it leaves the queue.
            const int count = std::min(static_cast<int>(answer.size()), urb->buffer_length);
            std::memcpy(buffer->data, answer.data(), static_cast<size_t>(count));
            urb->actual_length = count;
            // Only after the copy, since answer refers to the element being removed.
            m_answers.pop_front();
            m_done.push_back(address);
        }
    }
    // The submit succeeds even when no answer is waiting; the transfer's outcome stands in the
    // URB's status.
    Complete(client, 0);
    g_object_unref(buffer);
    g_object_unref(urbData);
}

void CEmulatedCypressBridge::Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    // An IN still waiting for an answer is not in m_done, so the client keeps getting EAGAIN until
    // it discards that URB.
    if (m_done.empty()) {
        Complete(client, -1, EAGAIN);
        return;
    }
    // The client passes the address of a pointer, which receives the address of the oldest
    // finished URB.
    UMockdevIoctlData* pointer = Resolve(client, arg, 0, sizeof(gulong));
    if (!pointer)
        return;
    *reinterpret_cast<gulong*>(pointer->data) = m_done.front();
    m_done.pop_front();
    Complete(client, 0);
    g_object_unref(pointer);
}

void CEmulatedCypressBridge::Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg)
{
    // Here the argument is itself the URB's address, so it is read directly and not resolved.
    const gulong address = *reinterpret_cast<const gulong*>(arg->data);
    auto found = std::find(m_waitingIn.begin(), m_waitingIn.end(), address);
    // Only a waiting IN can be discarded; a URB that has already finished gets EINVAL.
    if (found == m_waitingIn.end()) {
        Complete(client, -1, EINVAL);
        return;
    }
    m_waitingIn.erase(found);
    // A discarded URB still has to be reaped, and the client then finds the -ENOENT that was set
    // at the submit.
    m_done.push_back(address);
    Complete(client, 0);
}

namespace {

// Must match the HID path spelled out in the description below, or Unplug would not find the
// device.
constexpr char kAtmelHidPath[] = "/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/0003:03EB:2311.0001";

}  // namespace

CEmulatedAtmelBridge::CEmulatedAtmelBridge(CUsbTestbed& testbed) : m_testbed(testbed)
{
    // Parents come before children: USB device, interface, HID device, then the hidraw node. A
    // blank line ends each block, and the last block here stays open for the report descriptor.
    const char* lines =
        "P: /devices/pci0000:00/0000:00:14.0/usb1/1-4\n"
        "N: bus/usb/001/009\n"
        "E: DEVNAME=/dev/bus/usb/001/009\nE: DEVTYPE=usb_device\nE: SUBSYSTEM=usb\n"
        "E: BUSNUM=001\nE: DEVNUM=009\n"
        "A: busnum=1\nA: devnum=9\nA: idVendor=03eb\nA: idProduct=2311\nA: bcdDevice=0100\n"
        "A: manufacturer=Atmel\nA: product=I2C bridge\nA: speed=12\nA: dev=189:9\n"
        "\n"
        "P: /devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0\n"
        "E: DEVTYPE=usb_interface\nE: SUBSYSTEM=usb\n"
        "A: bInterfaceNumber=00\n"
        "\n"
        "P: /devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/0003:03EB:2311.0001\n"
        "E: SUBSYSTEM=hid\nE: HID_ID=0003:000003EB:00002311\nE: HID_NAME=Atmel I2C bridge\nE: HID_UNIQ=\n";
    const std::string descriptor =
        "H: report_descriptor=" + Hex({std::begin(kReportDescriptor), std::end(kReportDescriptor)}) + "\n\n";
    const char* hidraw =
        "P: /devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/0003:03EB:2311.0001/hidraw/hidraw0\n"
        "N: hidraw0\n"
        "E: DEVNAME=/dev/hidraw0\nE: SUBSYSTEM=hidraw\n"
        "L: device=../..\n"
        "A: dev=241:0\n";
    m_attached = testbed.Add(std::string(lines) + descriptor + hidraw) && Attach(testbed, "/dev/hidraw0");
}

void CEmulatedAtmelBridge::SetSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

// A failing write is still recorded, but it ends in ENODEV and never reaches the chips.
void CEmulatedAtmelBridge::SetWritesFail(bool fail)
{
    std::lock_guard lock(m_mutex);
    m_writesFail = fail;
}

// Replaces what was queued before. The reports become readable with the next write that is carried
// out, ahead of its answer, and are used up by it.
void CEmulatedAtmelBridge::QueueReports(const std::vector<std::vector<uint8_t>>& reports)
{
    std::lock_guard lock(m_mutex);
    m_queued.assign(reports.begin(), reports.end());
}

// Removes the child before its parent. The USB device and its interface stay in the tree.
void CEmulatedAtmelBridge::Unplug()
{
    umockdev_testbed_remove_device(m_testbed.Get(), (std::string("/sys") + kAtmelHidPath + "/hidraw/hidraw0").c_str());
    umockdev_testbed_remove_device(m_testbed.Get(), (std::string("/sys") + kAtmelHidPath).c_str());
}

void CEmulatedAtmelBridge::SetReadHook(std::function<void()> hook)
{
    std::lock_guard lock(m_mutex);
    m_readHook = std::move(hook);
}

std::vector<std::vector<uint8_t>> CEmulatedAtmelBridge::Writes() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

// Counts the reads that found no report as well.
int CEmulatedAtmelBridge::Reads() const
{
    std::lock_guard lock(m_mutex);
    return m_reads;
}

void CEmulatedAtmelBridge::OnIoctl(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    // A client asks for the size first and then for the descriptor, so both replies must come from
    // the same table.
    if (request == HIDIOCGRDESCSIZE) {
        UMockdevIoctlData* size = Resolve(client, arg, 0, sizeof(int));
        if (!size)
            return;
        *reinterpret_cast<int*>(size->data) = sizeof kReportDescriptor;
        Complete(client, 0);
        g_object_unref(size);
    } else if (request == HIDIOCGRDESC) {
        UMockdevIoctlData* value = Resolve(client, arg, 0, sizeof(hidraw_report_descriptor));
        if (!value)
            return;
        auto* descriptor = reinterpret_cast<hidraw_report_descriptor*>(value->data);
        descriptor->size = sizeof kReportDescriptor;
        std::memcpy(descriptor->value, kReportDescriptor, sizeof kReportDescriptor);
        Complete(client, 0);
        g_object_unref(value);
    } else {
        Complete(client, -1, ENOTTY);
    }
}

void CEmulatedAtmelBridge::OnWrite(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::vector<uint8_t> written(arg->data, arg->data + arg->data_len);
    std::lock_guard lock(m_mutex);
    m_writes.push_back(written);
    if (m_writesFail) {
        Complete(client, -1, ENODEV);
        return;
    }
    // Without numbered reports the report id is 0 and not part of the report.
    if (!written.empty() && written[0] == 0x00) {
        // Nine bytes written are thus a report of eight. A write starting with any other byte is
        // recorded and acknowledged but brings no answer.
        const std::vector<uint8_t> report(written.begin() + 1, written.end());
        // Assigning discards whatever an earlier write left unread, so reads after this one see
        // only the queued reports and then the new answer.
        m_reports.assign(m_queued.begin(), m_queued.end());
        m_queued.clear();
        std::vector<uint8_t> answer = m_chips.Answer(report);
        if (!m_silent && !answer.empty()) {
            // Reports have a fixed length: an answer of 3 bytes is followed by five zeros.
            answer.resize(kHidReportLength, 0x00);
            m_reports.push_back(answer);
        }
    }
    // The full length, report id included, as a successful write to hidraw returns.
    Complete(client, arg->data_len);
}

void CEmulatedAtmelBridge::OnRead(UMockdevIoctlClient* client)
{
    std::function<void()> hook;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock but called without it, so the hook may itself call the bridge's
        // locking methods, for instance to queue reports.
        hook = m_readHook;
    }
    if (hook)
        hook();
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::lock_guard lock(m_mutex);
    ++m_reads;
    if (m_reports.empty()) {
        Complete(client, -1, EAGAIN);
        return;
    }
    const std::vector<uint8_t> report = m_reports.front();
    m_reports.pop_front();
    // One read takes one report; what does not fit the client's buffer is lost with it.
    const int count = std::min(static_cast<int>(report.size()), arg->data_len);
    std::memcpy(arg->data, report.data(), static_cast<size_t>(count));
    Complete(client, count);
}
