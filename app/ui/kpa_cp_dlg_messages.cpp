#include "app/ui/kpa_cp_dlg.h"

#include <algorithm>

#include <QWidget>

#include "state/shared_state.h"
#include "app/ui/main_dlg.h"
#include "dsp/ui/graph_dlg.h"
#include "files/ui/pattern_filter.h"
#include "filter/ui/filter_design_dlg.h"
#include "platform/ui/arrow_keys.h"
#include "app/register_defaults.h"
#include "app/status_fields.h"
#include "link/device_manager.h"
#include "link/saved_port.h"
#include "link/ui/log_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "pages/ui/register_map_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "platform/ui/qt_file_dialog.h"
#include "platform/ui/qt_message_box.h"
#include "platform/file_filter.h"
#include "res/main_window_template.h"

namespace {

using namespace main_window_ids;
}  // namespace

// The sender gets 0 back except from the compare, which returns its own result, and from the
// pattern messages, which return the pattern filter's answer.
int64_t CKPA_CPDlg::OnKpaMessage(const KpaMessage& msg)
{
    switch (msg.message) {
    case WM_KPA_REGISTER_LOG:
        OnLogLine(msg.text);
        return 0;
    case WM_KPA_MAIN_COMMAND:
        OnMainCommand(msg.wParam, msg.lParam);
        return 0;
    case WM_KPA_START_DOWNLOAD:
        OnStartDownload(msg.wParam, msg.text);
        return 0;
    case WM_KPA_SHOW_DRC_EDITOR:
    case WM_KPA_SHOW_DRC_EDITOR_WF: {
        // The mode is set on one chip's band-split page in either case. A zero lParam stops there;
        // otherwise the page is also shown for modes above 1, and the DRC pages of both chips are
        // hidden whatever the mode.
        CKpaPage* split = Page(msg.message == WM_KPA_SHOW_DRC_EDITOR ? PageId::QMF : PageId::QMFWF);
        if (auto* qmf = dynamic_cast<CQMFDlg*>(split); qmf && qmf->HasWindow())
            qmf->SetMode(static_cast<int>(msg.wParam));
        if (msg.lParam == 0)
            return 0;
        if (split && split->HasWindow() && msg.wParam > 1)
            split->ShowWindow(true);
        for (PageId id : {PageId::DRC, PageId::DRCWF}) {
            if (CKpaPage* page = Page(id))
                page->ShowWindow(false);
        }
        return 0;
    }
    case WM_KPA_CHANNEL_OFFSET:
        OnChannelOffset(msg.wParam);
        return 0;
    case WM_KPA_LINKED_VOLUME:
        OnLinkedVolume(msg.wParam, msg.lParam);
        return 0;
    case WM_KPA_LINKED_PRESCALER:
        OnLinkedPrescaler(msg.wParam, msg.lParam);
        return 0;
    case WM_KPA_VOLUME_LINK:
        OnToggleVolumeLink();
        return 0;
    case WM_KPA_PRESCALER_LINK:
        OnTogglePrescalerLink();
        return 0;
    case WM_KPA_SET_CONTROL_MODE:
        OnSetLinkMode(msg.lParam);
        return 0;
    case WM_KPA_READBACK_END:
        OnReadbackEnd();
        return 0;
    case WM_KPA_START_READBACK:
        OnShellReadback(msg.wParam);
        return 0;
    case WM_KPA_READBACK_RESULT:
        // A message whose payload holds another type gives null here and is dropped.
        if (const auto* block = std::get_if<BlockOnBoardReadback>(&msg.payload))
            OnReadbackResult(*block);
        return 0;
    case WM_KPA_READBACK_PROGRESS:
        OnReadbackProgress(msg.wParam, msg.text);
        return 0;
    case WM_KPA_SNAPSHOT_READBACK:
        SnapshotForCompare();
        return 0;
    case WM_KPA_READBACK_DONE:
        OnReadbackDone();
        return 0;
    case WM_KPA_SHELL_PROMPT:
        OnShellSent();
        return 0;
    case WM_KPA_COMPARE_STATUS:
        return OnCompareWithStatus();
    case WM_KPA_RESET_CHIP:
        OnResetChip(msg.wParam);
        return 0;
    case WM_KPA_SEND_SHELL:
        if (m_logDlg)
            m_logDlg->OnBnClickedShell();
        return 0;
    case WM_KPA_SAVE_CHIP_STATUS:
        SaveChipStatus(static_cast<int>(msg.wParam));
        return 0;
    case WM_KPA_LOAD_CHIP_STATUS:
        OnLoadChipStatus(static_cast<int>(msg.wParam));
        return 0;
    case WM_KPA_SAVE_XML:
        OnSaveXml();
        return 0;
    case WM_KPA_SAVE_COEFF_CFG:
        SaveCoefficientCfg(static_cast<int>(msg.wParam));
        return 0;
    case WM_KPA_LOAD_COEFF_CFG:
        LoadCoefficientCfg(static_cast<int>(msg.wParam));
        return 0;
    case WM_KPA_EXPORT_C_HEADER:
        OnExportCHeader(msg.wParam);
        return 0;
    case kMsgWorkerEnded:
        OnWorkerEnded();
        return 0;
    case WM_KPA_WRITE_BIQUAD:
    case WM_KPA_WRITE_BIQUAD_WF:
        // Both messages carry the same parameters, so the message number alone tells which chip's
        // filter page is meant.
        OnWriteBiquad(msg.message == WM_KPA_WRITE_BIQUAD ? PageId::FilterDesign : PageId::FilterDesignWF, msg.wParam,
                      msg.lParam);
        return 0;
    case WM_KPA_GRAPH_MARKER_DRAG:
        OnGraphMarkerDrag(msg.wParam, msg);
        return 0;
    case WM_KPA_GRAPH_MARKER_SELECT:
        OnGraphMarkerSelect(msg.wParam, msg.lParam);
        return 0;
    case WM_KPA_PATTERN_RECOMPUTE:
    case WM_KPA_PATTERN_MARKER_DRAG:
    case WM_KPA_PATTERN_SELECT_BAND:
    case WM_KPA_PATTERN_REDRAW:
        // The pattern filter's graphs belong to this window; the page acts on
        // their messages only while it has a window.
        return SendKpaMessage(m_patternFilter.get(), msg);
    case kGraphKeyDownMessage:
        // A filter page's graph passes its arrow keys on, as keys pressed here.
        if (QtArrowKey(msg.wParam) != 0)
            ForwardArrowKey(static_cast<int>(msg.wParam));
        return 0;
    case WM_KPA_APPROVAL_WRITTEN:
    case WM_KPA_APPROVAL_LOADED:
        // The approval dialog has chosen its file; no document is written or read.
        return 0;
    default:
        // What the main window does nothing for: the readback's idle note
        // (WM_KPA_READBACK_IDLE), the amplifier type's change
        // (WM_KPA_AMP_TYPE_CHANGED) and any number it does not know.
        return 0;
    }
}

