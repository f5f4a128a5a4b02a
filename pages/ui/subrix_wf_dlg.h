#pragma once

#include <span>
#include <string>

#include "pages/ui/subrix_dlg.h"

// The bass-enhancement page of chip 2: chip 1's page on the second chip, with its
// own filter control ids, the chip-2 messages to the filter design page, and a
// loader for a file of one chip.
class CSubrixWFDlg : public CSubrixDlg {
public:
    explicit CSubrixWFDlg(CMessageTarget* mainWindow = nullptr);

    // Loads the "Subrix" section of a one-chip settings file into chip 2.
    void LoadSingleChipSection(const std::string& path);

protected:
    // The "#2" mark is always shown; two-chip mode only sets its text.
    std::span<const int> TwoChipControls() const override { return {}; }
};
