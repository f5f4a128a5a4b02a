/*
 * Saves the filter settings to a profile file and loads them back, dividing the work between the
 * calling thread and the GUI thread. Saving copies the band members and the chip's rate bytes on
 * the GUI thread, then writes the file on the caller's. Loading reads the file, has
 * ApplySettingsSnapshot update members, controls and globals and redesign the bands on the GUI
 * thread, sends the resulting words from the caller's thread, and goes back to the GUI thread for
 * FinishSettingsLoad. A SettingsLoadPlan carries the words across, so the frame is built from
 * copies and not from the live members.
 */
#include "filter/ui/filter_design_dlg.h"

#include "filter/band_math.h"
#include "filter/filter_registers.h"
#include "platform/c_format.h"
#include "platform/ui/qt_message_hub.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

bool CFilterDesignDlg::WriteSettingsSection(const std::string& path)
{
    // SectionNames is virtual, so the chip-2 page writes through the same code with its own names,
    // "#2 " and "Subrix #2".
    return WriteSections(path, SectionNames());
}

void CFilterDesignDlg::LoadSettingsSection(const std::string& path, int show)
{
    LoadSections(path, show, SectionNames());
}

bool CFilterDesignDlg::WriteSections(const std::string& path, const FilterSectionNames& names)
{
    // The members belong to the GUI thread; the file is written by the caller's.
    CFilterBands bands(Chip());
    FilterSettingsExtras extras;
    RunOnGuiThread([&] {
        bands = m_bands;
        const std::atomic<uint8_t>* image = ChipImage(Chip());
        for (int k = 0; k < kApeqBands; ++k)
            extras.rates[k] = image[filter_reg::kApeqRatesFirst + k].load();
        extras.ch1 = m_nCh1;
        extras.ch2 = m_nCh2;
        extras.lc = m_lc;
        for (int b = kFirstApeqBand; b < kFirstApeqBand + kApeqBands; ++b)
            extras.anyApeqMode = extras.anyApeqMode || m_bands.BandInApeqModeOnChip(b);
    });
    return WriteFilterSettings(path, names, bands, extras);
}

void CFilterDesignDlg::LoadSections(const std::string& path, int show, const FilterSectionNames& names)
{
    const FilterSettingsSnapshot snap = ReadFilterSettings(FileProfileReader(path), names);
    SettingsLoadPlan plan;
    // Nothing is sent when the GUI call fails or the file held no band; FinishSettingsLoad is then
    // skipped too.
    if (!RunOnGuiThread([&] { plan = ApplySettingsSnapshot(snap, show); }) || !plan.load)
        return;
    const std::vector<LoadFrameStep> steps = SettingsLoadFrame(plan.words, plan.apeq, plan.apeqWords);
    CMessageTarget* mainWindow = MainWindow();
    std::function<void(int)> progress;
    if (plan.window && mainWindow) {
        // Queued: the worker holds the frame and must not wait for the GUI thread.
        progress = [mainWindow](int percent) { PostKpaMessage(mainWindow, WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, percent); };
    }
    SendSettingsLoadFrame(Chip(), steps, PacesSettingsLoad(), progress);
    RunOnGuiThread([this] { FinishSettingsLoad(); });
}

