// The far side goes away in the middle of a flow: the simulated bridge's pty is
// closed during a status download, a Register Map read and the Output page's
// power meter, and the TV shell's during an On Board readback. Nothing may hang:
// the link closes and says so, the main window stays usable, and the next
// Connect (or readback) works.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "app/ui/manual_access.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "pages/ui/output_dlg.h"
#include "res/main_window_ids.h"
#include "res/output_template.h"
#include "res/register_map_template.h"
#include "state/shared_state.h"
#include "tests/files/readback_shell_fixture.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSaveStatusButton = main_window_ids::kSaveStatus;
constexpr int kConnectBox = CManualAccess::kConnect;
constexpr int kReadByteRegisters = register_map_ids::kReadBytes;
// Only bounds for a broken build.
constexpr int kBoundMs = 20000;

// Closes the bridge's pty from another thread once it has received `packets`
// packets, as a pulled adapter does while the GUI thread is busy.
class CHangUpAfter {
public:
    CHangUpAfter(CBridgeSim& sim, size_t packets)
        : m_thread([&sim, packets, this] {
            m_reached = sim.WaitForPackets(packets, kBoundMs);
            sim.HangUp();
            m_done = true;
        })
    {
    }
    ~CHangUpAfter() { m_thread.join(); }
    bool Done() const { return m_done; }
    bool Reached() const { return m_reached; }

private:
    std::atomic<bool> m_reached{false};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class BridgeHangUp : public MainWindowFixture {
protected:
    // The link closed with its message, no box waits for a click, and the window
    // takes input.
    void ExpectClosedAndUsable()
    {
        EXPECT_FALSE(CDeviceManager::GetInstance().IsConnected());
        EXPECT_EQ(Window().GetItemText(kConnectBox), "Disconnected");
        EXPECT_FALSE(Window().GetCheck(kConnectBox));
        EXPECT_TRUE(State().Boxes().Texts().empty()) << State().Boxes().Texts().front();
        EXPECT_TRUE(Window().GetWindow()->isEnabled());
        EXPECT_FALSE(g_DownloadBusy.load());
    }

    // A new bridge where the old one was; the Connect box opens it, and a manual
    // write reaches it.
    void ExpectNextConnectWorks()
    {
        CBridgeSim fresh;
        ASSERT_TRUE(fresh.IsRunning());
        ::setenv("KPA_COM_PORTS", (std::string(CBridgeSession::kCom) + "=" + fresh.SlavePath()).c_str(), 1);
        Click(kMainWindowControls, kConnectBox);
        ASSERT_TRUE(CDeviceManager::GetInstance().IsConnected());
        EXPECT_TRUE(Window().GetCheck(kConnectBox));
        TypeInto(kMainWindowControls, CManualAccess::kSlaveEdit, "54");
        TypeInto(kMainWindowControls, CManualAccess::kWriteAddress, "0C");
        TypeInto(kMainWindowControls, CManualAccess::kWriteData, "80");
        Press(kMainWindowControls, CManualAccess::kWriteData, Qt::Key_Return);
        ASSERT_TRUE(fresh.WaitForPackets(1));
        EXPECT_EQ(fresh.Packets().back(), (Bytes{0x8D, 0x03, 0x54, 0x0C, 0x80}));
        EXPECT_EQ(fresh.ByteRegister(0, 0x0C), 0x80);
        CDeviceManager::GetInstance().Close();
    }
};

TEST_F(BridgeHangUp, InTheMiddleOfAStatusDownload)
{
    g_TwoChipMode = 1;
    Window().OnTwoChipLayout();
    const std::string file = State().Path("both.txt");
    State().Files().PushPath(file);
    Click(kMainWindowControls, kSaveStatusButton);
    DeliverPosted();

    CBridgeSim& sim = Bridge().Sim();
    sim.ClearRecords();
    CHangUpAfter hangUp(sim, 20);
    State().Files().PushPath(file);
    Click(kMainWindowControls, 1012);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hangUp.Done() && !Window().IsWorkerRunning() && !g_DownloadBusy; },
                                kBoundMs));
    DeliverPosted();
    ASSERT_TRUE(hangUp.Reached());
    ExpectClosedAndUsable();
    ExpectNextConnectWorks();
}

