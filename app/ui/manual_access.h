#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <Qt>

class CDialog;

// The main window's manual register groups ("Manual input", "Manual read",
// "Manual 4byte input", "Manual 4byte read"), its "Connect" box and its key
// handling. Works on the main window's dialog object by control id, so it does
// nothing while that has no window.
class CManualAccess {
public:
    // Control ids of the main window (template 102).
    static constexpr int kSlaveEdit = 1001;
    static constexpr int kWriteAddress = 1002;
    static constexpr int kWriteData = 1003;
    static constexpr int kReadAddress = 1004;
    static constexpr int kReadData = 1005;
    static constexpr int kWrite4Address = 1006;
    static constexpr int kWrite4Data = 1007;
    static constexpr int kRead4Address = 1008;
    static constexpr int kRead4Data = 1009;
    static constexpr int kConnect = 1013;
    static constexpr int kWriteSend = 1019;
    static constexpr int kReadSend = 1020;
    static constexpr int kWrite4Send = 1021;
    static constexpr int kRead4Send = 1022;
    static constexpr int kPresetDown0 = 1031;
    static constexpr int kPresetDown1 = 1032;

    explicit CManualAccess(CDialog& mainWindow);

    // Arrow keys that pass the filter go on to the shown filter design page(s);
    // the main window knows which one is shown.
    void SetArrowForwarder(std::function<void(int key, Qt::KeyboardModifiers modifiers)> forward);
    // Space on a "Down" button applies preset slot 0 or 1 (CKPA_CPDlg::ApplyPresetSlot).
    void SetPresetApplier(std::function<void(int slot)> apply);

    void OnManualWrite();
    void OnManualRead();
    void OnManualWordWrite();
    void OnManualWordRead();
    void OnConnect();

    // A key press in the main window with the focus on control focusId (0 for
    // none of its own); true when the key is swallowed.
    bool PreTranslateKey(int key, Qt::KeyboardModifiers modifiers, int focusId);

private:
    struct Target {
        uint8_t slave;
        uint8_t reg;
    };
    // The slave of edit 1001 and the register of a group's address edit; empty when
    // the page has no window or either edit is empty or not hex (the user is told),
    // so that no group ever addresses the general call 0x00.
    std::optional<Target> GroupTarget(int addressId) const;
    // The value of a group's edit; empty for an empty edit (silently) and for a
    // text that is not hex (after telling the user).
    std::optional<uint64_t> HexField(int id) const;
    bool IsHexFiltered(int focusId) const;

    CDialog& m_mainWindow;
    std::function<void(int, Qt::KeyboardModifiers)> m_forwardArrow;
    std::function<void(int)> m_applyPreset;
};
