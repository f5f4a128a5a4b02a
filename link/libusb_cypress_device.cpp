/*
 * Finds USB bridges through libusb, opens one by its index and moves bytes over its two bulk
 * endpoints. DeviceCount builds the device list that Open indexes, so it has to run first, and a
 * new count makes old indexes stale. Open picks the interface, takes it from a kernel driver where
 * that is allowed, claims it and stores the handle; BulkTransfer works on that handle until Close
 * undoes these steps.
 */
#include "link/libusb_cypress_device.h"

#include <optional>

namespace {

// Holds copies of the endpoint data, so it stays valid after the configuration descriptor is
// freed.
struct BulkInterface {
    int number = -1;
    CUsbBulkEndPoint out;
    CUsbBulkEndPoint in;
};

// The first interface (first alternate setting) with a bulk OUT and a bulk IN
// endpoint; the first of each kind in it is taken.
std::optional<BulkInterface> FindBulkInterface(const libusb_config_descriptor& config)
{
    for (int i = 0; i < config.bNumInterfaces; ++i) {
        const libusb_interface& interface = config.interface[i];
        if (interface.num_altsetting < 1)
            continue;
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        // Starts afresh for each interface, so an OUT endpoint of one is never paired with an IN
        // endpoint of another.
        BulkInterface found;
        found.number = setting.bInterfaceNumber;
        bool haveOut = false, haveIn = false;
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endPoint = setting.endpoint[e];
            if ((endPoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            const CUsbBulkEndPoint taken{endPoint.bEndpointAddress, endPoint.wMaxPacketSize};
            // The top bit of the address gives the direction: 0x81 is an IN endpoint, 0x02 an OUT
            // endpoint.
            if ((endPoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                if (!haveIn)
                    found.in = taken;
                haveIn = true;
            } else {
                if (!haveOut)
                    found.out = taken;
                haveOut = true;
            }
        }
        if (haveOut && haveIn)
            return found;
    }
    return std::nullopt;
}

}  // namespace

CLibusbCypressDevice::CLibusbCypressDevice(std::vector<UsbId> listed) : m_listed(std::move(listed))
{
    // A failed start leaves a null context; DeviceCount then reports 0 and Open has no device to
    // index.
    if (libusb_init(&m_context) != LIBUSB_SUCCESS)
        m_context = nullptr;
}

// The order matters: the handle and the device references belong to the context and must be gone
// before it is shut down.
CLibusbCypressDevice::~CLibusbCypressDevice()
{
    Close();
    ForgetDevices();
    if (m_context)
        libusb_exit(m_context);
}

bool CLibusbCypressDevice::IsListed(const libusb_device_descriptor& descriptor) const
{
    for (const UsbId& id : m_listed)
        if (id.vendor == descriptor.idVendor && id.product == descriptor.idProduct)
            return true;
    return false;
}

// Gives back the references DeviceCount took. An open handle keeps its own reference, so a recount
// does not close it.
void CLibusbCypressDevice::ForgetDevices()
{
    for (libusb_device* device : m_devices)
        libusb_unref_device(device);
    m_devices.clear();
}

int CLibusbCypressDevice::DeviceCount()
{
    ForgetDevices();
    if (!m_context)
        return 0;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor {};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS)
            continue;
        // With no pairs named the vendor id alone decides; otherwise both vendor and product must
        // match a listed pair.
        const bool wanted = m_listed.empty() ? descriptor.idVendor == kCypressVendor : IsListed(descriptor);
        // Our own reference keeps the device alive when the list is freed below, which drops one
        // reference per entry.
        if (wanted)
            m_devices.push_back(libusb_ref_device(list[i]));
    }
    // A negative count is an error code, and then there is no list to free.
    if (count >= 0)
        libusb_free_device_list(list, 1);
    return static_cast<int>(m_devices.size());
}

// Closes the current device first, so a failed call leaves nothing open, even when the index is
// out of range.
bool CLibusbCypressDevice::Open(int index)
{
    Close();
    if (index < 0 || index >= static_cast<int>(m_devices.size()))
        return false;
    libusb_device* device = m_devices[index];
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != LIBUSB_SUCCESS)
        return false;
    const std::optional<BulkInterface> bulk = FindBulkInterface(*config);
    libusb_free_config_descriptor(config);
    if (!bulk)
        return false;

    libusb_device_descriptor descriptor {};
    libusb_get_device_descriptor(device, &descriptor);
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != LIBUSB_SUCCESS)
        return false;
    const int driver = libusb_kernel_driver_active(handle, bulk->number);
    // The query gives 1 for an active driver, 0 for none and a negative code on error; just the 1
    // counts as held.
    const bool held = driver == 1;
    // The list is asked first, so a driver on an unlisted device is never detached.
    if (held && (!IsListed(descriptor) || libusb_detach_kernel_driver(handle, bulk->number) != LIBUSB_SUCCESS)) {
        libusb_close(handle);
        return false;
    }
    if (libusb_claim_interface(handle, bulk->number) != LIBUSB_SUCCESS) {
        libusb_close(handle);
        return false;
    }
    // Members are set after the claim has succeeded, so IsOpen implies a claimed interface and
    // valid endpoints.
    m_handle = handle;
    m_interface = bulk->number;
    m_detachedDriver = held;
    m_bulkOut = bulk->out;
    m_bulkIn = bulk->in;
    return true;
}

void CLibusbCypressDevice::Close()
{
    if (!m_handle)
        return;
    // Released before the driver is attached again, because the kernel cannot bind an interface
    // that is still claimed.
    libusb_release_interface(m_handle, m_interface);
    // A driver we took the bridge from gets it back.
    if (m_detachedDriver)
        libusb_attach_kernel_driver(m_handle, m_interface);
    libusb_close(m_handle);
    m_detachedDriver = false;
    m_handle = nullptr;
    m_interface = -1;
}

// A time-out is no failure: if 64 bytes are asked for and 20 arrive in time, the result is 20, and
// 0 if none came. To libusb a timeout of 0 means waiting without limit.
int CLibusbCypressDevice::BulkTransfer(const CUsbBulkEndPoint& endPoint, uint8_t* bytes, int length,
                                       std::chrono::milliseconds timeout)
{
    if (!m_handle)
        return kTransferFailed;
    int moved = 0;
    const int result = libusb_bulk_transfer(m_handle, endPoint.address, bytes, length, &moved,
                                            static_cast<unsigned>(timeout.count()));
    if (result == LIBUSB_SUCCESS || result == LIBUSB_ERROR_TIMEOUT)
        return moved;
    return result == LIBUSB_ERROR_NO_DEVICE ? kDeviceGone : kTransferFailed;
}

std::unique_ptr<ICypressUsbDevice> CreateCypressUsbDevice()
{
    return std::make_unique<CLibusbCypressDevice>(ListedCypressIds());
}
