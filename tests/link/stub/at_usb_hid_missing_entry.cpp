// An AtUsbHid library that lacks one of the eleven entry points
// (isMyDeviceNotification), to show that the bridge binds them all or none.
#include "link/at_usb_hid_api.h"

extern "C" {

int findHidDevice(unsigned int, unsigned int)
{
    return 1;
}

void closeDevice() {}

int writeData(const unsigned char*)
{
    return 1;
}

int readData(unsigned char*)
{
    return 0;
}

int hidRegisterDeviceNotification(void*)
{
    return 1;
}

void hidUnregisterDeviceNotification() {}

int setFeature(const unsigned char*)
{
    return 1;
}

int getOutputReportLength()
{
    return 8;
}

int getInputReportLength()
{
    return 8;
}

int getFeatureReportLength()
{
    return 8;
}

}  // extern "C"
