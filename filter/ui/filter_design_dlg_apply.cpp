#include "filter/ui/filter_design_dlg.h"

#include "filter/band_math.h"
#include "filter/filter_registers.h"
#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

// Has side effects on m_bands, so the order of calls matters to whoever reads its words
// afterwards. With apeq set, an APEQ band is designed, then its gains and threshold word are set,
// and the words come from m_apeqDiff. In the other case the plain design is returned from m_words,
// and an APEQ band also has its APEQ parameters reset. The apeq flag has no effect on a band
// outside the APEQ range.
BiquadWords CFilterDesignDlg::BandWordsForChip(int band, bool apeq)
{
    const int k = band - kFirstApeqBand;
    const bool apeqBand = k >= 0 && k < kApeqBands;
    if (apeqBand && apeq) {
        m_bands.DesignApeqBiquad(kChipSampleRate, k);
        m_bands.SetApeqGains(k);
        // The stored position: the slider exists only while the tab is shown.
        m_bands.SetThresholdWord(k, m_bands.m_thresholdPos[k]);
        return m_bands.m_apeqDiff[k];
    }
    m_bands.DesignBiquad(band, kChipSampleRate);
    if (apeqBand)
        m_bands.ResetApeqParameters(k);
    return m_bands.m_words[band];
}

// A band outside 0 to kEqBands - 1 is dropped without a write, which also protects the array
// lookups in BandWordsForChip.
void CFilterDesignDlg::WriteBiquadToChip(int band, int apeq, int frame)
{
    if (band < 0 || band >= kEqBands)
        return;
    const BiquadWords words = BandWordsForChip(band, apeq != 0);
    SendWrites(Chip(), BandWrites(band, words, frame != 0));
}

void CFilterDesignDlg::OnApply()
{
    const uint8_t bank = static_cast<uint8_t>((GetCheck(Id(kLeft)) ? filter_bank::kLeft : 0) +
                                              (GetCheck(Id(kRight)) ? filter_bank::kRight : 0));
    // The loop has to finish before ApplyFrameWrites is called: designing the bands also updates
    // m_apeqWords, which goes out in the same sequence.
    std::array<BiquadWords, kEqBands> words{};
    bool anyApeq = false;
    for (int band = 0; band < kEqBands; ++band) {
        const bool apeq = m_bands.BandInApeqModeOnChip(band);
        anyApeq = anyApeq || apeq;
        words[band] = BandWordsForChip(band, apeq);
    }
    SendWrites(Chip(), ApplyFrameWrites(bank, words, anyApeq, m_bands.m_apeqWords));
}

void CFilterDesignDlg::OnFilterEnable()
{
    // Without a window there is no box to read, so the flag keeps the value set earlier, for
    // example by ShowFilterEnable.
    if (HasWindow())
        g_FilterEnabled[Chip()] = GetCheck(Id(kEnable)) ? 1 : 0;
    const std::atomic<uint8_t>* image = ChipImage(Chip());
    const uint8_t reg0E = image[filter_reg::kModeBq1To3Ch1].load();
    const uint8_t reg0F = image[filter_reg::kModeBq1To3Ch2].load();
    // Both helpers start from the present mode bytes in the chip image. The results go to
    // consecutive registers from kModeBq1To3Ch1 on, in one sequence.
    const ModeRegisterValues values = g_FilterEnabled[Chip()].load() ? FilterEnableValues(m_bands.m_apeqEnable, reg0E, reg0F)
                                                                     : FilterBypassValues(reg0E, reg0F);
    WriteSequence writes;
    for (int n = 0; n < static_cast<int>(values.size()); ++n)
        writes.push_back(ByteWrite(static_cast<uint8_t>(filter_reg::kModeBq1To3Ch1 + n), values[n]));
    SendWrites(Chip(), writes);
    // The response curve depends on the mode registers, so the redraw follows the writes.
    RefreshGraph(0);
}

// The boxes must be set before OnFilterEnable is called, since with a window it reads kEnable
// again and overwrites the flag stored here. Without a window the stored flag is what counts.
void CFilterDesignDlg::ShowFilterEnable(bool enable)
{
    g_FilterEnabled[Chip()] = enable ? 1 : 0;
    SetCheck(Id(kBypass), !enable);
    SetCheck(Id(kEnable), enable);
    OnFilterEnable();
}

// Writes the same 2-bit mode into the band's field in two neighbouring registers, field.reg and
// the one after it. The other bands' fields are left out of the write.
void CFilterDesignDlg::WriteApeqMode(int k)
{
    const ApeqModeField field = ApeqModeFieldOf(k);
    const int value = m_bands.m_apeqEnable[k] ? kModeApeq : kModeEnabled;
    CDeviceManager& dm = CDeviceManager::GetInstance();
    dm.WriteRegisterBits(ChipSlave(Chip()), field.reg, value, 2, field.shift);
    dm.WriteRegisterBits(ChipSlave(Chip()), static_cast<uint8_t>(field.reg + 1), value, 2, field.shift);
}

