// Every flow that writes a bank frame, run by the user in the real main window
// while a worker replays a settings file into the same chip as the download
// worker does: on the simulated bridge each frame stays whole, the worker's
// and the flow's, and no word lands in another bank.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSlider>
#include <QTest>

#include "files/status_replay.h"
#include "link/device_manager.h"
#include "link/frame_lock.h"
#include "link/link_host.h"
#include "link/register_images.h"
#include "platform/kpa_messages.h"
#include "platform/ui/qt_message_hub.h"
#include "res/drc_template.h"
#include "res/filter_design_template.h"
#include "res/main_window_ids.h"
#include "res/output_template.h"
#include "res/qmf_template.h"
#include "res/register_map_template.h"
#include "res/volume_template.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

// The worker's frames: three four-byte sections, each followed by a one-byte
// section without lines, so that the gate opens bank 3 before each and puts it
// back to 0 after it. Its words go to registers no flow writes, 0x80 and up.
constexpr int kWorkerFrames = 3;
constexpr int kWorkerWords = 6;
constexpr uint8_t kWorkerFirstRegister = 0x80;
constexpr uint8_t kWorkerBank = 3;
constexpr uint8_t kSlave = 0x54;

std::string WorkerFile()
{
    std::ostringstream out;
    out << "[Information]\r\nNumberOfSection=" << 2 * kWorkerFrames << "\r\n";
    for (int f = 0; f < kWorkerFrames; ++f) {
        out << "NameOfSection0" << 2 * f << "=Words " << f << "\r\n";
        out << "NameOfSection0" << 2 * f + 1 << "=Bytes " << f << "\r\n";
    }
    for (int f = 0; f < kWorkerFrames; ++f) {
        out << "[Words " << f << "]\r\nNumberOfData=0" << kWorkerWords << "\r\nSizeOfData=04\r\n";
        for (int w = 0; w < kWorkerWords; ++w) {
            char line[40];
            std::snprintf(line, sizeof line, "Data%02X=%02X:%08X\r\n", w, kWorkerFirstRegister + w,
                          0x15000000u + static_cast<uint32_t>(f * 0x100 + w));
            out << line;
        }
        out << "[Bytes " << f << "]\r\nNumberOfData=00\r\nSizeOfData=01\r\n";
    }
    return out.str();
}

bool IsBankWrite(const Bytes& p)
{
    return p.size() == 5 && p[0] == 0x8D && p[3] == 0x7E;
}

bool IsWorkerWord(const Bytes& p)
{
    return p.size() == 8 && p[0] == 0x86 && p[3] >= kWorkerFirstRegister;
}

// Replays the bank register over the recorded bus. The worker's frames must
// come as 0x7E = 3, its words, 0x7E = 0 with nothing between; the flow's words
// and reads must land in one of its banks and its one-byte writes in bank 0.
struct FrameReport {
    std::vector<std::string> faults;
    size_t flowPackets = 0;
    // The flow's words and reads.
    int flowWords = 0;
    // Worker words sent before the flow's first packet and after its last.
    int workerWordsBefore = 0;
    int workerWordsAfter = 0;
};

FrameReport CheckFrames(const std::vector<Bytes>& packets, const std::set<uint8_t>& flowBanks)
{
    FrameReport report;
    auto fault = [&](size_t i, const std::string& what) {
        report.faults.push_back("packet " + std::to_string(i) + " (" + HexPackets({packets[i]}) + "): " + what);
    };
    uint8_t bank = 0;
    int run = 0;
    size_t firstFlow = packets.size();
    size_t lastFlow = 0;
    for (size_t i = 0; i < packets.size(); ++i) {
        const Bytes& p = packets[i];
        if (IsWorkerWord(p)) {
            if (run == 0 && (i == 0 || packets[i - 1] != Bytes{0x8D, 0x03, kSlave, 0x7E, kWorkerBank}))
                fault(i, "a worker word outside a frame the worker opened");
            if (bank != kWorkerBank)
                fault(i, "a worker word in bank " + std::to_string(bank));
            ++run;
            continue;
        }
        if (run == kWorkerWords) {
            if (p != Bytes{0x8D, 0x03, kSlave, 0x7E, 0x00})
                fault(i, "the worker's frame was not closed right after its words");
        } else if (run > 0) {
            fault(i, "inside the worker's frame after " + std::to_string(run) + " of its words");
        }
        run = 0;
        if (IsBankWrite(p)) {
            bank = p[4];
            continue;
        }
        firstFlow = std::min(firstFlow, i);
        lastFlow = i;
        ++report.flowPackets;
        if (p[0] == 0x8D) {
            if (bank != 0)
                fault(i, "a one-byte write in bank " + std::to_string(bank));
        } else {
            ++report.flowWords;
            if (!flowBanks.count(bank))
                fault(i, "a word or read of the flow in bank " + std::to_string(bank));
        }
    }
    if (run > 0)
        report.faults.push_back("the bus ends inside the worker's frame");
    for (size_t i = 0; i < packets.size(); ++i) {
        if (!IsWorkerWord(packets[i]))
            continue;
        if (i < firstFlow)
            ++report.workerWordsBefore;
        else if (i > lastFlow)
            ++report.workerWordsAfter;
    }
    return report;
}

