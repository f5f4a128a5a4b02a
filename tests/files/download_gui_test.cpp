// Downloads of settings and coefficient files in the real main window: the
// worker's packets to the simulated chips, the chip selectors, the progress bar,
// requests while one runs, closing meanwhile, and GUI writes during a bank frame.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include "filter/ui/filter_design_dlg.h"
#include "link/device_manager.h"
#include "pages/ui/qmf_dlg.h"
#include "link/register_images.h"
#include "pages/ui/subrix_dlg.h"
#include "pages/ui/volume_dlg.h"
#include "res/main_page_template.h"
#include "res/volume_template.h"
#include "state/shared_state.h"
#include "tests/files/status_test_support.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using namespace main_page_ids;
using B = Bytes;

// These ids belong to the main window itself, so they go with kMainWindowControls; the ids of the
// Main page come from main_page_ids.
constexpr int kSaveStatusButton = 1011;
constexpr int kLoadStatusButton = 1012;
constexpr int kProgressBar = 1014;
constexpr int kStatusField = 1018;

// Both chips' sections, routed by name: "Volume #2" and "xSWx" to chip 2, "sw" to chip 1.
const std::string kBothChips = IniText({
    "[Information]", "2ChipMode=1", "NumberOfSection=04", "NameOfSection00=Input", "NameOfSection01=Volume #2",
    "NameOfSection02=xSWx", "NameOfSection03=sw",
    "[Input]", "NumberOfData=02", "SizeOfData=01", "Data00=00:05 % I2S/Slave", "Data01=01:1A",
    "[Volume #2]", "NumberOfData=01", "SizeOfData=01", "Data00=0C:CF",
    "[xSWx]", "NumberOfData=01", "SizeOfData=04", "Data00=40:12345678",
    "[sw]", "NumberOfData=01", "SizeOfData=01", "Data00=10:33",
});

// A coefficient file: its own gate lines around two words.
const std::string kCoefficients = IniText({
    "[Information]", "NumberOfSection=03", "NameOfSection00=Coeff Head", "NameOfSection01=Coeff Body",
    "NameOfSection02=Coeff Tail",
    "[Coeff Head]", "NumberOfData=01", "SizeOfData=01", "Data00=7E:03",
    "[Coeff Body]", "NumberOfData=02", "SizeOfData=04", "Data00=00:11000000", "Data01=32:20000000",
    "[Coeff Tail]", "NumberOfData=01", "SizeOfData=01", "Data00=7E:00",
});

// One section of n one-byte lines to register 0x20 of chip 1.
std::string LongFile(int n, const std::string& twoChip = "0")
{
    // The twoChip text goes into the file's 2ChipMode line as it is: "1" makes the load switch
    // two-chip mode on, which also changes the steps of the progress bar.
    std::vector<std::string> lines = {"[Information]", "2ChipMode=" + twoChip, "NumberOfSection=01",
                                      "NameOfSection00=Input", "[Input]", "NumberOfData=" + std::to_string(n),
                                      "SizeOfData=01"};
    char key[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(key, sizeof key, "Data%02X", i);
        // Every line is the same write, so a test can simply count equal packets: n lines must
        // give n packets.
        lines.push_back(std::string(key) + "=20:01");
    }
    return IniText(lines);
}

