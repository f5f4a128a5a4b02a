// The settings files of the main window: Save Status for both chips or one, the
// load handlers, the download workers and the page refresh that follows them.
#include "app/ui/kpa_cp_dlg.h"

#include <filesystem>

#include "app/ui/main_dlg.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"
#include "platform/ui/browse_file_dialog.h"
#include "platform/file_filter.h"
#include "res/main_page_template.h"
#include "res/main_window_template.h"
#include "state/shared_state.h"

namespace {

constexpr const char* kStatusExt = "txt";
// One hundred divided by the nine steps of chip 1. Multiplied by k and cut to an int it gives 11
// for k 1 and 44 for k 4, but 99 for k 9, since the constant lies just under 100/9; the refresh
// methods therefore send a plain 100 at the end.
constexpr double kStepOneChip = 11.11111068725586;
constexpr double kStepTwoChips = 5.55555534362793;

// A settings section of one chip's part of a file and the page that writes it;
// an entry without a name is written but not listed in "Information".
struct ChipEntry {
    const char* name;
    PageId chipOne;
    PageId chipTwo;
};
// Marks an entry that no page writes; WriteChipSections compares chipOne with it and calls
// WriteSoundSection instead of a page's hook.
constexpr PageId kInline = PageId::None;
// The order here is the order in the file and gives the section numbers. Seven entries have a
// name, so chip 1 takes 0 to 6 and SaveStatus starts chip 2 at 7; a named entry added or removed
// means changing that 7 too. The DRC pages stand under two names, so their write hook runs twice.
constexpr ChipEntry kChipEntries[] = {
    {"Input", PageId::Input, PageId::InputWF},
    {"PreProcessor", PageId::Preprocessor, PageId::PreprocessorWF},
    {"DRC", PageId::DRC, PageId::DRCWF},
    {"RS DRC", PageId::DRC, PageId::DRCWF},
    {"Volume", PageId::Volume, PageId::VolumeWF},
    {status_file::kSoundSection, kInline, kInline},
    // Written whether or not its tab shows: without it a save and load would
    // reset the bass-feature filter.
    {nullptr, PageId::Subrix, PageId::SubrixWF},
    {"Output", PageId::Output, PageId::OutputWF},
};
// Written after NumberOfSection: the pages' own sections, found by name.
constexpr ChipEntry kUnlistedEntries[] = {
    {nullptr, PageId::FilterDesign, PageId::FilterDesignWF},
    {nullptr, PageId::QMF, PageId::QMFWF},
};

// Carries progress and warnings from the replay back to the dialog. It holds a plain reference to
// its owner, so it must not outlive it; ReplayDownload keeps it on the stack for one replay.
class CWorkerReplayHost : public IReplayHost {
public:
    CWorkerReplayHost(CKPA_CPDlg& owner, std::function<void(int)> progress)
        : m_owner(owner), m_progress(std::move(progress))
    {
    }
    void SetProgress(int percent) override { m_progress(percent); }
    void Warn(const std::string& text) override { m_owner.MessageBox(text); }

private:
    CKPA_CPDlg& m_owner;
    std::function<void(int)> m_progress;
};

}  // namespace

void CKPA_CPDlg::SetPhaseWeightingEdit(std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    m_getPhaseWeighting = std::move(get);
    m_setPhaseWeighting = std::move(set);
}

// Collects the header values for a saved file. Filter, BTL and sound state are read with index 0
// even in two-chip mode, and without a Main page the last two keep their defaults.
StatusInformation CKPA_CPDlg::CurrentInformation() const
{
    StatusInformation info;
    info.twoChipMode = g_TwoChipMode.load();
    info.filterEnabled = g_FilterEnabled[0].load();
    if (const auto* mainPage = dynamic_cast<const CMainDlg*>(Page(PageId::Main))) {
        info.parallelBtl = mainPage->GetBtlState(0);
        info.soundOn = mainPage->GetSoundState(0);
    }
    if (m_getPhaseWeighting) {
        const std::string text = m_getPhaseWeighting();
        info.phaseWeighting = text.empty() ? "0.01" : text;
    }
    return info;
}

void CKPA_CPDlg::OnSaveStatus()
{
    SaveStatus(255);
}

