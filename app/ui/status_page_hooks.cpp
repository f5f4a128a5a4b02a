#include "app/ui/status_page_hooks.h"

#include "app/ui/kpa_cp_dlg.h"
#include "filter/ui/filter_design_dlg.h"
#include "pages/ui/input_dlg.h"
#include "pages/ui/input_wf_dlg.h"
#include "pages/ui/output_dlg.h"
#include "pages/ui/output_wf_dlg.h"
#include "pages/ui/preprocessor_dlg.h"
#include "pages/ui/preprocessor_wf_dlg.h"
#include "pages/ui/subrix_dlg.h"
#include "pages/ui/subrix_wf_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "pages/ui/volume_wf_dlg.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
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
    at(PageId::FilterDesign).keepWords = KeepFilterDesignWords;
    at(PageId::FilterDesignWF).keepWords = KeepFilterDesignWords;
    at(PageId::Subrix).write = PageWriter<CSubrixDlg, &CSubrixDlg::WriteSettingsSection>();
    at(PageId::Subrix).load = PageLoader<CSubrixDlg, &CSubrixDlg::LoadSettingsSection>();
    at(PageId::SubrixWF).write = PageWriter<CSubrixWFDlg, &CSubrixWFDlg::WriteSettingsSection>();
    at(PageId::SubrixWF).writeSingle = WriteSubrixOfChipTwo;
    at(PageId::SubrixWF).load = PageLoader<CSubrixWFDlg, &CSubrixWFDlg::LoadSettingsSection>();
    at(PageId::SubrixWF).loadSingle = PageLoader<CSubrixWFDlg, &CSubrixWFDlg::LoadSingleChipSection>();
    return hooks;
}
