#include "app/ui/kpa_cp_dlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QWidget>

#include "app/ui/about_dlg.h"
#include "dsp/ui/graph_dlg.h"
#include "dsp/ui/graph_ex_dlg.h"
#include "dsp/ui/graph_ex_p_dlg.h"
#include "files/ui/pattern_filter.h"
#include "state/shared_state.h"
#include "app/ui/main_dlg.h"
#include "filter/two_way_model.h"
#include "filter/ui/filter_design_dlg.h"
#include "app/ui/manual_access.h"
#include "app/ui/rq_util_dlg.h"
#include "app/register_defaults.h"
#include "link/device_manager.h"
#include "link/ui/log_dlg.h"
#include "pages/ui/register_map_dlg.h"
#include "platform/ui/arrow_keys.h"
#include "platform/paths.h"
#include "platform/profile_keys.h"
#include "platform/profile_store.h"
#include "res/main_window_template.h"

namespace {

using namespace main_window_ids;

constexpr const char* kVariantName = "KR44-5390F-A";
constexpr const char* kAboutMenuText = "KR44-5390F-A Information(&A)";
// Variant record: fixed for this product.
constexpr int kBassFeatureTabFlag = 1;
constexpr int kChipLabelFlag = 0;
constexpr int kXmlFlag = 0;

// Row and index lead to a page, the twin shown with it in two-chip mode, and the twin's place. Row
// 1, index 1 gives Output with OutputWF below it. An index of -1 matches whatever index is asked
// for in that row.
constexpr TabEntry kTabs[] = {
    {0, 0, "Main", PageId::Main, PageId::None, TwinPlace::None},
    {0, 1, "Input", PageId::Input, PageId::InputWF, TwinPlace::Beside},
    {0, 2, "Volume", PageId::Volume, PageId::VolumeWF, TwinPlace::Below},
    {0, 3, "DRC", PageId::DRC, PageId::DRCWF, TwinPlace::Below},
    {0, 4, "Filter Design", PageId::FilterDesign, PageId::None, TwinPlace::None},
    {0, 5, "Subrix", PageId::Subrix, PageId::SubrixWF, TwinPlace::Below},
    {1, 0, "Preprocessor", PageId::Preprocessor, PageId::PreprocessorWF, TwinPlace::Beside},
    {1, 1, "Output Port", PageId::Output, PageId::OutputWF, TwinPlace::Below},
    {1, 2, "Register Map", PageId::RegisterMap, PageId::None, TwinPlace::None},
    {2, -1, "Filter Design #2", PageId::FilterDesignWF, PageId::None, TwinPlace::None},
};

}  // namespace

// Makes the page objects and connects the handlers, but no window yet; what needs one waits for
// OnInitDialog. An empty factory leaves a null page, which callers of Page() have to expect.
CKPA_CPDlg::CKPA_CPDlg(PageFactories pages, std::string versionText, StatusPageHookTable statusHooks)
    : CDialog(kMainWindowTemplate),
      m_versionText(std::move(versionText)),
      m_moduleFolder(ProgramFolder()),
      m_xmlFlag(kXmlFlag != 0),
      m_statusHooks(std::move(statusHooks)),
      m_downloadOneChip([this](const DownloadRequest& request) { DownloadOneChipThread(request); }),
      m_downloadBoth([this](const DownloadRequest& request) { DownloadThread(request); })
{
    LoadAppIcons();
    for (int i = 0; i < kPageCount; ++i) {
        // A factory gets this dialog half built: it has no window, and the pattern filter and
        // manual access objects are made further down, so a page's constructor must not reach for
        // them.
        if (pages[i])
            m_pages[i] = pages[i](*this);
    }
    m_patternFilter = std::make_unique<CPatternFilter>(this);
    m_rqUtilDlg = std::make_unique<RQ_UtilDlg>(this);
    for (int row = 0; row < 3; ++row) {
        OnTabSelChange(TabRowControl(row), [this, row](int index) { OnSelChangeTab(row, index); });
        OnTabClick(TabRowControl(row), [this, row](int index) { OnTabClickRow(row, index); });
    }
    OnClicked(kShowLog, [this] { OnShowLog(); });
    OnClicked(kSaveStatus, [this] { OnSaveStatus(); });
    OnClicked(kLoadStatus, [this] { OnLoadStatus(); });
    m_manual = std::make_unique<CManualAccess>(*this);
    OnClicked(kSendManual, [this] { m_manual->OnManualWrite(); });
    OnClicked(kSendRead, [this] { m_manual->OnManualRead(); });
    OnClicked(kSendWord, [this] { m_manual->OnManualWordWrite(); });
    OnClicked(kSendWordRead, [this] { m_manual->OnManualWordRead(); });
    // The box is recoloured at once instead of at the next timer tick.
    OnClicked(kConnect, [this] { m_manual->OnConnect(); UpdateConnectBox(); });
    OnClicked(kShowTwoWay, [this] { OnShow2WaySpk(); });
    m_manual->SetArrowForwarder([this](int key, Qt::KeyboardModifiers) { ForwardArrowKey(ArrowVirtualKey(key)); });
    m_manual->SetPresetApplier([this](int slot) { ApplyPresetSlot(static_cast<uint8_t>(slot)); });
    RegisterPresetHandlers();
}

