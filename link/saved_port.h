#pragma once

#include <string>

class CDeviceManager;

// The serial set-up saved as the profile value "PortInfo" of section "KPA_CPDlg"
// is reopened from three places, each in its own way.
enum class SavedPortUse {
    // The Connect box, and the interface choice after start-up: the saved set-up
    // as it is; written back on success, "Fail to Open serial" on failure.
    Connect,
    // The interface choice at start-up: as Connect, but a saved shell speed
    // (115200) becomes the bridge's 38400, and the text is written back so.
    StartUp,
    // The switch to EVM or On Board: an open serial link is closed and reopened at
    // the mode's speed (38400 for the bridge, 115200 for the TV shell) with the
    // saved port and line settings; nothing is written back or said. A USB link is
    // left as it is.
    EvmMode,
    OnBoardMode,
};

enum class SavedPortResult {
    NothingSaved,  // no port saved (a mode switch has closed the link all the same)
    LinkClosed,    // a mode switch found no open serial link and left the link so
    Opened,
    Failed,
};

SavedPortResult ReopenSavedPort(CDeviceManager& device, SavedPortUse use);

// The Connect box's reconnect of the link that GetInterface names: the saved port
// for the serial link (as SavedPortUse::Connect), the bridge for a USB link, with
// "Fail to Open USB" when it does not connect. Returns whether the link is open.
bool ReconnectLink(CDeviceManager& device);

// Opens the port that a PortInfo text names and saves the text as "PortInfo";
// says "Fail to Open serial" when the port does not open.
bool OpenAndSavePort(CDeviceManager& device, const std::string& portInfo);
