#include "pages/ui/volume_dlg.h"

#include <vector>

#include <QEvent>
#include <QKeyEvent>

#include "link/register_description.h"
#include "link/register_value_texts.h"
#include "pages/amp_rules.h"
#include "pages/config_files.h"
#include "pages/register_section.h"
#include "pages/ui/numeric_key_filter.h"
#include "platform/c_format.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "res/volume_template.h"
#include "state/shared_state.h"

using namespace volume_ids;

namespace {

constexpr uint8_t kMasterReg = 0x0C;
constexpr uint8_t kFineReg = 0x16;
constexpr uint8_t kCh1Reg = 0x17;
constexpr uint8_t kCh2Reg = 0x18;
constexpr uint8_t kPrescalerReg = 0x3C;
// The offset slider runs from 0 to 40 with no offset in the middle: position 15 means 20 - 15 = +5
// steps, position 25 means -5.
constexpr int kOffsetMiddle = 20;
constexpr int kPowerInputs[] = {kPvdd, kRdsOn, kInductorR, kOtherLoss, kImpedance};
constexpr int kPowerOutputs[] = {kCurrent, kPower1, kPower10, kSpeakerVpeak};

// Slider id, range and the register its position writes (value = top - position).
struct LevelSlider {
    int id;
    int top;
    uint8_t reg;
};
constexpr LevelSlider kLevelSliders[] = {
    {kMaster, 255, kMasterReg}, {kFine, 3, kFineReg}, {kCh1, 255, kCh1Reg}, {kCh2, 255, kCh2Reg}};

// The slider, level text and value text of a channel register.
struct ChannelControls {
    int slider;
    int level;
    int value;
};
constexpr ChannelControls ChannelOf(int reg)
{
    // Every register other than 0x17 gets CH2's controls, so callers must pass 0x17 or 0x18 only.
    return reg == kCh1Reg ? ChannelControls{kCh1, kCh1Level, kCh1Value} : ChannelControls{kCh2, kCh2Level, kCh2Value};
}

// Doubles each ampersand, since a button text takes a single one as the mark of a shortcut letter:
// "A&B.cfg" becomes "A&&B.cfg" and shows as typed.
std::string EscapeMnemonic(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&')
            escaped += '&';
    }
    return escaped;
}

}  // namespace

CVolumeDlg::CVolumeDlg(CMessageTarget* mainWindow) : CVolumeDlg(kVolumeTemplate, mainWindow, 0, kChipMark) {}

CVolumeDlg::CVolumeDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip, int markId)
    : CAmpPage(tpl, mainWindow, chip, markId)
{
    SetCursorKeys({Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down});
    for (int id : {kMaster, kFine, kCh1, kCh2, kOffset, kPrescaler}) {
        // The chip's own id is captured here, so OnSliderMoved gets the same number it compares
        // with ChipId.
        const int slider = ChipId(id);
        AddSliderRule(slider, [this, slider](int position) { OnSliderMoved(slider, position); });
    }
    OnClicked(ChipId(kChannelLink), [this] {
        m_bChannelLink = GetCheck(ChipId(kChannelLink)) ? 1 : 0;
        SetItemText(ChipId(kChannelLink), m_bChannelLink ? "<=>" : "");
    });
    // Virtual calls made during this constructor reach this class's versions, even while a chip-2
    // page is being built. Only chip 1's box ids are connected here, which is why the derived
    // constructor calls this again.
    ConnectLinkBoxes();
    // Typing only stores the text; the estimate is recalculated on Enter, on a prescaler change or
    // when the controls are filled.
    for (int i = 0; i < 5; ++i)
        OnEditChange(ChipId(kPowerInputs[i]), [this, i](const std::string& text) { m_strPowerInputs[i] = text; });
    OnClicked(ChipId(kBrowse), [this] { OnBrowseConfigFolder(); });
    for (int n = 0; n < kConfigCount; ++n)
        OnClicked(ChipId(kConfig0 + n), [this, n] { OnConfigButton(n); });
}