void CKPA_CPDlg::SaveStatus(int)
{
    const std::string path = BrowseFile(kStatusExt, kTxtFileFilter, GetWindow(), true);
    if (path.empty())
        return;
    // One batch started empty: no key of an old file survives, and the old file
    // stays whole until the new one is written.
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    WriteStatusInformation(path, CurrentInformation());
    WriteChipSections(path, 0, 0, SoundComment::MasterVolumePrefix, false);
    // Chip 2 goes on at 7, after chip 1's 0 to 6, and its call ends by writing a count of 14 where
    // chip 1's call wrote 7. Chip 1 must therefore come first.
    if (g_TwoChipMode.load())
        WriteChipSections(path, 1, 7, SoundComment::MasterVolumePrefix, false);
    ReportSaveResult(path, batch.Commit());
    if (m_xmlFlag) {
        ExportXml(path, std::filesystem::path(path).filename().string(), 255);
        WriteAmpTableWorkbook(path, kAllChips);
    }
}

void CKPA_CPDlg::SaveChipStatus(int chip)
{
    const std::string path = BrowseFile(kStatusExt, kTxtFileFilter, GetWindow(), true);
    if (path.empty())
        return;
    CPrivateProfileBatch batch(path, CPrivateProfileBatch::Start::FromEmpty);
    WriteStatusInformation(path, CurrentInformation());
    if (chip == 0)
        WriteChipSections(path, 0, 0, SoundComment::DescriptionOnly, false);
    else if (chip == 1)
        WriteChipSections(path, 1, 0, SoundComment::MasterVolumePrefix, true);
    ReportSaveResult(path, batch.Commit());
    if (m_xmlFlag) {
        ExportXml(path, std::filesystem::path(path).filename().string(), static_cast<uint8_t>(chip));
        WriteAmpTableWorkbook(path, static_cast<uint8_t>(chip));
    }
}

// single: chip 2's pages under chip 1's names (a file of chip 2 alone).
void CKPA_CPDlg::WriteChipSections(const std::string& path, int chip, int firstIndex, SoundComment sound, bool single)
{
    // Chip 2 in a shared file writes "Input #2" beside chip 1's "Input"; in a file of its own it
    // writes plain "Input".
    const std::string suffix = chip == 1 && !single ? " #2" : "";
    auto runWriter = [&](const ChipEntry& entry) {
        RunSectionWriter(chip == 0 ? entry.chipOne : entry.chipTwo, path, single);
    };
    int index = firstIndex;
    for (const ChipEntry& entry : kChipEntries) {
        if (entry.name) {
            const std::string name = entry.name + suffix;
            WriteSectionName(path, index++, name);
            if (entry.chipOne == kInline) {
                WriteSoundSection(path, name, chip, sound);
                continue;
            }
        }
        runWriter(entry);
    }
    // index is now one past the last number used, which equals the count: 7 after chip 1, 14 after
    // chip 2 in a shared file. The sections written below are not part of that count.
    WriteSectionCount(path, index);
    for (const ChipEntry& entry : kUnlistedEntries)
        runWriter(entry);
}

// Looks up the page's hook by its id and skips quietly when page or hook is absent. writeSingle
// has no fallback to write, unlike the loaders in RunRefreshSteps, so a page that belongs in a
// file of chip 2 alone needs a writeSingle hook of its own.
void CKPA_CPDlg::RunSectionWriter(PageId id, const std::string& path, bool single)
{
    CKpaPage* page = Page(id);
    if (!page)
        return;
    const StatusPageHooks& hooks = m_statusHooks[static_cast<int>(id)];
    const StatusPageHooks::Writer& writer = single ? hooks.writeSingle : hooks.write;
    if (writer)
        writer(*page, path);
}

void CKPA_CPDlg::OnLoadStatus()
{
    if (RefuseDownload())
        return;
    // The selector is set before the file dialog opens, so it keeps this value even when the
    // dialog is cancelled. The value 255 stands for both chips; OnLoadChipStatus stores 0 or 1.
    g_LoadSelector = 255;
    const std::string path = BrowseFile(kStatusExt, kTxtFileFilter, GetWindow(), false);
    if (path.empty())
        return;
    SendKpaMessage(this, KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, path, {}});
}

