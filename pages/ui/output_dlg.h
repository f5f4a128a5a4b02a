#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "pages/ui/amp_page.h"

struct OutputIds;

// The Output Port page of chip 1: protection timing, MPW, the PWM port sources,
// PFC / PPC with the PWM phase they give, output mode, the D-BTL MLP, WCK sync,
// output switching and mask, the two monitor pins, a power meter that reads the
// chip every 200 ms while it runs, the system error status read, and the buttons
// that ask the main window for exports. COutputWFDlg is its chip-2 twin.
class COutputDlg : public CAmpPage {
public:
    explicit COutputDlg(CMessageTarget* mainWindow = nullptr);

    // One slider write: nothing when the register field already holds value.
    void WriteSliderRegister(uint8_t reg, int value, int textId, int width, int shift);
    // Shows one level byte of register 0x2F in the level edit and the bar.
    void ShowPowerMeter(uint8_t level);
    // Section "Output" ("Output #2" on chip 2) of a settings file, from the image
    // and the texts of the last refresh.
    bool WriteSettingsSection(const std::string& path);

    bool IsMeterRunning() const { return m_bMeterRunning != 0; }
    const std::string& GetMlpHex() const { return m_strMlpHex; }
    const std::string& GetMlpNs() const { return m_strMlpNs; }
    uint8_t GetMonitor(int n) const { return n == 0 ? m_nMonitor1 : m_nMonitor2; }

protected:
    COutputDlg(const DialogTemplate& tpl, const OutputIds& ids, CMessageTarget* mainWindow, int chip);

    // The section's lines; keys 5 and 6 of "Output #2" carry a second blank.
    bool WriteSection(const std::string& path, const std::string& section, bool wideComments);

    // What differs on chip 2.
    virtual int MeterTimerId() const { return 100; }
    // The chip mark: chip 1 shows "#1" on every refresh in two-chip mode.
    virtual void MarkChipOnRefresh();

    const OutputIds& Ids() const { return m_ids; }

    std::span<const int> TwoChipControls() const override;
    bool InitPage() override;
    void ReadFromImage() override;
    void FillControls() override;
    bool OnWindowEvent(QEvent* event) override;
    void OnTimer(int id) override;
    void OnDestroyWindow() override;

private:
    void OnListSelected(int list, int index);
    void OnRadioGroupClicked(int group);
    void OnWckClicked(bool on);
    void OnStart();
    void StopMeter();
    void OnReadSystemError();
    void SelectList(int id, int index);

    const OutputIds& m_ids;
    uint8_t m_nPfcPos = 9;
    uint8_t m_nPpcPos = 6;
    uint8_t m_nMlpPos = 113;
    uint8_t m_nMonitor1 = 0;
    uint8_t m_nMonitor2 = 0;
    std::string m_strMlpHex = "0x0E";
    std::string m_strMlpNs = "280";
    int m_bMeterRunning = 0;
    int m_nMeterTimer = 0;
    // Set while a meter tick reads: a tick that comes while the read or its
    // message box still runs is skipped.
    bool m_bMeterBusy = false;
};
