#pragma once

#include <cstdint>
#include <span>

#include "platform/kpa_messages.h"
#include "platform/ui/qt_dialog.h"
#include "platform/ui/qt_message_hub.h"

// The base of every page of the main window: a dialog object (with or without a
// window) that belongs to one chip, reaches the main window only by messages, and
// answers the few things the main window asks of its pages. A chip-2 twin is a
// subclass of its chip-1 page that passes chip 1 (the second chip) and overrides
// only what differs; its control ids are the chip-1 ids plus kChipTwoIdOffset
// where the page says so (ChipId).
//
//     class CVolumeDlg : public CKpaPage {
//     public:
//         explicit CVolumeDlg(CMessageTarget* main, int chip = 0) : CKpaPage(kVolumeTemplate, main, chip) {}
//     protected:
//         std::span<const int> TwoChipControls() const override { return kChipOneMarks; }
//     };
//     class CVolumeWFDlg : public CVolumeDlg { ... CVolumeDlg(main, 1) ... };
class CKpaPage : public CDialog, public CMessageTarget {
public:
    static constexpr int kChipTwoIdOffset = 4000;

    // chip: 0 the first chip, 1 the second. mainWindow may be set later.
    CKpaPage(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip = 0);

    int Chip() const { return m_chip; }
    // A chip-1 control id as this page numbers it: the same on chip 1, +4000 on chip 2.
    int ChipId(int chipOneId) const { return m_chip == 1 ? chipOneId + kChipTwoIdOffset : chipOneId; }

    void SetMainWindow(CMessageTarget* mainWindow) { m_mainWindow = mainWindow; }
    CMessageTarget* MainWindow() const { return m_mainWindow; }

    // SendMessage / PostMessage to the main window; without one, 0 and nothing.
    int64_t SendToMain(uint32_t message, int64_t wParam = 0, int64_t lParam = 0);
    int64_t SendToMain(KpaMessage msg);
    void PostToMain(uint32_t message, int64_t wParam = 0, int64_t lParam = 0);
    void PostToMain(KpaMessage msg);

    // What the main window asks of a page. Each does nothing while the page has no
    // window, unless the page says otherwise.

    // Rebuilds the controls from the register images (after a reset, a download or
    // a preset); by default OnInitDialog runs again.
    virtual void RefreshFromRegisters();
    // Two-chip mode was switched: shows or hides the controls that only two-chip
    // mode uses (the "#1" mark of a chip-1 page and its like).
    virtual void OnTwoChipLayout(bool twoChip);
    // The cross-chip volume or prescaler link was switched (the Volume pages show it).
    enum class ChipLink { Volume, Prescaler };
    virtual void ShowChipLink(ChipLink link, bool linked) {}
    // "Bypass" / "Enable" of the filter chosen from elsewhere (the filter design pages show it).
    virtual void ShowFilterEnable(bool enable) {}

    // Messages of the main window to the page (WM_KPA_MAIN_WINDOW_MOVED and its like).
    int64_t OnKpaMessage(const KpaMessage& msg) override { return 0; }

protected:
    // The controls OnTwoChipLayout shows in two-chip mode and hides otherwise.
    virtual std::span<const int> TwoChipControls() const { return {}; }

private:
    CMessageTarget* m_mainWindow;
    int m_chip;
};
