// Bank frames stay whole on the bus while other threads write, and the GUI thread
// waiting for a worker's frame keeps serving the worker's hand-offs.
#include "link/frame_lock.h"

#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "link/device_manager.h"
#include "link/register_images.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/sim/bridge_sim.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Hands every log line to the GUI thread and waits, as the main window does.
class GuiLogHost : public ILinkHost {
public:
    void RegisterLog(const std::string& line) override
    {
        // The lambda holds line by reference, so it has to finish before this call returns. The
        // wait also means a logging worker stands still until the GUI thread processes events.
        RunOnGuiThread([&] {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    void SetLinkStatusText(const std::string&) override {}
    void AppendLogText(const std::string&) override {}
    size_t Lines() const
    {
        std::lock_guard lock(m_mutex);
        return m_lines.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class FrameLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_sim.IsRunning());
        ::setenv("KPA_COM_PORTS", ("COM3=" + m_sim.SlavePath()).c_str(), 1);
        Dm().SetMainWindow(&m_host);
        ASSERT_TRUE(Dm().Connect(INTERFACE_SERIAL));
        ASSERT_TRUE(Dm().OpenSerial("COM3", 38400, 0, 8, 0));
        // Names this thread as the GUI thread and gives the lock something to run while that
        // thread waits for a frame. Without the event processing, the GUI would wait for the
        // worker's frame and the worker for the GUI to take its log line, and neither would go on.
        Dm().FrameLock().SetGuiWait(std::this_thread::get_id(), [] { QCoreApplication::processEvents(); });
    }
    static CDeviceManager& Dm() { return CDeviceManager::GetInstance(); }

    CQtProgramStateScope m_state;
    CBridgeSim m_sim;
    GuiLogHost m_host;
};

}  // namespace

TEST_F(FrameLockTest, AWorkersFrameGoesOutWholeWhileTheGuiWritesAndServesIt)
{
    constexpr int kWords = 20;
    constexpr int kGuiWrites = 5;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    // The frame scope spans the whole lambda, so the lock is released after the closing write and
    // after finished is set.
    std::thread worker([&] {
        const CFrameScope frame;
        // WriteRegister takes no value: it sends what the register image holds, so the image is
        // set first. The 3 here is the last byte of packets[0], the later 0 that of packets[21].
        g_RegisterImage1[0x7E] = 3;
        Dm().WriteRegister(0x54, 0x7E);
        started = true;
        for (int i = 0; i < kWords; ++i)
            Dm().WriteRegister32(0x54, static_cast<uint8_t>(i), 0x11000000u + static_cast<uint32_t>(i));
        g_RegisterImage1[0x7E] = 0;
        Dm().WriteRegister(0x54, 0x7E);
        finished = true;
    });
    // The worker's first log line needs the GUI thread already.
    while (!started.load())
        QCoreApplication::processEvents();
    // The worker still has its frame or has just ended it. Either way these writes must come out
    // behind its closing write, at packets 22 to 26.
    g_RegisterImage1[0x10] = 0x5A;
    for (int i = 0; i < kGuiWrites; ++i)
        EXPECT_EQ(Dm().WriteRegister(0x54, 0x10), 3);
    // Events are processed before the join, because join blocks this thread and a worker still
    // logging would then wait forever.
    while (!finished.load())
        QCoreApplication::processEvents();
    worker.join();

    // 20 words, 2 single writes of the worker and 5 of the GUI make 27 packets. The exact count
    // below also catches a packet too many.
    ASSERT_TRUE(m_sim.WaitForPackets(kWords + 2 + kGuiWrites));
    const std::vector<Bytes> packets = m_sim.Packets();
    ASSERT_EQ(packets.size(), static_cast<size_t>(kWords + 2 + kGuiWrites));
    EXPECT_EQ(packets[0], (Bytes{0x8D, 0x03, 0x54, 0x7E, 0x03}));
    for (int i = 0; i < kWords; ++i)
        EXPECT_EQ(packets[1 + i], (Bytes{0x86, 0x06, 0x54, static_cast<uint8_t>(i), 0x11, 0x00, 0x00,
                                         static_cast<uint8_t>(i)}))
            << i;
    EXPECT_EQ(packets[kWords + 1], (Bytes{0x8D, 0x03, 0x54, 0x7E, 0x00}));
    for (int i = 0; i < kGuiWrites; ++i)
        EXPECT_EQ(packets[kWords + 2 + i], (Bytes{0x8D, 0x03, 0x54, 0x10, 0x5A}));
    EXPECT_EQ(m_host.Lines(), static_cast<size_t>(kWords + 2 + kGuiWrites));
}

TEST(FrameLock, TheOwnerTakesItAgainAndOthersWaitForTheLastRelease)
{
    CFrameLock lock;
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.IsHeldByThisThread());
    std::atomic<bool> taken{false};
    std::thread other([&] {
        lock.Lock();
        taken = true;
        EXPECT_TRUE(lock.IsHeldByThisThread());
        lock.Unlock();
    });
    lock.Unlock();
    // Gives the other thread time to take the lock wrongly. If that thread starts late the check
    // still passes, so slowness cannot make it fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(taken.load()) << "taken while the owner still held it once";
    EXPECT_TRUE(lock.IsHeldByThisThread());
    lock.Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_FALSE(lock.IsHeldByThisThread());
    // A release by a thread that does not hold it changes nothing.
    lock.Unlock();
    // Taking and releasing once more shows that the stray release left the lock usable.
    lock.Lock();
    lock.Unlock();
}
