/*
 * Builds the table from which the main window creates its page objects, one factory per page
 * place. Filling the table creates no page: a factory runs later with the owning dialog, makes its
 * page and hands over ownership as a base pointer. Pages that need something from the main window
 * get it as callbacks set right after construction: a busy pump, a folder chooser and status sink,
 * or a frame rectangle and window. Those callbacks refer to the owner, so the dialog must outlive
 * its pages.
 */
#include "app/ui/kpa_cp_dlg.h"

#include <optional>
#include <string>

#include "app/ui/folder_dialog.h"
#include "app/ui/main_dlg.h"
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
#include "pages/ui/register_map_dlg.h"
#include "pages/ui/subrix_dlg.h"
#include "pages/ui/subrix_wf_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "pages/ui/volume_wf_dlg.h"

namespace {

// The Volume pages reach the folder picker and the main window's status field.
template <class Page>
std::unique_ptr<CKpaPage> MakeVolumePage(CKPA_CPDlg& owner)
{
    // The local keeps the concrete page type because the setters below are called on it before it
    // is returned as a CKpaPage.
    auto page = std::make_unique<Page>(&owner);
    // The capture refers to the dialog itself, not to this function's parameter, so the callback
    // still works after the function returns. Each call builds a fresh picker and waits until it
    // closes.
    page->SetFolderChooser([&owner](const std::string& title, const std::string& start) -> std::optional<std::string> {
        CFolderDialog dialog(title, start, owner.GetWindow());
        // Any result other than OK comes back as no value, so a cancelled picker cannot be
        // mistaken for a chosen path.
        if (dialog.DoModal() != CFolderDialog::kIdOk)
            return std::nullopt;
        return dialog.GetFolderPath();
    });
    page->SetStatusSink([&owner](const std::string& text) { owner.SetStatusText(text); });
    return page;
}

// The band-split pages place their graph window at the main window.
template <class Page>
std::unique_ptr<CKpaPage> MakeSplitPage(CKPA_CPDlg& owner)
{
    auto page = std::make_unique<Page>(&owner);
    // Both parts are functions, not stored values, so a page that asks after the main window has
    // moved gets its current place. The rectangle is passed as left, top, right and bottom edges,
    // not as a size.
    page->SetMainFrame({[&owner] {
                            const WindowRect r = owner.GetWindowRect();
                            return KpaRect{r.x, r.y, r.Right(), r.Bottom()};
                        },
                        [&owner] { return owner.GetWindow(); }});
    return page;
}

}  // namespace

// Every page of the main window is listed here, by its place in the page table:
//     pages[static_cast<int>(PageId::Volume)] = [](CKPA_CPDlg&) { return std::make_unique<CVolumeDlg>(); };
// A place left empty has no page object, and its tab creates nothing. Every page
// is a CKpaPage, which also receives the main window's messages.
PageFactories BuiltInPages()
{
    PageFactories pages;
    // The return type is spelled out because the body would otherwise deduce a pointer to the
    // concrete page class.
    pages[static_cast<int>(PageId::Main)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        auto page = std::make_unique<CMainDlg>(&owner);
        page->SetBusyPump([&owner] { owner.PumpMessagesWhileBusy(); });
        return page;
    };
    pages[static_cast<int>(PageId::Input)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CInputDlg>(&owner);
    };
    pages[static_cast<int>(PageId::InputWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CInputWFDlg>(&owner);
    };
    // Naming the template with a page class gives a function that takes the owner as the lambdas
    // do, and the plain and WF pages get the same callbacks.
    pages[static_cast<int>(PageId::Volume)] = MakeVolumePage<CVolumeDlg>;
    pages[static_cast<int>(PageId::VolumeWF)] = MakeVolumePage<CVolumeWFDlg>;
    pages[static_cast<int>(PageId::DRC)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CDRCDlg>(&owner);
    };
    pages[static_cast<int>(PageId::DRCWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CDRCWFDlg>(&owner);
    };
    pages[static_cast<int>(PageId::QMF)] = MakeSplitPage<CQMFDlg>;
    pages[static_cast<int>(PageId::QMFWF)] = MakeSplitPage<CQMFWFDlg>;
    pages[static_cast<int>(PageId::Preprocessor)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CPreprocessorDlg>(&owner);
    };
    pages[static_cast<int>(PageId::PreprocessorWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CPreprocessorWFDlg>(&owner);
    };
    pages[static_cast<int>(PageId::Output)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<COutputDlg>(&owner);
    };
    pages[static_cast<int>(PageId::OutputWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<COutputWFDlg>(&owner);
    };
    pages[static_cast<int>(PageId::RegisterMap)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CRegisterMapDlg>(&owner);
    };
    pages[static_cast<int>(PageId::Subrix)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CSubrixDlg>(&owner);
    };
    pages[static_cast<int>(PageId::SubrixWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CSubrixWFDlg>(&owner);
    };
    pages[static_cast<int>(PageId::FilterDesign)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CFilterDesignDlg>(&owner);
    };
    pages[static_cast<int>(PageId::FilterDesignWF)] = [](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
        return std::make_unique<CFilterDesignWFDlg>(&owner);
    };
    return pages;
}
