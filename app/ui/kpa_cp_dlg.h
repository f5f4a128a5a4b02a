#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "app/ui/status_page_hooks.h"
#include "files/compare_snapshot.h"
#include "files/excel_workbook.h"
#include "files/status_file.h"
#include "files/status_replay.h"
#include "link/link_host.h"
#include "platform/atomic_file.h"
#include "platform/kpa_messages.h"
#include "platform/ui/kpa_page.h"
#include "platform/ui/qt_dialog.h"
#include "platform/ui/qt_message_hub.h"
#include "platform/user_notify.h"

class CGraphExDlg;
class CGraphExPDlg;
class CLogDlg;
class CKPA_CPDlg;
class CRegisterMapDlg;
class CManualAccess;
class CPatternFilter;
class CQMFDlg;
class RQ_UtilDlg;
struct ChipExportValues;
class QEventLoop;
struct FilterPreset;

// One download as it was asked for: the file, the mode (0 a file of both chips,
// 255 a file of one chip, 1 a coefficient file) and the chip selector (0 or 1 one
// chip, 255 each section to the chip it names). The worker gets it by value.
struct DownloadRequest {
    std::string path;
    int mode = 0;
    uint8_t selector = 255;
};

// The page objects of the main window, in their order of construction.
enum class PageId {
    QMF,             // DRC band split, chip 1 (template 136)
    QMFWF,           // chip 2 (155)
    Main,            // 130
    Input,           // 131
    Volume,          // 133
    DRC,             // 134
    Preprocessor,    // 132
    Output,          // 138
    RegisterMap,     // 139
    Subrix,          // 141
    InputWF,         // 150
    VolumeWF,        // 152
    DRCWF,           // 153
    PreprocessorWF,  // 151
    SubrixWF,        // 156
    OutputWF,        // 160
    FilterDesign,    // 135
    FilterDesignWF,  // 154
    None,
};
constexpr int kPageCount = static_cast<int>(PageId::None);

// Builds one page object; the main window owns it for its whole life.
using PageFactory = std::function<std::unique_ptr<CKpaPage>(CKPA_CPDlg& owner)>;
using PageFactories = std::array<PageFactory, kPageCount>;

// The pages this program has (app/ui/kpa_cp_dlg_pages.cpp); a tab whose page is
// not in it creates nothing.
PageFactories BuiltInPages();

// What the settings files ask of each page (app/ui/status_page_hooks.cpp).
using StatusPageHookTable = std::array<StatusPageHooks, kPageCount>;
StatusPageHookTable BuiltInStatusHooks();

enum class TwinPlace { None, Beside, Below };

struct TabEntry {
    int row;
    int index;          // -1: any index of the row
    const char* caption;
    PageId page;
    PageId twin;
    TwinPlace place;
};

// The main window: owns every page, the log window and the tab rows, and routes
// the program's messages. Lives on the GUI thread; the link and the download
// worker reach it through ILinkHost, IUserNotify and the message hub, whatever
// thread they run on.
class CKPA_CPDlg : public CDialog, public CMessageTarget, public ILinkHost, public IUserNotify {
public:
    static constexpr int kTimerId = 111;
    static constexpr int kTimerPeriodMs = 20;
    static constexpr uint32_t kColorConnected = 0x0AFF0A;     // COLORREF, 0x00BBGGRR
    static constexpr uint32_t kColorDisconnected = 0xF0F0F0;
    static constexpr int kPageX = 15;
    static constexpr int kPageY = 57;
    // Posted to the main window by the worker wrapper once the worker's work is done.
    static constexpr uint32_t kMsgWorkerEnded = WM_USER + 0x200;

    explicit CKPA_CPDlg(PageFactories pages = BuiltInPages(), std::string versionText = KPA_VERSION,
                        StatusPageHookTable statusHooks = BuiltInStatusHooks());
    ~CKPA_CPDlg() override;

    // Creates the window as a top-level window and runs OnInitDialog.
    bool CreateMainWindow();
    // Shows the window and runs until it is closed; returns then.
    void RunModal();

    CKpaPage* Page(PageId id) const;
    CLogDlg* LogWindow() const { return m_logDlg.get(); }
    // Held for the window's whole life; nothing here creates its window.
    CPatternFilter& PatternFilter() const { return *m_patternFilter; }
    // The approval document dialog: held for the window's whole life, never given a window here.
    RQ_UtilDlg* ApprovalDlg() const { return m_rqUtilDlg.get(); }
    static const TabEntry* FindTab(int row, int index);
    static int TabRowControl(int row);

