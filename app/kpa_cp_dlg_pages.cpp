#include "app/kpa_cp_dlg.h"

// Every page of the main window is listed here, by its place in the page table:
//     pages[static_cast<int>(PageId::Volume)] = [](CKPA_CPDlg&) { return std::make_unique<CVolumeDlg>(); };
// A place left empty has no page object, and its tab creates nothing.
PageFactories BuiltInPages()
{
    PageFactories pages;
    return pages;
}
