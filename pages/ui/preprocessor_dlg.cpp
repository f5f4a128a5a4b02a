/*
 * Carries clicks on the biquad mode radios into register fields and shows the register image back
 * in the radios. A click reaches OnBqModeClicked, which finds the ticked radio, writes it with
 * WriteMode and, in a band that has a special mode, brings the other channel along before it tells
 * the main window. Showing runs the other way: ShowBands and ShowApeqPath only read image bytes.
 * Both channels depend on g_BqModeSaved, kept by chip, channel and band, for the mode to return to
 * when a special mode is left.
 */
#include "pages/ui/preprocessor_dlg.h"

#include <vector>

#include <QEvent>

#include "link/device_manager.h"
#include "pages/preprocessor_rules.h"
#include "pages/register_section.h"
#include "res/preprocessor_template.h"
#include "state/shared_state.h"

using namespace preprocessor_ids;

CPreprocessorDlg::CPreprocessorDlg(CMessageTarget* mainWindow) : CPreprocessorDlg(kPreprocessorTemplate, mainWindow, 0)
{
}

CPreprocessorDlg::CPreprocessorDlg(const DialogTemplate& tpl, CMessageTarget* mainWindow, int chip)
    : CAmpPage(tpl, mainWindow, chip, kChipMark + (chip == 1 ? kChipTwoIdOffset : 0))
{
    for (int channel = 0; channel < 2; ++channel) {
        for (int band = 0; band < kBandCount; ++band) {
            // The handlers capture channel and band but not index: OnBqModeClicked looks up the
            // ticked radio itself, so all radios of a row share one behaviour.
            for (int index = 0; index < kRadioCount[band]; ++index)
                OnClicked(RadioId(channel, band, index), [this, channel, band] { OnBqModeClicked(channel, band); });
        }
    }
    OnClicked(ChipId(kApeqOff), [this] { OnApeqPathClicked(kApeqPathOff); });
    OnClicked(ChipId(kApeqOn), [this] { OnApeqPathClicked(kApeqPathOn); });
}

std::span<const int> CPreprocessorDlg::TwoChipControls() const
{
    // Static, because the returned span only points at the array and must stay valid after the
    // return.
    static constexpr int kMarks[] = {kChipMark};
    return kMarks;
}

int CPreprocessorDlg::RadioId(int channel, int band, int index) const
{
    return ChipId(kFirstRadio[band] + channel * kChannelStride + index);
}

int CPreprocessorDlg::TickedIndex(int channel, int band) const
{
    for (int index = 0; index < kRadioCount[band]; ++index) {
        if (GetCheck(RadioId(channel, band, index)))
            return index;
    }
    return -1;
}

bool CPreprocessorDlg::InitPage()
{
    FillControls();
    return true;
}

void CPreprocessorDlg::FillControls()
{
    ShowBands();
    ShowApeqPath();
    ShowChipMark();
}

bool CPreprocessorDlg::OnWindowEvent(QEvent* event)
{
    // The band rows are read from the image again at every show; the APEQ path radios are not
    // refreshed here.
    if (event->type() == QEvent::Show)
        ShowBands();
    return false;
}

std::vector<int> CPreprocessorDlg::RowIds(int channel, int band) const
{
    std::vector<int> ids;
    for (int index = 0; index < kRadioCount[band]; ++index)
        ids.push_back(RadioId(channel, band, index));
    return ids;
}

void CPreprocessorDlg::ShowBands()
{
    for (int channel = 0; channel < 2; ++channel) {
        for (int band = 0; band < kBandCount; ++band) {
            // A 2-bit field holding 3 ticks none of its row; the 1-bit fields of
            // BQ13 and BQ14 never reach their third radio.
            const BqModeField& field = kBqModeFields[band];
            CheckRadioOf(RowIds(channel, band), BqMode(field, ImageByte(BqModeRegister(field, channel))));
        }
    }
}

void CPreprocessorDlg::ShowApeqPath()
{
    const bool on = IsApeqPathOn(ImageByte(kApeqPathReg));
    SetCheck(ChipId(kApeqOff), !on);
    SetCheck(ChipId(kApeqOn), on);
}

void CPreprocessorDlg::WriteMode(int channel, int band, int value)
{
    const BqModeField& field = kBqModeFields[band];
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), BqModeRegister(field, channel), value, field.width,
                                                    field.shift);
}

