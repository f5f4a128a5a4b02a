/*
 * Shows and edits the input format registers 0x00-0x02 and the four mixer registers 0x03-0x06 of
 * one chip. On opening, ReadFromImage copies the image into the members and FillControls then
 * shows them, in that order. User changes update the member first and then write the register, and
 * a mixer's slider and polarity box meet in WriteSliderRegister because they share one code.
 * Saving takes the register values from the image.
 */
#include "pages/ui/input_dlg.h"

#include <vector>

#include <Qt>

#include "link/device_manager.h"
#include "link/register_description.h"
#include "link/register_value_texts.h"
#include "pages/amp_rules.h"
#include "pages/register_section.h"
#include "platform/c_format.h"
#include "res/input_template.h"

using namespace input_ids;

namespace {

constexpr uint8_t kFormatRegister = 0x00;
constexpr uint8_t kMixerRegister = 0x03;

// Combos 1002-1006: register, width and shift of the field each selects.
struct FormatField {
    int id;
    uint8_t reg;
    int width;
    int shift;
    std::span<const char* const> items;
};
// The order matters: a row's index is also its place in m_nFormatFields, and the first
// kSerialFormatFields rows are those switched with the format.
const FormatField kFormatFields[] = {
    {kJustify, 0x01, 1, 0, kJustifyItems},   {kBitOrder, 0x01, 1, 1, kBitOrderItems},
    {kBitSize, 0x01, 2, 2, kBitSizeItems},   {kBckRatio, 0x01, 2, 4, kBckRatioItems},
    {kMclk, 0x02, 3, 0, kMclkItems},
};
// The four serial-format combos, enabled only for the general serial format.
constexpr int kSerialFormatFields = 4;

// Offsets within a mixer's group are 0 for the slider, 1 for the gain text, 2 for the hex code and
// 3 for the polarity box.
int MixerId(int n, int offset)
{
    return kMixerSlider + kMixerStride * n + offset;
}

}  // namespace

CInputDlg::CInputDlg(CMessageTarget* mainWindow) : CInputDlg(kInputTemplate, mainWindow, 0) {}

CInputDlg::CInputDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip)
    : CAmpPage(tpl, mainWindow, chip, kChipMark + (chip == 1 ? kChipTwoIdOffset : 0))
{
    SetCursorKeys({Qt::Key_Up, Qt::Key_Down});
    OnClicked(ChipId(kI2sSlave), [this] { OnFormatSelected(0); });
    OnClicked(ChipId(kGeneralSerial), [this] { OnFormatSelected(1); });
    for (int f = 0; f < static_cast<int>(std::size(kFormatFields)); ++f)
        OnSelChange(ChipId(kFormatFields[f].id), [this, f](int index) { OnComboSelected(f, index); });
    for (int n = 0; n < 4; ++n) {
        AddSliderRule(ChipId(MixerId(n, 0)), [this, n](int position) { OnMixerChanged(n, position); });
        OnClicked(ChipId(MixerId(n, 3)), [this, n] { OnPolarityClicked(n); });
    }
}

std::span<const int> CInputDlg::TwoChipControls() const
{
    static constexpr int kMarks[] = {kChipMark};
    return kMarks;
}

// The order follows the register value, so index 0 is I2S slave and index 1 general serial.
std::array<int, 2> CInputDlg::FormatRadios() const
{
    return {ChipId(kI2sSlave), ChipId(kGeneralSerial)};
}

bool CInputDlg::InitPage()
{
    // Each list is emptied first, so filling it again cannot double its items.
    for (const FormatField& field : kFormatFields) {
        ComboResetContent(ChipId(field.id));
        for (const char* item : field.items)
            ComboAddString(ChipId(field.id), item);
    }
    for (int n = 0; n < 4; ++n)
        SetSliderRange(ChipId(MixerId(n, 0)), 0, kMixerBottom);
    // The members follow the image first: after a reset or a manual write the
    // page must not show the selections of its last window.
    ReadFromImage();
    FillControls();
    // A format value other than 0 or 1 ticks neither radio here.
    const auto radios = FormatRadios();
    CheckRadioOf(radios, m_nInputFormat);
    ShowChipMark();
    return true;
}

// Without a window only the base class's part runs, as there are no radios to tick.
void CInputDlg::RefreshFromRegisters()
{
    CAmpPage::RefreshFromRegisters();
    if (!HasWindow())
        return;
    const auto radios = FormatRadios();
    // Here any format other than 0 counts as general serial, whereas InitPage ticks a radio for 0
    // and 1 only.
    CheckRadioOf(radios, m_nInputFormat != 0 ? 1 : 0);
    if (MarksOnRefresh())
        ShowChipMark();
}