    void ShowTabPage(int row, int index);
    void HideTabPage(int row, int index);
    // A user selection in a tab row (the Windows TCN_SELCHANGE).
    void OnSelChangeTab(int row, int index);
    int ActiveRow() const { return m_activeRow; }
    int ActiveIndex() const { return m_activeIndex; }

    // Runs the GUI's events until g_DownloadBusy is clear (a nested event loop).
    void PumpMessagesWhileBusy();
    // Starts the download worker. It must never touch a widget: it reaches pages
    // and windows by SendKpaMessage and RunOnGuiThread. False while one runs.
    bool StartWorker(std::function<void()> work);
    bool IsWorkerRunning() const { return m_workerRunning.load(); }

    // The main window moved to `frame` (its frame rectangle on the screen).
    void OnMoving(const KpaRect& frame);
    // A port went away: close the link.
    void OnDeviceChange();
    // Closes the link when its open port has hung up (an adapter pulled out);
    // the timer asks once a second.
    void CheckPortRemoved();
    // The close box: ends the window in the documented order.
    void OnClose();
    bool IsClosed() const { return m_closed; }

    // The Connect box's colour as it stands (COLORREF).
    uint32_t ConnectBoxColor() const { return m_connectColor; }
    void UpdateConnectBox();
    void ShowAboutBox();

    int64_t OnKpaMessage(const KpaMessage& msg) override;

    // ILinkHost and IUserNotify, callable from any thread.
    void RegisterLog(const std::string& line) override;
    void SetLinkStatusText(const std::string& text) override;
    void AppendLogText(const std::string& text) override;
    void MessageBox(const std::string& text) override;

    // Message handlers.
    void OnLogLine(const std::string& line);
    void OnMainCommand(int64_t command, int64_t argument);
    void OnTwoChipLayout();
    void OnStartDownload(int64_t mode, const std::string& path);
    void OnToggleVolumeLink();
    void OnTogglePrescalerLink();
    void OnSetLinkMode(int64_t onBoard);
    void OnReadbackEnd();
    void OnResetChip(int64_t chip);
    void OnEqEnable(int64_t argument);
    void OnWriteBiquad(PageId page, int64_t apeq, int64_t band);
    void OnBq1Changed(PageId page);
    // The spec script of one chip (0 or 1): the path, then the page's block, then
    // its DRC blocks.
    void OnSaveSpec(int chip);
    // Owners 0 and 1 are the filter design pages' graphs, 2 and 3 the band-split pages'.
    void OnGraphMarkerDrag(int64_t owner, const KpaMessage& msg);
    void OnGraphMarkerSelect(int64_t owner, int64_t band);
    void OnChannelOffset(int64_t steps);
    void OnLinkedVolume(int64_t origin, int64_t value);
    void OnLinkedPrescaler(int64_t origin, int64_t value);
    // The status field beside the register and value fields (the Volume pages' level).
    void SetStatusText(const std::string& text);
    int VolumeLink() const { return m_volumeLink; }
    int PrescalerLink() const { return m_prescalerLink; }
    std::string ModuleFolder() const { return m_moduleFolder; }
    // The folder of the log file and "Default.cfg"; the program's folder unless
    // set before CreateMainWindow (tests use a temporary folder).
    void SetModuleFolder(std::string folder) { m_moduleFolder = std::move(folder); }
    // The two download workers (one chip, both chips), DownloadOneChipThread and
    // DownloadThread unless replaced; without them a download request clears
    // g_DownloadBusy at once.
    using DownloadWorker = std::function<void(const DownloadRequest&)>;
    void SetDownloadWorkers(DownloadWorker oneChip, DownloadWorker bothChips);

    // Settings files (kpa_cp_dlg_status.cpp). The savers and load handlers run on
    // the GUI thread, the workers and refresh sequences on the download worker.
    void OnSaveStatus();
    void SaveStatus(int);
    void SaveChipStatus(int chip);
    void OnLoadStatus();
    void OnLoadChipStatus(int chip);
    void DownloadThread(const DownloadRequest& request);
    void DownloadOneChipThread(const DownloadRequest& request);
    void RefreshPagesAfterDownload(const std::string& path, uint8_t selector);
    void RefreshPagesAfterOneChipDownload(const std::string& path, uint8_t selector);
    void ReshowDrcPages();
    // The two-way window's "Phase Weighting" edit (control 1348): its text for a
    // save, and where a download puts a loaded one. Until that window exists the
    // text is "0.01" and a loaded one goes nowhere.
    void SetPhaseWeightingEdit(std::function<std::string()> get, std::function<void(const std::string&)> set);

    // The variant record's XML flag: the Main page's XML block and the XML beside
    // saved settings files. Off in this product; tests turn it on.
    bool XmlFlag() const { return m_xmlFlag; }
    void SetXmlFlag(bool on) { m_xmlFlag = on; }