// The tab numbers 4 and 0 are the places of the two filter design pages in kTabs, so a change of
// tab order has to be repeated here.
void CKPA_CPDlg::ForwardArrowKey(int virtualKey)
{
    // Arrow keys reach the shown filter design page as the Windows tool posted them:
    // a key message to the page itself, whichever of its controls has the focus.
    const std::pair<PageId, bool> targets[] = {
        {PageId::FilterDesign, TabGetCurSel(kTabRow0) == 4},
        {PageId::FilterDesignWF, TabGetCurSel(kTabRow2) == 0},
    };
    for (const auto& [id, shown] : targets) {
        CKpaPage* page = Page(id);
        if (shown && page && page->HasWindow())
            PostKpaMessage(page, kGraphKeyDownMessage, virtualKey, 1);
    }
}

CKPA_CPDlg::~CKPA_CPDlg()
{
    // The worker's closure holds `this`, so the thread must end before the members go. Destroying
    // a std::thread that is still joinable would also terminate the program.
    WaitForWorker();
    CDeviceManager::GetInstance().SetMainWindow(nullptr);
    CDeviceManager::GetInstance().FrameLock().SetGuiWait({}, {});
    // Another object may have been registered since, so the registration is withdrawn only if it
    // is still ours.
    if (GetUserNotify() == this)
        SetUserNotify(nullptr);
    // Pages first: their windows are children of ours.
    for (auto& page : m_pages)
        page.reset();
    m_patternFilter.reset();
    m_rqUtilDlg.reset();
    m_logDlg.reset();
    DestroyWindow();
}

CKpaPage* CKPA_CPDlg::Page(PageId id) const
{
    // None is answered before the id is used as an array index.
    if (id == PageId::None)
        return nullptr;
    return m_pages[static_cast<int>(id)].get();
}

// The first match wins. For an unselected row, index -1, rows 0 and 1 give null while row 2 gives
// its single entry.
const TabEntry* CKPA_CPDlg::FindTab(int row, int index)
{
    for (const TabEntry& e : kTabs) {
        if (e.row == row && (e.index == index || e.index == -1))
            return &e;
    }
    return nullptr;
}

int CKPA_CPDlg::TabRowControl(int row)
{
    return row == 0 ? kTabRow0 : row == 1 ? kTabRow1 : kTabRow2;
}

std::string CKPA_CPDlg::WindowTitle() const
{
    return std::string(kVariantName) + " v" + m_versionText;
}

void CKPA_CPDlg::SetDownloadWorkers(DownloadWorker oneChip, DownloadWorker bothChips)
{
    m_downloadOneChip = std::move(oneChip);
    m_downloadBoth = std::move(bothChips);
}

bool CKPA_CPDlg::CreateMainWindow()
{
    return Create(nullptr, true);
}

void CKPA_CPDlg::RunModal()
{
    if (!HasWindow() && !CreateMainWindow())
        return;
    // OnClose does its work once, so a modal run begun after it would get no EndDialog from there.
    if (m_closed)
        return;
    DoModal();
}

