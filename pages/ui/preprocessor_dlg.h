#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pages/ui/amp_page.h"

// The Preprocessor page of chip 1: Bypass / Enable and the special modes of the
// 16 biquads of both channels (registers 0x0E-0x15) and the APEQ path (0x19).
// A special mode is always set on both channels of a band; leaving it on either
// returns the other to what it was. Switching a band on asks the filter design
// page, through the main window, to write its coefficients. CPreprocessorWFDlg
// is its chip-2 twin.
class CPreprocessorDlg : public CAmpPage {
public:
    explicit CPreprocessorDlg(CMessageTarget* mainWindow = nullptr);

    // Section "PreProcessor" ("PreProcessor #2" on chip 2) of a settings file.
    bool WriteSettingsSection(const std::string& path);

protected:
    CPreprocessorDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip);

    bool WriteSection(const std::string& path, const std::string& section);

    // What the filter design page of this chip is asked by.
    virtual uint32_t WriteBiquadMessage() const { return WM_KPA_WRITE_BIQUAD; }
    virtual int Bq1ChangedCommand() const { return KPA_CMD_BQ1_CHANGED; }

    std::span<const int> TwoChipControls() const override;
    bool InitPage() override;
    void FillControls() override;
    bool OnWindowEvent(QEvent* event) override;

private:
    int RadioId(int channel, int band, int index) const;
    std::vector<int> RowIds(int channel, int band) const;
    // The ticked radio of a band row, -1 when none.
    int TickedIndex(int channel, int band) const;
    void ShowBands();
    void ShowApeqPath();
    void WriteMode(int channel, int band, int value);
    void OnBqModeClicked(int channel, int band);
    void OnApeqPathClicked(int value);
};
