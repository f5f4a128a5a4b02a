#include "filter/ui/filter_design_dlg.h"

#include "filter/band_math.h"
#include "filter/filter_registers.h"
#include "platform/c_format.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

void CFilterDesignDlg::StoreToPreset(FilterPreset& preset)
{
    FillPreset(preset, m_bands);
}

void CFilterDesignDlg::StoreToTwoWayPath(FilterPreset& path) const
{
    CFilterBands copy = m_bands;
    FillPreset(path, copy);
}

void CFilterDesignDlg::FillPreset(FilterPreset& preset, CFilterBands& bands) const
{
    for (int b = 0; b < kEqBands; ++b) {
        BiquadSpecText& band = preset.bands[b];
        band.type = bands.m_type[b];
        // A gain read from a file may be any double; the field keeps 127 characters.
        band.Fc = PresetText(StrPrintf("%d", bands.m_fc[b]));
        band.gain = PresetText(StrPrintf("%.2f", bands.m_gain[b]));
        band.Q = PresetText(StrPrintf("%.2f", bands.m_q[b]));
    }
    const std::atomic<uint8_t>* image = ChipImage(Chip());
    preset.anyApeq = 0;
    for (int k = 0; k < kApeqBands; ++k) {
        PresetApeqBand& apeq = preset.apeq[k];
        apeq.enable = bands.m_apeqEnable[k];
        apeq.limit = static_cast<uint8_t>(bands.m_limit[k]);
        apeq.rate = image[filter_reg::kApeqRatesFirst + k].load();
        apeq.threshold = static_cast<uint8_t>(bands.m_thresholdPos[k] - 128);
        if (apeq.enable)
            preset.anyApeq = 1;
    }
    preset.baseSpl = PresetText(m_strBaseSpl);
    preset.l1 = PresetText(m_lc.l1);
    preset.c1 = PresetText(m_lc.c1);
    preset.c2 = PresetText(m_lc.c2);
    preset.r = PresetText(m_lc.r);
    preset.showEq = m_nShowEq;
    preset.showSpl = m_nShowSpl;
    preset.showSpl2 = m_nShowSpl2;
    preset.showEqSpl = m_nShowEqSpl;
    preset.showEqSpl2 = m_nShowEqSpl2;
    preset.showLc = m_nShowLc;
    preset.showEqLc = m_nShowEqLc;
    preset.showEqSplLc = m_nShowEqSplLc;
    preset.showEqSpl2Lc = m_nShowEqSpl2Lc;
    preset.ch1 = static_cast<uint8_t>(m_nCh1);
    preset.ch2 = static_cast<uint8_t>(m_nCh2);
    std::array<BiquadWords, kEqBands> words{};
    bands.GetBiquadWords(words);
    for (int w = 0; w < 5 * kEqBands; ++w)
        preset.biquadWords[w] = words[w / 5][w % 5];
    if (preset.anyApeq) {
        for (int w = 0; w < kApeqWordCount; ++w)
            preset.apeqWords[w] = bands.m_apeqWords[w];
    }
    for (int s = 0; s < 2; ++s) {
        preset.splLoaded[s] = m_nSplLoaded[s];
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            preset.splDb[s][i] = m_splDb[s][i];
            preset.splPhase[s][i] = m_splPhase[s][i];
            preset.splComplex[s][i] = SplComplexValue(m_splDb[s][i], m_splPhase[s][i]);
        }
    }
}

void CFilterDesignDlg::WritePresetToChip(const FilterPreset& preset)
{
    // Starts from both channels and takes away the missing ones: ch1 alone gives 3 - 2 = 1, ch2
    // alone 3 - 1 = 2, both 3 and neither 0.
    const uint8_t bank = static_cast<uint8_t>(3 - (preset.ch1 ? 0 : 1) - (preset.ch2 ? 0 : 2));
    std::array<BiquadWords, kEqBands> words{};
    for (int w = 0; w < 5 * kEqBands; ++w)
        words[w / 5][w % 5] = preset.biquadWords[w];
    std::array<CoefficientWord, kApeqWordCount> apeqWords{};
    for (int w = 0; w < kApeqWordCount; ++w)
        apeqWords[w] = preset.apeqWords[w];
    // With no channel ticked the band words are skipped, as "Apply" does.
    SendWrites(Chip(), ApplyFrameWrites(bank, words, preset.anyApeq != 0, apeqWords));
}