CQMFDlg* CKPA_CPDlg::SplitPageOfOwner(int64_t owner)
{
    // Owners 2 and 3 are the band-split pages' graphs; 0 and 1 the filter design pages'.
    if (owner != 2 && owner != 3)
        return nullptr;
    auto* page = dynamic_cast<CQMFDlg*>(Page(owner == 2 ? PageId::QMF : PageId::QMFWF));
    // Null stands for two cases, an owner that is no band-split graph and a band-split page
    // without a window, so callers have to test the owner again before they treat it as a filter
    // design page.
    return page && page->HasWindow() ? page : nullptr;
}

// The line travels as a message to this same window and comes back through OnKpaMessage to
// OnLogLine, which is where the controls are touched.
void CKPA_CPDlg::RegisterLog(const std::string& line)
{
    KpaMessage msg;
    msg.message = WM_KPA_REGISTER_LOG;
    msg.text = line;
    SendKpaMessage(this, std::move(msg));
}

void CKPA_CPDlg::SetLinkStatusText(const std::string& text)
{
    // The lambda holds text by reference, so it has to have run before this method returns; a call
    // that is only queued would need a copy. The same holds for the two methods below.
    RunOnGuiThread([this, &text] {
        SetItemText(kConnect, text);
        UpdateConnectBox();
    });
}

