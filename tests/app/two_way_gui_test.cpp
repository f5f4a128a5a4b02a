// The two-way view in the real main window: both windows made hidden at start-up,
// shown and hidden by "Show 2Way Spk", recomputed from the pages while shown and
// by the timer when a Filter Design page marked its graph changed, and the
// "Phase Weighting" edit read and filled by the settings files.
#include <cmath>
#include <complex>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "dsp/ui/graph_ex_dlg.h"
#include "dsp/ui/graph_ex_p_dlg.h"
#include "filter/two_way_model.h"
#include "filter/ui/filter_design_dlg.h"
#include "pages/ui/drc_dlg.h"
#include "pages/ui/input_dlg.h"
#include "platform/private_profile.h"
#include "res/drc_template.h"
#include "res/input_template.h"
#include "res/main_page_template.h"
#include "res/main_window_ids.h"
#include "state/shared_state.h"
#include "tests/files/status_test_support.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using main_window_ids::kLoadStatus;
using main_window_ids::kSaveStatus;
using main_window_ids::kShowTwoWay;
using main_window_ids::kTwoWaySave;

// Adds the steps the tests below share. The chip number that picks a Filter Design page here is
// also the index into g_TwoWayPaths, so a change made on Design(1) is looked for in
// g_TwoWayPaths[1].
class TwoWayView : public MainWindowFixture {
protected:
    CGraphExDlg& Magnitude() { return *Window().TwoWayMagnitudeWindow(); }
    CGraphExPDlg& Phase() { return *Window().TwoWayPhaseWindow(); }
    CFilterDesignDlg* Design(int chip) { return Page<CFilterDesignDlg>(chip ? PageId::FilterDesignWF : PageId::FilterDesign); }
    // The box is hidden for good; a test shows it to click it as a user would.
    void ClickShowTwoWay()
    {
        Window().ShowItem(kShowTwoWay, true);
        Click(kMainWindowControls, kShowTwoWay);
    }
    // The recompute by the timer is tested on its own; elsewhere only the
    // messages and the box recompute.
    void StopTimer() { Window().KillTimer(CKPA_CPDlg::kTimerId); }
    // A failed ASSERT_EQ leaves only this helper: the failure is recorded, but the calling test
    // runs on.
    void TwoChipMode()
    {
        Click(PageId::Main, main_page_ids::kTwoChipMode);
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode, 1);
    }
};

}  // namespace

TEST_F(TwoWayView, StartsWithBothWindowsHiddenAtTheirPlacesAndTheBoxesHidden)
{
    for (int id : {kShowTwoWay, kTwoWaySave})
        EXPECT_FALSE(Window().IsItemShown(id)) << id;
    EXPECT_EQ(Window().TwoWayShown(), 0);
    const struct {
        CTwoWayGraphDlg* dlg;
        int y;
        int title;
    } kWindows[] = {{&Magnitude(), 10, graph_ex_ids::kTitle}, {&Phase(), 410, graph_ex_p_ids::kTitle}};
    for (const auto& w : kWindows) {
        ASSERT_TRUE(w.dlg->HasWindow());
        EXPECT_FALSE(w.dlg->IsWindowVisible());
        const WindowRect r = w.dlg->GetWindowRect();
        EXPECT_EQ(r.x, 1000);
        EXPECT_EQ(r.y, w.y);
        EXPECT_EQ(r.width, 906);
        EXPECT_EQ(r.height, 380);
        EXPECT_EQ(w.dlg->GetItemText(w.title), "2Way SPK");
        EXPECT_EQ(w.dlg->m_dScale, 8.5);
        EXPECT_EQ(w.dlg->GetPlot().yLineCount, 20);
        EXPECT_EQ(w.dlg->GetPlotRect().right, 906 - 26);
        EXPECT_EQ(w.dlg->GetWindow()->parentWidget(), nullptr) << "the desktop is their parent";
    }
    // The 137 points are numbered 0 to 136, so index 136 is the last one.
    EXPECT_EQ(g_TwoWayResponse.pointCount, 137);
    EXPECT_EQ(g_TwoWayPaths[1].frequencies[136], 50000);
}

