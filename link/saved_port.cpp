/*
 * Reopens the serial link from the saved port text, or reconnects over USB. Mode switches parse
 * that text and replace only its speed, while connecting and start-up pass the whole text to
 * OpenAndSavePort, which stores it again once the port is open.
 */
#include "link/saved_port.h"

#include "link/device_manager.h"
#include "link/port_info.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "platform/user_notify.h"

namespace {

constexpr int kBridgeBaud = 38400;
constexpr int kShellBaud = 115200;

// The search resumes after the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

SavedPortResult ReopenForLinkMode(CDeviceManager& device, int baud)
{
    // The TV shell is reached only over a COM port; a USB bridge keeps its link.
    if (device.GetInterface() != INTERFACE_SERIAL || !device.IsConnected())
        return SavedPortResult::LinkClosed;
    PortInfo info;
    const bool named = PortInfo::Parse(GetProfileString(profile_keys::kMainSection, profile_keys::kPortInfo), info);
    device.Close();
    if (!named)
        return SavedPortResult::NothingSaved;
    // The saved speed is passed over in favour of the mode's own; the rest of the frame comes from
    // the profile.
    return device.OpenSerial(info.portName, baud, info.parity, info.dataBits, info.stopBits)
               ? SavedPortResult::Opened
               : SavedPortResult::Failed;
}

}  // namespace

SavedPortResult ReopenSavedPort(CDeviceManager& device, SavedPortUse use)
{
    switch (use) {
    case SavedPortUse::EvmMode:
        return ReopenForLinkMode(device, kBridgeBaud);
    case SavedPortUse::OnBoardMode:
        return ReopenForLinkMode(device, kShellBaud);
    case SavedPortUse::Connect:
    case SavedPortUse::StartUp:
        break;
    }
    // Start-up edits only this local copy; the profile changes later, and only if the port opens.
    std::string portInfo = GetProfileString(profile_keys::kMainSection, profile_keys::kPortInfo);
    // A speed saved in On Board mode would not reach the bridge.
    if (use == SavedPortUse::StartUp)
        ReplaceAll(portInfo, std::to_string(kShellBaud), std::to_string(kBridgeBaud));
    if (!PortInfo::NamesComPort(portInfo))
        return SavedPortResult::NothingSaved;
    return OpenAndSavePort(device, portInfo) ? SavedPortResult::Opened : SavedPortResult::Failed;
}

bool ReconnectLink(CDeviceManager& device)
{
    const int kind = device.GetInterface();
    if (kind == INTERFACE_SERIAL)
        return ReopenSavedPort(device, SavedPortUse::Connect) == SavedPortResult::Opened;
    // Reached for every interface kind other than serial.
    if (device.Connect(kind))
        return true;
    NotifyUser("Fail to Open USB");
    return false;
}

bool OpenAndSavePort(CDeviceManager& device, const std::string& portInfo)
{
    if (!device.OpenSerialFromInfo(portInfo)) {
        NotifyUser("Fail to Open serial");
        return false;
    }
    // Written only after a successful open, so a failed attempt leaves the earlier saved port in
    // place.
    WriteProfileString(profile_keys::kMainSection, profile_keys::kPortInfo, portInfo);
    return true;
}
