#include "app/ui/status_page_hooks.h"

#include "app/ui/kpa_cp_dlg.h"
#include "filter/ui/filter_design_dlg.h"
#include "filter/ui/filter_design_wf_dlg.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/drc_wf_dlg.h"
#include "pages/ui/input_dlg.h"
#include "pages/ui/input_wf_dlg.h"
#include "pages/ui/output_dlg.h"
#include "pages/ui/output_wf_dlg.h"
#include "pages/ui/preprocessor_dlg.h"
#include "pages/ui/preprocessor_wf_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "pages/ui/qmf_wf_dlg.h"
#include "pages/ui/subrix_dlg.h"
#include "pages/ui/subrix_wf_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "pages/ui/volume_wf_dlg.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "res/qmf_template.h"
#include "state/shared_state.h"

namespace {

// Chip 2's bass-enhancement keys under chip 1's section name, for a file of chip
// 2 alone: the page's texts and chip 2's filter.
bool WriteSubrixOfChipTwo(CKpaPage& page, const std::string& path)
{
    const auto* subrix = dynamic_cast<const CSubrixDlg*>(&page);
    if (!subrix)
        return false;
    const char* section = "Subrix";
    bool ok = WritePrivateProfileString(section, "Tv_Vol", subrix->GetTvVolumeText(), path);
    for (int k = 0; k < kSubrixPoints; ++k)
        ok = WritePrivateProfileString(section, StrPrintf("Volume%d", k), subrix->GetVolumePoint(k), path) && ok;
    for (int k = 0; k < kSubrixPoints; ++k)
        ok = WritePrivateProfileString(section, StrPrintf("Gain%d", k), subrix->GetGainPoint(k), path) && ok;
    ok = WritePrivateProfileString(section, "FilterType", StrPrintf("%d", g_SubrixFilterType[1].load()), path) && ok;
    ok = WritePrivateProfileString(section, "Fc", g_SubrixFc[1].Get(), path) && ok;
    return WritePrivateProfileString(section, "Qfactor", g_SubrixQ[1].Get(), path) && ok;
}

// Chip 2's band split under chip 1's "DRC", for a file of chip 2 alone: the
// page's frequency texts and order choice.
bool WriteBandSplitOfChipTwo(CKpaPage& page, const std::string& path)
{
    using namespace qmf_ids;
    const char* section = "DRC";
    bool ok = WritePrivateProfileString(section, "Frequency", page.GetItemText(page.ChipId(kFrequency)), path);
    ok = WritePrivateProfileString(section, "SubFrequency", page.GetItemText(page.ChipId(kSubFrequency)), path) && ok;
    return WritePrivateProfileString(section, "Order", StrPrintf("%d", page.ComboGetCurSel(page.ChipId(kOrder))), path) &&
           ok;
}

// The words a coefficient file wrote into the split filters' designed words; the
// page then redraws keeping them.
void KeepBandSplitWords(CKpaPage& page, const std::vector<CfgWord>& words)
{
    auto* split = dynamic_cast<CQMFDlg*>(&page);
    if (!split || !split->m_pDesignedWords)
        return;
    for (const CfgWord& word : words)
        (*split->m_pDesignedWords)[word.home.filter][word.home.half][word.home.coefficient] = word.value;
    split->UpdateGraph(true);
}

int BandSplitMode(const CKpaPage& page)
{
    const auto* split = dynamic_cast<const CQMFDlg*>(&page);
    return split ? split->m_nBandMode : 0;
}

// The words a coefficient file wrote into the bands' design words; the page then
// redraws holding them.
void KeepFilterDesignWords(CKpaPage& page, const std::vector<CfgWord>& words)
{
    auto* design = dynamic_cast<CFilterDesignDlg*>(&page);
    if (!design)
        return;
    for (const CfgWord& word : words)
        design->Bands().m_words[word.home.band][word.home.coefficient] = word.value;
    design->RefreshGraph(1);
}

// A loader that reads on the calling thread and hands its work to the GUI thread
// itself (the Filter Design pages' loaders write their frames from the worker).
template <class Page, auto Fn>
StatusPageHooks::WorkerLoader PageWorkerLoader()
{
    return [](CKpaPage& page, const std::string& path, bool tabShown, const StatusPageHooks::GuiCall&) {
        if (auto* typed = dynamic_cast<Page*>(&page))
            (typed->*Fn)(path, tabShown ? 1 : 0);
    };
}

}  // namespace