void CKPA_CPDlg::OnLoadChipStatus(int chip)
{
    if (chip != 0 && chip != 1)
        return;
    if (RefuseDownload())
        return;
    g_LoadSelector = static_cast<uint8_t>(chip);
    const std::string path = BrowseFile(kStatusExt, kTxtFileFilter, GetWindow(), false);
    if (path.empty())
        return;
    SendKpaMessage(this, KpaMessage{WM_KPA_START_DOWNLOAD, 255, 0, path, {}});
}

std::string CKPA_CPDlg::ResolveDownloadPath(const std::string& path) const
{
    // A bare name ("Default.cfg") is taken from the program's folder.
    if (path.find('/') == std::string::npos)
        return m_moduleFolder + "/" + path;
    return path;
}

void CKPA_CPDlg::SetProgressFromWorker(int percent)
{
    SendKpaMessage(this, WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, percent);
}

void CKPA_CPDlg::ApplyFileHeader(const StatusHeader& header)
{
    if (const std::optional<int> switched = TwoChipModeSwitch(header.twoChipMode, g_TwoChipMode.load())) {
        const int twoChip = *switched;
        g_TwoChipMode = twoChip;
        RunOnGuiThread([this, twoChip] {
            CKpaPage* mainPage = Page(PageId::Main);
            if (mainPage && mainPage->HasWindow())
                mainPage->SetCheck(main_page_ids::kTwoChipMode, twoChip != 0);
        });
        PostKpaMessage(this, WM_KPA_MAIN_COMMAND, KPA_CMD_TWO_CHIP_LAYOUT, twoChip);
    }
    if (!header.phaseWeighting.empty()) {
        RunOnGuiThread([this, &header] {
            if (m_setPhaseWeighting)
                m_setPhaseWeighting(header.phaseWeighting);
        });
    }
}

void CKPA_CPDlg::DownloadThread(const DownloadRequest& request)
{
    if (ReplayDownload(request, false))
        RefreshPagesAfterDownload(request.path, request.selector);
}

void CKPA_CPDlg::DownloadOneChipThread(const DownloadRequest& request)
{
    if (ReplayDownload(request, true))
        RefreshPagesAfterOneChipDownload(request.path, request.selector);
}

// Shared first half of both workers. It returns false only for a missing file, after telling the
// user, and the caller then skips the page refresh.
bool CKPA_CPDlg::ReplayDownload(const DownloadRequest& request, bool oneChip)
{
    if (!std::filesystem::exists(request.path)) {
        MessageBox(StrPrintf("Cannot find %s", request.path.c_str()));
        return false;
    }
    ApplyFileHeader(ReadStatusHeader(request.path));
    CWorkerReplayHost host(*this, [this](int percent) { SetProgressFromWorker(percent); });
    ReplayOptions options;
    options.selector = request.selector;
    options.oneChip = oneChip;
    // A coefficient file carries its own gate lines.
    options.gate = request.mode != 1;
    const std::vector<ReplayedWord> words = ReplayStatusSections(request.path, options, host);
    if (request.mode == 1)
        KeepCfgWords(words);
    return true;
}

// Sorts the replayed words by chip and by the page they belong to, keeping their order and any
// repeats, and gives each page its list. Words that belong to neither page are dropped here.
void CKPA_CPDlg::KeepCfgWords(const std::vector<ReplayedWord>& words, int holdChip)
{
    for (int chip = 0; chip < kChipCount; ++chip) {
        std::vector<CfgWord> design;
        std::vector<CfgWord> split;
        for (const ReplayedWord& word : words) {
            if (word.chip != chip)
                continue;
            const CfgWord cfg{word.reg, word.value, FindCoefficientWordHome(word.reg)};
            if (cfg.home.page == CoefficientWordHome::Page::FilterDesign)
                design.push_back(cfg);
            else if (cfg.home.page == CoefficientWordHome::Page::BandSplit)
                split.push_back(cfg);
        }
        const std::pair<PageId, const std::vector<CfgWord>*> targets[] = {
            {chip == 0 ? PageId::FilterDesign : PageId::FilterDesignWF, &design},
            {chip == 0 ? PageId::QMF : PageId::QMFWF, &split},
        };
        for (const auto& [id, kept] : targets) {
            // A page with no words in this file is not called, so it keeps what it had. holdChip
            // is the exception: its pages are handed the empty list as well.
            if (kept->empty() && chip != holdChip)
                continue;
            // kept points at vectors local to this pass of the outer loop, so the work must be
            // finished before RunOnGuiThread returns.
            RunOnGuiThread([this, id = id, kept = kept] {
                CKpaPage* page = Page(id);
                const StatusPageHooks& hooks = m_statusHooks[static_cast<int>(id)];
                if (page && hooks.keepWords)
                    hooks.keepWords(*page, *kept);
            });
        }
    }
}

