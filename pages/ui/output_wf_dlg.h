#pragma once

#include <span>
#include <string>

#include "pages/ui/output_dlg.h"

// The Output Port page of chip 2: chip 1's page with its own control ids, timer
// and a chip mark set once on opening.
class COutputWFDlg : public COutputDlg {
public:
    explicit COutputWFDlg(CMessageTarget* mainWindow = nullptr);

    // Chip 2's lines under "Output", for a file of chip 2 alone.
    bool WriteSingleChipSection(const std::string& path);

protected:
    int MeterTimerId() const override { return 101; }
    void MarkChipOnRefresh() override {}
    bool InitPage() override;
    std::span<const int> TwoChipControls() const override { return {}; }
};