TEST_F(TwoWayView, TheBoxShowsBothWindowsBesideTheMainWindowWithTheNewSum)
{
    StopTimer();
    // The bands are set without RefreshGraph and the timer is stopped, so it is the click on the
    // box that has to bring them into the paths.
    Design(0)->Bands().m_type[2] = 11;
    Design(0)->Bands().m_gain[2] = 6.0;
    ClickShowTwoWay();
    EXPECT_EQ(Window().GetItemText(kShowTwoWay), "Hide 2Way SPK");
    EXPECT_EQ(Window().TwoWayShown(), 1);
    const WindowRect main = Window().GetWindowRect();
    ASSERT_TRUE(Magnitude().IsWindowVisible());
    ASSERT_TRUE(Phase().IsWindowVisible());
    EXPECT_EQ(Magnitude().GetWindowRect().x, main.Right() + 2);
    EXPECT_EQ(Magnitude().GetWindowRect().y, main.y);
    EXPECT_EQ(Phase().GetWindowRect().x, main.Right() + 2);
    EXPECT_EQ(Phase().GetWindowRect().y, main.y + 400);
    EXPECT_EQ(Magnitude().GetWindowRect().width, 906) << "placed, not resized";

    // The FR path took the page's bands: its EQ is 6 dB up; both inputs are not
    // inverted, so the EQ row is minus the sum of both paths.
    EXPECT_EQ(g_TwoWayPaths[0].bands[2].type, 11);
    // The path keeps the gain as text with two decimals.
    EXPECT_EQ(g_TwoWayPaths[0].bands[2].gain, "6.00");
    // Point 68 is the middle of the 137. The type 11 band moves the level here without a frequency
    // being set; 6 dB is a factor of 10^(6/20), about 1.995.
    const std::complex<double> e = g_TwoWayPaths[0].eqResponse[68];
    EXPECT_NEAR(20 * std::log10(std::abs(e)), 6.0, 1e-5);
    const std::complex<double> sum = -(e + g_TwoWayPaths[1].eqResponse[68]);
    // The complex values are subtracted before abs, so an error in phase fails the check as well
    // as one in magnitude.
    EXPECT_NEAR(std::abs(g_TwoWayResponse.responses[kTwoWayFirstCombinationRow][68] - sum), 0.0, 1e-12);
    // Addresses are compared: both windows have to show the shared record itself, not a copy of
    // it.
    EXPECT_EQ(Magnitude().ShownRecord(), &g_TwoWayResponse);
    EXPECT_EQ(Phase().ShownRecord(), &g_TwoWayResponse);
    EXPECT_EQ(g_TwoWayResponse.gain, 81.0) << "the FR page's Base SPL";
    EXPECT_EQ(g_PhaseWeighting, 0.01);

    ClickShowTwoWay();
    EXPECT_EQ(Window().GetItemText(kShowTwoWay), "Show 2Way SPK");
    EXPECT_EQ(Window().TwoWayShown(), 0);
    EXPECT_FALSE(Magnitude().IsWindowVisible());
    EXPECT_FALSE(Phase().IsWindowVisible());
}