void CFilterDesignDlg::OnApeqEnable(int k)
{
    m_bands.m_apeqEnable[k] = GetCheck(Id(kApeqEnable + k)) ? 1 : 0;
    // While the filter is bypassed nothing is sent: the mode field must not be changed then, and
    // OnFilterEnable passes m_apeqEnable on when the filter is enabled again. The band is still
    // designed so that the curve has words to draw.
    if (g_FilterEnabled[Chip()].load()) {
        WriteApeqMode(k);
        WriteBiquadToChip(kFirstApeqBand + k, m_bands.m_apeqEnable[k], 1);
    } else {
        m_bands.DesignBiquad(kFirstApeqBand + k, kChipSampleRate);
    }
    SetupApeqTypeList(k);
    // With the EQ curve off the chip still follows the box; only the curve waits.
    if (m_nShowEq)
        RefreshGraph(0);
    EnableApeqControls(k);
}

void CFilterDesignDlg::OnLimit(int k)
{
    m_bands.m_limit[k] = GetCheck(Id(kLimit + k)) ? 1 : 0;
    ApplyLimit(k, Id(kGain + kFirstApeqBand + k));
    UpdateBiquad(kFirstApeqBand + k);
}

// gainEdit is a finished control id, already passed through Id(). Setting the limit fixes the gain
// text at 0.1 and sends the limit words at once; clearing it just unlocks the edit and sends
// nothing from here.
void CFilterDesignDlg::ApplyLimit(int k, int gainEdit)
{
    if (m_bands.m_limit[k]) {
        SetItemText(gainEdit, "0.1");
        EnableItem(gainEdit, false);
        m_bands.SetApeqGains(k);
        SendWrites(Chip(), LimitFrameWrites(k, m_bands.m_apeqWords));
    } else {
        EnableItem(gainEdit, true);
    }
    m_bands.DesignApeqBiquad(kChipSampleRate, k);
}

// Attack and release share one register per APEQ band: attack has the low 4 bits, release the 3
// bits from bit 4. Attack index 5 with release index 3 gives 0x35. The controls of neighbouring
// bands are 8 ids apart.
void CFilterDesignDlg::OnAttackRate(int k)
{
    CDeviceManager::GetInstance().WriteRegisterBits(ChipSlave(Chip()), static_cast<uint8_t>(filter_reg::kApeqRatesFirst + k),
                                                    ComboGetCurSel(Id(kAttackRate + 8 * k)), 4, 0);
}

void CFilterDesignDlg::OnReleaseRate(int k)
{
    CDeviceManager::GetInstance().WriteRegisterBits(ChipSlave(Chip()), static_cast<uint8_t>(filter_reg::kApeqRatesFirst + k),
                                                    ComboGetCurSel(Id(kReleaseRate + 8 * k)), 3, 4);
}

void CFilterDesignDlg::SetThreshold(int k, int position, int write)
{
    m_bands.m_thresholdPos[k] = static_cast<uint8_t>(position);
    if (!m_bands.SetThresholdWord(k, position))
        return;
    if (write) {
        // The bank is looked at inside the frame: another thread's frame may have
        // put it back to 0 since the last move.
        const CFrameScope frame;
        WriteSequence writes;
        // The bank stays switched to APEQ until the end of the drag.
        if (ChipImage(Chip())[filter_reg::kBank].load() != filter_bank::kApeq)
            writes.push_back(ByteWrite(filter_reg::kBank, filter_bank::kApeq));
        writes.push_back(WordWrite(static_cast<uint8_t>(filter_reg::kApeqThresholdFirst + k), m_bands.m_apeqWords[24 + k]));
        SendWritesInFrame(Chip(), writes);
    }
    SetItemText(Id(kThresholdLabel + 8 * k), ThresholdLabel(position));
}

void CFilterDesignDlg::EndThresholdDrag()
{
    const CFrameScope frame;
    if (ChipImage(Chip())[filter_reg::kBank].load() != filter_bank::kNone)
        SendWritesInFrame(Chip(), {ByteWrite(filter_reg::kBank, filter_bank::kNone)});
}

// Sends nothing: OnApply reads the boxes itself, while the member is what StoreToPreset saves.
void CFilterDesignDlg::OnChannelLeft()
{
    m_nCh1 = GetCheck(Id(kLeft)) ? 1 : 0;
}

void CFilterDesignDlg::OnChannelRight()
{
    m_nCh2 = GetCheck(Id(kRight)) ? 1 : 0;
}

void CFilterDesignDlg::OnAllBqEnable()
{
    const bool ticked = GetCheck(Id(kAllBqEnable));
    // The caption names what the next click will do, so a ticked box offers the bypass.
    SetItemText(Id(kAllBqEnable), ticked ? "All BQ Bypass" : "All BQ Enable");
    SendWrites(Chip(), AllBqEnableWrites(Chip(), ticked));
}

void CFilterDesignDlg::GetBiquadWords(std::array<BiquadWords, kEqBands>* out)
{
    if (out)
        m_bands.GetBiquadWords(*out);
}

CoefficientWord CFilterDesignDlg::GetCoeff(int band, int c)
{
    return m_bands.GetCoeff(band, c);
}
