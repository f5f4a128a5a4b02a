#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "pages/ui/amp_page.h"

// The Input page of chip 1: input format, MCLK and the 2 x 2 input mixer
// (registers 0x00-0x06). CInputWFDlg is its chip-2 twin.
class CInputDlg : public CAmpPage {
public:
    explicit CInputDlg(CMessageTarget* mainWindow = nullptr);

    // Writes mixer n's code for a slider position and polarity, unless the
    // register already holds it.
    void WriteSliderRegister(int n, int position, int polarity);
    // Section "Input" ("Input #2" on chip 2) of a settings file, from the image.
    bool WriteSettingsSection(const std::string& path);
    // The members from the image; with a window every control, the format radio
    // ticked by "not 0" and the chip mark put up.
    void RefreshFromRegisters() override;

    // Mixer n's polarity (non-zero "N"); the two-way view reads mixer 0's.
    int GetPolarity(int n) const { return m_bPolarity[n]; }
    const std::string& GetMixerText(int n) const { return m_strMixerText[n]; }
    uint8_t GetInputFormat() const { return m_nInputFormat; }

protected:
    CInputDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip);

    bool WriteSection(const std::string& path, const std::string& section);
    // Whether a refresh puts the chip mark up (the chip-2 mark is set once, on opening).
    virtual bool MarksOnRefresh() const { return true; }
    std::span<const int> TwoChipControls() const override;

    bool InitPage() override;
    void ReadFromImage() override;
    void FillControls() override;

private:
    void OnFormatSelected(int value);
    void OnComboSelected(int n, int index);
    void OnPolarityClicked(int n);
    void OnMixerChanged(int n, int position);
    void ShowPolarity(int n);
    std::array<int, 2> FormatRadios() const;

    uint8_t m_nInputFormat = 0;
    // m_nJustify, m_nBitOrder, m_nBitSize, m_nBckRatio, m_nMclk: combos 1002-1006.
    std::array<uint8_t, 5> m_nFormatFields{};
    std::array<int, 4> m_bPolarity{};
    std::array<uint8_t, 4> m_nMixerPos{};
    std::array<std::string, 4> m_strMixerText{"0.0 dB", "-150 dB", "-150 dB", "0.0 dB"};
};
