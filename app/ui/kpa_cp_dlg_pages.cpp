#include "app/ui/kpa_cp_dlg.h"

#include "app/ui/main_dlg.h"
#include "filter/ui/filter_design_dlg.h"
#include "filter/ui/filter_design_wf_dlg.h"

// Every page of the main window is listed here, by its place in the page table:
//     pages[static_cast<int>(PageId::Volume)] = [](CKPA_CPDlg&) { return std::make_unique<CVolumeDlg>(); };
// A place left empty has no page object, and its tab creates nothing. Every page
// is a CKpaPage, which also receives the main window's messages.
PageFactories BuiltInPages()
{
    PageFactories pages;
    pages[static_cast<int>(PageId::Main)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        auto page = std::make_unique<CMainDlg>(&owner);
        page->SetBusyPump([&owner] { owner.PumpMessagesWhileBusy(); });
        return page;
    };
    pages[static_cast<int>(PageId::FilterDesign)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CFilterDesignDlg>(&owner);
    };
    pages[static_cast<int>(PageId::FilterDesignWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CFilterDesignWFDlg>(&owner);
    };
    return pages;
}