void CVolumeDlg::ConnectLinkBoxes()
{
    // The boxes only ask; the main window owns the link and answers with ShowChipLink.
    OnClicked(VolumeLinkBox(), [this] { SendToMain(WM_KPA_VOLUME_LINK, Chip(), GetCheck(VolumeLinkBox())); });
    OnClicked(PrescalerLinkBox(), [this] { SendToMain(WM_KPA_PRESCALER_LINK, Chip(), GetCheck(PrescalerLinkBox())); });
}

int CVolumeDlg::VolumeLinkBox() const
{
    return kVolumeLink;
}

int CVolumeDlg::PrescalerLinkBox() const
{
    return kPrescalerLink;
}

const char* CVolumeDlg::ProfileSection() const
{
    return profile_keys::kVolumeSection;
}

void CVolumeDlg::MarkChipOnRefresh()
{
    ShowChipMark();
}

std::span<const int> CVolumeDlg::TwoChipControls() const
{
    static constexpr int kTwoChip[] = {kChipMark, kVolumeLink, kPrescalerLink};
    return kTwoChip;
}

bool CVolumeDlg::InitPage()
{
    for (const LevelSlider& s : kLevelSliders)
        SetSliderRange(ChipId(s.id), 0, s.top);
    SetSliderRange(ChipId(kPrescaler), 0, 255);
    SetSliderRange(ChipId(kOffset), 0, 2 * kOffsetMiddle);
    m_strConfigFolder = GetProfileString(ProfileSection(), profile_keys::kBrowseConfigFile, m_strConfigFolder);
    for (int i = 0; i < 5; ++i) {
        LimitText(ChipId(kPowerInputs[i]), 5);
        SetItemText(ChipId(kPowerInputs[i]), m_strPowerInputs[i]);
    }
    m_strConfigNames = {};
    ListConfigFiles();
    FillControls();
    // The template hides the cross-chip boxes; a window made in two-chip mode
    // shows them as the two-chip layout does on one already open.
    if (g_TwoChipMode.load())
        OnTwoChipLayout(true);
    return true;
}

// Register values come from the image; the offset position, the link states and the estimate's
// inputs have no register here and come from members.
void CVolumeDlg::FillControls()
{
    MarkChipOnRefresh();
    const uint8_t master = ImageByte(kMasterReg);
    const uint8_t fine = ImageByte(kFineReg);
    SetSliderPos(ChipId(kMaster), 255 - master);
    ShowMaster(master, fine);
    SetItemText(ChipId(kMasterValue), StrPrintf("0x%02X", master));
    SetItemText(ChipId(kFineValue), StrPrintf("0x%02X", fine));
    SetSliderPos(ChipId(kFine), 3 - fine);
    for (uint8_t reg : {kCh1Reg, kCh2Reg}) {
        SetSliderPos(ChipId(ChannelOf(reg).slider), 255 - ImageByte(reg));
        ShowChannel(reg, ImageByte(reg));
    }
    const uint8_t prescaler = ImageByte(kPrescalerReg);
    SetSliderPos(ChipId(kPrescaler), 255 - prescaler);
    SetItemText(ChipId(kPrescalerValue), StrPrintf("0x%02X", prescaler));
    ShowOutputPower(prescaler);
    SetSliderPos(ChipId(kOffset), m_nOffsetPos);
    SetItemText(ChipId(kOffsetLevel), OffsetText(kOffsetMiddle - m_nOffsetPos));
    SetCheck(ChipId(kChannelLink), m_bChannelLink != 0);
    SetItemText(ChipId(kChannelLink), m_bChannelLink ? "<=>" : "");
    ShowLinkBox(VolumeLinkBox(), m_bVolumeLink != 0);
    // Rebuilt on every window, so the box never hides a link that is on.
    ShowLinkBox(PrescalerLinkBox(), m_bPrescalerLink != 0);
}

void CVolumeDlg::ShowLinkBox(int id, bool linked)
{
    SetCheck(id, linked);
    SetItemText(id, linked ? "<=A=>" : "");
}

