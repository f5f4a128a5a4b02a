#include "app/ui/status_page_hooks.h"

#include "app/ui/kpa_cp_dlg.h"
#include "pages/ui/input_dlg.h"
#include "pages/ui/input_wf_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "pages/ui/volume_wf_dlg.h"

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
    return hooks;
}