bool CKPA_CPDlg::OnInitDialog()
{
    QWidget* window = GetWindow();
    // No system menu on a Linux window: the About item sits in the window's context menu.
    auto* about = new QAction(QString::fromUtf8(kAboutMenuText), window);
    about->setObjectName("aboutAction");
    QObject::connect(about, &QAction::triggered, window, [this] { ShowAboutBox(); });
    window->addAction(about);
    window->setContextMenuPolicy(Qt::ActionsContextMenu);

    window->setWindowIcon(QIcon(QStringLiteral(":/kpa_cp/icon175.png")));
    SetWindowText(WindowTitle());

    CDeviceManager::GetInstance().SetMainWindow(this);
    // A frame held by the worker may wait for the GUI (its log lines): the GUI
    // waits for such a frame serving its events instead of blocking.
    CDeviceManager::GetInstance().FrameLock().SetGuiWait(std::this_thread::get_id(),
                                                         [] { QCoreApplication::processEvents(); });
    SetUserNotify(this);

    // The images get their start values before InitControls creates the first page window.
    InitRegisterDefaults();
    for (PageId id : {PageId::FilterDesign, PageId::FilterDesignWF}) {
        // The cast gives null for an empty place as well as for a page of another class, and both
        // are passed over.
        if (auto* design = dynamic_cast<CFilterDesignDlg*>(Page(id)))
            design->ResetDefaults();
    }
    InitControls();
    if (auto* mainPage = dynamic_cast<CMainDlg*>(Page(PageId::Main)))
        mainPage->ApplyInterface(1);
    UpdateConnectBox();

    // Started last, because a tick recomputes the two-way view that InitControls has to set up
    // first.
    SetTimer(kTimerId, kTimerPeriodMs);
    return true;
}

void CKPA_CPDlg::InitControls()
{
    for (int id : {1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1492, 1034, 1493, 1494, 1345})
        ShowItem(id, false);
    for (int id : {kSlaveAddress, kManualAddress, kManualData, kReadAddress, kReadData, kWordAddress, kWordReadAddress})
        LimitText(id, 2);
    LimitText(kWordData, 8);
    LimitText(kWordReadData, 8);
    SetCheck(kIncludeDrc, true);

    ShowTabPage(0, 0);

    if (!m_logDlg) {
        m_logDlg = std::make_unique<CLogDlg>(this);
        m_logDlg->OpenLogFile(CLogDlg::ChooseLogFolder(m_moduleFolder, StateHome()));
        m_logDlg->Create(GetWindow(), true);
    }
    for (PageId id : {PageId::QMF, PageId::QMFWF}) {
        CKpaPage* page = Page(id);
        if (page && !page->HasWindow())
            page->Create(GetWindow());
        if (page) {
            page->MoveWindow(115, 157);
            page->ShowWindow(false);
        }
    }

    SetItemText(kSlaveAddress, GetProfileString(profile_keys::kMainSection, profile_keys::kSlaveAddress, "54"));

    for (const char* caption : {"Main", "Input", "Volume", "DRC", "Filter Design"})
        TabInsertItem(kTabRow0, caption);
    TabInsertItem(kTabRow0, kBassFeatureTabFlag ? "Subrix" : "ZBE");
    for (const char* caption : {"Preprocessor", "Output Port", "Register Map"})
        TabInsertItem(kTabRow1, caption);
    TabInsertItem(kTabRow2, "Filter Design #2");
    TabSetCurSel(kTabRow0, 0);
    TabSetCurSel(kTabRow1, -1);
    TabSetCurSel(kTabRow2, -1);

    ResetTwoWayRecords();
    InitTwoWayView();

    QWidget* window = GetWindow();
    window->setGeometry(100, 100, 1350, 900);
    // The window's size follows "Show 2Way Spk", as when it is first shown.
    if (QWidget* anchor = GetControl(kShowTwoWay))
        window->resize(anchor->geometry().right() + 1 + 20, anchor->geometry().bottom() + 1 + 20);
    UpdateConnectBox();
    // Shown before the link connects, so that a Set Port dialog opens over it.
    ShowWindow(true);
}

// Has to run whenever Main is shown, since leaving the tab destroys the window and with it the
// state of its items. The first id group follows m_xmlFlag; the second is hidden in either case.
void CKPA_CPDlg::ApplyMainPageVariant(CKpaPage* mainPage)
{
    if (kChipLabelFlag) {
        mainPage->SetItemText(1020, "#1");
        mainPage->SetItemText(1021, "#2");
    }
    for (int id : {1474, 1475, 1478, 1485, 1486, 1487, 1488, 1648})
        mainPage->ShowItem(id, m_xmlFlag);
    for (int id : {1644, 1645, 1646, 1647})
        mainPage->ShowItem(id, false);
}