void CKPA_CPDlg::AppendLogText(const std::string& text)
{
    RunOnGuiThread([this, &text] {
        if (m_logDlg)
            m_logDlg->AppendLog(text);
    });
}

void CKPA_CPDlg::MessageBox(const std::string& text)
{
    RunOnGuiThread([this, &text] { GetMessageBox().Show(GetWindow(), text, kMessageBoxCaption, MessageBoxButtons::Ok); });
}

void CKPA_CPDlg::OnLogLine(const std::string& line)
{
    // Without a log window the register and value fields are left alone too, not just the log.
    if (line.empty() || !m_logDlg)
        return;
    m_logDlg->AppendLog(line + "\r\n");
    // The fields are taken from the line as it came, without the line ending added for the log.
    const StatusFields fields = StatusFieldsOfLogLine(line);
    SetItemText(kRegisterStatus, fields.registerText);
    SetItemText(kValueStatus, fields.valueText);
}

void CKPA_CPDlg::OnMainCommand(int64_t command, int64_t argument)
{
    struct Target {
        int64_t command;
        int row;
        int index;
    };
    static constexpr Target kSelect[] = {
        {KPA_CMD_SELECT_INPUT_PORT, 0, 1}, {KPA_CMD_SELECT_MIXER, 0, 1}, {KPA_CMD_SELECT_PREPROCESSOR, 1, 0},
        {KPA_CMD_SELECT_VOLUME, 0, 2},     {KPA_CMD_SELECT_OUTPUT_PORT, 1, 1}, {KPA_CMD_SELECT_DRC, 0, 3},
    };
    switch (command) {
    case KPA_CMD_TWO_CHIP_LAYOUT:
        OnTwoChipLayout();
        return;
    case KPA_CMD_PROGRESS:
        // The Windows bar clamped; Qt's would ignore an out-of-range value.
        SetProgressInTurn(static_cast<int>(std::clamp<int64_t>(argument, 0, 100)));
        // A Register Map run serves no events until it ends: only the bar is drawn.
        if (const CRegisterMapDlg* map = RegisterMap(); map && map->IsRunning()) {
            if (QWidget* bar = GetControl(kProgress))
                bar->repaint();
        }
        return;
    case KPA_CMD_EQ_ENABLE:
        OnEqEnable(argument);
        return;
    case KPA_CMD_BQ1_CHANGED:
        OnBq1Changed(PageId::FilterDesign);
        return;
    case KPA_CMD_BQ1_CHANGED_WF:
        OnBq1Changed(PageId::FilterDesignWF);
        return;
    case KPA_CMD_SAVE_SPEC:
        OnSaveSpec(0);
        return;
    case KPA_CMD_SAVE_SPEC_WF:
        OnSaveSpec(1);
        return;
    case KPA_CMD_UPDATE_TWO_WAY:
        OnUpdateTwoWay();
        return;
    default:
        break;
    }
    for (const Target& t : kSelect) {
        if (t.command != command)
            continue;
        TabSetCurSel(TabRowControl(t.row), t.index);
        OnSelChangeTab(t.row, t.index);
        return;
    }
}

// If the filter design page is absent or its export fails, the DRC blocks are not written either,
// since they are appended to the file that export made.
void CKPA_CPDlg::OnSaveSpec(int chip)
{
    FileDialogRequest request;
    request.save = true;
    request.defaultExt = "txt";
    request.filter = kTxtFileFilter;
    const std::optional<std::string> path = GetFileDialog().GetPath(GetWindow(), request);
    if (!path)
        return;
    auto* design = dynamic_cast<CFilterDesignDlg*>(Page(chip ? PageId::FilterDesignWF : PageId::FilterDesign));
    // The DRC blocks follow the equaliser's block in the file it wrote.
    if (design && design->ExportSpecText(*path)) {
        if (auto* split = dynamic_cast<CQMFDlg*>(Page(chip ? PageId::QMFWF : PageId::QMF)))
            split->AppendDrcSpec(*path);
    }
}

