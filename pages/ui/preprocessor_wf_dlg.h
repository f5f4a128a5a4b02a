#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pages/ui/preprocessor_dlg.h"

// The Preprocessor page of chip 2: chip 1's page on the second chip, asking the
// second filter design page.
class CPreprocessorWFDlg : public CPreprocessorDlg {
public:
    explicit CPreprocessorWFDlg(CMessageTarget* mainWindow = nullptr);

    // Chip 2's lines under "PreProcessor", for a file of chip 2 alone.
    bool WriteSingleChipSection(const std::string& path);

protected:
    uint32_t WriteBiquadMessage() const override { return WM_KPA_WRITE_BIQUAD_WF; }
    int Bq1ChangedCommand() const override { return KPA_CMD_BQ1_CHANGED_WF; }
    std::span<const int> TwoChipControls() const override { return {}; }
};
