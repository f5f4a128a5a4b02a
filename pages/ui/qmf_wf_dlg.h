#pragma once

#include <string>

#include "pages/ui/qmf_dlg.h"

// The DRC band-split page of chip 2: chip 1's page on the second chip, with its
// own template, its own graph owner index, its spec headers and the one-chip
// file section.
class CQMFWFDlg : public CQMFDlg {
public:
    explicit CQMFWFDlg(CMessageTarget* mainWindow = nullptr);

    // LoadSettingsSection reading section "DRC" of a file of chip 2 alone.
    void LoadSingleChipSection(const std::string& path);

protected:
    int TwoWayOrigin() const override { return 5; }
    DrcSpecBlock SpecBlock() const override;
};
