/*
 * Turns hexadecimal text typed in the main window into register reads and writes on the device
 * link, and decides which key presses the window gets to see. The four register operations first
 * resolve slave and register through GroupTarget, which reads the edits through HexField, and end
 * before any transfer if a value is missing. Reads pick their result out of the raw reply and put
 * it back as text. PreTranslateKey starts the same operations on Enter, and passes arrows and
 * preset changes to two callbacks, which may be unset.
 */
#include "app/ui/manual_access.h"

#include <string>

#include "platform/ui/hex_key_filter.h"
#include "link/bridge_packets.h"
#include "link/device_manager.h"
#include "link/hex_string.h"
#include "link/saved_port.h"
#include "platform/c_format.h"
#include "platform/ui/qt_dialog.h"
#include "platform/user_notify.h"

namespace {

constexpr const char* kInvalidHex = "Invalid Hexa string";
// The device link fills at most this many reply bytes.
constexpr int kReplyBufferSize = 16;

}  // namespace

// Only a reference is kept, so the dialog must outlive this object.
CManualAccess::CManualAccess(CDialog& mainWindow) : m_mainWindow(mainWindow) {}

void CManualAccess::SetArrowForwarder(std::function<void(int, Qt::KeyboardModifiers)> forward)
{
    m_forwardArrow = std::move(forward);
}

void CManualAccess::SetPresetApplier(std::function<void(int)> apply)
{
    m_applyPreset = std::move(apply);
}

std::optional<uint64_t> CManualAccess::HexField(int id) const
{
    const std::string text = m_mainWindow.GetItemText(id);
    if (text.empty())
        return std::nullopt;
    const std::optional<uint64_t> value = ParseHexStringChecked(text);
    if (!value)
        NotifyUser(kInvalidHex);
    return value;
}

std::optional<CManualAccess::Target> CManualAccess::GroupTarget(int addressId) const
{
    if (!m_mainWindow.HasWindow())
        return std::nullopt;
    // The slave is checked before the address, so a bad slave gives one notice and the address
    // edit is not looked at.
    const auto slave = HexField(kSlaveEdit);
    if (!slave)
        return std::nullopt;
    const auto address = HexField(addressId);
    if (!address)
        return std::nullopt;
    // The casts keep the low byte: a parsed 0x134 becomes 0x34.
    return Target{static_cast<uint8_t>(*slave), static_cast<uint8_t>(*address)};
}

void CManualAccess::OnManualWrite()
{
    const auto target = GroupTarget(kWriteAddress);
    if (!target)
        return;
    const auto data = HexField(kWriteData);
    if (!data)
        return;
    CDeviceManager::GetInstance().WriteRegisterBits(target->slave, target->reg, static_cast<uint8_t>(*data), 8, 0);
}

void CManualAccess::OnManualRead()
{
    const auto target = GroupTarget(kReadAddress);
    if (!target)
        return;
    const auto packet = BuildReadBytePacket(target->slave, target->reg);
    // Transfer is passed no size for the reply, so the array must be as large as the most the link
    // may fill.
    uint8_t reply[kReplyBufferSize] = {};
    // A failed read leaves the reply zero, so the field shows zeros.
    CDeviceManager::GetInstance().Transfer(packet.data(), static_cast<int>(packet.size()), reply);
    // The register value is the third reply byte. Two digits are always shown, so 0x0A reads "0A".
    m_mainWindow.SetItemText(kReadData, StrPrintf("%02X", reply[2]));
}

void CManualAccess::OnManualWordWrite()
{
    const auto target = GroupTarget(kWrite4Address);
    if (!target)
        return;
    const auto data = HexField(kWrite4Data);
    if (!data)
        return;
    // This path hands over up to 32 bits at once, where OnManualWrite keeps only the low byte of
    // its data.
    CDeviceManager::GetInstance().WriteRegister32(target->slave, target->reg, static_cast<uint32_t>(*data));
}

void CManualAccess::OnManualWordRead()
{
    const auto target = GroupTarget(kRead4Address);
    if (!target)
        return;
    const auto packet = BuildReadWordPacket(target->slave, target->reg);
    uint8_t reply[kReplyBufferSize] = {};
    // A failed read leaves the reply zero, so the field shows zeros.
    CDeviceManager::GetInstance().Transfer(packet.data(), static_cast<int>(packet.size()), reply);
    // The value starts at reply byte 2, highest byte first: 12 34 56 78 in bytes 2 to 5 reads
    // "12345678".
    m_mainWindow.SetItemText(kRead4Data, StrPrintf("%02X%02X%02X%02X", reply[2], reply[3], reply[4], reply[5]));
}

void CManualAccess::OnConnect()
{
    CDeviceManager& device = CDeviceManager::GetInstance();
    // A link whose transfers are suppressed counts as closed here, so a click then reconnects
    // instead of closing.
    if (!device.IsTransferSuppressed() && device.IsConnected())
        device.Close();
    else
        ReconnectLink(device);
    // The box is push-like: keep it pressed exactly while the link is open.
    m_mainWindow.SetCheck(kConnect, !device.IsTransferSuppressed() && device.IsConnected());
}

// The two result fields are left out, as the read operations fill them.
bool CManualAccess::IsHexFiltered(int focusId) const
{
    switch (focusId) {
    case kSlaveEdit:
    case kWriteAddress:
    case kWriteData:
    case kReadAddress:
    case kWrite4Address:
    case kWrite4Data:
    case kRead4Address:
        return true;
    default:
        return false;
    }
}

bool CManualAccess::PreTranslateKey(int key, Qt::KeyboardModifiers modifiers, int focusId)
{
    if (key == Qt::Key_Escape)
        return true;
    // Enter is swallowed wherever the focus is, but starts an operation only from a group's last
    // input edit. In kWriteAddress, for example, it does nothing.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        switch (focusId) {
        case kWriteData:
            OnManualWrite();
            break;
        case kReadAddress:
            OnManualRead();
            break;
        case kWrite4Data:
            OnManualWordWrite();
            break;
        case kRead4Address:
            OnManualWordRead();
            break;
        default:
            break;
        }
        return true;
    }
    // This test comes after Enter, so that Enter can still start an operation, and before the
    // arrows, so that a key the filter refuses is not forwarded.
    if (IsHexFiltered(focusId) && !IsHexEditKey(key, modifiers))
        return true;
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down) {
        if (m_forwardArrow)
            m_forwardArrow(key, modifiers);
        // The arrow is forwarded but not swallowed, so the focused control still gets it.
        return false;
    }
    // Space switches to the other preset. With the focus on kPresetDown0, the focus moves to
    // kPresetDown1, slot 1 is applied, and the "<Down>" mark moves to the second button.
    if (key == Qt::Key_Space && (focusId == kPresetDown0 || focusId == kPresetDown1)) {
        const bool first = focusId == kPresetDown0;
        m_mainWindow.SetFocusItem(first ? kPresetDown1 : kPresetDown0);
        if (m_applyPreset)
            m_applyPreset(first ? 1 : 0);
        m_mainWindow.SetItemText(kPresetDown0, first ? "Down" : "<Down>");
        m_mainWindow.SetItemText(kPresetDown1, first ? "<Down>" : "Down");
        return true;
    }
    return false;
}
