// The message hub before anyone set it up. Every check runs in a death-test
// child of its own (a fresh process in the threadsafe style), so no hub and no
// application exist in it until the check makes them.
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/ui/gui_thread.h"
#include "platform/ui/qt_message_hub.h"

namespace {

class NullTarget : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage&) override { return 1; }
};

void MakeApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both must
    // outlive this function.
    static int argc = 1;
    static char name[] = "test_platform_no_hub";
    static char* argv[] = {name, nullptr};
    // Nothing deletes the application; it lives until the child process exits.
    new QCoreApplication(argc, argv);
}

struct AbsentCall {
    const char* function;
    // True when the call reported its failure and did nothing.
    bool (*failsAndDoesNothing)();
};

// None of the lambdas captures anything, so each converts to a plain function pointer and the
// table can be constexpr.
constexpr AbsentCall kCalls[] = {
    {"SendKpaMessage", [] { return SendKpaMessage(nullptr, WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, 30) == 0; }},
    {"PostKpaMessage", [] { return !PostKpaMessage(nullptr, WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, 30); }},
    {"RunOnGuiThread",
     [] {
         // Catches a closure that was run although the call returned false.
         bool ran = false;
         const bool accepted = RunOnGuiThread([&] { ran = true; });
         return !accepted && !ran;
     }},
};

}  // namespace

TEST(MessageHubAbsent, CallsFailVisiblyAndRunNothingOnAnyThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const AbsentCall& call : kCalls) {
        const std::string complaint = std::string(call.function) + ": message hub not initialised";
        for (const bool onWorker : {false, true}) {
            SCOPED_TRACE(std::string(call.function) + (onWorker ? " on a worker" : " on the application thread"));
            // Exit code 0 needs the call to fail and IsGuiThread to be false even on the
            // application's own thread, since without a hub no thread counts as the GUI thread.
            // The complaint must also appear on the child's stderr.
            EXPECT_EXIT(
                {
                    MakeApplication();
                    bool failed = false;
                    if (onWorker)
                        std::thread([&] { failed = call.failsAndDoesNothing(); }).join();
                    else
                        failed = call.failsAndDoesNothing();
                    std::exit(failed && !IsGuiThread() ? 0 : 1);
                },
                ::testing::ExitedWithCode(0), complaint);
        }
    }
}

TEST(MessageHubAbsent, OnlyTheApplicationThreadSetsTheHubUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No application exists in this child, so InitMessageHub must return false, which is turned
    // into exit code 0.
    EXPECT_EXIT(std::exit(InitMessageHub() ? 1 : 0), ::testing::ExitedWithCode(0), "no QCoreApplication yet");
    // The worker's attempt must fail and leave the hub absent, and a later attempt on the
    // application's thread must still succeed. After that a closure runs at once, since no event
    // loop is started here to run it later.
    EXPECT_EXIT(
        {
            MakeApplication();
            bool byWorker = true;
            std::thread([&] { byWorker = InitMessageHub(); }).join();
            const bool stillAbsent = !IsGuiThread() && !RunOnGuiThread([] {});
            const bool byApplication = InitMessageHub() && IsGuiThread();
            bool ran = false;
            const bool accepted = RunOnGuiThread([&] { ran = true; });
            std::exit(!byWorker && stillAbsent && byApplication && accepted && ran ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "InitMessageHub: not on the application's thread");
}

TEST(MessageHubAbsent, AFirstTargetMadeOnAWorkerAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MakeApplication();
            std::thread([] { NullTarget target; }).join();
        },
        "CMessageTarget::CMessageTarget: not on the GUI thread");
}

// Before the hub the dialog layer's check lets the application's thread through
// (and every thread before an application exists) and stops a worker with the
// hub's report; the hub's own check stops every thread.
TEST(MessageHubAbsent, TheDialogLayerLetsOnlyTheApplicationsThreadThrough)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread([] { AssertGuiThread("no application yet"); }).join();
            AssertGuiThread("no application yet");
            MakeApplication();
            AssertGuiThread("the application's thread");
            std::exit(IsGuiThread() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            MakeApplication();
            std::thread([] { AssertGuiThread("a dialog call on a worker"); }).join();
        },
        "a dialog call on a worker: not on the GUI thread");
    EXPECT_DEATH(
        {
            MakeApplication();
            AssertOnGuiThread("a box before the hub");
        },
        "a box before the hub: not on the GUI thread");
}