// Downloads run on a worker thread that needs the GUI thread to serve its events. A test therefore
// starts one with LoadStatus or StartCoefficientDownload, which return while it runs, and then
// calls WaitForDownload before it checks packets, images or pages.
class Download : public MainWindowFixture {
protected:
    // Writes the text into the test's own state folder and returns the full path, ready for
    // LoadStatus or for a button that looks for a file of that name.
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        WriteFileBytes(path, text);
        return path;
    }
    // Waits in the GUI's events until the worker has ended and its end was handled.
    void WaitForDownload()
    {
        // Both conditions are needed: the worker may have ended while its end has not yet been
        // handled, and the busy flag covers that gap. Sleeping here instead of serving events
        // would block the worker, which waits for the GUI to take its log lines.
        while (Window().IsWorkerRunning() || g_DownloadBusy.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The path is pushed before the click, because the click opens the file request at once. It
    // returns while the worker is still running.
    void LoadStatus(const std::string& path)
    {
        State().Files().PushPath(path);
        Click(kMainWindowControls, kLoadStatusButton);
    }
    void TwoChipMode()
    {
        // The switch takes effect through posted messages, so they are delivered before the mode
        // is checked.
        Click(PageId::Main, kTwoChipMode);
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode, 1);
    }
    // Every position the progress bar takes from now on.
    std::vector<int>& RecordProgress()
    {
        auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
        // The signal comes when the value changes, so a position that is set twice in a row is
        // recorded once. Each call adds another connection; call this once per test and empty the
        // list between loads.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) { m_progress.push_back(value); });
        return m_progress;
    }
    void StartCoefficientDownload(const std::string& path, uint8_t selector)
    {
        // The selector is a global that the download request goes by, so it must be set before the
        // message is sent. In these tests 255 sends the file to chip 1 and 1 sends it to chip 2.
        g_LoadSelector = selector;
        SendKpaMessage(&Window(), KpaMessage{WM_KPA_START_DOWNLOAD, 1, 0, path, {}});
    }

    std::vector<int> m_progress;
};

TEST_F(Download, LoadStatusSendsEachSectionToTheChipItNames)
{
    const std::string path = File("both.txt", kBothChips);
    // A one-byte write is 8D 03, slave, register, value; a word is 86 06, slave, register and four
    // bytes, the highest first, so 12345678 goes out as 12 34 56 78. The write of 03 to 7E is no
    // line of the file: the loader puts it in front of the word at 0x40.
    Bridge().ExpectPackets(
        [&] {
            LoadStatus(path);
            WaitForDownload();
        },
        {B{0x8D, 0x03, 0x54, 0x00, 0x05}, B{0x8D, 0x03, 0x54, 0x01, 0x1A}, B{0x8D, 0x03, 0x56, 0x0C, 0xCF},
         B{0x8D, 0x03, 0x56, 0x7E, 0x03}, B{0x86, 0x06, 0x56, 0x40, 0x12, 0x34, 0x56, 0x78},
         B{0x8D, 0x03, 0x54, 0x10, 0x33}});
    EXPECT_EQ(g_TwoChipMode, 1) << "the file's 2ChipMode switched two-chip mode on";
    // These two globals tell the kinds of download apart. The main window's load leaves selector
    // 255 and mode 0, a chip's own load leaves 0 or 1 with mode 255, and chip 2's Initialize
    // leaves 1 and 1.
    EXPECT_EQ(g_LoadSelector, 255);
    EXPECT_EQ(g_DownloadMode, 0);
    EXPECT_EQ(g_RegisterImage2[0x0C], 0xCF);
    EXPECT_EQ(g_RegisterImage1[0x00], 0x05);
    EXPECT_TRUE(State().Boxes().Texts().empty());
    // One request, and it asked for a file to open, not to save.
    ASSERT_EQ(State().Files().Requests().size(), 1u);
    EXPECT_FALSE(State().Files().Requests()[0].save);
}