// Creates windows on demand. An unknown tab, an empty place or a failed creation ends the call
// early, and a twin is not shown without its first page, whose size decides where the twin goes.
void CKPA_CPDlg::ShowTabPage(int row, int index)
{
    const TabEntry* entry = FindTab(row, index);
    if (!entry || !HasWindow())
        return;
    CKpaPage* page = Page(entry->page);
    if (!page)
        return;
    if (!page->HasWindow())
        page->Create(GetWindow());
    if (!page->HasWindow())
        return;
    page->MoveWindow(kPageX, kPageY);
    page->ShowWindow(true);
    // Pages lie under the window's own controls: a page pair that reaches down to
    // "Save Status" and the manual fields leaves them their clicks.
    page->GetWindow()->lower();
    if (entry->page == PageId::Main)
        ApplyMainPageVariant(page);
    if (!g_TwoChipMode.load())
        return;
    CKpaPage* twin = Page(entry->twin);
    if (!twin)
        return;
    if (!twin->HasWindow())
        twin->Create(GetWindow());
    if (!twin->HasWindow())
        return;
    // Beside a page 500 wide the twin starts at x 520; below a page 600 high it starts at y 652.
    const WindowRect first = page->GetWindowRect();
    if (entry->place == TwinPlace::Beside)
        twin->MoveWindow(first.width + 20, kPageY);
    else
        twin->MoveWindow(kPageX, first.height + 52);
    twin->ShowWindow(true);
    twin->GetWindow()->lower();
}

// Destroys the windows but keeps the page objects, so the next ShowTabPage builds new windows. The
// twin is handled whatever the chip mode is now, because it may have been opened before two-chip
// mode was turned off.
void CKPA_CPDlg::HideTabPage(int row, int index)
{
    const TabEntry* entry = FindTab(row, index);
    if (!entry)
        return;
    for (PageId id : {entry->page, entry->twin}) {
        CKpaPage* page = Page(id);
        if (page && page->HasWindow()) {
            page->ShowWindow(false);
            page->DestroyWindow();
        }
    }
    if (QWidget* window = GetWindow())
        window->update();
}

void CKPA_CPDlg::OnSelChangeTab(int row, int index)
{
    const int previousRow = m_activeRow;
    const int previousIndex = m_activeIndex;
    m_activeRow = row;
    m_activeIndex = index;
    // Unmarking the other rows keeps a single tab marked across the three controls.
    for (int other = 0; other < 3; ++other) {
        if (other != row)
            TabSetCurSel(TabRowControl(other), -1);
    }
    ShowTabPage(row, index);
    // When the active tab is reported again, hiding the previous page would take away the one just
    // shown.
    if (previousRow != row || previousIndex != index)
        HideTabPage(previousRow, previousIndex);
    // HideTabPage cannot reach these pages, as kTabs does not list them.
    for (PageId id : {PageId::QMF, PageId::QMFWF}) {
        if (CKpaPage* page = Page(id))
            page->ShowWindow(false);
    }
}

void CKPA_CPDlg::OnTabClickRow(int row, int index)
{
    // A tab that was only marked (two-chip mode turned off on "Filter Design #2")
    // reports no selection change; a click on it still shows its page.
    if (row != m_activeRow || index != m_activeIndex) {
        OnSelChangeTab(row, index);
        return;
    }
    // Row 0, index 3 is the DRC tab, here clicked while it is already active. Its windows still
    // exist, so showing them again is enough.
    if (row == 0 && index == 3) {
        // Back from the band-split view to the DRC pages.
        for (PageId id : {PageId::DRC, PageId::DRCWF}) {
            CKpaPage* page = Page(id);
            if (page && page->HasWindow() && (id == PageId::DRC || g_TwoChipMode.load()))
                page->ShowWindow(true);
        }
        for (PageId id : {PageId::QMF, PageId::QMFWF}) {
            if (CKpaPage* page = Page(id))
                page->ShowWindow(false);
        }
    }
}

void CKPA_CPDlg::OnShowLog()
{
    const bool ticked = GetCheck(kShowLog);
    SetItemText(kShowLog, ticked ? "Hide Log" : "Show Log");
    if (!m_logDlg)
        return;
    if (ticked) {
        const WindowRect frame = GetWindowRect();
        const KpaRect beside{frame.x, frame.y, frame.Right(), frame.Bottom()};
        m_logDlg->PlaceBeside(beside);
        m_logDlg->ShowWindow(true);
        // Its frame is known once it is shown; at an edge of the screen it counts.
        m_logDlg->PlaceBeside(beside);
    } else {
        m_logDlg->ShowWindow(false);
    }
}

