#pragma once

#include <span>
#include <string>

#include "pages/ui/volume_dlg.h"

// The Volume page of chip 2: chip 1's page on the second chip, whose offset
// slider drives both chips, with the output switches of both chips and the
// filter bypass radios of both.
class CVolumeWFDlg : public CVolumeDlg {
public:
    explicit CVolumeWFDlg(CMessageTarget* mainWindow = nullptr);

    // Chip 2's levels under "Volume" for a file of chip 2 alone; its master
    // travels in that file's "Sound On/Off" section.
    bool WriteSingleChipSection(const std::string& path);

protected:
    int VolumeLinkBox() const override;
    int PrescalerLinkBox() const override;
    uint8_t DownloadSelector() const override { return 1; }
    const char* ProfileSection() const override;
    void MarkChipOnRefresh() override {}
    void OnChannelOffsetApplied(int steps) override;
    void OnShowWindow() override;
    bool InitPage() override;
    std::span<const int> TwoChipControls() const override { return {}; }

private:
    void OnOutputSwitch(int chip);
    void SetOutput(int chip, bool on);
};