TEST_F(Download, AChipLoadSendsEverySectionToThatChip)
{
    TwoChipMode();
    // The file names a "Volume #2" section on purpose. In a load of the whole device that name
    // would go to chip 2; here the pressed button decides for both sections.
    const std::string path = File("chip.txt", IniText({"[Information]", "NumberOfSection=02", "NameOfSection00=Input",
                                                      "NameOfSection01=Volume #2", "[Input]", "NumberOfData=01",
                                                      "SizeOfData=01", "Data00=00:05", "[Volume #2]",
                                                      "NumberOfData=01", "SizeOfData=01", "Data00=0C:CF"}));
    // The same file is loaded with each button, and the slave address in the expected packets is
    // the one thing that changes.
    const struct {
        int button;
        uint8_t slave;
    } kCases[] = {{kLoadStatus1, 0x54}, {kLoadStatus2, 0x56}};
    for (const auto& c : kCases) {
        m_progress.clear();
        Bridge().ExpectPackets(
            [&] {
                State().Files().PushPath(path);
                Click(PageId::Main, c.button);
                WaitForDownload();
            },
            {B{0x8D, 0x03, c.slave, 0x00, 0x05}, B{0x8D, 0x03, c.slave, 0x0C, 0xCF}});
        EXPECT_EQ(g_LoadSelector, c.slave == 0x54 ? 0 : 1);
        EXPECT_EQ(g_DownloadMode, 255);
    }
}

TEST_F(Download, AMissingFileIsReportedAndSendsNothing)
{
    const std::string path = State().Path("gone.txt");
    Bridge().ExpectNothingSent([&] {
        LoadStatus(path);
        WaitForDownload();
    });
    EXPECT_EQ(State().Boxes().Texts(), (std::vector<std::string>{"Cannot find " + path}));
    ASSERT_EQ(State().Boxes().Boxes().size(), 1u);
    EXPECT_EQ(State().Boxes().Boxes()[0].thread, std::this_thread::get_id()) << "shown on the GUI thread";
    EXPECT_EQ(g_DownloadBusy, 0);
}

TEST_F(Download, DamagedLinesAreSkippedWithOneMessage)
{
    // Each line is damaged in its own way: Data00 is absent, Data01 has no value, Data02 has a bad
    // register and Data03 a bad value. Data04 is good and must still be sent. The count FFFF is
    // 65535 in hexadecimal, far above the 256 lines that are used.
    const std::string path =
        File("bad.txt", IniText({"[Information]", "NumberOfSection=01", "NameOfSection00=Input", "[Input]",
                                 "NumberOfData=FFFF", "SizeOfData=01", "Data01=0C", "Data02=zz:01", "Data03=0D:zz",
                                 "Data04=0E:07"}));
    Bridge().ExpectPackets(
        [&] {
            LoadStatus(path);
            WaitForDownload();
        },
        {B{0x8D, 0x03, 0x54, 0x0E, 0x07}});
    // Two boxes in all: one for the line count and one that stands for all the damaged lines
    // together.
    EXPECT_EQ(State().Boxes().Texts(), (std::vector<std::string>{"Too many lines in Input: the first 256 are used",
                                                                 "Invalid Hexa string"}));
}

TEST_F(Download, TheProgressBarFollowsTheLinesAndTheRefreshSteps)
{
    // One-chip mode: a step of 11.11111068725586 per call, cut to an integer.
    std::vector<int>& progress = RecordProgress();
    LoadStatus(File("one.txt", LongFile(3)));
    WaitForDownload();
    // Three lines give 33, 66 and 100. Then the refresh starts at 0 and adds its step: five calls
    // make 55.55, shown as 55, and nine make 99.99, shown as 99, before the bar is set to 100.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 100}));

    // The file switches two-chip mode on: 5.55555534362793 per call, and 13 is skipped.
    progress.clear();
    LoadStatus(File("two.txt", LongFile(2, "1")));
    WaitForDownload();
    // The bar still stood at 100, so the list opens with its return to 0. Nine steps make 49.99999
    // and show 49, not 50. The thirteenth would show 72, which is why 66 is followed by 77.
    EXPECT_EQ(progress, (std::vector<int>{0, 50, 100, 0, 5, 11, 16, 22, 27, 33, 38, 44, 49, 55, 61, 66, 77, 83, 88,
                                          94, 99, 100}));

    // A chip's own file, as the Main page's chip-2 "Load Status" asks for it: the
    // bar moves by 11 per call.
    progress.clear();
    State().Files().PushPath(File("chip.txt", LongFile(2, "1")));
    // The argument 1 selects chip 2, the same number the selector uses.
    SendKpaMessage(&Window(), WM_KPA_LOAD_CHIP_STATUS, 1);
    WaitForDownload();
    // Whole steps of 11 reach 99 at the ninth call, so the positions equal those of the one-chip
    // refresh although the step is a different one.
    EXPECT_EQ(progress, (std::vector<int>{0, 50, 100, 0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 100}));
}

