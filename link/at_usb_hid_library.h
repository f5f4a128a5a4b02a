#pragma once

#include <string>
#include <vector>

#include "link/at_usb_hid_api.h"

// The eleven entry points of the loaded AtUsbHid library, bound in this order.
struct AtUsbHidFunctions {
    FindHidDeviceFn findHidDevice = nullptr;
    CloseDeviceFn closeDevice = nullptr;
    WriteDataFn writeData = nullptr;
    ReadDataFn readData = nullptr;
    HidRegisterDeviceNotificationFn hidRegisterDeviceNotification = nullptr;
    HidUnregisterDeviceNotificationFn hidUnregisterDeviceNotification = nullptr;
    IsMyDeviceNotificationFn isMyDeviceNotification = nullptr;
    SetFeatureFn setFeature = nullptr;
    GetReportLengthFn getOutputReportLength = nullptr;
    GetReportLengthFn getInputReportLength = nullptr;
    GetReportLengthFn getFeatureReportLength = nullptr;
};

// The module handle of the loaded library (null while none is) and its bound entry
// points. Only the device manager touches them, under its transfer lock.
extern void* g_hAtUsbHidModule;
extern AtUsbHidFunctions g_AtUsbHid;

// Where the library is looked for: the program's folder, then the system's library
// path.
std::vector<std::string> AtUsbHidLibraryPaths();

// Loads the library from the first path that has one; false when none has.
bool LoadAtUsbHidLibrary(const std::vector<std::string>& paths);
// Binds the eleven entry points from the loaded module, all or none: at the first
// one missing it says so on stderr and returns false.
bool BindAtUsbHidFunctions();
// Unloads the library (without closing its device) and forgets its entry points.
void UnloadAtUsbHidLibrary();