void CKPA_CPDlg::OnTwoChipLayout()
{
    // The mode has to be stored before this message is sent, as the message itself does not carry
    // it.
    const bool twoChip = g_TwoChipMode.load() != 0;
    ShowTabPage(m_activeRow, m_activeIndex);
    CKpaPage* designWF = Page(PageId::FilterDesignWF);
    // The second chip's filter page belongs to tab row 2, which is hidden below for one chip, so
    // the first chip's filter page takes its place.
    if (!twoChip && designWF && designWF->IsWindowVisible()) {
        if (CKpaPage* design = Page(PageId::FilterDesign); design && design->HasWindow())
            design->ShowWindow(true);
        designWF->ShowWindow(false);
        // Marked only: no page is created and the remembered tab stays row 2.
        TabSetCurSel(kTabRow0, 4);
    }
    ShowItem(kTabRow2, twoChip);
    // The chip-1 pages show their "#1" marks and the like.
    for (PageId id : {PageId::Input, PageId::Volume, PageId::DRC, PageId::Subrix, PageId::Preprocessor, PageId::Output}) {
        CKpaPage* page = Page(id);
        if (page && page->HasWindow())
            page->OnTwoChipLayout(twoChip);
    }
    // The active tab's twin page follows the mode: shown with two chips, hidden with one. A tab
    // without an entry or a twin needs nothing.
    const TabEntry* entry = FindTab(m_activeRow, m_activeIndex);
    if (entry && entry->twin != PageId::None) {
        CKpaPage* twin = Page(entry->twin);
        if (twin && twin->HasWindow())
            twin->ShowWindow(twoChip);
    }
    HideTwoWayViewForOneChip();
}

void CKPA_CPDlg::OnStartDownload(int64_t mode, const std::string& path)
{
    // A request while a download runs is refused and leaves that download alone:
    // its file, its mode, its selector and its busy flag stay as they are.
    if (RefuseDownload())
        return;
    // The sender chose the chip just before it asked; the request keeps it.
    DownloadRequest request{ResolveDownloadPath(path), static_cast<int>(mode), g_LoadSelector.load()};
    // The shared path keeps the text as it was sent, while the worker gets the resolved path in
    // its request.
    g_DownloadFilePath.Set(path);
    g_DownloadMode = request.mode;
    // Selector 0 or 1 takes the one-chip worker; any other value, such as 255, takes the worker
    // for both chips.
    const DownloadWorker& work = request.selector == 0 || request.selector == 1 ? m_downloadOneChip : m_downloadBoth;
    // Set before the thread starts: a short download could otherwise end first, and the flag set
    // after it would stay up.
    g_DownloadBusy = 1;
    // The lambda copies both the worker function and the request, so the thread does not depend on
    // this call's locals or on m_downloadOneChip and m_downloadBoth staying unchanged.
    if (!work || !StartWorker([work, request] { work(request); })) {
        // Without a worker nobody would clear the flag, and a waiting pump would never end.
        g_DownloadBusy = 0;
        WakePump();
        return;
    }
    // Downloads and Register Map runs exclude each other: RefuseDownload turns a download away
    // during a run, and this blocks new runs during a download.
    if (CRegisterMapDlg* map = RegisterMap())
        map->EnableRuns(false);
}

// Returns true when the caller must give up. It is not a plain query, since a refusal also writes
// the status field.
bool CKPA_CPDlg::RefuseDownload()
{
    const CRegisterMapDlg* map = RegisterMap();
    if (!m_workerRunning.load() && !(map && map->IsRunning()))
        return false;
    SetStatusText("Download in progress");
    return true;
}

// The flag can only change with two chips. OnLinkedVolume tests the mode again, so a link left on
// has no effect with one chip.
void CKPA_CPDlg::OnToggleVolumeLink()
{
    if (!g_TwoChipMode.load())
        return;
    m_volumeLink = !m_volumeLink;
    ShowChipLink(CKpaPage::ChipLink::Volume, m_volumeLink != 0);
}