// The timer is left running here, unlike in the tests that call StopTimer.
TEST_F(TwoWayView, TheTimerRecomputesWhenAFilterPageMarkedItsGraphChanged)
{
    ShowTab(0, 4);
    CFilterDesignDlg* design = Design(0);
    design->Bands().m_type[0] = 11;
    design->Bands().m_gain[0] = -3.0;
    design->RefreshGraph(0);
    // The mark is read before events are processed again, so the timer has had no chance to clear
    // it. QTRY_COMPARE_WITH_TIMEOUT then runs the event loop for up to 2000 ms until it is
    // cleared.
    ASSERT_EQ(design->IsGraphChanged(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(design->IsGraphChanged(), 0, 2000);
    EXPECT_EQ(g_TwoWayPaths[0].bands[0].gain, "-3.00");
    EXPECT_NEAR(20 * std::log10(std::abs(g_TwoWayPaths[0].eqResponse[0])), -3.0, 1e-5);
    EXPECT_FALSE(Magnitude().IsWindowVisible()) << "recomputed, not shown";
}

// Direct calls stand in for timer ticks. One call clears one page's mark, chip 0's before chip
// 1's, yet takes the bands of both pages: band 5 of chip 1 is in its path while that page's mark
// is still set. Two marks therefore need two calls, and the third returns false.
TEST_F(TwoWayView, OneRecomputeATickChipOneFirst)
{
    StopTimer();
    Design(0)->RefreshGraph(0);
    Design(1)->Bands().m_type[5] = 11;
    Design(1)->RefreshGraph(0);
    EXPECT_TRUE(Window().RecomputeChangedTwoWay());
    EXPECT_EQ(Design(0)->IsGraphChanged(), 0);
    EXPECT_EQ(Design(1)->IsGraphChanged(), 1);
    EXPECT_EQ(g_TwoWayPaths[1].bands[5].type, 11) << "both paths are recomputed";
    EXPECT_TRUE(Window().RecomputeChangedTwoWay());
    EXPECT_EQ(Design(1)->IsGraphChanged(), 0);
    EXPECT_FALSE(Window().RecomputeChangedTwoWay());
}

TEST_F(TwoWayView, ThePagesThatFeedTheViewRecomputeItOnlyWhileItIsShown)
{
    StopTimer();
    TwoChipMode();
    // row and index choose the tab for ShowTab, id is the control to click and chip the path that
    // should change. The WF pages use the same control ids plus 4000.
    struct Sender {
        int row, index;
        PageId page;
        int id;
        int chip;
    };
    const Sender kSenders[] = {
        {0, 1, PageId::Input, input_ids::kMixerSlider + 3, 0},
        {0, 1, PageId::InputWF, input_ids::kMixerSlider + 3 + 4000, 1},
        {0, 3, PageId::DRC, drc_ids::kBandOff + 2, 0},
        {0, 3, PageId::DRCWF, drc_ids::kBandOff + 2 + 4000, 1},
    };
    for (const Sender& s : kSenders) {
        SCOPED_TRACE(s.id);
        ShowTab(s.row, s.index);
        const bool drc = s.row == 0 && s.index == 3;
        // Hidden: the page's message changes nothing.
        g_TwoWayPaths[s.chip].polarity = 0;
        // With both fields at zero, a recompute by the hidden view would show: the click below
        // would leave polarity 1 or split mode 2.
        g_TwoWayPaths[s.chip].split.mode = 0;
        Click(s.page, s.id);
        DeliverPosted();
        EXPECT_EQ(drc ? g_TwoWayPaths[s.chip].split.mode : g_TwoWayPaths[s.chip].polarity, 0);
        // Shown: it recomputes from the pages.
        ClickShowTwoWay();
        if (drc) {
            // The click made while hidden already chose s.id on the page, so its neighbour is
            // clicked first. The mode then has to move to 1 and back to 2, which a stale value
            // could not do.
            Click(s.page, s.id - 1);   // "1 Band"
            DeliverPosted();
            EXPECT_EQ(g_TwoWayPaths[s.chip].split.mode, 1);
            Click(s.page, s.id);
            DeliverPosted();
            EXPECT_EQ(g_TwoWayPaths[s.chip].split.mode, 2);
        } else {
            // The hidden click inverted the input on the page, so showing the view has to pick up
            // 1, and the next click returns it to 0.
            EXPECT_EQ(g_TwoWayPaths[s.chip].polarity, 1) << "shown with the page's inverted input";
            Click(s.page, s.id);
            EXPECT_EQ(g_TwoWayPaths[s.chip].polarity, 0);
        }
        // Hides the view again, because the next sender starts with its hidden check.
        ClickShowTwoWay();
    }
}

TEST_F(TwoWayView, LeavingTwoChipModeHidesTheView)
{
    StopTimer();
    TwoChipMode();
    ClickShowTwoWay();
    ASSERT_TRUE(Magnitude().IsWindowVisible());
    // The second click on the same control switches two-chip mode off again.
    Click(PageId::Main, main_page_ids::kTwoChipMode);
    DeliverPosted();
    EXPECT_EQ(g_TwoChipMode, 0);
    EXPECT_FALSE(Window().GetCheck(kShowTwoWay));
    EXPECT_EQ(Window().GetItemText(kShowTwoWay), "Show 2Way SPK");
    EXPECT_FALSE(Magnitude().IsWindowVisible());
    EXPECT_FALSE(Phase().IsWindowVisible());
    // Nothing to hide: the layout leaves the box alone.
    Window().SetCheck(kShowTwoWay, true);
    // The box is ticked by SetCheck while the view stays hidden, so a layout command that ran its
    // hiding steps regardless would clear the tick.
    Window().OnMainCommand(KPA_CMD_TWO_CHIP_LAYOUT, 0);
    EXPECT_TRUE(Window().GetCheck(kShowTwoWay));
}

TEST_F(TwoWayView, ThePhaseWeightingEditGoesIntoTheSettingsFilesAndBack)
{
    StopTimer();
    Magnitude().SetPhaseWeightingText("0.25");
    const std::string saved = State().Path("saved.txt");
    // The path has to be queued before the click that makes the save use it.
    State().Files().PushPath(saved);
    Click(kMainWindowControls, kSaveStatus);
    // The empty default makes a missing key read as an empty string, which fails the comparison.
    EXPECT_EQ(GetPrivateProfileString("Information", "PhaseWeighting", "", saved), "0.25");

    const std::string loaded = State().Path("loaded.txt");
    WriteFileBytes(loaded, IniText({"[Information]", "PhaseWeighting=0.5", "NumberOfSection=00"}));
    State().Files().PushPath(loaded);
    Click(kMainWindowControls, kLoadStatus);
    // The load may go on after the click returns, so both busy signs have to drop before the edit
    // is read. Events are processed meanwhile to let queued work reach the window. The loop has no
    // time limit: a load that never ends keeps the test here.
    while (Window().IsWorkerRunning() || g_DownloadBusy.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Magnitude().GetItemText(graph_ex_ids::kPhaseWeighting), "0.5");
    ClickShowTwoWay();
    // The number is checked after the view is shown, since showing it recomputes the sum with the
    // weighting from the edit.
    EXPECT_EQ(g_PhaseWeighting, 0.5);

    // An empty edit is saved as the default.
    Magnitude().SetPhaseWeightingText("");
    State().Files().PushPath(saved);
    Click(kMainWindowControls, kSaveStatus);
    EXPECT_EQ(GetPrivateProfileString("Information", "PhaseWeighting", "", saved), "0.01");
}

TEST_F(TwoWayView, ClosingTheMainWindowDestroysBothWindows)
{
    Window().OnClose();
    // Both accessors are still used after OnClose, so the dialog objects have to outlive the
    // windows they lose here.
    EXPECT_FALSE(Magnitude().HasWindow());
    EXPECT_FALSE(Phase().HasWindow());
}
