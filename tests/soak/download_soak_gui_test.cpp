// Downloads of a whole two-chip settings file, one after the other, as "Load
// Status" of the live main window starts them, to the simulated two-chip bridge: every
// write must reach the chips each time, and the downloads must not make the heap
// grow (in the normal build) nor leak (under LeakSanitizer in the ASan build).
// CI runs 12 unpaced; the soak script runs more, paced at the bridge's line rate
// (KPA_SOAK_DOWNLOADS, KPA_SOAK_PACED).
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "link/ui/log_dlg.h"
#include "res/log_template.h"
#include "res/main_window_ids.h"
#include "state/shared_state.h"
#include "tests/soak/child_process.h"
#include "tests/support/qt_main_window_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define KPA_SOAK_ADDRESS_SANITIZER 1
#elif defined(__SANITIZE_THREAD__)
#define KPA_SOAK_THREAD_SANITIZER 1
#endif

#if defined(KPA_SOAK_ADDRESS_SANITIZER)
// Fontconfig, under Qt's font database, drops a small block of its own for good;
// it is not ours to count.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

namespace {

constexpr int kSaveStatusButton = main_window_ids::kSaveStatus;
constexpr uint8_t kBankRegister = 0x7E;
constexpr char kNoThreadCache[] = "glibc.malloc.tcache_count=0";

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

class DownloadSoak : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFailure())
            return;
        if (EnvInt("KPA_SOAK_PACED", 0))
            Bridge().Sim().SetPacing(38400);
        // Both chips, every one-byte register with a value of its own that is not
        // zero (the bank register aside), so that each write that goes missing
        // leaves a zero behind on the chip.
        g_TwoChipMode = 1;
        Window().OnTwoChipLayout();
        for (int reg = 0; reg < 0x80; ++reg) {
            if (reg == kBankRegister)
                continue;
            g_RegisterImage1[reg] = static_cast<uint8_t>(0x01 + (reg * 7) % 0xFE);
            g_RegisterImage2[reg] = static_cast<uint8_t>(0x80 + (reg * 5) % 0x7F);
        }
        m_file = State().Path("both chips.txt");
        State().Files().PushPath(m_file);
        Click(kMainWindowControls, kSaveStatusButton);
        DeliverPosted();
    }

    // Clears the chips and the images, so that the download must bring every
    // value again, then downloads the file as the user does.
    void DownloadOnce()
    {
        CBridgeSim& sim = Bridge().Sim();
        for (int chip = 0; chip < 2; ++chip) {
            for (int reg = 0; reg < 0x100; ++reg) {
                sim.SetByteRegister(chip, static_cast<uint8_t>(reg), 0);
                sim.SetWordRegister(chip, static_cast<uint8_t>(reg), 0);
            }
        }
        for (int reg = 0; reg < kRegisterImageSize; ++reg) {
            g_RegisterImage1[reg] = 0;
            g_RegisterImage2[reg] = 0;
            g_RegisterImage32[reg] = 0;
        }
        sim.ClearRecords();
        // What "Load Status" sends once its file dialog has answered (the scripted
        // dialog keeps a record of each request, which would count as heap here).
        g_LoadSelector = 255;
        SendKpaMessage(&Window(), KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, m_file, {}});
        while (Window().IsWorkerRunning() || g_DownloadBusy.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        DeliverPosted();
    }

    // Every write's log line stays in the log window, by design, until the user
    // clears it, as one does now and then: so do we, and the heap shows the rest.
    void ClearLog()
    {
        auto* clear = Window().LogWindow()->GetWindow()->findChild<QAbstractButton*>(
            QString::fromStdString(ControlName(log_ids::kClearLog)));
        ASSERT_NE(clear, nullptr);
        clear->click();
        ASSERT_TRUE(LogLines().empty());
    }

    // What the chips hold now is what the program believes it wrote: the same in
    // every register of both chips, and the pattern of the file in the most.
    void ExpectEveryWriteArrived(int run)
    {
        SCOPED_TRACE("download " + std::to_string(run));
        CBridgeSim& sim = Bridge().Sim();
        int bytesSet = 0;
        for (int chip = 0; chip < 2; ++chip) {
            const std::atomic<uint8_t>* image = chip == 0 ? g_RegisterImage1 : g_RegisterImage2;
            for (int reg = 0; reg < 0x80; ++reg) {
                EXPECT_EQ(sim.ByteRegister(chip, static_cast<uint8_t>(reg)), image[reg].load())
                    << "chip " << chip + 1 << " register " << reg;
                bytesSet += sim.ByteRegister(chip, static_cast<uint8_t>(reg)) != 0;
            }
            for (int reg = 0; reg < 0x80; ++reg)
                EXPECT_EQ(sim.WordRegister(chip, static_cast<uint8_t>(reg)), g_RegisterImage32[reg + 128 * chip].load())
                    << "chip " << chip + 1 << " word register " << reg;
        }
        const size_t packets = sim.Packets().size();
        if (run == 1) {
            m_firstPackets = packets;
            m_firstBytesSet = bytesSet;
            // Both chips' pages: far more than one page's worth of registers.
            EXPECT_GT(bytesSet, 80);
        }
        EXPECT_EQ(packets, m_firstPackets);
        EXPECT_EQ(bytesSet, m_firstBytesSet);
    }

    // Runs the downloads; calls atSecond after the second and returns after the last.
    void RunDownloads(int runs, const std::function<void()>& atSecond)
    {
        ASSERT_TRUE(CDeviceManager::GetInstance().IsConnected());
        for (int run = 1; run <= runs; ++run) {
            DownloadOnce();
            ExpectEveryWriteArrived(run);
            ClearLog();
            ASSERT_TRUE(CDeviceManager::GetInstance().IsConnected());
            if (HasFailure())
                return;
            if (run == 2)
                atSecond();
        }
    }

    std::string m_file;
    size_t m_firstPackets = 0;
    int m_firstBytesSet = 0;
};

