// libAtUsbHid.so: the HID library the device manager loads for the Atmel bridge,
// with the entry points it binds (link/at_usb_hid_api.h), on hidapi's hidraw
// backend. One device at a time, as the program uses it.
#include <cstring>

#include <hidapi/hidapi.h>

#include "link/at_usb_hid_api.h"

namespace {

// The bridge's reports carry no report id and are 8 bytes each way.
constexpr int kReportLength = 8;

hid_device* g_device = nullptr;

// hidapi takes the report id first; 0 for a device without numbered reports.
int SendReport(const unsigned char* report, int (*send)(hid_device*, const unsigned char*, size_t))
{
    if (!g_device || !report)
        return 0;
    unsigned char framed[1 + kReportLength] = {};
    std::memcpy(framed + 1, report, kReportLength);
    return send(g_device, framed, sizeof framed) == static_cast<int>(sizeof framed) ? 1 : 0;
}

}  // namespace

extern "C" {

int findHidDevice(unsigned int vendorId, unsigned int productId)
{
    if (g_device)
        hid_close(g_device);
    g_device = nullptr;
    if (hid_init() != 0)
        return 0;
    g_device = hid_open(static_cast<unsigned short>(vendorId), static_cast<unsigned short>(productId), nullptr);
    return g_device ? 1 : 0;
}

void closeDevice()
{
    if (g_device)
        hid_close(g_device);
    g_device = nullptr;
    hid_exit();
}

int writeData(const unsigned char* report)
{
    return SendReport(report, hid_write);
}

int readData(unsigned char* buffer)
{
    if (!g_device || !buffer)
        return 0;
    return hid_read_timeout(g_device, buffer, kReportLength, 0) > 0 ? 1 : 0;
}

// There is no window to notify on Linux; a removed bridge shows as a failed write.
int hidRegisterDeviceNotification(void*)
{
    return 1;
}

void hidUnregisterDeviceNotification() {}

int isMyDeviceNotification(unsigned long)
{
    return 0;
}

int setFeature(const unsigned char* report)
{
    return SendReport(report, hid_send_feature_report);
}

int getOutputReportLength()
{
    return kReportLength;
}

int getInputReportLength()
{
    return kReportLength;
}

int getFeatureReportLength()
{
    return kReportLength;
}

}  // extern "C"
