#pragma once

#include <string>

// A serial set-up as the profile key "PortInfo" stores it: five fields, each
// followed by ";": friendly name, baud, data bits, parity index, stop-bits index,
// e.g. "USB Serial Port (COM5);38400;8;0;0;".
struct PortInfo {
    std::string friendlyName;
    std::string portName;  // from the first "COM" of the friendly name up to its last ")"
    int baud = 0;
    int dataBits = 0;
    int parity = 0;
    int stopBits = 0;

    // Splits the text. False when field 0 holds no "COM" (the caller shows
    // "Invalid COM port name"); missing or non-numeric number fields read as 0.
    static bool Parse(const std::string& text, PortInfo& info);
    // The stored form of the five fields.
    static std::string Format(const std::string& friendlyName, int baud, int dataBits, int parity,
                              int stopBits);
    // Whether a saved text names a port at all: it contains "(COM".
    static bool NamesComPort(const std::string& text);
    // The port name inside a friendly name: from its first "COM" up to, not
    // including, its last ")"; "" without a ")" after the "COM".
    static std::string PortNameOf(const std::string& friendlyName);
};
