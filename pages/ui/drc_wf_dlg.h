#pragma once

#include <span>
#include <string>

#include "pages/ui/drc_dlg.h"

// The DRC page of chip 2: chip 1's page on the second chip, with its own
// template (no compression curve), its chip mark set once on opening, "3 Band"
// giving H and S the attack and release of L, and the one-chip file sections.
class CDRCWFDlg : public CDRCDlg {
public:
    explicit CDRCWFDlg(CMessageTarget* mainWindow = nullptr);

    // Chip 2's sections under "DRC" and "RS DRC", for a file of chip 2 alone.
    bool WriteSingleChipSection(const std::string& path);
    // LoadSettingsSection testing "Mode" of section "DRC" of such a file.
    void LoadSingleChipSection(const std::string& path);

protected:
    DrcSectionNames SectionNames() const override;
    uint32_t EditorMessage() const override;
    int TwoWayOrigin() const override { return 4; }
    void PrepareThreeBandTimes() override;
    void MarkChipOnLoad() override {}
    std::span<const int> TwoChipControls() const override { return {}; }
    bool InitPage() override;
};