TEST_F(Download, ARequestWhileOneRunsIsRefusedAndLeavesItAlone)
{
    const std::string first = File("first.txt", LongFile(4));
    // The worker cannot end while this thread serves no events: it waits for its
    // first log line.
    LoadStatus(first);
    // Asserted before the second request, because the rest of the test means nothing unless the
    // first download is still under way.
    ASSERT_TRUE(Window().IsWorkerRunning());
    Click(kMainWindowControls, kLoadStatusButton);
    EXPECT_EQ(Window().GetItemText(kStatusField), "Download in progress");
    EXPECT_EQ(State().Files().Requests().size(), 1u) << "no file dialog while a download runs";
    // Sets the selector as a page does before it asks for a download, then puts 255 back. The
    // global is shared with the running download, whose four packets must still go to chip 1.
    g_LoadSelector = 1;
    SendKpaMessage(&Window(), KpaMessage{WM_KPA_START_DOWNLOAD, 1, 0, State().Path("second.cfg"), {}});
    g_LoadSelector = 255;
    // A refused request must not touch the path or the mode, since both still describe the
    // download that runs.
    EXPECT_EQ(g_DownloadFilePath.Get(), first);
    EXPECT_EQ(g_DownloadMode, 0);
    WaitForDownload();
    std::vector<Bytes> packets = Bridge().PacketsSoFar();
    EXPECT_EQ(std::count(packets.begin(), packets.end(), B{0x8D, 0x03, 0x54, 0x20, 0x01}), 4);
    EXPECT_TRUE(State().Boxes().Texts().empty()) << "the refused request looked for no file";
}

TEST_F(Download, InitializeTwoDuringInitializeOneIsIgnored)
{
    TwoChipMode();
    // The Initialize buttons ask for no file: they find these two by name, so no path is pushed.
    // The contents differ, which shows in the packets whose file was sent.
    File("Default.cfg", kCoefficients);
    File("Default #2.cfg", LongFile(1));
    bool runningAtSecondPress = false;
    // A timer of zero fires as soon as events are served. That happens inside the first button's
    // click, which waits for its download, so the second press falls into the middle of it.
    QTimer::singleShot(0, [&] {
        runningAtSecondPress = Window().IsWorkerRunning();
        Click(PageId::Main, kInitialize2);
    });
    // No WaitForDownload is needed here, because the click returns after the download has ended;
    // the check of the busy flag below confirms it.
    Bridge().ExpectPackets([&] { Click(PageId::Main, kInitialize1); },
                           {B{0x8D, 0x03, 0x54, 0x7E, 0x03}, B{0x86, 0x06, 0x54, 0x00, 0x11, 0x00, 0x00, 0x00},
                            B{0x86, 0x06, 0x54, 0x32, 0x20, 0x00, 0x00, 0x00}, B{0x8D, 0x03, 0x54, 0x7E, 0x00}});
    // Proves that the second press really came while the worker ran. Without this the test could
    // pass with two downloads that did not overlap.
    EXPECT_TRUE(runningAtSecondPress);
    EXPECT_EQ(g_DownloadBusy, 0);
    // One request in all: the second press sent none, so it was dropped at once and not queued for
    // later.
    EXPECT_EQ(MainPageMessages().Of(WM_KPA_START_DOWNLOAD).size(), 1u);

    // On its own, chip 2's file goes to chip 2.
    Bridge().ExpectPackets([&] { Click(PageId::Main, kInitialize2); }, {B{0x8D, 0x03, 0x56, 0x20, 0x01}});
    EXPECT_EQ(g_LoadSelector, 1);
    EXPECT_EQ(g_DownloadMode, 1);
}