void CFilterDesignDlg::LoadFromPreset(const FilterPreset& preset)
{
    // The members follow the preset, so that graph, markers, "Apply" and the files
    // agree with what the controls show.
    for (int b = 0; b < kEqBands; ++b) {
        const BiquadSpecText& band = preset.bands[b];
        m_bands.m_type[b] = band.type;
        m_bands.m_fc[b] = ParseDecimalInt(band.Fc);
        m_bands.m_gain[b] = ParseDouble(band.gain);
        m_bands.m_q[b] = ParseDouble(band.Q);
        ComboSetCurSel(Id(kType + b), band.type);
        // Shows the preset's own strings rather than the parsed numbers, so the edits look as they
        // were saved.
        ShowBandTexts(b, band.Fc, band.gain, band.Q);
    }
    std::atomic<uint8_t>* image = ChipImage(Chip());
    for (int k = 0; k < kApeqBands; ++k) {
        const PresetApeqBand& apeq = preset.apeq[k];
        m_bands.m_apeqEnable[k] = apeq.enable;
        SetCheck(Id(kApeqEnable + k), apeq.enable != 0);
        // Has to follow the assignment of m_apeqEnable, the state that decides which controls of
        // the band can be used.
        EnableApeqControls(k);
        m_bands.m_limit[k] = apeq.limit;
        SetCheck(Id(kLimit + k), apeq.limit != 0);
        // The rate byte is put into the chip image without a register write, so the image runs
        // ahead of the chip until the rates are sent.
        image[filter_reg::kApeqRatesFirst + k] = apeq.rate;
        const int position = apeq.threshold & 0x7F;
        SetSliderPos(Id(kThreshold + 8 * k), position);
        // The 0 keeps this from writing to the chip; the threshold word, stored position and label
        // are still updated.
        SetThreshold(k, position, 0);
    }
    m_strBaseSpl = preset.baseSpl;
    // The initialiser order must match the members: l1, c1, c2, r.
    m_lc = {preset.l1, preset.c1, preset.c2, preset.r};
    const std::pair<int, const std::string*> texts[] = {
        {kBaseSpl, &m_strBaseSpl}, {kL1, &m_lc.l1}, {kC1, &m_lc.c1}, {kC2, &m_lc.c2}, {kR, &m_lc.r}};
    for (const auto& [id, text] : texts)
        SetItemText(Id(id), *text);
    m_nShowEq = preset.showEq;
    m_nShowSpl = preset.showSpl;
    m_nShowSpl2 = preset.showSpl2;
    m_nShowEqSpl = preset.showEqSpl;
    m_nShowEqSpl2 = preset.showEqSpl2;
    m_nShowLc = preset.showLc;
    m_nShowEqLc = preset.showEqLc;
    m_nShowEqSplLc = preset.showEqSplLc;
    m_nShowEqSpl2Lc = preset.showEqSpl2Lc;
    m_nCh1 = preset.ch1;
    m_nCh2 = preset.ch2;
    ShowCurveBoxes();
    SetCheck(Id(kLeft), m_nCh1 != 0);
    SetCheck(Id(kRight), m_nCh2 != 0);
    ShowRateCombos();
    // RedesignAllBands needs somewhere to put its words, but they are not used further here; the
    // call is made for the state it leaves in the page.
    std::array<BiquadWords, kEqBands> words{};
    RedesignAllBands(words);
    SelectFirstMarker();
    // Comes last since it draws from the bands, flags, LC values and base level set above.
    RefreshGraph(0);
}