// What the real download worker does with a replay's progress: a blocking
// hand-off to the main window. Asked to, it stops before its next coefficient
// section until the flow has begun and switched the bank (or a little while
// has passed), so that its gate comes while the flow's frame is open.
class CWorkerHost : public IReplayHost {
public:
    struct Flow {
        std::atomic<bool> waitWanted{false};
        std::atomic<bool> waiting{false};
        std::atomic<bool> started{false};
        std::atomic<bool> ended{false};
    };
    CWorkerHost(CMessageTarget* mainWindow, Flow& flow) : m_main(mainWindow), m_flow(flow) {}
    void SetProgress(int percent) override { SendKpaMessage(m_main, WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, percent); }
    void Warn(const std::string& text) override { warnings.push_back(text); }
    void OnSection(int index, int) override
    {
        if (index % 2 != 0 || !m_flow.waitWanted.load() || m_flow.waiting.exchange(true))
            return;
        while (!m_flow.started.load())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (g_RegisterImage1[0x7E].load() == 0 && !m_flow.ended.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::vector<std::string> warnings;

private:
    CMessageTarget* m_main;
    Flow& m_flow;
};

// The pause a preemption point gives the other thread.
constexpr int kPreemptMs = 5;

// A preemption point on this thread: while it holds no frame, the other
// thread may run (this one serves its events meanwhile when it is the GUI's).
void PreemptUnlessFramed()
{
    if (CDeviceManager::GetInstance().FrameLock().IsHeldByThisThread())
        return;
    if (IsGuiThread())
        QTest::qWait(kPreemptMs);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(kPreemptMs));
}

// Stands for the scheduler between two transfers. A transfer takes the frame
// lock once for itself; at its log line this host gives that one level up. In
// a frame scope the lock stays with the thread and nothing changes; a write
// outside one lets the other thread in first, as a preemption just before the
// write could.
class CPreemptingHost : public ILinkHost {
public:
    explicit CPreemptingHost(ILinkHost& next) : m_next(next) {}
    void RegisterLog(const std::string& line) override
    {
        CFrameLock& lock = CDeviceManager::GetInstance().FrameLock();
        lock.Unlock();
        PreemptUnlessFramed();
        lock.Lock();
        m_next.RegisterLog(line);
    }
    void SetLinkStatusText(const std::string& text) override { m_next.SetLinkStatusText(text); }
    void AppendLogText(const std::string& text) override { m_next.AppendLogText(text); }

private:
    ILinkHost& m_next;
};

class BankFrames;

struct FlowCase {
    const char* name;
    // The banks the flow's own words and reads belong in, and how many it sends.
    std::set<uint8_t> banks;
    int words;
    // Brings the window to where the user starts the flow.
    std::function<void(BankFrames&)> prepare;
    // The user's input; it runs while the worker replays.
    std::function<void(BankFrames&)> run;
};

class BankFrames : public MainWindowFixture, public ::testing::WithParamInterface<FlowCase> {
public:
    using MainWindowFixture::Click;
    using MainWindowFixture::Control;
    using MainWindowFixture::DeliverPosted;
    using MainWindowFixture::Page;
    using MainWindowFixture::ShowTab;
    using MainWindowFixture::State;
    using MainWindowFixture::Window;

    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Key presses on a focused slider, a few milliseconds apart, as a held key repeats.
    void PressKeys(PageId page, int id, Qt::Key key, int count)
    {
        QWidget* slider = Control(page, id);
        ASSERT_NE(slider, nullptr);
        slider->setFocus();
        for (int i = 0; i < count; ++i) {
            QTest::keyPress(slider, key);
            QTest::qWait(2);
        }
        QTest::keyRelease(slider, key);
    }

