#pragma once

// The real main window, every page registered, offscreen, its saved port opened
// on the simulated bridge; profile and files in a temporary folder of the bench's
// own. Shared by the GUI benchmarks.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QToolButton>

#include "app/ui/kpa_cp_dlg.h"
#include "link/device_manager.h"
#include "platform/profile_store.h"
#include "platform/ui/qt_message_box.h"
#include "tests/sim/bridge_sim.h"

namespace bench {

inline QApplication& Application()
{
    static int argc = 1;
    static char name[] = "kpa_bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: at exit Qt's own statics may already be gone.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class MainWindowSession {
public:
    // folderName: the bench's folder under the temporary folder; baud 0 leaves the
    // simulated bridge unpaced; show false keeps the main window hidden.
    MainWindowSession(const std::string& folderName, int baud, bool show = true)
    {
        Application();
        // The process id keeps two runs on one machine out of each other's files.
        m_folder = std::filesystem::temp_directory_path() / (folderName + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (m_folder + "/state").c_str(), 1);
        if (!m_sim.IsRunning()) {
            m_error = "no pseudo-terminal";
            return;
        }
        if (baud > 0)
            m_sim.SetPacing(baud);
        ::setenv("KPA_COM_PORTS", ("COM200=" + m_sim.SlavePath()).c_str(), 1);
        // Start-up opens the saved port; no box may wait for a click.
        WriteProfileString("KPA_CPDlg", "PortInfo", "Bridge (COM200);38400;8;0;0;");
        SetMessageBox(&m_boxes);
        m_window = std::make_unique<CKPA_CPDlg>(BuiltInPages(), "bench");
        m_window->SetModuleFolder(m_folder);
        if (!m_window->CreateMainWindow()) {
            m_error = "no main window";
            return;
        }
        if (show)
            m_window->ShowWindow(true);
        // The port may open after the window is up, from the event loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (!CDeviceManager::GetInstance().IsConnected() && std::chrono::steady_clock::now() < deadline);
        if (!CDeviceManager::GetInstance().IsConnected())
            m_error = "cannot open the simulated bridge";
    }
    ~MainWindowSession()
    {
        if (m_window && !m_window->IsClosed())
            m_window->OnClose();
        m_window.reset();
        SetMessageBox(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    MainWindowSession(const MainWindowSession&) = delete;
    MainWindowSession& operator=(const MainWindowSession&) = delete;

    // Empty when the session stands.
    const std::string& Error() const { return m_error; }
    CKPA_CPDlg& Window() { return *m_window; }
    CBridgeSim& Sim() { return m_sim; }
    const std::string& Folder() const { return m_folder; }

    // Clicks tab index of a tab row, as the user does.
    bool ShowTab(int row, int index)
    {
        QWidget* tabRow = m_window->GetControl(CKPA_CPDlg::TabRowControl(row));
        auto* tab = tabRow ? tabRow->findChild<QToolButton*>(QStringLiteral("tab%1").arg(index)) : nullptr;
        if (!tab)
            return false;
        tab->click();
        QCoreApplication::processEvents();
        return true;
    }

private:
    std::string m_folder;
    std::string m_error;
    CBridgeSim m_sim;
    CScriptedMessageBox m_boxes;
    std::unique_ptr<CKPA_CPDlg> m_window;
};

}  // namespace bench