// Runs the steps in table order. Each one goes to the GUI thread to read the tab state and refresh
// or load the page; a page with a worker loader is then loaded from this thread instead.
void CKPA_CPDlg::RunRefreshSteps(const std::string& path, std::span<const RefreshStep> steps, double step)
{
    using Kind = RefreshStep::Kind;
    for (const RefreshStep& s : steps) {
        CKpaPage* page = s.kind == Kind::MainPage ? nullptr : Page(s.page);
        const StatusPageHooks* hooks = s.kind == Kind::MainPage ? nullptr : &m_statusHooks[static_cast<int>(s.page)];
        const bool single = s.kind == Kind::LoadSingle;
        const StatusPageHooks::WorkerLoader* workerLoad = nullptr;
        if (hooks && s.kind != Kind::Refresh) {
            // A single-chip load prefers the hook made for it and falls back to the ordinary one,
            // and the plain loaders below follow the same rule.
            const auto& chosen = single && hooks->workerLoadSingle ? hooks->workerLoadSingle : hooks->workerLoad;
            if (chosen)
                workerLoad = &chosen;
        }
        bool tabShown = false;
        RunOnGuiThread([&] {
            // A tabRow of -1 means there is no tab to test and tabShown stays false. The filter
            // page of chip 1, with row 0 and index 4, gets true only while tab 4 of that row is
            // selected.
            tabShown = s.tabRow >= 0 && TabGetCurSel(TabRowControl(s.tabRow)) == s.tabIndex;
            if (s.kind == Kind::MainPage) {
                if (auto* mainPage = dynamic_cast<CMainDlg*>(Page(PageId::Main)))
                    mainPage->UpdateTwoChipControls();
                return;
            }
            if (!page || workerLoad)
                return;
            const StatusPageHooks::Loader& load = single && hooks->loadSingle ? hooks->loadSingle : hooks->load;
            if (s.kind != Kind::Refresh && load)
                load(*page, path, tabShown);
            else
                page->RefreshFromRegisters();
        });
        if (page && workerLoad)
            (*workerLoad)(*page, path, tabShown, [](const std::function<void()>& work) { RunOnGuiThread(work); });
        SetProgressFromWorker(static_cast<int>(step * s.k));
    }
}

namespace {

using Kind = CKPA_CPDlg::RefreshStep::Kind;

// Chip 1's calls, k 1-9; the Main page's comes first.
constexpr CKPA_CPDlg::RefreshStep kChipOneSteps[] = {
    {Kind::MainPage, PageId::Main, -1, 0, 1},
    {Kind::Refresh, PageId::Input, -1, 0, 2},
    {Kind::Refresh, PageId::Preprocessor, -1, 0, 3},
    {Kind::Load, PageId::FilterDesign, 0, 4, 4},
    {Kind::Refresh, PageId::Volume, -1, 0, 5},
    {Kind::Load, PageId::DRC, -1, 0, 6},
    {Kind::Load, PageId::QMF, -1, 0, 7},
    {Kind::Refresh, PageId::Output, -1, 0, 8},
    {Kind::Load, PageId::Subrix, -1, 0, 9},
};
// Chip 2's calls after a file of both chips, k 10-18 without 13: the bar counts
// a step the sequence never makes.
constexpr CKPA_CPDlg::RefreshStep kChipTwoSteps[] = {
    {Kind::Refresh, PageId::InputWF, -1, 0, 10},
    {Kind::Load, PageId::PreprocessorWF, -1, 0, 11},
    {Kind::Load, PageId::FilterDesignWF, 2, 0, 12},
    {Kind::Refresh, PageId::VolumeWF, -1, 0, 14},
    {Kind::Load, PageId::DRCWF, -1, 0, 15},
    {Kind::Load, PageId::QMFWF, -1, 0, 16},
    {Kind::Load, PageId::SubrixWF, -1, 0, 17},
    {Kind::Refresh, PageId::OutputWF, -1, 0, 18},
};
// Chip 2's calls after a file of chip 2 alone, k 2-9.
constexpr CKPA_CPDlg::RefreshStep kChipTwoSingleSteps[] = {
    {Kind::Refresh, PageId::InputWF, -1, 0, 2},
    {Kind::Load, PageId::PreprocessorWF, -1, 0, 3},
    {Kind::LoadSingle, PageId::FilterDesignWF, 2, 0, 4},
    {Kind::Refresh, PageId::VolumeWF, -1, 0, 5},
    {Kind::LoadSingle, PageId::DRCWF, -1, 0, 6},
    {Kind::LoadSingle, PageId::QMFWF, -1, 0, 7},
    {Kind::Refresh, PageId::OutputWF, -1, 0, 8},
    {Kind::LoadSingle, PageId::SubrixWF, -1, 0, 9},
};
// After a file of one chip the bar moves by 11 per call.
constexpr double kStepSingle = 11.0;

}  // namespace

