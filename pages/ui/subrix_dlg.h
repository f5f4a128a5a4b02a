#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "pages/subrix_curve.h"
#include "pages/ui/amp_page.h"

// The bass-enhancement ("Subrix") page of chip 1: the TV volume the chip sees
// (0x08), the block's mode over the biquad mode fields of 0x0E / 0x0F, the
// five-point volume / gain curve with its slopes and current gain, written
// through the index / data pair 0x31 / 0x32, and the type, frequency and Q that
// the filter design page designs biquad 1 from. CSubrixWFDlg is its chip-2 twin.
class CSubrixDlg : public CAmpPage {
public:
    explicit CSubrixDlg(CMessageTarget* mainWindow = nullptr);

    // Ticks the mode radio the registers show; g_SubrixMode stays.
    void OnShowWindow();
    // The TV volume v into 0x08 bits 6-0 unless the register holds it.
    void SetTvVolume(int v);
    void OnModeChanged();
    void OnApply();
    void OnApplyFilter();
    // Recomputes the slopes that touch point k (0-4).
    void UpdateSlope(int k);
    void UpdateCurrentGain(int tvVolume);

    bool WriteSettingsSection(const std::string& path);
    void LoadSettingsSection(const std::string& path);

    // After a reset, a download or a readback: the mode radio from the registers.
    // Sends nothing.
    void RefreshFromRegisters() override;

    const std::string& GetTvVolumeText() const { return m_strTvVolume; }
    uint8_t GetTvVolumePosition() const { return m_nTvVolumePos; }
    const std::string& GetVolumePoint(int k) const { return m_strVolume[k]; }
    const std::string& GetGainPoint(int k) const { return m_strGain[k]; }
    const std::string& GetSlopeHex(int k) const { return m_strSlopeHex[k]; }
    const std::string& GetSlopeFloat(int k) const { return m_strSlopeFloat[k]; }
    const std::string& GetCurrentGain() const { return m_strCurrentGain; }

protected:
    // What the two chips' pages number and send differently.
    struct ChipTraits {
        int filterType;
        int fc;
        int q;
        int filterApply;
        uint32_t biquadMessage;
        int bq1Command;
    };
    CSubrixDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip, const ChipTraits& traits);

    // Loads a section (the twin's one-chip loader reads chip 1's name).
    void LoadSection(const std::string& path, const std::string& section);

    std::span<const int> TwoChipControls() const override;
    bool InitPage() override;
    bool OnPageKey(int focusId, QKeyEvent* event) override;
    bool OnWindowEvent(QEvent* event) override;

private:
    std::array<int, 4> ModeRadios() const;
    int CheckedMode() const;
    void OnTvVolumeSlider(int position);
    void OnOnOff();
    void WriteModeFields(int shift, int value);
    void ShowFilterControls();
    SubrixPoints Points() const;
    // Reads Volume0.. or Gain0.. into the texts; true when at least one was read.
    bool LoadPoints(const std::string& path, const std::string& section, const char* key, int firstEdit,
                    std::array<std::string, kSubrixPoints>& texts);

    ChipTraits m_traits;
    std::array<std::string, kSubrixPoints> m_strVolume{"10", "20", "50", "80", "100"};
    std::array<std::string, kSubrixPoints> m_strGain{"15", "9", "6", "1", "0"};
    std::array<std::string, kSubrixSlopes> m_strSlopeHex;
    std::array<std::string, kSubrixSlopes> m_strSlopeFloat;
    std::string m_strCurrentGain;
    // Slider positions count down from TV volume 100 at the top.
    uint8_t m_nTvVolumePos = 100;
    std::string m_strTvVolume = "0";
    uint8_t m_bOnOff = 0;
};