// WriteLevel and OnPrescaler test the flags stored here, not the check boxes, so a click has no
// effect on linking until this answer arrives.
void CVolumeDlg::ShowChipLink(ChipLink link, bool linked)
{
    if (link == ChipLink::Volume) {
        m_bVolumeLink = linked ? 1 : 0;
        ShowLinkBox(VolumeLinkBox(), linked);
    } else {
        m_bPrescalerLink = linked ? 1 : 0;
        ShowLinkBox(PrescalerLinkBox(), linked);
    }
}

bool CVolumeDlg::OnWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::Show)
        OnShowWindow();
    return false;
}

// Refreshes just the master controls each time the page is shown, because the master may have
// changed while it was hidden.
void CVolumeDlg::OnShowWindow()
{
    const uint8_t master = ImageByte(kMasterReg);
    // Master values 0 to 3 share one display, with the slider at 255 and the lowest level text.
    // This changes the controls only; no register is written here.
    if (master <= 3) {
        SetSliderPos(ChipId(kMaster), 255);
        SetItemText(ChipId(kMasterLevel), "-295.000 dB");
        SetItemText(ChipId(kMasterValue), "0x00");
        return;
    }
    SetSliderPos(ChipId(kMaster), 255 - master);
    ShowMaster(master, ImageByte(kFineReg));
    SetItemText(ChipId(kMasterValue), StrPrintf("0x%02X", master));
}

// Level sliders are inverted by their own top: master position 55 writes 255 - 55 = 200, fine
// position 1 writes 3 - 1 = 2.
void CVolumeDlg::OnSliderMoved(int id, int position)
{
    for (const LevelSlider& s : kLevelSliders) {
        if (ChipId(s.id) == id) {
            WriteVolumeRegister(s.reg, s.top - position);
            return;
        }
    }
    if (id == ChipId(kOffset)) {
        // Kept so that FillControls can put the slider back when the window is built again.
        m_nOffsetPos = static_cast<uint8_t>(position);
        SetChannelOffset(kOffsetMiddle - position);
    } else if (id == ChipId(kPrescaler)) {
        OnPrescaler(255 - position);
    }
}

void CVolumeDlg::OnPrescaler(int value)
{
    // An unchanged value ends here, without a write and without a message to the linked chip.
    if (value == ImageByte(kPrescalerReg))
        return;
    WriteImageRegister(kPrescalerReg, static_cast<uint8_t>(value));
    SetItemText(ChipId(kPrescalerValue), StrPrintf("0x%02X", value));
    ShowOutputPower(value);
    if (m_bPrescalerLink)
        SendToMain(WM_KPA_LINKED_PRESCALER, Chip(), value);
}

// The receiving end of a prescaler link. It sends no message back, so a linked change crosses
// between the chips once.
void CVolumeDlg::SetLinkedPrescaler(uint8_t value)
{
    if (value == ImageByte(kPrescalerReg))
        return;
    WriteImageRegister(kPrescalerReg, value);
    SetItemText(ChipId(kPrescalerValue), StrPrintf("0x%02X", value));
    ShowOutputPower(value);
    if (GetSliderPos(ChipId(kPrescaler)) != 255 - value)
        SetSliderPos(ChipId(kPrescaler), 255 - value);
}

void CVolumeDlg::WriteVolumeRegister(int reg, int value)
{
    WriteLevel(reg, value, true);
}

// With relay false the links inside this chip still apply, but the other chip is not told;
// SetChannelOffset needs this because each chip's page applies the offset itself.
void CVolumeDlg::WriteLevel(int reg, int value, bool relay)
{
    // The image is the reference, so setting a value it already holds also skips the mirroring and
    // the relay.
    if (value == ImageByte(reg))
        return;
    if (reg == kMasterReg || reg == kFineReg) {
        if (reg == kFineReg)
            SetItemText(ChipId(kFineValue), StrPrintf("0x%02X", value));
        // The level text depends on master and fine together. The image still holds the old value
        // of the register being changed, so the new one is taken from the argument and the other
        // from the image.
        const int master = reg == kMasterReg ? value : ImageByte(kMasterReg);
        const int fine = reg == kFineReg ? value : ImageByte(kFineReg);
        ShowMaster(master, fine);
        SetStatus(MasterVolumeText(master, fine));
        if (reg == kMasterReg)
            SetItemText(ChipId(kMasterValue), StrPrintf("0x%02X", value));
    } else if (reg == kCh1Reg || reg == kCh2Reg) {
        // An offset can push a channel past the end: slider position 5 with a change of +10 gives
        // position -5 and value 260. Such a value is dropped before the cast to a byte could wrap
        // it to 4.
        if (value < 0 || value > 255)
            return;
        ShowChannel(reg, value);
        SetStatus(ChannelVolumeText(value));
    } else {
        return;
    }
    WriteImageRegister(reg, static_cast<uint8_t>(value));
    // Master and fine take no part in the links below.
    if (reg != kCh1Reg && reg != kCh2Reg)
        return;
    // The volume link comes before the channel link, as it covers both channels here as well as
    // those of the other chip.
    if (m_bVolumeLink) {
        MirrorChannel(reg, value);
        if (relay)
            SendToMain(WM_KPA_LINKED_VOLUME, Chip(), value);
    } else if (m_bChannelLink) {
        MirrorChannel(reg, value);
    }
}

