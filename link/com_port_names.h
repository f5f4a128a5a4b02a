#pragma once

#include <string>
#include <vector>

// COM port names stay "COMn" on Linux so that saved port texts keep their form.
// A name maps to a device path by, in order: the environment variable
// KPA_COM_PORTS ("COM200=/dev/pts/7;COM201=/tmp/ttyV0"), the profile section
// "Ports", then the fixed blocks COM1-32 /dev/ttyS0-31, COM33-64 /dev/ttyUSB0-31,
// COM65-96 /dev/ttyACM0-31.

// The number n of a "COMn" name (case-insensitive, decimal, 1 or more); 0 when
// the name has another form.
int ComPortNumber(const std::string& name);

// The device path for a COM name, "" when it maps to nothing.
std::string ResolveComPortPath(const std::string& name);

// The fixed-block COM name of a device path ("/dev/ttyUSB0" -> "COM33"), or "".
std::string FixedComNameForPath(const std::string& path);

struct ComPortEntry {
    std::string comName;     // "COM33"
    std::string devicePath;  // "/dev/ttyUSB0"
    std::string product;     // "FT232R USB UART"
    // "<product> <device path> (COMn)"
    std::string FriendlyName() const;
};

// The present ports: the ttys under `sysClassTty` (normally /sys/class/tty) that
// have a device behind them and a fixed-block name, then every KPA_COM_PORTS
// override whose target exists. Sorted by COM number within each group.
std::vector<ComPortEntry> ListComPorts(const std::string& sysClassTty = "/sys/class/tty");
