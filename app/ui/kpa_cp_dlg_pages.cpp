#include "app/ui/kpa_cp_dlg.h"

#include "app/ui/main_dlg.h"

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
    return pages;
}
