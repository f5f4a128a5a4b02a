#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "pages/drc_sections.h"
#include "pages/ui/amp_page.h"

// The DRC page of chip 1: the thresholds, attack and release of the bands L, H,
// S and P, the band mode, the post band, and the RS (Vrms) detector with its
// periods, mapping and detector versions; its "QMF" button asks the main window
// for the band-split page. It keeps no register state of its own: every control
// writes the image and the chip, and LoadSettingsSection rebuilds the controls
// from the image. CDRCWFDlg is its chip-2 twin.
class CDRCDlg : public CAmpPage {
public:
    explicit CDRCDlg(CMessageTarget* mainWindow = nullptr);

    // Rebuilds the page from the image, with or without a window. With a path,
    // only when the file's "Mode" is printable, and the band-split registers are
    // sent again; with an empty path nothing is sent. From any thread.
    void LoadSettingsSection(const std::string& path);
    // The sections "DRC" and "RS DRC" ("DRC #2", "RS DRC #2" on chip 2).
    bool WriteSettingsSection(const std::string& path);

    void SetThreshold(int reg, int code);
    void OnBandMode();
    void OnQmfButton();
    void OnPostEnable();
    void OnRsEnable();
    // The text of a period or of the mapping (0x2D); with write, the register
    // when v differs from it.
    void SetRsPeriod(int reg, int v, bool write);
    void SetCurveLevel(int i, int v);
    void On3dEnable();
    void SetStrength(int position);

    void RefreshFromRegisters() override;

    // 0 Off, 1 to 3 bands; the two-way view reads it.
    int m_nBandMode = 0;
    // The last label texts of L, H, S, P and of the four periods and the mapping.
    std::array<std::string, 4> m_strThresholdText{"0.5 dB", "0.5 dB", "0.5 dB", "0.5 dB"};
    std::array<std::string, 5> m_strRsText{"1.0 ms", "1.0 ms", "1.0 ms", "1.0 ms", "20"};

protected:
    CDRCDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip);

    // What differs on chip 2.
    virtual DrcSectionNames SectionNames() const;
    virtual uint32_t EditorMessage() const;
    virtual int TwoWayOrigin() const { return 1; }
    // Before "3 Band" writes the attack and release of H and S.
    virtual void PrepareThreeBandTimes() {}
    virtual void MarkChipOnLoad();

    // The load itself, testing "Mode" of section.
    void LoadFrom(const std::string& path, const std::string& section);
    std::span<const int> TwoChipControls() const override;
    bool InitPage() override;

private:
    void LoadOnGuiThread(const std::string& path, const std::string& section);
    void ShowThreshold(int band, int code);
    void EnableBandControls(int mode);
    void ShowPostEnable(bool on);
    void ShowRsEnable(bool on);
    void SendSplitRegisters(int mode);
    void WriteBits(int reg, int value, int width, int shift);
    void Resend(int reg);
};