void CPreprocessorDlg::OnBqModeClicked(int channel, int band)
{
    const BqModeField& field = kBqModeFields[band];
    // Relies on the clicked radio being ticked already when the handler runs; a row with no tick
    // writes nothing.
    const int value = TickedIndex(channel, band);
    if (value < 0)
        return;
    if (field.special == BqSpecial::None) {
        WriteMode(channel, band, value);
        return;
    }
    const int other = 1 - channel;
    auto& saved = g_BqModeSaved[Chip()];
    const auto modeOf = [&](int ch) { return BqMode(field, ImageByte(BqModeRegister(field, ch))); };
    if (value == kBqSpecialValue) {
        // Both modes are saved before either channel is written, since modeOf reads the image.
        // Only bit 0 is kept, so the saved mode is 0 or 1. Example: CH1 at 0 and CH2 at 1 save 0
        // and 1; if CH1 later leaves the special mode, CH2 goes back to 1.
        saved[channel][band] = static_cast<uint8_t>(modeOf(channel) & 1);
        saved[other][band] = static_cast<uint8_t>(modeOf(other) & 1);
        WriteMode(channel, band, value);
        // An APEQ band leaves the other channel alone when its register already holds the special
        // mode; the other special bands write it every time.
        if (field.special != BqSpecial::Apeq || modeOf(other) != kBqSpecialValue) {
            CheckRadioOf(RowIds(other, band), kBqSpecialValue);
            WriteMode(other, band, kBqSpecialValue);
        }
    } else {
        WriteMode(channel, band, value);
        // The bass-feature modes are told by the radio (LD has no other trace here),
        // APEQ by the register.
        const bool otherSpecial = field.special == BqSpecial::Apeq ? modeOf(other) == kBqSpecialValue
                                                                   : GetCheck(RadioId(other, band, kBqSpecialValue));
        if (otherSpecial) {
            // The radio and the register are set together, so the row shows the restored mode
            // without a new ShowBands.
            const int restored = saved[other][band];
            CheckRadioOf(RowIds(other, band), restored);
            WriteMode(other, band, restored);
        }
    }
    // Posted, so the filter design page writes the coefficients after the modes.
    if (field.special == BqSpecial::Subrix) {
        if (value != 0)
            PostToMain(WriteBiquadMessage(), 0, band);
        // Goes out for every value, also 0, while the coefficient request above is left out for 0.
        SendToMain(WM_KPA_MAIN_COMMAND, Bq1ChangedCommand(), 0);
    } else if (field.special == BqSpecial::Apeq && value != 0) {
        // The first parameter tells the special mode (1) from a plain switch-on (0); the second
        // names the band.
        PostToMain(WriteBiquadMessage(), value == kBqSpecialValue ? 1 : 0, band);
    }
}

void CPreprocessorDlg::OnApeqPathClicked(int value)
{
    // Replaces the three bits from bit 0 up and leaves the rest of the register to its other
    // users.
    CDeviceManager::GetInstance().WriteRegisterBits(Slave(), kApeqPathReg, value, 3, 0);
}

bool CPreprocessorDlg::WriteSettingsSection(const std::string& path)
{
    return WriteSection(path, SectionName("PreProcessor"));
}

bool CPreprocessorDlg::WriteSection(const std::string& path, const std::string& section)
{
    static constexpr const char* kComments[] = {
        "CH1 Biquad Config BQ01~Bq03", "CH2 Biquad Config BQ01~Bq03", "CH1 Biquad Config BQ04~Bq06",
        "CH2 Biquad Config BQ04~Bq06", "CH1 Biquad Config BQ07~Bq10", "CH2 Biquad Config BQ07~Bq10",
        "CH1 Biquad Config BQ11~Bq16", "CH2 Biquad Config BQ11~Bq16",
    };
    std::vector<SectionLine> lines;
    for (int n = 0; n < 8; ++n) {
        // Registers run from 0x0E (n = 0) to 0x15 (n = 7), even n for CH1 and odd n for CH2, so
        // kComments must keep this order.
        const uint8_t reg = static_cast<uint8_t>(0x0E + n);
        lines.push_back({reg, ImageByte(reg), kComments[n]});
    }
    lines.push_back({kApeqPathReg, ImageByte(kApeqPathReg), "APEQ Path"});
    return WriteRegisterSection(path, section, lines);
}
