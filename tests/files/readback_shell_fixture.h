#pragma once

// The real main window in On Board mode on the simulated TV shell: the Main
// page's "On Board" handler has switched the link to the shell's port, and the
// log window's timer drives the readback against the shell's two chips.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QObject>
#include <QProgressBar>
#include <QTest>

#include "app/ui/main_dlg.h"
#include "link/device_manager.h"
#include "link/ui/log_dlg.h"
#include "platform/profile_store.h"
#include "res/main_page_template.h"
#include "tests/filter/filter_design_fixture.h"
#include "tests/sim/tv_shell_sim.h"

class ShellReadbackFixture : public filter_test::FilterDesignPage {
protected:
    static constexpr char kShellCom[] = "COM231";
    // Only a bound for a broken build; a readback of both chips takes some seconds.
    static constexpr int kReadbackBoundMs = 120000;
    // The main window's progress bar and status field.
    static constexpr int kProgressBar = 1014;
    static constexpr int kStatusField = 1018;

    using MainWindowFixture::Click;

    void SetUp() override
    {
        ASSERT_TRUE(m_shell.IsOpen());
        FilterDesignPage::SetUp();
        const std::string ports = std::string(CBridgeSession::kCom) + "=" + Bridge().Sim().SlavePath() + ";" +
            kShellCom + "=" + m_shell.SlavePath();
        ::setenv("KPA_COM_PORTS", ports.c_str(), 1);
        ASSERT_TRUE(
            WriteProfileString("KPA_CPDlg", "PortInfo", std::string("TV shell (") + kShellCom + ");115200;8;0;0;"));
        // Back on the Main page with On Board chosen, its handler switches the link.
        g_OnBoardMode = 1;
        ShowTab(0, 1);
        ShowTab(0, 0);
        DeliverPosted();
        ASSERT_TRUE(Window().LogWindow()->IsShellActive());
        ASSERT_TRUE(CDeviceManager::GetInstance().IsConnected());
        auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
        ASSERT_NE(bar, nullptr);
        m_progressConnection =
            QObject::connect(bar, &QProgressBar::valueChanged, [this](int v) { m_progress.push_back(v); });
    }
    void TearDown() override
    {
        QObject::disconnect(m_progressConnection);
        FilterDesignPage::TearDown();
    }

    CMainDlg* Main() { return Page<CMainDlg>(PageId::Main); }
    // A control of the Main page that this variant keeps hidden, shown as a
    // variant that offers it shows it.
    void Reveal(int id) { Main()->ShowItem(id, true); }
    CReadbackEngine& Engine() { return Window().LogWindow()->Engine(); }
    bool EngineIdle()
    {
        return Engine().CommandQueue().empty() && Engine().PendingBlocks().empty() && Engine().ReadbackState() == 0;
    }
    // Lets the readback that was started run to its last answer.
    void WaitForReadback()
    {
        DeliverPosted();
        ASSERT_TRUE(QTest::qWaitFor([this] { return EngineIdle(); }, kReadbackBoundMs));
        DeliverPosted();
    }

    CTvShellSim m_shell;
    std::vector<int> m_progress;
    QMetaObject::Connection m_progressConnection;
};