// Selector 0 refreshes chip 1, 1 refreshes chip 2 and 255 both, but chip 2 needs two-chip mode.
// With selector 1 the bar jumps from 0 to 55, because kChipTwoSteps keeps its k values from 10 on.
void CKPA_CPDlg::RefreshPagesAfterDownload(const std::string& path, uint8_t selector)
{
    const double step = g_TwoChipMode.load() ? kStepTwoChips : kStepOneChip;
    SetProgressFromWorker(0);
    if (selector == 0 || selector == 255)
        RunRefreshSteps(path, kChipOneSteps, step);
    if (g_TwoChipMode.load() && (selector == 1 || selector == 255))
        RunRefreshSteps(path, kChipTwoSteps, step);
    SetProgressFromWorker(100);
    RunOnGuiThread([this] { ReshowDrcPages(); });
}

// The 11 per call gives 99 after step 9. Selector 0 runs chip 1's whole table; otherwise only its
// first entry, the Main page at k 1, runs before chip 2's own table, which starts at k 2.
void CKPA_CPDlg::RefreshPagesAfterOneChipDownload(const std::string& path, uint8_t selector)
{
    SetProgressFromWorker(0);
    const std::span<const RefreshStep> chipOne(kChipOneSteps);
    if (selector == 0) {
        RunRefreshSteps(path, chipOne, kStepSingle);
    } else {
        RunRefreshSteps(path, chipOne.first(1), kStepSingle);
        if (selector == 1 && g_TwoChipMode.load())
            RunRefreshSteps(path, kChipTwoSingleSteps, kStepSingle);
    }
    SetProgressFromWorker(100);
    RunOnGuiThread([this] { ReshowDrcPages(); });
}

// Acts only while tab 3 of the first row is selected and a visible split page reports a band mode
// below 2; the DRC pages are then shown and both split pages hidden.
void CKPA_CPDlg::ReshowDrcPages()
{
    using namespace main_window_ids;
    if (TabGetCurSel(kTabRow0) != 3)
        return;
    auto splitInFront = [this](PageId id) {
        const CKpaPage* page = Page(id);
        const StatusPageHooks& hooks = m_statusHooks[static_cast<int>(id)];
        return page && page->IsWindowVisible() && hooks.bandMode && hooks.bandMode(*page) < 2;
    };
    const bool twoChip = g_TwoChipMode.load() != 0;
    if (!splitInFront(PageId::QMF) && !(twoChip && splitInFront(PageId::QMFWF)))
        return;
    for (PageId id : {PageId::DRC, PageId::DRCWF}) {
        CKpaPage* page = Page(id);
        if (page && page->HasWindow() && (id == PageId::DRC || twoChip))
            page->ShowWindow(true);
    }
    for (PageId id : {PageId::QMF, PageId::QMFWF}) {
        if (CKpaPage* page = Page(id))
            page->ShowWindow(false);
    }
}