TEST_F(Download, ClosingTheWindowTwiceMidDownloadEndsAfterIt)
{
    LoadStatus(File("long.txt", LongFile(20)));
    ASSERT_TRUE(Window().IsWorkerRunning());
    bool secondCloseWhileWaiting = false;
    // Fires while the first close is waiting for the worker and serving events, so the second
    // close arrives nested inside the first.
    QTimer::singleShot(0, [&] {
        secondCloseWhileWaiting = Window().IsWorkerRunning();
        Window().GetWindow()->close();
    });
    // Returns after the download has ended and the window is closed, which the checks below rely
    // on.
    Window().GetWindow()->close();
    EXPECT_TRUE(secondCloseWhileWaiting);
    EXPECT_TRUE(Window().IsClosed());
    EXPECT_FALSE(Window().IsWorkerRunning());
    std::vector<Bytes> packets = Bridge().Sim().Packets();
    EXPECT_EQ(std::count(packets.begin(), packets.end(), B{0x8D, 0x03, 0x54, 0x20, 0x01}), 20)
        << "the download ran to its end";
}

TEST_F(Download, GuiWritesDuringACoefficientDownloadStayOutOfTheBank)
{
    // The count 40 is hexadecimal, 64 lines, and matches the loop that fills the section. The
    // words stand between the line that opens the bank, 7E:03, and the one that closes it, 7E:00.
    std::vector<std::string> body = {"[Information]", "NumberOfSection=03", "NameOfSection00=Coeff Head",
                                     "NameOfSection01=Coeff Body", "NameOfSection02=Coeff Tail",
                                     "[Coeff Head]", "NumberOfData=01", "SizeOfData=01", "Data00=7E:03",
                                     "[Coeff Body]", "NumberOfData=40", "SizeOfData=04"};
    char line[32];
    for (int i = 0; i < 0x40; ++i) {
        // The line number is also the register: i = 5 gives "Data05=05:11000000". The words fill
        // registers 00 to 3F without a gap.
        std::snprintf(line, sizeof line, "Data%02X=%02X:11000000", i, i);
        body.push_back(line);
    }
    for (const char* tail : {"[Coeff Tail]", "NumberOfData=01", "SizeOfData=01", "Data00=7E:00"})
        body.push_back(tail);
    const std::string path = File("bank.cfg", IniText(body));
    ShowTab(0, 2);
    auto* volume = Page<CVolumeDlg>(PageId::Volume);
    ASSERT_NE(volume, nullptr);
    int writes = 0;
    QTimer timer;
    // The timer runs on the GUI thread and fires while WaitForDownload serves events. It writes at
    // most ten times, each with a new value from 0x80 up, and not once the worker has ended.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (Window().IsWorkerRunning() && writes < 10)
            volume->WriteVolumeRegister(0x0C, 0x80 + writes++);
    });
    timer.start(2);
    StartCoefficientDownload(path, 255);
    WaitForDownload();
    timer.stop();
    // Without at least one write during the download the checks below would prove nothing.
    ASSERT_GT(writes, 0);
    const std::vector<Bytes> packets = Bridge().PacketsSoFar();
    const auto open = std::find(packets.begin(), packets.end(), B{0x8D, 0x03, 0x54, 0x7E, 0x03});
    const auto close = std::find(packets.begin(), packets.end(), B{0x8D, 0x03, 0x54, 0x7E, 0x00});
    ASSERT_NE(open, packets.end());
    ASSERT_NE(close, packets.end());
    // 64 words lie between the two gate packets, so the distance is 65, or 0x41. A single volume
    // write in between would make it 66.
    EXPECT_EQ(close - open, 0x41) << "only the file's words inside the bank";
    const auto volumeWrites = std::count_if(packets.begin(), packets.end(), [](const Bytes& p) {
        return p.size() == 5 && p[0] == 0x8D && p[3] == 0x0C;
    });
    // Keeping the writes out of the bank must not lose them: each one is found before or after it.
    EXPECT_EQ(volumeWrites, writes);
}