    // Exports (kpa_cp_dlg_xml.cpp, kpa_cp_dlg_c_header.cpp); GUI thread.
    // One chip's words and registers as its pages and image hold them now.
    ChipExportValues ChipExportValuesOf(int chip);
    // One coefficient XML document; countryIndex as CMainDlg::GetCountryText takes
    // it, chipSelect 0 chip 1, 1 chip 2, 255 every chip in use. False when the
    // file could not be written (the user has been told).
    bool WritePeqXml(const std::string& path, uint8_t countryIndex, uint8_t chipSelect);
    bool WriteDrcXml(const std::string& path, uint8_t countryIndex, uint8_t chipSelect);
    // The pair of documents beside a settings file; fileName is not used.
    void ExportXml(const std::string& statusPath, const std::string& fileName, uint8_t chipSelect);
    // The Main page's "Save XML".
    void OnSaveXml();
    // The Output pages' "Export C": the C header of chip 0 or 1.
    void OnExportCHeader(int64_t chip);
    // The header's sections and its Init function for the chip, appended to text.
    void WriteCHeaderSections(std::string& text, int chip);

    // The two-way view (kpa_cp_dlg_two_way.cpp): its magnitude and phase windows,
    // created hidden at start-up; the whole recompute from the pages; the
    // "Show 2Way Spk" box; KPA_CMD_UPDATE_TWO_WAY, which recomputes while the view
    // is shown; and the timer's step, which recomputes for the first filter page
    // whose graph changed and clears its mark (true when it did).
    CGraphExDlg* TwoWayMagnitudeWindow() const { return m_graphEx.get(); }
    CGraphExPDlg* TwoWayPhaseWindow() const { return m_graphExP.get(); }
    int TwoWayShown() const { return m_nTwoWayShown; }
    void Update2WayGraph();
    void OnShow2WaySpk();
    void OnUpdateTwoWay();
    bool RecomputeChangedTwoWay();

    // Coefficient files of one chip (0 or 1), from the Output pages
    // (kpa_cp_dlg_cfg.cpp); GUI thread.
    void SaveCoefficientCfg(int chip);
    void LoadCoefficientCfg(int chip);
    // The progress bar at percent, drawn at once (for work on the GUI thread).
    void SetProgressNow(int percent);
    // The progress bar at percent, drawn with the window's next paint: a worker
    // waiting in its hand-off does not wait for the bar to be drawn.
    void SetProgressInTurn(int percent);

    // The A/B preset slots (kpa_cp_dlg_presets.cpp); GUI thread. Buttons 1023 to
    // 1032 are built hidden; Space on a focused Down button applies a slot too.
    void OnSavePreset(int id);
    void OnLoadPreset(int id);
    void OnDownPreset(int id);
    // 1 when the file was written.
    int WriteFrPresetFile(const std::string& path, int includeDrc);
    int WriteWfPresetFile(const std::string& path, int includeDrc);
    // 0 when the file names no section (the slot is left as it was), else 1.
    int LoadFrPresetSlot(uint8_t slot, const std::string& path);
    int LoadWfPresetSlot(uint8_t slot, const std::string& path);
    int ApplyPresetSlot(uint8_t slot);
    void UpdateDownButtons();

    // One call of a refresh sequence: a page refreshed or loaded, and the bar
    // after it, the step's k-th multiple.
    struct RefreshStep {
        enum class Kind { MainPage, Refresh, Load, LoadSingle };
        Kind kind;
        PageId page;
        // The tab whose being current a loader is told (row -1: none).
        int tabRow;
        int tabIndex;
        int k;
    };
    std::string WindowTitle() const;

