#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "platform/ui/qt_message_hub.h"

namespace {

class RecordingTarget : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        EXPECT_TRUE(IsGuiThread());
        seen.push_back(msg.message);
        texts.push_back(msg.text);
        payloads.push_back(msg.payload);
        // Doubling wParam gives the sender a value that shows the handler ran, such as 42 for 21.
        return msg.wParam * 2;
    }
    std::vector<uint32_t> seen;
    std::vector<std::string> texts;
    std::vector<KpaPayload> payloads;
};

// Stops after five seconds, so a message that does not arrive fails the checks after it instead of
// hanging the run.
void PumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

TEST(MessageHub, SendOnGuiThreadIsADirectCall)
{
    RecordingTarget target;
    EXPECT_EQ(SendKpaMessage(&target, WM_KPA_MAIN_COMMAND, 21), 42);
    ASSERT_EQ(target.seen.size(), 1u);
    EXPECT_EQ(target.seen[0], WM_KPA_MAIN_COMMAND);
}

TEST(MessageHub, PostOwnsItsTextAndPayloadAndArrivesLater)
{
    RecordingTarget target;
    {
        // The message and its block end with this scope, before any event is handled, so the
        // target must get data that the queue itself holds.
        KpaMessage m;
        m.message = WM_KPA_READBACK_RESULT;
        m.text = std::string("pending 3");
        BlockOnBoardReadback block;
        block.address = 0x12;
        block.numberOfByte = 4;
        block.wordResult = 0x11223344;
        m.payload = block;
        EXPECT_TRUE(PostKpaMessage(&target, std::move(m)));
    }
    EXPECT_TRUE(target.seen.empty());
    PumpUntil([&] { return !target.seen.empty(); });
    ASSERT_EQ(target.texts.size(), 1u);
    EXPECT_EQ(target.texts[0], "pending 3");
    // The receiver asks for the type it expects; another type is simply absent.
    EXPECT_EQ(std::get_if<KpaPoint>(&target.payloads[0]), nullptr);
    const auto* block = std::get_if<BlockOnBoardReadback>(&target.payloads[0]);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->address, 0x12);
    EXPECT_EQ(block->wordResult, 0x11223344u);
}

TEST(MessageHub, WorkerSendBlocksUntilHandledAndKeepsOrderWithPosts)
{
    // The list in seen is changed on the GUI thread alone, the worker's closure included, so it
    // needs no lock.
    RecordingTarget target;
    std::atomic<int64_t> result{-1};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        PostKpaMessage(&target, WM_KPA_MAIN_COMMAND, KPA_CMD_TWO_CHIP_LAYOUT, 1);
        result = SendKpaMessage(&target, WM_KPA_REGISTER_LOG, 5);
        PostKpaMessage(&target, WM_KPA_READBACK_END);
        EXPECT_TRUE(RunOnGuiThread([&] { target.seen.push_back(0xFFFF); }));
        finished = true;
    });
    // The worker cannot get past its send while the GUI thread handles nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished.load());
    EXPECT_EQ(result.load(), -1);
    PumpUntil([&] { return finished.load() && target.seen.size() == 4; });
    worker.join();
    EXPECT_EQ(result.load(), 10);
    ASSERT_EQ(target.seen.size(), 4u);
    EXPECT_EQ(target.seen[0], WM_KPA_MAIN_COMMAND);
    EXPECT_EQ(target.seen[1], WM_KPA_REGISTER_LOG);
    EXPECT_EQ(target.seen[2], WM_KPA_READBACK_END);
    EXPECT_EQ(target.seen[3], 0xFFFFu);
}

// A handler that waits in a nested loop (a modal box, the GUI's wait for a frame
// a worker holds while that worker hands its log line over) must still see the
// hand-offs queued behind its own message delivered, or both wait for ever.
TEST(MessageHub, AHandlerWaitingInANestedLoopStillGetsTheSendsQueuedBehindIt)
{
    class WaitingTarget : public CMessageTarget {
    public:
        int64_t OnKpaMessage(const KpaMessage& msg) override
        {
            if (msg.message == WM_KPA_MAIN_COMMAND) {
                QElapsedTimer t;
                t.start();
                while (!logged && t.elapsed() < 1000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                handledInside = logged.load();
                return 1;
            }
            logged = true;
            return msg.wParam * 3;
        }
        std::atomic<bool> logged{false};
        bool handledInside = false;
    };
    WaitingTarget target;
    // Both are queued before the GUI thread looks: the posted message first, the
    // worker's send behind it.
    ASSERT_TRUE(PostKpaMessage(&target, WM_KPA_MAIN_COMMAND));
    std::atomic<int64_t> workerResult{0};
    std::thread worker([&] { workerResult = SendKpaMessage(&target, WM_KPA_REGISTER_LOG, 7); });
    while (target.QueuedCount() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PumpUntil([&] { return workerResult.load() != 0; });
    worker.join();
    EXPECT_TRUE(target.handledInside) << "the worker's send waited until the posted message's handler returned";
    EXPECT_EQ(workerResult.load(), 21);
}

TEST(MessageHub, SenderIsReleasedWhenTheTargetGoesAwayUnhandled)
{
    auto* target = new RecordingTarget;
    std::atomic<int64_t> result{-1};
    std::thread worker([&] { result = SendKpaMessage(target, WM_KPA_REGISTER_LOG, 7); });
    // Once the message is queued, destroy the target without handling it.
    while (target->QueuedCount() == 0)
        std::this_thread::yield();
    // The queued message goes with its target, which frees the waiting worker with 0 and not with
    // the 14 of a handled send. Waiting for the queue first keeps the delete from overtaking the
    // send.
    delete target;
    worker.join();
    EXPECT_EQ(result.load(), 0);
}

// A worker that makes or destroys a target itself stops at once, naming the place.
TEST(MessageHubDeathTest, AWorkerTouchingATargetAborts)
{
    // Runs each death check in a freshly started process, since forking one that already has
    // threads may leave locks held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { RecordingTarget target; }).join(),
                 "CMessageTarget::CMessageTarget: not on the GUI thread");
    EXPECT_DEATH(
        {
            auto* target = new RecordingTarget;
            std::thread([target] { delete target; }).join();
        },
        "CMessageTarget::~CMessageTarget: not on the GUI thread");
    EXPECT_DEATH(std::thread([] { AssertOnGuiThread("a worker's call"); }).join(),
                 "a worker's call: not on the GUI thread");
    AssertOnGuiThread("the test body");
}
