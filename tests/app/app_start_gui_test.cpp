#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>
#include <QWidget>

#include "app/ui/kpa_cp_app.h"
#include "app/ui/kpa_cp_dlg.h"
#include "app/ui/startup_log.h"
#include "platform/ui/qt_message_box.h"
#include "platform/ui/qt_message_hub.h"
#include "state/shared_state.h"
#include "tests/support/qt_program_state_scope.h"

// A runtime folder that is not a folder: the lock file cannot be made, which is not
// the same as another instance running.
TEST(AppStart, AnUnusableLockFolderIsReportedAndEndsWithAnError)
{
    CQtProgramStateScope state;
    const std::string notAFolder = state.Path("runtime-file");
    std::FILE* f = std::fopen(notAFolder.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The scope puts the environment back at its end.
    ::setenv("XDG_RUNTIME_DIR", notAFolder.c_str(), 1);

    CKPA_CPApp app;
    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(app.ExitCode(), 1);
    EXPECT_FALSE(app.OwnsInstanceLock());
    const std::vector<std::string> boxes = state.Boxes().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start of the text is compared, so whatever follows the path may vary.
    EXPECT_EQ(boxes[0].rfind("Cannot start KR44-5390F-A: Cannot open " + notAFolder + "/KR44-5390F-A.lock", 0),
              0u)
        << boxes[0];
}

TEST(AppStart, TheTitleCarriesTheFileVersion)
{
    CKPA_CPDlg dialog;
    EXPECT_EQ(dialog.WindowTitle(), "KR44-5390F-A v1.0.5.2");
}

// A second download request while one runs must leave the running one alone.
TEST(AppStart, ARefusedDownloadLeavesTheRunningOneAlone)
{
    CQtProgramStateScope state;
    {
        CKPA_CPDlg dialog(PageFactories{}, "test");
        dialog.SetModuleFolder(state.Folder());
        ASSERT_TRUE(dialog.CreateMainWindow());
        std::atomic<bool> release{false};
        std::atomic<int> runs{0};
        dialog.SetDownloadWorkers({}, [&](const DownloadRequest&) {
            // Counts the starts, so a second worker would show as 2.
            ++runs;
            while (!release.load())
                std::this_thread::yield();
            g_DownloadBusy = 0;
        });
        g_LoadSelector = 255;
        g_DownloadBusy = 1;
        SendKpaMessage(&dialog, KpaMessage{WM_KPA_START_DOWNLOAD, 0, 0, "first.txt", {}});
        ASSERT_TRUE(dialog.IsWorkerRunning());
        // Mode and file both differ from the first request, so overwriting either would be seen
        // below.
        SendKpaMessage(&dialog, KpaMessage{WM_KPA_START_DOWNLOAD, 2, 0, "second.txt", {}});
        EXPECT_EQ(g_DownloadBusy.load(), 1);
        EXPECT_EQ(g_DownloadFilePath.Get(), "first.txt");
        EXPECT_EQ(g_DownloadMode.load(), 0);
        // The worker clears g_DownloadBusy only after this, so it must come before the pump.
        release = true;
        dialog.PumpMessagesWhileBusy();
        EXPECT_EQ(runs.load(), 1);
        // Closes the dialog while release and runs, which the worker holds by reference, still
        // exist.
        dialog.OnClose();
    }
}

namespace {

std::vector<std::string> g_loggedLines;

void RecordLine(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && std::string(context.category) == "kpa.startup")
        g_loggedLines.push_back(text.toStdString());
}

}  // namespace

// How a check of the installed program sees, without a display, that the main
// window came up: one line when it is first shown, and only when asked for.
TEST(AppStart, TheStartupLogTellsOnceWhenTheMainWindowIsShown)
{
    CQtProgramStateScope state;
    g_loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordLine);
    QLoggingCategory::setFilterRules(QStringLiteral("kpa.startup.info=true"));
    InstallStartupLog();
    {
        QWidget other;
        other.setObjectName(QStringLiteral("dlg130"));
        other.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(g_loggedLines.empty()) << "another window shown is not the main window";
        CKPA_CPDlg dialog(PageFactories{}, "test");
        dialog.SetModuleFolder(state.Folder());
        // Building the main window shows it, before the link connects.
        ASSERT_TRUE(dialog.CreateMainWindow());
        QCoreApplication::processEvents();
        EXPECT_EQ(g_loggedLines, (std::vector<std::string>{"main window shown: KR44-5390F-A vtest"}));
        dialog.GetWindow()->hide();
        dialog.GetWindow()->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(g_loggedLines, (std::vector<std::string>{"main window shown: KR44-5390F-A vtest"}))
            << "once only";
        dialog.OnClose();
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
}