void CKPA_CPDlg::OnTogglePrescalerLink()
{
    if (!g_TwoChipMode.load())
        return;
    m_prescalerLink = !m_prescalerLink;
    ShowChipLink(CKpaPage::ChipLink::Prescaler, m_prescalerLink != 0);
}

// Writes the control directly, without RunOnGuiThread, so it must be called on the GUI thread.
void CKPA_CPDlg::SetStatusText(const std::string& text)
{
    SetItemText(kStatus, text);
}

namespace {

// Null for a missing page, a page of another class or one whose window is not created; the callers
// then drop the value.
CVolumeDlg* VolumePageWithWindow(CKpaPage* page)
{
    auto* volume = dynamic_cast<CVolumeDlg*>(page);
    return volume && volume->HasWindow() ? volume : nullptr;
}

}  // namespace

void CKPA_CPDlg::OnChannelOffset(int64_t steps)
{
    if (CVolumeDlg* volume = VolumePageWithWindow(Page(PageId::Volume)))
        volume->SetChannelOffset(static_cast<int>(steps));
}

// The origin is the chip whose volume changed and the value goes to the other one: origin 0 sets
// the VolumeWF page, origin 1 the Volume page. Other origins are rejected first, as the choice
// below would take them for 1.
void CKPA_CPDlg::OnLinkedVolume(int64_t origin, int64_t value)
{
    if (!g_TwoChipMode.load() || !m_volumeLink || (origin != 0 && origin != 1))
        return;
    if (CVolumeDlg* target = VolumePageWithWindow(Page(origin == 0 ? PageId::VolumeWF : PageId::Volume)))
        target->SetLinkedChannelVolume(static_cast<int>(value));
}

void CKPA_CPDlg::OnLinkedPrescaler(int64_t origin, int64_t value)
{
    if (!g_TwoChipMode.load() || !m_prescalerLink || (origin != 0 && origin != 1))
        return;
    // Only the low byte is passed on, so 0x1FF arrives as 255.
    if (CVolumeDlg* target = VolumePageWithWindow(Page(origin == 0 ? PageId::VolumeWF : PageId::Volume)))
        target->SetLinkedPrescaler(static_cast<uint8_t>(value & 0xFF));
}

void CKPA_CPDlg::ShowChipLink(CKpaPage::ChipLink link, bool linked)
{
    for (PageId id : {PageId::Volume, PageId::VolumeWF}) {
        CKpaPage* page = Page(id);
        if (page && page->HasWindow())
            page->ShowChipLink(link, linked);
    }
}

void CKPA_CPDlg::OnSetLinkMode(int64_t onBoard)
{
    if (m_logDlg)
        m_logDlg->SetShellActive(onBoard == 1);
    // Only 1 means on-board mode; any other value turns the shell off and opens the port for EVM
    // mode.
    const SavedPortUse use = onBoard == 1 ? SavedPortUse::OnBoardMode : SavedPortUse::EvmMode;
    if (ReopenSavedPort(CDeviceManager::GetInstance(), use) != SavedPortResult::LinkClosed)
        UpdateConnectBox();
}

void CKPA_CPDlg::OnReadbackEnd()
{
    if (auto* mainPage = dynamic_cast<CMainDlg*>(Page(PageId::Main)))
        mainPage->OnReadbackEnd();
    // The readback disabled the main window; it is enabled again in any case.
    if (QWidget* window = GetWindow())
        window->setEnabled(true);
}

void CKPA_CPDlg::OnResetChip(int64_t chip)
{
    if (chip != 0 && chip != 1)
        return;
    // Cleared before the pages are initialised again, so a page that reads the image while doing
    // so finds the cleared state.
    ClearChipImage(static_cast<int>(chip));
    static constexpr PageId kChipOne[] = {PageId::Preprocessor, PageId::Input, PageId::Volume, PageId::DRC,
                                          PageId::FilterDesign, PageId::Subrix, PageId::Output};
    static constexpr PageId kChipTwo[] = {PageId::PreprocessorWF, PageId::InputWF, PageId::VolumeWF, PageId::DRCWF,
                                          PageId::FilterDesignWF, PageId::SubrixWF, PageId::OutputWF};
    // The conditional picks one of two arrays, which compiles only while both have the same
    // length; a page added to one list needs a partner in the other.
    for (PageId id : chip == 0 ? kChipOne : kChipTwo) {
        if (CKpaPage* page = Page(id))
            page->RerunInitDialog();
    }
    // These two pages are not tied to one chip, so a reset of either chip initialises them again,
    // after that chip's own pages.
    for (PageId id : {PageId::Main, PageId::RegisterMap}) {
        if (CKpaPage* page = Page(id))
            page->RerunInitDialog();
    }
}