void CVolumeDlg::ShowMaster(int master, int fine)
{
    SetItemText(ChipId(kMasterLevel), MasterVolumeText(master, fine));
}

void CVolumeDlg::ShowChannel(int reg, int value)
{
    const ChannelControls c = ChannelOf(reg);
    SetItemText(ChipId(c.level), ChannelVolumeText(value));
    SetItemText(ChipId(c.value), StrPrintf("0x%02X", value));
}

// Writes without comparing and without looking at the links, so MirrorChannel and
// SetLinkedChannelVolume can use it without setting off another round of mirroring.
void CVolumeDlg::SetChannel(int reg, int value)
{
    SetSliderPos(ChipId(ChannelOf(reg).slider), 255 - value);
    ShowChannel(reg, value);
    WriteImageRegister(reg, static_cast<uint8_t>(value));
}

void CVolumeDlg::MirrorChannel(int reg, int value)
{
    SetChannel(reg == kCh1Reg ? kCh2Reg : kCh1Reg, value);
}

void CVolumeDlg::SetLinkedChannelVolume(int value)
{
    SetChannel(kCh2Reg, value);
    SetChannel(kCh1Reg, value);
}

// Applies only the difference to the previous offset. From offset 0 to +2, a slider at 55 goes to
// 0 + 55 - 2 = 53, so the value rises from 200 to 202; going on to +5 gives 2 + 53 - 5 = 50, value
// 205.
void CVolumeDlg::SetChannelOffset(int steps)
{
    SetItemText(ChipId(kOffsetLevel), OffsetText(steps));
    // Both chips follow chip 2's offset slider, each by its own call: a linked
    // CH1 takes CH2 along and nothing is relayed, so one step moves every channel
    // by exactly one value.
    const int previous = g_ChannelOffsetSteps[Chip()];
    for (uint8_t reg : {kCh1Reg, kCh2Reg}) {
        // WriteLevel for CH1 has already mirrored its value to CH2, slider included, so a second
        // pass would apply the offset to CH2 twice.
        if (reg == kCh2Reg && (m_bChannelLink || m_bVolumeLink))
            break;
        const int slider = ChipId(ChannelOf(reg).slider);
        const int position = previous + GetSliderPos(slider) - steps;
        SetSliderPos(slider, position);
        WriteLevel(reg, 255 - position, false);
    }
    // Stored after the loop, which needs the old offset, and kept per chip outside the page.
    g_ChannelOffsetSteps[Chip()] = steps;
    OnChannelOffsetApplied(steps);
}

void CVolumeDlg::ShowOutputPower(int prescaler)
{
    const OutputPowerInputs inputs{m_strPowerInputs[0], m_strPowerInputs[1], m_strPowerInputs[2], m_strPowerInputs[3],
                                   m_strPowerInputs[4]};
    const OutputPowerTexts texts = EstimateOutputPower(prescaler, inputs);
    // Must stay in the order of kPowerOutputs, since the two lists are paired by index.
    const std::string* shown[] = {&texts.current, &texts.power1, &texts.power10, &texts.speakerVpeak};
    for (int i = 0; i < 4; ++i)
        SetItemText(ChipId(kPowerOutputs[i]), *shown[i]);
}

