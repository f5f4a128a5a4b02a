// The page calls after a download, through the table a page joins them by: their
// order, the thread each runs on, what a loader is told, and the split loader
// that reads on the worker and hands its result to the GUI thread.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui/kpa_cp_dlg.h"
#include "state/shared_state.h"
#include "tests/files/status_test_support.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

inline constexpr DialogTemplate kBlankTemplate{999, "", 100, 100, {}};

// Refresh and apply entries carry no tab flag and keep tabShown false, so a check for false says
// something only about the loaders and the worker read.
struct Call {
    std::string what;
    bool onGui;
    bool tabShown = false;
};

// A page that records its refreshes.
class CRecordingPage : public CKpaPage {
public:
    CRecordingPage(CKPA_CPDlg& owner, std::string name, std::vector<Call>& calls)
        : CKpaPage(kBlankTemplate, &owner), m_name(std::move(name)), m_calls(calls)
    {
    }
    void RefreshFromRegisters() override { m_calls.push_back({"refresh " + m_name, IsGuiThread()}); }

private:
    std::string m_name;
    std::vector<Call>& m_calls;
};

class RefreshSequence : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each of the sixteen pages gets a factory and both loaders, so the window alone decides
        // which kind of call ends up in the log.
        const std::pair<PageId, const char*> pages[] = {
            {PageId::Input, "Input"},
            {PageId::Preprocessor, "Preprocessor"},
            {PageId::FilterDesign, "FilterDesign"},
            {PageId::Volume, "Volume"},
            {PageId::DRC, "DRC"},
            {PageId::QMF, "QMF"},
            {PageId::Output, "Output"},
            {PageId::Subrix, "Subrix"},
            {PageId::InputWF, "InputWF"},
            {PageId::PreprocessorWF, "PreprocessorWF"},
            {PageId::FilterDesignWF, "FilterDesignWF"},
            {PageId::VolumeWF, "VolumeWF"},
            {PageId::DRCWF, "DRCWF"},
            {PageId::QMFWF, "QMFWF"},
            {PageId::SubrixWF, "SubrixWF"},
            {PageId::OutputWF, "OutputWF"},
        };
        PageFactories factories;
        StatusPageHookTable hooks;
        for (const auto& [id, name] : pages) {
            // The lambdas outlive this loop, so they capture an owning copy of the name.
            const std::string pageName = name;
            factories[static_cast<int>(id)] = [this, pageName](CKPA_CPDlg& owner) -> std::unique_ptr<CKpaPage> {
                return std::make_unique<CRecordingPage>(owner, pageName, m_calls);
            };
            // Builds a loader that logs its kind and page. Capturing the bare kind pointer works
            // because only string literals are passed in. The path is compared with m_path, so
            // Download must set that before it sends the message.
            auto load = [this, pageName](const char* kind) {
                return [this, pageName, kind](CKpaPage&, const std::string& path, bool tabShown) {
                    EXPECT_EQ(path, m_path);
                    m_calls.push_back({std::string(kind) + " " + pageName, IsGuiThread(), tabShown});
                };
            };
            hooks[static_cast<int>(id)].load = load("load");
            hooks[static_cast<int>(id)].loadSingle = load("loadSingle");
        }
        // The chip-1 filter page's loader reads on the worker and applies on the GUI thread.
        hooks[static_cast<int>(PageId::FilterDesign)].workerLoad =
            [this](CKpaPage&, const std::string&, bool tabShown, const StatusPageHooks::GuiCall& onGui) {
                // This entry is expected off the GUI thread, the one handed to onGui on it. The
                // expected lists put the apply directly after the read and before Volume, so the
                // next page has to wait for the handed-over call.
                m_calls.push_back({"read FilterDesign", IsGuiThread(), tabShown});
                onGui([this] { m_calls.push_back({"apply FilterDesign", IsGuiThread()}); });
            };
        // Preprocessor, Input, Volume and Output are refreshed whatever their entry holds.
        m_window = std::make_unique<CKPA_CPDlg>(std::move(factories), "test", std::move(hooks));
        m_window->SetModuleFolder(m_state.Folder());
        ASSERT_TRUE(m_window->CreateMainWindow());
    }
    void TearDown() override
    {
        // The window and its pages go here, while the log they refer to still exists; m_calls is
        // declared after m_window and would otherwise be destroyed first.
        m_window->OnClose();
        m_window.reset();
    }
    // Runs one download to its end, so the caller can read the log at once. The file announces no
    // sections, which leaves the page calls as the result, and the log is cleared so that a second
    // call in a test starts empty. The tests pass selector 255 with mode 0 for a file of both
    // chips, and selector 0 or 1 with mode 255 for a single chip.
    void Download(const std::string& twoChip, uint8_t selector, int mode)
    {
        m_path = m_state.Path("file.txt");
        WriteFileBytes(m_path, IniText({"[Information]", "2ChipMode=" + twoChip, "NumberOfSection=00"}));
        m_calls.clear();
        g_LoadSelector = selector;
        SendKpaMessage(m_window.get(), KpaMessage{WM_KPA_START_DOWNLOAD, mode, 0, m_path, {}});
        m_window->PumpMessagesWhileBusy();
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Call& c : m_calls)
            names.push_back(c.what);
        return names;
    }

    CQtProgramStateScope m_state;
    std::unique_ptr<CKPA_CPDlg> m_window;
    std::vector<Call> m_calls;
    std::string m_path;
};