    // The TV-shell readback and the compare with a settings file
    // (kpa_cp_dlg_readback.cpp), all on the GUI thread.
    void OnShellReadback(int64_t saveFiles);
    void OnReadbackResult(const BlockOnBoardReadback& block);
    void OnReadbackProgress(int64_t pending, const std::string& text);
    void SnapshotForCompare();
    void OnReadbackDone();
    void OnShellSent();
    // 0, or -1 when the file is missing, a workbook cannot be written or a
    // download runs.
    int64_t OnCompareWithStatus();
    int64_t LoadStatusForCompare(const std::string& path);
    void SaveReadbackXml(const std::string& folder, uint8_t chipSelect);
    // The number of lines the last readback queued.
    int ReadbackTotal() const { return m_nReadbackTotal; }
    const CompareSnapshot& GetCompareSnapshot() const { return m_compareSnapshot; }
    const CompareVerdict& GetCompareVerdict() const { return m_compareVerdict; }
    // The workbooks (kpa_cp_dlg_workbooks.cpp).
    bool WriteAmpTableWorkbook(const std::string& path, uint8_t chipSelect);
    bool WriteCompareWorkbook(const std::string& path, bool pathIsFolder, int compareMode, int countryIndex,
                              uint8_t chipSelect);

protected:
    bool OnInitDialog() override;
    bool OnWindowEvent(QEvent* event) override;
    bool PreTranslateKey(int focusId, QKeyEvent* event) override;
    void OnTimer(int id) override;

private:
    void InitControls();
    // The band-split page of graph owner 2 or 3 while it has a window, else null.
    CQMFDlg* SplitPageOfOwner(int64_t owner);
    void OnShowLog();
    void OnTabClickRow(int row, int index);
    void ApplyMainPageVariant(CKpaPage* mainPage);
    void ShowChipLink(CKpaPage::ChipLink link, bool linked);
    // virtualKey: an arrow key's Windows code (platform/ui/arrow_keys.h).
    void ForwardArrowKey(int virtualKey);
    void WakePump();
    void WaitForWorker();
    void OnWorkerEnded();
    bool RefuseDownload();
    CRegisterMapDlg* RegisterMap() const;

    // kpa_cp_dlg_two_way.cpp
    void InitTwoWayView();
    void DestroyTwoWayWindows();
    void HideTwoWayViewForOneChip();
    // Path 0 (FR) from chip 1's pages, path 1 (WF) from chip 2's.
    void FillTwoWayPath(int chip);
    void CalcPathResponse(int chip);

    // kpa_cp_dlg_workbooks.cpp
    WorkbookInput CurrentWorkbookInput(int countryIndex);
    // Writes the compare workbook into file; the verdict and its label change
    // only when it is written.
    FileWriteResult WriteCompareWorkbookFile(const std::string& path, bool pathIsFolder, int compareMode,
                                             int countryIndex, uint8_t chipSelect, std::string& file);

    // kpa_cp_dlg_status.cpp
    bool ReplayDownload(const DownloadRequest& request, bool oneChip);
    StatusInformation CurrentInformation() const;
    void WriteChipSections(const std::string& path, int chip, int firstIndex, SoundComment sound, bool single);
    void ApplyFileHeader(const StatusHeader& header);
    // holdChip: that chip's pages redraw holding their words also when the file
    // had none for them (a load from an Output page).
    void KeepCfgWords(const std::vector<ReplayedWord>& words, int holdChip = -1);
    // The page's settings-file writer (single: chip 2 under chip 1's names).
    void RunSectionWriter(PageId id, const std::string& path, bool single);

    // kpa_cp_dlg_presets.cpp
    void RegisterPresetHandlers();
    int WritePresetFile(int chip, const std::string& path, int includeDrc);
    int LoadPresetSlot(int chip, uint8_t slot, const std::string& path);
    // Down: a part's registers and words to its chip, then its settings into the pages.
    void WritePresetPart(int chip, const FilterPreset& part);
    void ShowPresetPart(int chip, const FilterPreset& part);
    void RunRefreshSteps(const std::string& path, std::span<const RefreshStep> steps, double step);
    void SetProgressFromWorker(int percent);
    std::string ResolveDownloadPath(const std::string& path) const;

    std::string m_versionText;
    std::array<std::unique_ptr<CKpaPage>, kPageCount> m_pages;
    std::unique_ptr<CLogDlg> m_logDlg;
    std::unique_ptr<CPatternFilter> m_patternFilter;
    std::unique_ptr<RQ_UtilDlg> m_rqUtilDlg;
    std::unique_ptr<CManualAccess> m_manual;
    std::unique_ptr<CGraphExDlg> m_graphEx;
    std::unique_ptr<CGraphExPDlg> m_graphExP;
    int m_nTwoWayShown = 0;
    std::string m_moduleFolder;
    int m_volumeLink = 0;
    int m_prescalerLink = 0;
    int m_activeRow = 0;
    int m_activeIndex = 0;
    bool m_haveMoved = false;
    int m_lastLeft = 0;
    int m_lastTop = 0;
    uint32_t m_connectColor = kColorDisconnected;
    bool m_xmlFlag;
    int m_hangUpCheck = 0;
    bool m_closed = false;
    bool m_closing = false;
    QEventLoop* m_pumpLoop = nullptr;
    QEventLoop* m_workerLoop = nullptr;

    StatusPageHookTable m_statusHooks;
    std::function<std::string()> m_getPhaseWeighting;
    std::function<void(const std::string&)> m_setPhaseWeighting;
    DownloadWorker m_downloadOneChip;
    DownloadWorker m_downloadBoth;
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};

    int m_nReadbackTotal = 0;
    CompareSnapshot m_compareSnapshot;
    CompareVerdict m_compareVerdict;
};