// Bands missing from the file keep their present members and controls. If none was loaded, the
// method returns before it touches the channels, the L/C texts, the subrix globals or the design,
// and load is not set.
CFilterDesignDlg::SettingsLoadPlan CFilterDesignDlg::ApplySettingsSnapshot(const FilterSettingsSnapshot& snap, int show)
{
    SettingsLoadPlan plan;
    plan.window = GetControl(Id(kType)) != nullptr;
    OnShowWindow(show != 0);
    LockBq1ForSubrix();
    std::atomic<uint8_t>* image = ChipImage(Chip());
    for (int b = 0; b < kEqBands; ++b) {
        const SettingsBand& band = snap.bands[b];
        if (!band.loaded)
            continue;
        m_bands.m_type[b] = band.type;
        m_bands.m_fc[b] = band.fc;
        m_bands.m_gain[b] = band.gain;
        m_bands.m_q[b] = band.q;
        ComboSetCurSel(Id(kType + b), band.type);
        ShowBandTexts(b, band.fcText, band.gainText, band.qText);
        // k is the band's APEQ index; it is negative for bands below kFirstApeqBand, which have no
        // APEQ settings.
        const int k = b - kFirstApeqBand;
        if (k < 0 || k >= kApeqBands || !snap.apeq[k].read)
            continue;
        const SettingsApeq& apeq = snap.apeq[k];
        m_bands.m_apeqEnable[k] = apeq.enable;
        SetCheck(Id(kApeqEnable + k), apeq.enable != 0);
        SetupApeqTypeList(k);
        EnableApeqControls(k);
        if (!apeq.details)
            continue;
        m_bands.m_limit[k] = apeq.limit;
        ShowApeqLimit(k);
        // Only the image gets the rate byte here; ShowRateCombos sets the combos from it after the
        // frame is sent.
        image[filter_reg::kApeqRatesFirst + k] = apeq.rate;
        // The APEQ controls of neighbouring bands have ids 8 apart, so k = 2 uses kThreshold + 16.
        SetSliderPos(Id(kThreshold + 8 * k), apeq.thresholdPos);
        SetThreshold(k, apeq.thresholdPos, 0);
    }
    if (!snap.anyBand)
        return plan;
    plan.load = true;
    m_nCh1 = snap.ch1;
    m_nCh2 = snap.ch2;
    m_lc = snap.lc;
    SetCheck(Id(kLeft), m_nCh1 != 0);
    SetCheck(Id(kRight), m_nCh2 != 0);
    const std::pair<int, const std::string*> lc[] = {{kL1, &m_lc.l1}, {kC1, &m_lc.c1}, {kC2, &m_lc.c2}, {kR, &m_lc.r}};
    for (const auto& [id, text] : lc)
        SetItemText(Id(id), *text);
    g_SubrixFilterType[Chip()] = snap.subrixType;
    g_SubrixFc[Chip()].Set(snap.subrixFc);
    g_SubrixQ[Chip()].Set(snap.subrixQ);
    // The redesign reads the members, so it must follow the band loop; the APEQ words are copied
    // after it because it ends each APEQ band with SetApeqGains.
    plan.apeq = RedesignAllBands(plan.words);
    plan.apeqWords = m_bands.m_apeqWords;
    SelectFirstMarker();
    RefreshGraph(0);
    return plan;
}

void CFilterDesignDlg::FinishSettingsLoad()
{
    ShowRateCombos();
    // BQ1's loaded texts become the saved ones when the bass feature owns it.
    g_Bq1Locked[Chip()] = 0;
    LockBq1ForSubrix();
}

// Fills words[b] with the difference words for a band in APEQ mode and with the plain biquad words
// otherwise. Returns true if at least one band took the APEQ path.
bool CFilterDesignDlg::RedesignAllBands(std::array<BiquadWords, kEqBands>& words)
{
    bool apeq = false;
    for (int b = 0; b < kEqBands; ++b) {
        if (m_bands.BandInApeqModeOnChip(b)) {
            const int k = b - kFirstApeqBand;
            m_bands.DesignApeqBiquad(kChipSampleRate, k);
            words[b] = m_bands.m_apeqDiff[k];
            m_bands.SetApeqGains(k);
            apeq = true;
        } else {
            m_bands.DesignBiquad(b, kChipSampleRate);
            words[b] = m_bands.m_words[b];
        }
        PlaceMarker(b);
    }
    return apeq;
}

void CFilterDesignDlg::ShowBandTexts(int band, const std::string& fc, const std::string& gain, const std::string& q)
{
    SetItemText(Id(kFc + band), fc);
    SetItemText(Id(kGain + band), gain);
    SetItemText(Id(kQ + band), q);
}

// With the limit on, the gain edit is disabled and shows 0.1, while m_gain keeps its value.
// Turning it off enables the edit but leaves its text alone.
void CFilterDesignDlg::ShowApeqLimit(int k)
{
    const bool limit = m_bands.m_limit[k] != 0;
    const int gain = Id(kGain + kFirstApeqBand + k);
    SetCheck(Id(kLimit + k), limit);
    EnableItem(gain, !limit);
    if (limit)
        SetItemText(gain, "0.1");
}

void CFilterDesignDlg::ShowRateCombos()
{
    const std::atomic<uint8_t>* image = ChipImage(Chip());
    for (int k = 0; k < kApeqBands; ++k) {
        const uint8_t rates = image[filter_reg::kApeqRatesFirst + k].load();
        // The low four bits are the attack rate and bits 4 to 6 the release rate; bit 7 is
        // dropped. A byte of 0xB5 selects attack 5 and release 3.
        ComboSetCurSel(Id(kAttackRate + 8 * k), rates & 0x0F);
        ComboSetCurSel(Id(kReleaseRate + 8 * k), (rates >> 4) & 0x07);
    }
}

void CFilterDesignDlg::SelectFirstMarker()
{
    GraphPlotData& plot = m_graph.GetPlot();
    plot.selectedMarker = 0;
    // Marker 0 is selected even when it is not set, but only a set marker is worth a redraw.
    if (plot.markers[0].IsSet())
        m_graph.RedrawWindow();
}