void CInputDlg::ReadFromImage()
{
    m_nInputFormat = ImageByte(kFormatRegister);
    for (size_t f = 0; f < std::size(kFormatFields); ++f) {
        const FormatField& field = kFormatFields[f];
        // Shifts the field down and masks it to its width. With 0x1C in register 0x01, the bit
        // size is (0x1C >> 2) & 3 = 3 and the BCK ratio (0x1C >> 4) & 3 = 1.
        m_nFormatFields[f] = static_cast<uint8_t>((ImageByte(field.reg) >> field.shift) & ((1 << field.width) - 1));
    }
    for (int n = 0; n < 4; ++n) {
        const uint8_t code = ImageByte(kMixerRegister + n);
        // Bit 0 of a mixer code is the polarity, and the slider position is worked out from the
        // same byte.
        m_bPolarity[n] = code & 1;
        m_nMixerPos[n] = static_cast<uint8_t>(MixerPosition(code));
    }
}

void CInputDlg::FillControls()
{
    for (size_t f = 0; f < std::size(kFormatFields); ++f) {
        const int id = ChipId(kFormatFields[f].id);
        if (static_cast<int>(f) < kSerialFormatFields)
            EnableItem(id, m_nInputFormat != 0);
        ComboSetCurSel(id, m_nFormatFields[f]);
    }
    for (int n = 0; n < 4; ++n) {
        const uint8_t code = ImageByte(kMixerRegister + n);
        SetSliderPos(ChipId(MixerId(n, 0)), m_nMixerPos[n]);
        // An odd code is raised to the next even one so that the polarity bit does not alter the
        // gain shown: 0x7D and 0x7E give the same text.
        SetItemText(ChipId(MixerId(n, 1)), MixerGainText(code + (code & 1)));
        SetItemText(ChipId(MixerId(n, 2)), StrPrintf("0x%02X", code));
        ShowPolarity(n);
    }
}

void CInputDlg::ShowPolarity(int n)
{
    const int box = ChipId(MixerId(n, 3));
    SetCheck(box, m_bPolarity[n] != 0);
    SetItemText(box, m_bPolarity[n] ? "N" : "P");
}

void CInputDlg::OnFormatSelected(int value)
{
    m_nInputFormat = static_cast<uint8_t>(value);
    for (int f = 0; f < kSerialFormatFields; ++f)
        EnableItem(ChipId(kFormatFields[f].id), value != 0);
    WriteImageRegister(kFormatRegister, m_nInputFormat);
}

// The list index is written as the field value itself, so the items must stay in the order of the
// register's codes.
void CInputDlg::OnComboSelected(int f, int index)
{
    const FormatField& field = kFormatFields[f];
    m_nFormatFields[f] = static_cast<uint8_t>(index);
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), field.reg, index, field.width, field.shift);
}

// The new polarity must be stored before OnMixerChanged, which builds the code from the member and
// the unmoved slider. The two-way view is told after the write, with origin 6 for chip 0 and 7 for
// chip 1.
void CInputDlg::OnPolarityClicked(int n)
{
    m_bPolarity[n] = GetCheck(ChipId(MixerId(n, 3))) ? 1 : 0;
    SetItemText(ChipId(MixerId(n, 3)), m_bPolarity[n] ? "N" : "P");
    OnMixerChanged(n, GetSliderPos(ChipId(MixerId(n, 0))));
    SendToMain(WM_KPA_MAIN_COMMAND, KPA_CMD_UPDATE_TWO_WAY, 6 + Chip());
}

void CInputDlg::OnMixerChanged(int n, int position)
{
    m_nMixerPos[n] = static_cast<uint8_t>(position);
    WriteSliderRegister(n, position, m_bPolarity[n]);
}

// When the code is unchanged, neither the texts nor the register are touched. The gain falls by
// two codes a step, so position 10 gives 126 - 20 = 106. The mask keeps the result within a byte
// if the subtraction goes below zero.
void CInputDlg::WriteSliderRegister(int n, int position, int polarity)
{
    const uint8_t code = MixerCode(position, polarity != 0);
    if (code == ImageByte(kMixerRegister + n))
        return;
    // The gain text leaves the polarity out.
    SetItemText(ChipId(MixerId(n, 1)), MixerGainText((126 - 2 * position) & 0xFF));
    m_strMixerText[n] = StrPrintf("0x%02X", code);
    SetItemText(ChipId(MixerId(n, 2)), m_strMixerText[n]);
    WriteImageRegister(kMixerRegister + n, code);
}

bool CInputDlg::WriteSettingsSection(const std::string& path)
{
    return WriteSection(path, SectionName("Input"));
}

// The caller names the section, so chip 2's registers can also be written under chip 1's heading.
bool CInputDlg::WriteSection(const std::string& path, const std::string& section)
{
    static constexpr const char* kMixerNames[] = {"Mixer 00 = ", "Mixer 01 = ", "Mixer 10 = ", "Mixer 11 = "};
    std::vector<SectionLine> lines;
    for (uint8_t reg = 0x00; reg <= 0x02; ++reg)
        lines.push_back({reg, ImageByte(reg), DescribeRegister(Chip(), reg)});
    for (int n = 0; n < 4; ++n) {
        const uint8_t reg = static_cast<uint8_t>(kMixerRegister + n);
        lines.push_back({reg, ImageByte(reg), kMixerNames[n] + m_strMixerText[n]});
    }
    return WriteRegisterSection(path, section, lines);
}
