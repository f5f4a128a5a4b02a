#pragma once

#include <string>

// Sets the latency timer of every FTDI USB-serial port (driver ftdi_sio) under
// `root` to 1 ms where it differs, so that a bridge answer is not held back for
// the adapter's default 16 ms. Returns how many timers were changed; a timer we
// may not write counts nothing (a udev rule sets it for good).
int SetFtdiLatencyTimers(const std::string& root = "/sys/bus/usb-serial/devices");