TEST_F(RefreshSequence, AFileOfBothChipsRefreshesEveryPageInOrder)
{
    Download("1", 255, 0);
    // Seventeen entries for sixteen pages, because FilterDesign logs a read and an apply. Chip 1
    // ends with Output then Subrix, chip 2 with SubrixWF then OutputWF.
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "refresh Input", "refresh Preprocessor", "read FilterDesign", "apply FilterDesign",
                           "refresh Volume", "load DRC", "load QMF", "refresh Output", "load Subrix",
                           "refresh InputWF", "load PreprocessorWF", "load FilterDesignWF", "refresh VolumeWF",
                           "load DRCWF", "load QMFWF", "load SubrixWF", "refresh OutputWF"}));
    // The comparison works both ways: the read must be off the GUI thread and everything else on
    // it.
    for (const Call& c : m_calls)
        EXPECT_EQ(c.onGui, c.what != "read FilterDesign") << c.what;
    // Tab "Main" is the current one: no loader is told its tab shows.
    for (const Call& c : m_calls)
        EXPECT_FALSE(c.tabShown) << c.what;
}

TEST_F(RefreshSequence, AChipFileRefreshesThatChipsPages)
{
    g_TwoChipMode = 1;
    Download("1", 1, 255);
    // Unlike in the whole file, the chip-2 loaders are now loadSingle, except for PreprocessorWF,
    // and OutputWF comes before SubrixWF.
    EXPECT_EQ(Names(), (std::vector<std::string>{"refresh InputWF", "load PreprocessorWF", "loadSingle FilterDesignWF",
                                                 "refresh VolumeWF", "loadSingle DRCWF", "loadSingle QMFWF",
                                                 "refresh OutputWF", "loadSingle SubrixWF"}));
    Download("1", 0, 255);
    EXPECT_EQ(Names(), (std::vector<std::string>{"refresh Input", "refresh Preprocessor", "read FilterDesign",
                                                 "apply FilterDesign", "refresh Volume", "load DRC", "load QMF",
                                                 "refresh Output", "load Subrix"}));
}

TEST_F(RefreshSequence, ChipTwoPagesWaitForTwoChipMode)
{
    // Eight chip-1 pages give nine entries, FilterDesign counting twice.
    Download("", 255, 0);
    EXPECT_EQ(Names().size(), 9u);
    Download("", 1, 255);
    EXPECT_TRUE(Names().empty()) << "a chip-2 file in one-chip mode refreshes no chip-2 page";
}

}  // namespace
