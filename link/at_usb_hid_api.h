#pragma once

// The entry points of the AtUsbHid library (libAtUsbHid.so), which the program
// loads at run time and binds by these names. BOOL results are int: 1 or 0.
extern "C" {
// Opens the first HID device with these ids; 1 when one was found and opened.
using FindHidDeviceFn = int (*)(unsigned int vendorId, unsigned int productId);
using CloseDeviceFn = void (*)();
// Sends one output report (getOutputReportLength bytes, no report id); 1 on success.
using WriteDataFn = int (*)(const unsigned char* report);
// Reads one input report into buffer (getInputReportLength bytes at most) without
// waiting; 1 when a report was read.
using ReadDataFn = int (*)(unsigned char* buffer);
// Device-change notifications for a window; a window handle means nothing here.
using HidRegisterDeviceNotificationFn = int (*)(void* window);
using HidUnregisterDeviceNotificationFn = void (*)();
using IsMyDeviceNotificationFn = int (*)(unsigned long notification);
// Sends one feature report (getFeatureReportLength bytes, no report id).
using SetFeatureFn = int (*)(const unsigned char* report);
using GetReportLengthFn = int (*)();
}