// Acts only while one of the estimate's inputs has the focus. Enter recalculates with the texts
// typed so far, and keys that do not suit a numeric field are claimed so they do not reach it.
bool CVolumeDlg::OnPageKey(int focusId, QKeyEvent* event)
{
    bool isInput = false;
    for (int id : kPowerInputs)
        isInput = isInput || ChipId(id) == focusId;
    if (!isInput)
        return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ShowOutputPower(255 - GetSliderPos(ChipId(kPrescaler)));
        return true;
    }
    return !IsNumericEditKey(event->key(), event->modifiers());
}

void CVolumeDlg::SetStatus(const std::string& level)
{
    // The sink is optional, and calling an empty std::function would throw.
    if (m_statusSink)
        m_statusSink(StrPrintf(" Status : %s", level.c_str()));
}

void CVolumeDlg::ListConfigFiles()
{
    const std::vector<std::string> names = ListConfigFileNames(m_strConfigFolder, kConfigCount);
    for (size_t n = 0; n < names.size(); ++n) {
        m_strConfigNames[n] = names[n];
        // The button gets the escaped name while m_strConfigNames keeps the real one, from which
        // OnConfigButton builds the path.
        SetItemText(ChipId(kConfig0 + static_cast<int>(n)), EscapeMnemonic(names[n]));
        EnableItem(ChipId(kConfig0 + static_cast<int>(n)), true);
    }
}

void CVolumeDlg::OnBrowseConfigFolder()
{
    if (!m_chooseFolder)
        return;
    const std::optional<std::string> folder = m_chooseFolder("Config file Browser", m_strConfigFolder);
    if (!folder)
        return;
    // Resets the buttons in use before the new folder is listed: going from five files to two must
    // leave three buttons disabled, not pointing at names of the old folder.
    for (int n = 0; n < kConfigCount; ++n) {
        const int id = ChipId(kConfig0 + n);
        if (!IsItemEnabled(id))
            continue;
        SetItemText(id, "config");
        EnableItem(id, false);
        m_strConfigNames[n].clear();
    }
    // Set before ListConfigFiles, which reads the folder from this member.
    m_strConfigFolder = *folder;
    WriteProfileString(ProfileSection(), profile_keys::kBrowseConfigFile, m_strConfigFolder);
    ListConfigFiles();
}

void CVolumeDlg::OnConfigButton(int n)
{
    // A download already running keeps its chip: the selector is its, too.
    if (g_DownloadBusy.load() || m_strConfigNames[n].empty())
        return;
    // Changed only after the busy test and before the message is sent, so the request goes out
    // with this page's selector already in place.
    g_LoadSelector = DownloadSelector();
    KpaMessage message;
    message.message = WM_KPA_START_DOWNLOAD;
    message.wParam = 1;  // a coefficient .cfg file
    message.text = ConfigFilePath(m_strConfigFolder, m_strConfigNames[n]);
    SendToMain(std::move(message));
}

bool CVolumeDlg::WriteSettingsSection(const std::string& path)
{
    return WriteLevels(path, SectionName("Volume"), true);
}

// Takes values from the register image, not from the controls, so the section can be written
// whatever the sliders show.
bool CVolumeDlg::WriteLevels(const std::string& path, const std::string& section, bool withMaster)
{
    std::vector<SectionLine> lines;
    if (withMaster)
        lines.push_back({kMasterReg, ImageByte(kMasterReg), "Master Volume : " + DescribeRegister(Chip(), kMasterReg)});
    lines.push_back({kFineReg, ImageByte(kFineReg), "Master Volume Fine Control"});
    lines.push_back({kCh1Reg, ImageByte(kCh1Reg), "CH1 Volume : " + DescribeRegister(Chip(), kCh1Reg)});
    lines.push_back({kCh2Reg, ImageByte(kCh2Reg), "CH2 Volume : " + DescribeRegister(Chip(), kCh2Reg)});
    lines.push_back({kPrescalerReg, ImageByte(kPrescalerReg), "Prescaler Value"});
    return WriteRegisterSection(path, section, lines);
}