// The argument packs chip and state: 0 and 1 turn the first chip's filter off and on, 2 and 3 the
// second's. For 3, 3 >= 2 picks chip two and 3 % 2 = 1 enables. It counts only while row 0 stands
// on tab 2.
void CKPA_CPDlg::OnEqEnable(int64_t argument)
{
    if (TabGetCurSel(kTabRow0) != 2 || argument < 0 || argument > 3)
        return;
    const bool chipTwo = argument >= 2;
    const bool enable = (argument % 2) == 1;
    // The filter page sets the state, its radios when it shows, and applies it to
    // the chip whether or not it shows.
    if (CKpaPage* design = Page(chipTwo ? PageId::FilterDesignWF : PageId::FilterDesign))
        design->ShowFilterEnable(enable);
}

// A band of -1 turns into 255 as a byte, so the separate band >= 0 argument is what marks it. The
// page needs no window for this.
void CKPA_CPDlg::OnWriteBiquad(PageId page, int64_t apeq, int64_t band)
{
    // The band travels as a byte; a negative one asks for no frame.
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(page)))
        design->WriteBiquadToChip(static_cast<uint8_t>(band), apeq != 0, band >= 0);
}

void CKPA_CPDlg::OnBq1Changed(PageId page)
{
    auto* design = dynamic_cast<CFilterDesignDlg*>(Page(page));
    // Unlike OnWriteBiquad, this needs the page's window, and it updates band 0 only.
    if (design && design->HasWindow())
        design->UpdateBiquad(0);
}

void CKPA_CPDlg::OnGraphMarkerDrag(int64_t owner, const KpaMessage& msg)
{
    const auto* point = std::get_if<KpaPoint>(&msg.payload);
    if (!point)
        return;
    // A band-split graph uses only the horizontal position, and only while tab 3 of row 0 is
    // current, for either chip.
    if (CQMFDlg* split = SplitPageOfOwner(owner)) {
        if (TabGetCurSel(kTabRow0) == 3)
            split->OnMarkerDrag(point->x);
        return;
    }
    // Owners 2 and 3 also end here when their page has no window.
    if (owner != 0 && owner != 1)
        return;
    auto* design = dynamic_cast<CFilterDesignDlg*>(Page(owner == 0 ? PageId::FilterDesign : PageId::FilterDesignWF));
    if (!design)
        return;
    // The first chip's filter page is tab 4 of row 0, the second's is tab 0 of row 2.
    const bool current = owner == 0 ? TabGetCurSel(kTabRow0) == 4 : TabGetCurSel(kTabRow2) == 0;
    // The drag is passed on even when the page is not current; the first argument is then 0
    // instead of 1.
    design->OnMarkerDrag(design->HasWindow() && current ? 1 : 0, point->x, point->y);
}

void CKPA_CPDlg::OnGraphMarkerSelect(int64_t owner, int64_t band)
{
    // On a band-split graph, marker 0 focuses the frequency field and marker 1 the sub frequency
    // field; other markers do nothing.
    if (CQMFDlg* split = SplitPageOfOwner(owner)) {
        if (band == 0)
            split->OnSetFocusFrequency();
        else if (band == 1)
            split->OnSetFocusSubFrequency();
        return;
    }
    // The band is checked at full width before the cast to int, so the page only gets 0 to
    // kEqBands - 1.
    if ((owner != 0 && owner != 1) || band < 0 || band >= kEqBands)
        return;
    if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(owner == 0 ? PageId::FilterDesign : PageId::FilterDesignWF)))
        design->OnSelectBiquad(static_cast<int>(band));
}