TEST_F(Download, PhaseWeightingGoesToTheTwoWayEditAndBack)
{
    std::string edit = "";
    std::vector<std::string> loaded;
    // The first function supplies the text when a file is saved, the second receives the text when
    // one is loaded. Both use the test's locals by reference, so a new value in edit counts from
    // the next save on.
    Window().SetPhaseWeightingEdit([&] { return edit; }, [&](const std::string& text) { loaded.push_back(text); });
    LoadStatus(File("phase.txt", IniText({"[Information]", "PhaseWeighting=0.5", "NumberOfSection=00"})));
    WaitForDownload();
    EXPECT_EQ(loaded, (std::vector<std::string>{"0.5"}));

    const struct {
        std::string edit;
        std::string saved;
    } kCases[] = {{"", "0.01"}, {"0.25", "0.25"}, {"0.2\r\n5", "0.2  5"}};
    for (const auto& c : kCases) {
        edit = c.edit;
        const std::string path = State().Path("saved.txt");
        State().Files().PushPath(path);
        Click(kMainWindowControls, kSaveStatusButton);
        // Reads the file back with a parser and not with the program's own loader, so the saved
        // line is checked independently of the load.
        const std::vector<IniEntry> entries = ReadWithConfigParser(path);
        EXPECT_NE(std::find(entries.begin(), entries.end(), IniEntry("Information", "PhaseWeighting", c.saved)),
                  entries.end())
            << c.edit;
    }
}

TEST_F(Download, SaveLoadSaveGivesTheSameFile)
{
    TwoChipMode();
    // One register of each chip gets a value of its own, so the file has to carry both images.
    g_RegisterImage1[0x03] = 0x30;
    g_RegisterImage2[0x0C] = 0xCF;
    // The DRC pages put up the thresholds that the lines' comments name.
    ShowTab(0, 3);
    const std::string first = State().Path("first.txt");
    State().Files().PushPath(first);
    Click(kMainWindowControls, kSaveStatusButton);
    // Clears the images, so the values checked after the load can only have come from the file.
    ResetRegisterImages();
    LoadStatus(first);
    WaitForDownload();
    EXPECT_EQ(g_RegisterImage1[0x03], 0x30);
    const std::string second = State().Path("second.txt");
    State().Files().PushPath(second);
    Click(kMainWindowControls, kSaveStatusButton);
    // Compares byte for byte, so the order of the lines and the comments must come out the same,
    // not just the values.
    EXPECT_EQ(FileBytes(second), FileBytes(first));
}

