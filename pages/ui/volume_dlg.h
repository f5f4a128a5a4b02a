#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "pages/ui/amp_page.h"

// The Volume page of chip 1: master, fine, channel volumes and prescaler with
// their texts, the channel link and the cross-chip links, the output-power
// estimate, and five quick buttons that download .cfg files of a chosen folder.
// CVolumeWFDlg is its chip-2 twin.
class CVolumeDlg : public CAmpPage {
public:
    // The folder chooser: the chosen folder, or nothing when cancelled.
    using FolderChooser = std::function<std::optional<std::string>(const std::string& title, const std::string& start)>;

    explicit CVolumeDlg(CMessageTarget* mainWindow = nullptr);

    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    // The main window's status field, which the page writes directly.
    void SetStatusSink(std::function<void(const std::string&)> sink) { m_statusSink = std::move(sink); }

    // A slider of the page reached position; sliders the page does not know do nothing.
    void OnSliderMoved(int id, int position);
    // Shows and writes a level register unless it already holds value.
    void WriteVolumeRegister(int reg, int value);
    // Moves both channels by the change of the offset (steps of 0.5 dB).
    void SetChannelOffset(int steps);
    // The other chip's linked channel value: CH2, then CH1.
    void SetLinkedChannelVolume(int value);
    // The other channel of this chip to value, without further links.
    void MirrorChannel(int reg, int value);
    void ShowOutputPower(int prescaler);
    // The other chip's linked prescaler value (nothing when the register holds it).
    void SetLinkedPrescaler(uint8_t value);
    bool WriteSettingsSection(const std::string& path);
    void ListConfigFiles();
    void OnBrowseConfigFolder();

    void ShowChipLink(ChipLink link, bool linked) override;

    const std::string& GetConfigFolder() const { return m_strConfigFolder; }
    int GetChannelLink() const { return m_bChannelLink; }
    int GetVolumeLink() const { return m_bVolumeLink; }
    int GetPrescalerLink() const { return m_bPrescalerLink; }
    uint8_t GetOffsetPosition() const { return m_nOffsetPos; }

protected:
    CVolumeDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip, int markId);

    // What differs on chip 2.
    virtual int VolumeLinkBox() const;
    virtual int PrescalerLinkBox() const;
    virtual uint8_t DownloadSelector() const { return 255; }
    virtual const char* ProfileSection() const;
    virtual void MarkChipOnRefresh();
    virtual void OnChannelOffsetApplied(int steps) {}
    virtual void OnShowWindow();

    // The level lines of a section, the master's only with withMaster.
    bool WriteLevels(const std::string& path, const std::string& section, bool withMaster);
    // Connects the boxes VolumeLinkBox and PrescalerLinkBox name; each
    // constructor of the pair calls it for its own ids.
    void ConnectLinkBoxes();

    std::span<const int> TwoChipControls() const override;
    bool InitPage() override;
    void FillControls() override;
    bool OnPageKey(int focusId, QKeyEvent* event) override;
    bool OnWindowEvent(QEvent* event) override;

private:
    void WriteLevel(int reg, int value, bool relay);
    void ShowChannel(int reg, int value);
    void SetChannel(int reg, int value);
    void ShowMaster(int master, int fine);
    void OnPrescaler(int value);
    void OnConfigButton(int n);
    void ShowLinkBox(int id, bool linked);
    void SetStatus(const std::string& level);

    FolderChooser m_chooseFolder;
    std::function<void(const std::string&)> m_statusSink;
    std::string m_strConfigFolder;
    std::array<std::string, 5> m_strConfigNames;
    uint8_t m_nOffsetPos = 20;
    int m_bChannelLink = 0;
    int m_bVolumeLink = 0;
    int m_bPrescalerLink = 0;
    // PVDD, RDS_on, inductor resistance, other loss, speaker impedance, as typed.
    std::array<std::string, 5> m_strPowerInputs{"20", "0.3", "0.3", "0.3", "6"};
};
