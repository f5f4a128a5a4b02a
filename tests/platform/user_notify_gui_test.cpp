/*
 * Checks which thread a message box runs on when a worker asks for it: NotifyUser hands the box to
 * the GUI thread, while a real box opened directly on a worker aborts the process.
 */
#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_user_notify.h"
#include "platform/user_notify.h"

TEST(UserNotify, CoreMessageBoxesFromAWorkerShowOnTheGuiThread)
{
    CScriptedMessageBox boxes;
    SetMessageBox(&boxes);
    CQtUserNotify notify;
    SetUserNotify(&notify);
    std::atomic<bool> returned{false};
    std::thread::id workerThread;
    std::thread worker([&] {
        workerThread = std::this_thread::get_id();
        NotifyUser("USB is Disconnected!!!");
        returned = true;
    });
    // This thread must keep processing events until NotifyUser has returned; joining at once would
    // block the very thread that has to show the box.
    while (!returned.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "USB is Disconnected!!!");
    EXPECT_EQ(shown[0].caption, "KPA_CP");
    // The test body runs on the GUI thread; the worker only waited for the box.
    EXPECT_EQ(shown[0].thread, std::this_thread::get_id());
    EXPECT_NE(shown[0].thread, workerThread);
    SetUserNotify(nullptr);
    SetMessageBox(nullptr);
}

TEST(UserNotifyDeathTest, ARealBoxOpenedByAWorkerAborts)
{
    // The threadsafe style runs the death test in a freshly started process, which suits a
    // statement that starts a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { CQtMessageBox().Show(nullptr, "Fail to Open serial", kMessageBoxCaption,
                                                       MessageBoxButtons::Ok); }).join(),
                 "CQtMessageBox::Show: not on the GUI thread");
}