    // A preemption point after each register of a page's run: its progress
    // message to the main window, between the run's transfers. Reads have no
    // log line that could serve as one.
    void PreemptAtProgress(PageId id)
    {
        m_progressTap = std::make_unique<CMessageTap>(&Window());
        m_progressTap->Answer(WM_KPA_MAIN_COMMAND, [this](const KpaMessage& msg) {
            PreemptUnlessFramed();
            return SendKpaMessage(&Window(), msg);
        });
        m_tappedPage = Page<CKpaPage>(id);
        m_tappedPage->SetMainWindow(m_progressTap.get());
    }
    void TearDown() override
    {
        if (m_tappedPage)
            m_tappedPage->SetMainWindow(&Window());
        MainWindowFixture::TearDown();
    }

    // Runs the flow while a worker thread replays the worker's file over and
    // over, from before the flow starts until after it has ended.
    CBridgeTraffic Contest(const FlowCase& flow)
    {
        const std::string path = WriteFile("worker.txt", WorkerFile());
        CWorkerHost::Flow state;
        CWorkerHost host(&Window(), state);
        CPreemptingHost preempting(Window());
        CDeviceManager& dm = CDeviceManager::GetInstance();
        return Bridge().Expect([&] {
            std::atomic<bool> workerEnded{false};
            std::atomic<int> replays{0};
            dm.SetMainWindow(&preempting);
            std::thread worker([&] {
                for (int after = 0; after < 2;) {
                    const bool ended = state.ended.load();
                    ReplayStatusSections(path, ReplayOptions{}, host);
                    ++replays;
                    after += ended ? 1 : 0;
                }
                workerEnded = true;
            });
            // The worker's log lines and progress need this thread already.
            EXPECT_TRUE(QTest::qWaitFor([&] { return replays.load() > 0; }, 20000));
            // A flow that switches a bank starts while the worker stands just
            // before a gate, clear of its hand-offs.
            if (!flow.banks.empty()) {
                state.waitWanted = true;
                EXPECT_TRUE(QTest::qWaitFor([&] { return state.waiting.load(); }, 20000));
            }
            state.started = true;
            flow.run(*this);
            state.ended = true;
            EXPECT_TRUE(QTest::qWaitFor([&] { return workerEnded.load(); }, 20000)) << "the worker hangs";
            worker.join();
            dm.SetMainWindow(&Window());
            EXPECT_TRUE(host.warnings.empty());
        });
    }

private:
    std::unique_ptr<CMessageTap> m_progressTap;
    CKpaPage* m_tappedPage = nullptr;
};

TEST_P(BankFrames, TheFlowAndTheWorkerKeepTheirFramesWhole)
{
    const FlowCase& flow = GetParam();
    if (flow.prepare)
        flow.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    const CBridgeTraffic traffic = Contest(flow);
    const FrameReport report = CheckFrames(traffic.packets, flow.banks);
    for (const std::string& f : report.faults)
        ADD_FAILURE() << f;
    EXPECT_GT(report.flowPackets, 0u) << "the flow sent nothing";
    EXPECT_EQ(report.flowWords, flow.words);
    // The worker wrote frames before the flow began and after it ended, so it
    // was running the whole time the flow was.
    EXPECT_GT(report.workerWordsBefore, 0);
    EXPECT_GT(report.workerWordsAfter, 0);
    EXPECT_EQ(g_RegisterImage1[0x7E].load(), 0);
}

// The main window's hidden preset controls of slot 1, chip 1.
constexpr int kIncludeDrc = main_window_ids::kIncludeDrc;
constexpr int kSavePreset = main_window_ids::kSaveSlot1;
constexpr int kLoadPreset = main_window_ids::kLoadSlot1;
constexpr int kDownPreset = main_window_ids::kDownSlot1;

void ShowFilterDesign(BankFrames& t)
{
    t.ShowTab(0, 4);
    t.DeliverPosted();
}

const FlowCase kFlows[] = {
    // The 80 words of the 16 bands.
    {"FilterDesignApply", {3}, 80, ShowFilterDesign,
     [](BankFrames& t) { t.Click(PageId::FilterDesign, filter_design_ids::kApply); }},
    // One word for each of 30 positions, 40 down to 10.
    {"ThresholdDrag", {8}, 30,
     [](BankFrames& t) {
         ShowFilterDesign(t);
         t.Click(PageId::FilterDesign, filter_design_ids::kApeqEnable);
     },
     [](BankFrames& t) { t.PressKeys(PageId::FilterDesign, filter_design_ids::kThreshold, Qt::Key_Left, 30); }},
    // The 30 words of registers 0x32-0x4F.
    {"BandSplitApply", {3}, 30,
     [](BankFrames& t) {
         t.ShowTab(0, 3);
         t.DeliverPosted();
         t.Click(PageId::DRC, drc_ids::kBandOff + 2);
         t.Click(PageId::DRC, drc_ids::kQmf);
         t.DeliverPosted();
         t.Window().GetWindow()->activateWindow();
     },
     [](BankFrames& t) { t.Click(PageId::QMF, qmf_ids::kApply); }},
    // 128 reads, then the 128 words written back.
    {"RegisterMapWordRuns", {3}, 256,
     [](BankFrames& t) {
         t.ShowTab(1, 2);
         t.DeliverPosted();
         t.PreemptAtProgress(PageId::RegisterMap);
     },
     [](BankFrames& t) {
         t.Click(PageId::RegisterMap, register_map_ids::kReadWords);
         t.Click(PageId::RegisterMap, register_map_ids::kWriteWords);
     }},
    // The slot's registers, then the 80 words of its Filter Design part.
    {"PresetDown", {3}, 80,
     [](BankFrames& t) {
         for (int id : {kIncludeDrc, kSavePreset, kLoadPreset, kDownPreset})
             t.Window().ShowItem(id, true);
         ShowFilterDesign(t);
         const std::string path = t.State().Path("preset.txt");
         t.State().Files().PushPath(path);
         t.Click(kMainWindowControls, kSavePreset);
         t.State().Files().PushPath(path);
         t.Click(kMainWindowControls, kLoadPreset);
     },
     [](BankFrames& t) { t.Click(kMainWindowControls, kDownPreset); }},
    // A file of the 30 split words.
    {"CfgLoad", {3}, 30,
     [](BankFrames& t) {
         std::ostringstream cfg;
         cfg << "[Information]\r\nNumberOfSection=03\r\nNameOfSection00=Coeff Head\r\n"
                "NameOfSection01=Coeff Body\r\nNameOfSection02=Coeff Tail\r\n"
                "[Coeff Head]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=7E:03\r\n"
                "[Coeff Body]\r\nNumberOfData=1E\r\nSizeOfData=04\r\n";
         for (int g = 0; g < 30; ++g) {
             char line[40];
             std::snprintf(line, sizeof line, "Data%02X=%02X:%08X\r\n", g, 0x32 + g, g % 5 == 0 ? 0x11000000u : 0x20000000u);
             cfg << line;
         }
         cfg << "[Coeff Tail]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=7E:00\r\n";
         t.State().Files().PushPath(t.WriteFile("split.cfg", cfg.str()));
         t.ShowTab(1, 1);
         t.DeliverPosted();
     },
     [](BankFrames& t) { t.Click(PageId::Output, kOutputIds.loadConf); }},
    // The worker's replay is the flow here; the user moves the master volume
    // meanwhile, whose writes must fall between the worker's frames.
    {"StatusReplay", {}, 0,
     [](BankFrames& t) {
         t.ShowTab(0, 2);
         t.DeliverPosted();
     },
     [](BankFrames& t) { t.PressKeys(PageId::Volume, volume_ids::kMaster, Qt::Key_Up, 30); }},
};

void PrintTo(const FlowCase& flow, std::ostream* out)
{
    *out << flow.name;
}

INSTANTIATE_TEST_SUITE_P(EveryFrameHolder, BankFrames, ::testing::ValuesIn(kFlows),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

}  // namespace