TEST_F(DownloadSoak, DownloadsInARowKeepTheHeapWhereItWasAfterTheSecond)
{
#if defined(KPA_SOAK_ADDRESS_SANITIZER) || defined(KPA_SOAK_THREAD_SANITIZER)
    GTEST_SKIP() << "a sanitizer's allocator does not count into mallinfo2";
#else
    // The allocator's per-thread cache keeps freed blocks that count as in use,
    // up to some hundred kilobytes as more sizes come by: the count runs without it.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables == nullptr || std::string(tunables).find(kNoThreadCache) == std::string::npos) {
        soak_test::ChildOptions options;
        options.environment = {std::string("GLIBC_TUNABLES=") + kNoThreadCache};
        const pid_t child = soak_test::StartTestChild(
            "DownloadSoak.DownloadsInARowKeepTheHeapWhereItWasAfterTheSecond", options);
        ASSERT_GT(child, 0);
        const int status = soak_test::WaitForChild(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run without the cache failed: " << status;
        return;
    }
    const int runs = EnvInt("KPA_SOAK_DOWNLOADS", 12);
    size_t afterSecond = 0;
    RunDownloads(runs, [&] { afterSecond = mallinfo2().uordblks; });
    const size_t afterLast = mallinfo2().uordblks;
    ASSERT_GT(afterSecond, 0u);
    EXPECT_LE(static_cast<double>(afterLast), afterSecond * 1.05)
        << "heap in use after the second download " << afterSecond << ", after the last " << afterLast;
#endif
}

TEST_F(DownloadSoak, DownloadsInARowLeakNothing)
{
#if !defined(KPA_SOAK_ADDRESS_SANITIZER)
    GTEST_SKIP() << "LeakSanitizer runs in the ASan build";
#else
    RunDownloads(EnvInt("KPA_SOAK_DOWNLOADS", 12), [] {});
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
