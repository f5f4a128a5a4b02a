#pragma once

#include <span>
#include <string>

#include "pages/ui/input_dlg.h"

// The Input page of chip 2: chip 1's page on the second chip, with its own
// template, a chip mark set once on opening, and the one-chip file section.
class CInputWFDlg : public CInputDlg {
public:
    explicit CInputWFDlg(CMessageTarget* mainWindow = nullptr);

    // Chip 2's lines under "Input", for a file of chip 2 alone.
    bool WriteSingleChipSection(const std::string& path);

protected:
    bool MarksOnRefresh() const override { return false; }
    std::span<const int> TwoChipControls() const override { return {}; }
};