void CKPA_CPDlg::OnMoving(const KpaRect& frame)
{
    if (m_haveMoved && frame.left == m_lastLeft && frame.top == m_lastTop)
        return;
    m_haveMoved = true;
    m_lastLeft = frame.left;
    m_lastTop = frame.top;
    if (m_logDlg && m_logDlg->IsWindowVisible())
        m_logDlg->PlaceBeside(frame);
    for (PageId id : {PageId::FilterDesign, PageId::QMF, PageId::FilterDesignWF, PageId::QMFWF}) {
        CKpaPage* page = Page(id);
        if (!page || !page->IsWindowVisible())
            continue;
        KpaMessage msg;
        msg.message = WM_KPA_MAIN_WINDOW_MOVED;
        msg.payload = frame;
        SendKpaMessage(page, std::move(msg));
        break;
    }
}

bool CKPA_CPDlg::PreTranslateKey(int focusId, QKeyEvent* event)
{
    // m_manual is made in the constructor, before a window exists that could deliver a key.
    return m_manual->PreTranslateKey(event->key(), event->modifiers(), focusId);
}

bool CKPA_CPDlg::OnWindowEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move: {
        const QRect r = GetWindow()->frameGeometry();
        // The right and bottom edges lie one past the last pixel: a frame at 100 that is 1300 wide
        // ends at 1400, whereas QRect's right() would say 1399.
        OnMoving(KpaRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        return false;
    }
    case QEvent::Close:
        // A second close while the first waits for the worker changes nothing.
        if (m_closing) {
            event->ignore();
            return true;
        }
        if (!m_closed)
            OnClose();
        static_cast<QCloseEvent*>(event)->accept();
        return true;
    default:
        return false;
    }
}

void CKPA_CPDlg::UpdateConnectBox()
{
    const uint32_t color = CDeviceManager::GetInstance().IsConnected() ? kColorConnected : kColorDisconnected;
    QWidget* box = GetControl(kConnect);
    // This runs on every timer tick, so the style is set only when the colour changes. An empty
    // style sheet marks a newly made control, which needs its first colour even if m_connectColor
    // already matches.
    if (!box || (color == m_connectColor && !box->styleSheet().isEmpty()))
        return;
    m_connectColor = color;
    // COLORREF is 0x00BBGGRR.
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    // For example, 0x0000FF00 gives r 0, g 255, b 0.
    box->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
}

void CKPA_CPDlg::OnTimer(int)
{
    RecomputeChangedTwoWay();
    UpdateConnectBox();
    // Without device-change notifications, a vanished USB-serial adapter shows as a
    // hang-up on its open port; look once a second.
    if (++m_hangUpCheck < 50)
        return;
    m_hangUpCheck = 0;
    CheckPortRemoved();
}

void CKPA_CPDlg::CheckPortRemoved()
{
    CDeviceManager& dm = CDeviceManager::GetInstance();
    CSerialPortHandle* port = dm.SerialPort();
    if (dm.GetInterface() != INTERFACE_SERIAL || !port)
        return;
    bool gone = false;
    {
        // A transfer may hold this lock while it waits for the GUI, so blocking here could stall
        // both threads. If the lock is taken, the check is dropped until the next round.
        std::unique_lock lock(dm.TransferLock(), std::try_to_lock);
        if (!lock.owns_lock())
            return;
        // A poll that returns at once: it only looks whether the line has gone.
        gone = port->IsOpen() && (port->HasHungUp() ||
                                  port->WaitReadable(CSerialPortHandle::Clock::now()) ==
                                      CSerialPortHandle::WaitResult::HungUp);
    }
    // Acted on after the block above has released the transfer lock, so Close() runs without this
    // thread holding it.
    if (gone)
        OnDeviceChange();
}

void CKPA_CPDlg::OnDeviceChange()
{
    CDeviceManager::GetInstance().Close();
    UpdateConnectBox();
}

void CKPA_CPDlg::ShowAboutBox()
{
    CAboutDlg about;
    about.DoModal(GetWindow());
}