// The Filter Design pages' bands go into the file and come back from it through
// the worker's loader of each chip.
TEST_F(Download, TheFilterDesignBandsComeBackFromASavedFile)
{
    TwoChipMode();
    auto* chipOne = Page<CFilterDesignDlg>(PageId::FilterDesign);
    auto* chipTwo = Page<CFilterDesignDlg>(PageId::FilterDesignWF);
    struct Band {
        CFilterDesignDlg* page;
        int band;
        uint8_t type;
        int fc;
        double gain;
        double q;
    };
    // The two bands differ in page, number and every value, so bands that are mixed up between the
    // chips cannot match by chance.
    const Band kBands[] = {{chipOne, 2, 1, 1000, 6.0, 1.4}, {chipTwo, 5, 5, 200, 0.0, 0.71}};
    for (const Band& b : kBands) {
        CFilterBands& bands = b.page->Bands();
        bands.m_type[b.band] = b.type;
        bands.m_fc[b.band] = b.fc;
        bands.m_gain[b.band] = b.gain;
        bands.m_q[b.band] = b.q;
    }
    const std::string path = State().Path("bands.txt");
    State().Files().PushPath(path);
    Click(kMainWindowControls, kSaveStatusButton);
    // Overwrites the saved values with others before the load; what is found afterwards must have
    // been read from the file.
    for (const Band& b : kBands) {
        CFilterBands& bands = b.page->Bands();
        bands.m_type[b.band] = 0;
        bands.m_fc[b.band] = 20;
        bands.m_gain[b.band] = 1.0;
        bands.m_q[b.band] = 0.7;
    }
    LoadStatus(path);
    WaitForDownload();
    for (const Band& b : kBands) {
        const CFilterBands& bands = b.page->Bands();
        SCOPED_TRACE(b.page == chipOne ? "chip 1" : "chip 2");
        EXPECT_EQ(bands.m_type[b.band], b.type);
        EXPECT_EQ(bands.m_fc[b.band], b.fc);
        // Gain and Q go through text and back. Values such as 1.4 have no exact binary form, so
        // the text needs enough digits to give the same double again.
        EXPECT_DOUBLE_EQ(bands.m_gain[b.band], b.gain);
        EXPECT_DOUBLE_EQ(bands.m_q[b.band], b.q);
    }
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(Download, TheBassEnhancementPagesLoadTheirSections)
{
    // The section count is 00, so there is nothing to send. The pages find their sections by name,
    // "Subrix" for chip 1 and "Subrix #2" for chip 2.
    LoadStatus(File("both.txt", IniText({"[Information]", "2ChipMode=1", "NumberOfSection=00", "[Subrix]",
                                         "Tv_Vol=42", "[Subrix #2]", "Tv_Vol=17"})));
    WaitForDownload();
    auto* chipOne = Page<CSubrixDlg>(PageId::Subrix);
    auto* chipTwo = Page<CSubrixDlg>(PageId::SubrixWF);
    EXPECT_EQ(chipOne->GetTvVolumeText(), "42");
    EXPECT_EQ(chipTwo->GetTvVolumeText(), "17");

    // A file of chip 2 alone names the section as chip 1 does.
    State().Files().PushPath(File("chip2.txt", IniText({"[Information]", "NumberOfSection=00", "[Subrix]", "Tv_Vol=33"})));
    SendKpaMessage(&Window(), WM_KPA_LOAD_CHIP_STATUS, 1);
    WaitForDownload();
    EXPECT_EQ(chipTwo->GetTvVolumeText(), "33");
    // Chip 1's page must keep the 42 of the first load, although the second file uses the section
    // name that belonged to it there.
    EXPECT_EQ(chipOne->GetTvVolumeText(), "42");
}

TEST_F(Download, ACoefficientFileLeavesItsWordsInTheFilterDesignPage)
{
    TwoChipMode();
    // BQ1 b0, BQ11 b0, and 0x50, a register of neither page, written last.
    const std::string path = File(
        "words.cfg",
        IniText({"[Information]", "NumberOfSection=03", "NameOfSection00=Coeff Head", "NameOfSection01=Coeff Body",
                 "NameOfSection02=Coeff Tail", "[Coeff Head]", "NumberOfData=01", "SizeOfData=01", "Data00=7E:03",
                 "[Coeff Body]", "NumberOfData=05", "SizeOfData=04", "Data00=00:12000000", "Data01=5C:13000000",
                 "Data02=32:15000000", "Data03=4F:16000000", "Data04=50:14000000", "[Coeff Tail]", "NumberOfData=01", "SizeOfData=01", "Data00=7E:00"}));
    // Each row gives the selector, the page that must take the words, the page that must stay as
    // it was, and the split page of the same chip.
    const struct {
        uint8_t selector;
        PageId page;
        PageId other;
        PageId split;
    } kCases[] = {{255, PageId::FilterDesign, PageId::FilterDesignWF, PageId::QMF},
                  {1, PageId::FilterDesignWF, PageId::FilterDesign, PageId::QMFWF}};
    for (const auto& c : kCases) {
        auto* design = Page<CFilterDesignDlg>(c.page);
        auto* other = Page<CFilterDesignDlg>(c.other);
        ASSERT_NE(design, nullptr);
        // Noted before the download, because the other page may hold any word at this point; the
        // test asks that it does not change.
        const CoefficientWord untouched = other->Bands().m_words[0][0];
        StartCoefficientDownload(path, c.selector);
        WaitForDownload();
        EXPECT_EQ(design->Bands().m_words[0][0], 0x12000000u) << "0x50 is kept nowhere";
        EXPECT_EQ(design->Bands().m_words[10][0], 0x13000000u);
        // GetCoeff must give the word from the file too and not one worked out from the band's
        // settings.
        EXPECT_EQ(design->GetCoeff(10, 0), 0x13000000u);
        EXPECT_EQ(other->Bands().m_words[0][0], untouched);
        // 0x32 is filter 0's first word, 0x4F filter 2's last.
        auto* split = Page<CQMFDlg>(c.split);
        // The split words start at 0x32 and are indexed by filter, section and coefficient. 0x4F
        // is 29 further on, and 29 = 2 * 10 + 1 * 5 + 4, hence [2][1][4]. 0x50 is the next
        // register after the last of them.
        EXPECT_EQ((*split->m_pDesignedWords)[0][0][0], 0x15000000u);
        EXPECT_EQ((*split->m_pDesignedWords)[2][1][4], 0x16000000u);
        EXPECT_EQ(split->m_bWordsFromFile, 1);
    }
}

TEST_F(Download, TheDrcPagesComeBackInFrontOfASplitOfFewBands)
{
    ShowTab(0, 3);
    auto* split = Page<CQMFDlg>(PageId::QMF);
    split->m_nBandMode = 1;
    // The test shows the split and hides the DRC page by hand, so the load has to turn both
    // around.
    split->ShowWindow(true);
    Page<CKpaPage>(PageId::DRC)->ShowWindow(false);
    // The file has no sections, so the change of pages comes from the end of the load and not from
    // any data.
    LoadStatus(File("empty.txt", IniText({"[Information]", "NumberOfSection=00"})));
    WaitForDownload();
    EXPECT_FALSE(split->IsWindowVisible());
    EXPECT_TRUE(Page<CKpaPage>(PageId::DRC)->IsWindowVisible());
}

TEST_F(Download, AQuickButtonOfChipTwoSendsItsFileToChipTwo)
{
    TwoChipMode();
    const std::string folder = State().Path("cfg");
    std::filesystem::create_directory(folder);
    WriteFileBytes(folder + "/quick.cfg", kCoefficients);
    ShowTab(0, 2);
    auto* volume = Page<CVolumeDlg>(PageId::VolumeWF);
    // Replaces the folder dialog, so the Browse click gets the prepared folder at once. That
    // folder holds one file, quick.cfg, which the first quick button then sends.
    volume->SetFolderChooser([&](const std::string&, const std::string&) -> std::optional<std::string> { return folder; });
    // The controls of chip 2's page carry the ids of chip 1's page plus 4000.
    Click(PageId::VolumeWF, volume_ids::kBrowse + 4000);
    // The file's own gate lines, 7E:03 and 7E:00, go to slave 0x56 together with the words, so the
    // bank is opened and closed on chip 2.
    Bridge().ExpectPackets(
        [&] {
            Click(PageId::VolumeWF, volume_ids::kConfig0 + 4000);
            WaitForDownload();
        },
        {B{0x8D, 0x03, 0x56, 0x7E, 0x03}, B{0x86, 0x06, 0x56, 0x00, 0x11, 0x00, 0x00, 0x00},
         B{0x86, 0x06, 0x56, 0x32, 0x20, 0x00, 0x00, 0x00}, B{0x8D, 0x03, 0x56, 0x7E, 0x00}});
    EXPECT_EQ(g_LoadSelector, 1);
    EXPECT_EQ(Page<CQMFDlg>(PageId::QMFWF)->m_bWordsFromFile, 1) << "the split word went to chip 2's page";
}

}  // namespace
