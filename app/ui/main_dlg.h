#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QPointer>

#include "platform/ui/kpa_page.h"

// The Main page (first tab): link choice, slave addresses, two-chip mode, the
// sound and BTL switches per chip, "2CH Initialize", the page buttons, and the
// hidden control-mode (shell readback and compare), XML and UI reset groups.
// Its window is created when the Main tab is selected and destroyed when it is
// left; the members below outlive it.
class CMainDlg : public CKpaPage {
public:
    // mainWindow receives the page's messages (WM_KPA_*); it may be set later.
    explicit CMainDlg(CMessageTarget* mainWindow = nullptr);
    ~CMainDlg() override;

    // The main window's PumpMessagesWhileBusy; without one the page pumps the
    // event loop itself until g_DownloadBusy clears.
    void SetBusyPump(std::function<void()> pump) { m_busyPump = std::move(pump); }

    // Connects the link of the ticked interface radio; startUp is 1 from the
    // main window's start-up, 0 from the radios.
    void ApplyInterface(int startUp);
    // Shows or hides the chip-2 controls by "2 Chip Mode" and refreshes the
    // switches from the register images. Nothing without a window.
    void UpdateTwoChipControls();
    // 0 "KR", 1 "EU", 2 "IN", 3 "ETC", 255 the country text, else "".
    std::string GetCountryText(int code) const;
    // WM_KPA_READBACK_END: enables "Save Readback(xml/xls)", hides the wait
    // window and enables the main window again.
    void OnReadbackEnd();
    // The readback flow reports the shell's answer ("OK") here.
    void SetShellLabelText(const std::string& text);
    // The shell's prompt came back: while a "Send Shell" waits for it, the label
    // reads "OK" and the wait ends.
    void OnShellAnswered();
    // The compare's verdict in the label beside "Compare".
    void SetCompareText(const std::string& text);

    const std::string& GetReadbackFilePath() const { return m_strReadbackFilePath; }
    const std::string& GetAmpTypeText() const { return m_strAmpType; }
    const std::string& GetStandText() const { return m_strStand; }
    int GetStandIndex() const { return m_nStandIndex; }
    uint8_t GetCountryBits() const { return m_nCountryBits; }
    bool IsShellSent() const { return m_bShellSent; }
    bool IsWaitWindowShown() const { return m_waitDlg.IsWindowVisible(); }
    // Chip 0 or 1: 1 while its sound is on, and its parallel BTL state (the
    // settings file's "SoundOnOff" and "ParallelBTLMode").
    int GetSoundState(int chip) const { return m_nSoundOff[chip & 1] != 0 ? 1 : 0; }
    int GetBtlState(int chip) const { return m_nBtl[chip & 1] != 0 ? 1 : 0; }

protected:
    bool OnInitDialog() override;
    void OnDestroyWindow() override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;
    bool OnWindowEvent(QEvent* event) override;
    void OnShowWindow();

private:
    // main_dlg.cpp
    void OnTwoChipMode();
    void LayOutTwoChip();
    void OnSlaveAddressSet();
    void LoadSlaveAddress(int chip, const std::string& text);
    void OnSoundSwitch(int chip);
    void OnBtlSwitch(int chip);

    // main_dlg_link.cpp
    void OnSerialSetup();
    void OnLinkMode(int onBoard);
    void OnDefaultDownload(int chip);
    void PumpWhileBusy();

    // main_dlg_shell.cpp
    void OnReadback();
    void OnSendShell();
    void OnCompare();
    void OnSettingFile();
    void OnUiReset(int chip);
    void OnAmpTypeChanged();
    void OnStandChanged();
    void OnCountryFocusLost();
    void OnStandFocusLost();
    void OnCountryBox(int id, uint8_t bit);

    std::function<void()> m_busyPump;
    CDialog m_waitDlg;
    QPointer<QWidget> m_disabledWindow;

    std::string m_strReadbackFilePath;
    std::string m_strCountry;
    uint8_t m_nCountryBits = 0;
    int m_nStandIndex = 0;
    std::string m_strStand = "stand";
    std::string m_strAmpType = "AMP_TYPE";
    std::string m_strShellLabel = "Send Shell";
    bool m_bShellSent = false;
    int m_nSoundOff[2] = {0, 0};
    int m_nBtl[2] = {0, 0};
};