void CKPA_CPDlg::OnClose()
{
    if (m_closed || m_closing)
        return;
    // A running worker may be waiting for the GUI thread; serve it until it ends.
    m_closing = true;
    // The worker may still be using the connection and the pages, so it has to end before the
    // disconnect and the window teardown below.
    WaitForWorker();
    m_closing = false;
    CDeviceManager::GetInstance().Disconnect();
    KillTimer(kTimerId);
    for (PageId id : {PageId::Main, PageId::Input, PageId::Preprocessor, PageId::Volume, PageId::DRC,
                      PageId::FilterDesign, PageId::QMF, PageId::Output, PageId::RegisterMap, PageId::Subrix}) {
        if (CKpaPage* page = Page(id))
            page->DestroyWindow();
    }
    m_logDlg.reset();
    for (PageId id : {PageId::InputWF, PageId::PreprocessorWF, PageId::VolumeWF, PageId::DRCWF,
                      PageId::FilterDesignWF, PageId::QMFWF, PageId::SubrixWF, PageId::OutputWF}) {
        if (CKpaPage* page = Page(id))
            page->DestroyWindow();
    }
    DestroyTwoWayWindows();
    // The address is read before EndDialog, while the field is sure to exist.
    WriteProfileString(profile_keys::kMainSection, profile_keys::kSlaveAddress, GetItemText(kSlaveAddress));
    m_closed = true;
    EndDialog(IDCANCEL);
}

// Runs `work` on the single worker thread. False means that nothing was started, because a worker
// still runs or `work` is empty.
bool CKPA_CPDlg::StartWorker(std::function<void()> work)
{
    if (m_workerRunning.load() || !work)
        return false;
    // A finished thread stays joinable until it is joined, and assigning over a joinable
    // std::thread terminates the program.
    if (m_worker.joinable())
        m_worker.join();
    // Set before the thread starts: a short job could otherwise clear the flag first, and it would
    // then stay true with no worker running.
    m_workerRunning = true;
    m_worker = std::thread([this, work = std::move(work)] {
        work();
        // Cleared before the message is posted, because OnWorkerEnded ignores a message that
        // arrives while the flag is set.
        m_workerRunning = false;
        PostKpaMessage(this, kMsgWorkerEnded);
    });
    return true;
}

// Returns with the thread joined, or at once if there is none. While work is running, the GUI
// serves events here, since the worker may need it in order to finish.
void CKPA_CPDlg::WaitForWorker()
{
    if (!m_worker.joinable())
        return;
    if (m_workerRunning.load()) {
        QEventLoop loop;
        // An event served here can lead to another wait, so the outer loop's pointer is kept and
        // put back before this local loop goes out of scope.
        QEventLoop* outer = m_workerLoop;
        m_workerLoop = &loop;
        // The worker's end message quits the loop; hand-offs are served meanwhile,
        // the user's clicks and keys are not.
        if (m_workerRunning.load())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_workerLoop = outer;
    }
    // With the flag clear, the thread has at most its end message left to post, so this join is
    // short.
    m_worker.join();
}

// Keeps the caller here while a download is busy. Unlike WaitForWorker it serves clicks and keys
// too, so handlers can run in the middle of the caller's work.
void CKPA_CPDlg::PumpMessagesWhileBusy()
{
    QEventLoop* outer = m_pumpLoop;
    while (g_DownloadBusy.load()) {
        QEventLoop loop;
        m_pumpLoop = &loop;
        // Another thread may clear the flag after the while has tested it; this second look avoids
        // entering a loop with nothing left to wait for.
        if (!g_DownloadBusy.load())
            break;
        // A wake-up while the flag is still set ends just this loop, and the while then starts a
        // new one.
        loop.exec();
    }
    m_pumpLoop = outer;
}

void CKPA_CPDlg::OnWorkerEnded()
{
    // A download asked for after this worker ended may already run; its flag stays.
    if (m_workerRunning.load())
        return;
    // Must precede WakePump: the woken pump tests this flag and would go back to waiting if it
    // were still set.
    g_DownloadBusy = 0;
    if (CRegisterMapDlg* map = RegisterMap())
        map->EnableRuns(true);
    WakePump();
}

CRegisterMapDlg* CKPA_CPDlg::RegisterMap() const
{
    return dynamic_cast<CRegisterMapDlg*>(Page(PageId::RegisterMap));
}

void CKPA_CPDlg::WakePump()
{
    if (m_pumpLoop)
        m_pumpLoop->quit();
    // The pump can be woken while a worker is running; without the flag test that would end
    // WaitForWorker's loop early and leave its join blocking the GUI.
    if (m_workerLoop && !m_workerRunning.load())
        m_workerLoop->quit();
}