TEST_F(BridgeHangUp, InTheMiddleOfARegisterMapRead)
{
    CBridgeSim& sim = Bridge().Sim();
    for (int reg = 0; reg < 0x80; ++reg)
        sim.SetByteRegister(0, static_cast<uint8_t>(reg), static_cast<uint8_t>(0x40 + reg));
    ShowTab(1, 2);
    std::array<uint8_t, 0x80> before{};
    for (int reg = 0; reg < 0x80; ++reg)
        before[reg] = g_RegisterImage1[reg].load();
    sim.ClearRecords();
    {
        CHangUpAfter hangUp(sim, 30);
        // The read runs on the GUI thread to its end.
        Click(PageId::RegisterMap, kReadByteRegisters);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hangUp.Done(); }, kBoundMs));
        ASSERT_TRUE(hangUp.Reached());
    }
    // What came before the hang-up was read; the run stopped at the first read
    // that failed, marked "--", and the registers after it keep what they held
    // (a broken line must not read as 0).
    auto* map = Page<CKpaPage>(PageId::RegisterMap);
    int failed = -1;
    for (int reg = 0; reg < 0x80 && failed < 0; ++reg) {
        if (map->GridGetItemText(register_map_ids::kByteGrid, reg / 16 + 1, reg % 16 + 1) == "--")
            failed = reg;
    }
    ASSERT_GE(failed, 20);
    ASSERT_LT(failed, 0x60);
    for (int reg = 0; reg < failed; ++reg)
        EXPECT_EQ(g_RegisterImage1[reg].load(), 0x40 + reg) << reg;
    for (int reg = failed; reg < 0x80; ++reg)
        EXPECT_EQ(g_RegisterImage1[reg].load(), before[reg]) << reg;
    EXPECT_TRUE(Page<CKpaPage>(PageId::RegisterMap)->IsItemEnabled(kReadByteRegisters));
    ExpectClosedAndUsable();
    ShowTab(0, 0);
    ExpectNextConnectWorks();
}

TEST_F(BridgeHangUp, WhileThePowerMeterRuns)
{
    CBridgeSim& sim = Bridge().Sim();
    sim.SetByteRegister(0, 0x2F, 0x30);
    ShowTab(1, 1);
    auto* output = Page<COutputDlg>(PageId::Output);
    ASSERT_NE(output, nullptr);
    sim.ClearRecords();
    {
        // A few of the meter's reads, then the line goes.
        CHangUpAfter hangUp(sim, 3);
        Click(PageId::Output, kOutputIds.start);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hangUp.Done(); }, kBoundMs));
        ASSERT_TRUE(hangUp.Reached());
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return !CDeviceManager::GetInstance().IsConnected(); }, kBoundMs));
    EXPECT_EQ(output->GetItemText(kOutputIds.level), "-24.00");
    // The meter runs on without a link, reading nothing, and keeps its level.
    QTest::qWait(500);
    EXPECT_TRUE(output->IsMeterRunning());
    EXPECT_EQ(output->GetItemText(kOutputIds.level), "-24.00");
    ExpectClosedAndUsable();
    Click(PageId::Output, kOutputIds.stop);
    EXPECT_FALSE(output->IsMeterRunning());
    ExpectNextConnectWorks();
}

class ShellHangUp : public ShellReadbackFixture {
protected:
    bool SnapshotTaken() { return g_ReadbackValid[0].load() != 0; }
};

// The readback's queue waits for an answer that will not come: after its idle
// ticks it gives up, the main window works again and no snapshot is taken. A
// new shell then reads back in full.
TEST_F(ShellHangUp, InTheMiddleOfAReadbackTheQueueGivesUpAfterItsIdleTicks)
{
    Reveal(main_page_ids::kReadback);
    Click(PageId::Main, main_page_ids::kReadback);
    ASSERT_FALSE(Window().GetWindow()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_shell.Lines().size() >= 20; }, kReadbackBoundMs));
    const size_t heard = m_shell.Lines().size();
    m_shell.HangUp();
    const Clock::time_point hungUp = Clock::now();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Window().GetWindow()->isEnabled(); }, kReadbackBoundMs));
    const auto waited = Clock::now() - hungUp;
    DeliverPosted();

    // No more than the line under way when the shell went; the 10 ms ticks without
    // an answer ran out before the end (no earlier: a tick never comes early).
    EXPECT_LT(heard, 294u);
    EXPECT_GE(waited, std::chrono::milliseconds(10 * CReadbackEngine::kIdleTimeoutTicks));
    EXPECT_TRUE(EngineIdle());
    EXPECT_FALSE(Main()->IsWaitWindowShown());
    EXPECT_FALSE(SnapshotTaken());
    EXPECT_FALSE(CDeviceManager::GetInstance().IsConnected());
    EXPECT_EQ(Window().GetItemText(kConnectBox), "Disconnected");
    EXPECT_TRUE(State().Boxes().Texts().empty());

    CTvShellSim fresh;
    ASSERT_TRUE(fresh.IsOpen());
    const std::string ports = std::string(CBridgeSession::kCom) + "=" + Bridge().Sim().SlavePath() + ";" +
        kShellCom + "=" + fresh.SlavePath();
    ::setenv("KPA_COM_PORTS", ports.c_str(), 1);
    Click(kMainWindowControls, kConnectBox);
    ASSERT_TRUE(CDeviceManager::GetInstance().IsConnected());
    Click(PageId::Main, main_page_ids::kReadback);
    EXPECT_FALSE(Window().GetWindow()->isEnabled());
    WaitForReadback();
    EXPECT_EQ(fresh.Lines().size(), 294u);
    EXPECT_TRUE(Window().GetWindow()->isEnabled());
    EXPECT_TRUE(SnapshotTaken());
    CDeviceManager::GetInstance().Close();
}

}  // namespace