// One line per page hook. The settings files call, by page:
//   write / writeSingle      Save Status, and the Main page's chip Save Status;
//   load / loadSingle        the refresh after a download (workerLoad* instead for
//                            loaders that write coefficient frames);
//   keepWords                after a coefficient file: Filter Design and band split;
//   bandMode                 the band-split pages, for ReshowDrcPages.
// A page without a loader is rebuilt from the images (RefreshFromRegisters).
StatusPageHookTable BuiltInStatusHooks()
{
    StatusPageHookTable hooks;
    auto at = [&hooks](PageId id) -> StatusPageHooks& { return hooks[static_cast<int>(id)]; };
    at(PageId::Input).write = PageWriter<CInputDlg, &CInputDlg::WriteSettingsSection>();
    at(PageId::InputWF).write = PageWriter<CInputWFDlg, &CInputWFDlg::WriteSettingsSection>();
    at(PageId::InputWF).writeSingle = PageWriter<CInputWFDlg, &CInputWFDlg::WriteSingleChipSection>();
    at(PageId::Volume).write = PageWriter<CVolumeDlg, &CVolumeDlg::WriteSettingsSection>();
    at(PageId::VolumeWF).write = PageWriter<CVolumeWFDlg, &CVolumeWFDlg::WriteSettingsSection>();
    at(PageId::VolumeWF).writeSingle = PageWriter<CVolumeWFDlg, &CVolumeWFDlg::WriteSingleChipSection>();
    at(PageId::Preprocessor).write = PageWriter<CPreprocessorDlg, &CPreprocessorDlg::WriteSettingsSection>();
    at(PageId::PreprocessorWF).write = PageWriter<CPreprocessorWFDlg, &CPreprocessorWFDlg::WriteSettingsSection>();
    at(PageId::PreprocessorWF).writeSingle =
        PageWriter<CPreprocessorWFDlg, &CPreprocessorWFDlg::WriteSingleChipSection>();
    at(PageId::Output).write = PageWriter<COutputDlg, &COutputDlg::WriteSettingsSection>();
    at(PageId::OutputWF).write = PageWriter<COutputWFDlg, &COutputWFDlg::WriteSettingsSection>();
    at(PageId::OutputWF).writeSingle = PageWriter<COutputWFDlg, &COutputWFDlg::WriteSingleChipSection>();
    at(PageId::DRC).write = PageWriter<CDRCDlg, &CDRCDlg::WriteSettingsSection>();
    at(PageId::DRC).load = PageLoader<CDRCDlg, &CDRCDlg::LoadSettingsSection>();
    at(PageId::DRCWF).write = PageWriter<CDRCWFDlg, &CDRCWFDlg::WriteSettingsSection>();
    at(PageId::DRCWF).writeSingle = PageWriter<CDRCWFDlg, &CDRCWFDlg::WriteSingleChipSection>();
    at(PageId::DRCWF).load = PageLoader<CDRCWFDlg, &CDRCWFDlg::LoadSettingsSection>();
    at(PageId::DRCWF).loadSingle = PageLoader<CDRCWFDlg, &CDRCWFDlg::LoadSingleChipSection>();
    at(PageId::QMF).write = PageWriter<CQMFDlg, &CQMFDlg::WriteSettingsSection>();
    at(PageId::QMF).load = PageLoader<CQMFDlg, &CQMFDlg::LoadSettingsSection>();
    at(PageId::QMF).keepWords = KeepBandSplitWords;
    at(PageId::QMF).bandMode = BandSplitMode;
    at(PageId::QMFWF).write = PageWriter<CQMFWFDlg, &CQMFWFDlg::WriteSettingsSection>();
    at(PageId::QMFWF).writeSingle = WriteBandSplitOfChipTwo;
    at(PageId::QMFWF).load = PageLoader<CQMFWFDlg, &CQMFWFDlg::LoadSettingsSection>();
    at(PageId::QMFWF).loadSingle = PageLoader<CQMFWFDlg, &CQMFWFDlg::LoadSingleChipSection>();
    at(PageId::QMFWF).keepWords = KeepBandSplitWords;
    at(PageId::QMFWF).bandMode = BandSplitMode;
    at(PageId::FilterDesign).write = PageWriter<CFilterDesignDlg, &CFilterDesignDlg::WriteSettingsSection>();
    at(PageId::FilterDesign).workerLoad = PageWorkerLoader<CFilterDesignDlg, &CFilterDesignDlg::LoadSettingsSection>();
    at(PageId::FilterDesign).keepWords = KeepFilterDesignWords;
    at(PageId::FilterDesignWF).write = PageWriter<CFilterDesignWFDlg, &CFilterDesignWFDlg::WriteSettingsSection>();
    at(PageId::FilterDesignWF).writeSingle =
        PageWriter<CFilterDesignWFDlg, &CFilterDesignWFDlg::WriteSingleChipSection>();
    at(PageId::FilterDesignWF).workerLoad =
        PageWorkerLoader<CFilterDesignWFDlg, &CFilterDesignWFDlg::LoadSettingsSection>();
    at(PageId::FilterDesignWF).workerLoadSingle =
        PageWorkerLoader<CFilterDesignWFDlg, &CFilterDesignWFDlg::LoadSingleChipSection>();
    at(PageId::FilterDesignWF).keepWords = KeepFilterDesignWords;
    at(PageId::Subrix).write = PageWriter<CSubrixDlg, &CSubrixDlg::WriteSettingsSection>();
    at(PageId::Subrix).load = PageLoader<CSubrixDlg, &CSubrixDlg::LoadSettingsSection>();
    at(PageId::SubrixWF).write = PageWriter<CSubrixWFDlg, &CSubrixWFDlg::WriteSettingsSection>();
    at(PageId::SubrixWF).writeSingle = WriteSubrixOfChipTwo;
    at(PageId::SubrixWF).load = PageLoader<CSubrixWFDlg, &CSubrixWFDlg::LoadSettingsSection>();
    at(PageId::SubrixWF).loadSingle = PageLoader<CSubrixWFDlg, &CSubrixWFDlg::LoadSingleChipSection>();
    return hooks;
}
