/*
 * Saves and loads the filter specification as an ini file picked in a file dialog, and exports the
 * chip's coefficient words as a script. Saving formats the band members as text, while loading
 * fills members and controls, then redesigns the bands and refreshes the graph. Unlike the
 * settings load, OnLoadSpec builds no frame of words to send.
 */
#include "filter/ui/filter_design_dlg.h"

#include "filter/filter_registers.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/ui/qt_file_dialog.h"
#include "res/filter_design_template.h"

using namespace filter_design_ids;

namespace {

// Labels and patterns alternate, separated by bars.
constexpr const char* kSpecFileFilter = "ini File(*.ini)|*.ini|All File(*.*)|*.*|";

FileDialogRequest SpecFileRequest(bool save, const char* name)
{
    FileDialogRequest request;
    request.save = save;
    request.defaultExt = "ini";
    request.fileName = name;
    request.filter = kSpecFileFilter;
    return request;
}

}  // namespace

// The index i selects type, Fc, gain or Q, in that order. Gain and Q keep two decimals, so a Q of
// 0.707 is saved as 0.71; another index gives an empty string.
std::string CFilterDesignDlg::FormatSpecValue(int i, int band) const
{
    switch (i) {
    case 0:
        return StrPrintf("%d", m_bands.m_type[band]);
    case 1:
        return StrPrintf("%d", m_bands.m_fc[band]);
    case 2:
        return StrPrintf("%.2f", m_bands.m_gain[band]);
    case 3:
        return StrPrintf("%.2f", m_bands.m_q[band]);
    default:
        return {};
    }
}

SpecFileValues CFilterDesignDlg::SpecValuesToSave() const
{
    SpecFileValues values;
    for (int b = 0; b < kEqBands; ++b) {
        for (int i = 0; i < 4; ++i)
            values.bands[b][i] = FormatSpecValue(i, b);
    }
    values.apeqEnable = m_bands.m_apeqEnable;
    values.limit = m_bands.m_limit;
    // The channel flags come from the boxes, not from m_nCh1 and m_nCh2.
    values.ch1 = GetCheck(Id(kLeft)) ? 1 : 0;
    values.ch2 = GetCheck(Id(kRight)) ? 1 : 0;
    return values;
}

void CFilterDesignDlg::OnSaveSpec()
{
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), SpecFileRequest(true, SpecFileName()));
    if (!path)
        return;
    ReportSaveResult(*path, WriteSpecFile(*path, SpecValuesToSave()));
}

void CFilterDesignDlg::OnLoadSpec()
{
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), SpecFileRequest(false, SpecFileName()));
    if (!path)
        return;
    const SpecFileSnapshot snap = ReadSpecFile(FileProfileReader(*path));
    for (int b = 0; b < kEqBands; ++b) {
        const SettingsBand& band = snap.bands[b];
        if (!band.loaded)
            continue;
        m_bands.m_type[b] = band.type;
        ComboSetCurSel(Id(kType + b), band.type);
        m_bands.m_q[b] = band.q;
        m_bands.m_gain[b] = band.gain;
        m_bands.m_fc[b] = band.fc;
        ShowBandTexts(b, band.fcText, band.gainText, band.qText);
    }
    for (int k = 0; k < kApeqBands; ++k) {
        // An empty optional means the file gave no value, so the band keeps its present flag.
        if (!snap.apeqEnable[k])
            continue;
        m_bands.m_apeqEnable[k] = *snap.apeqEnable[k];
        SetCheck(Id(kApeqEnable + k), m_bands.m_apeqEnable[k] != 0);
        EnableApeqControls(k);
        // A hook for derived pages: the chip-2 page sets up the band's APEQ type list here.
        AfterSpecApeqEnable(k);
    }
    // This pass must follow the band texts: ShowApeqLimit puts 0.1 in the gain edit, which
    // ShowBandTexts would overwrite.
    for (int k = 0; k < kApeqBands; ++k) {
        if (!snap.limit[k])
            continue;
        m_bands.m_limit[k] = *snap.limit[k];
        ShowApeqLimit(k);
    }
    m_nCh1 = snap.ch1;
    m_nCh2 = snap.ch2;
    SetCheck(Id(kLeft), m_nCh1 != 0);
    SetCheck(Id(kRight), m_nCh2 != 0);
    for (int b = 0; b < kEqBands; ++b) {
        m_bands.DesignBiquad(b, kChipSampleRate);
        PlaceMarker(b);
    }
    RefreshGraph(0);
}

bool CFilterDesignDlg::ExportSpecText(const std::string& path)
{
    // The words the chip runs: APEQ bands as their difference words, BQ1 from the
    // bass feature while it owns BQ1.
    std::array<CoefficientWord, 5 * kEqBands> words{};
    // Each band has five coefficients in a row, so w = 17 is coefficient 2 of band 3.
    for (int w = 0; w < 5 * kEqBands; ++w)
        words[w] = m_bands.GetCoeff(w / 5, w % 5);
    const std::string block = FormatSpecScript(SpecScriptHeader(), words, m_bands.m_apeqWords, ChipImage(Chip()));
    return WriteSpecScript(path, block, AppendsSpecScript());
}
