// The two-way view's windows as real widgets: their boxes choose the sum and the
// curves as a user ticks them, the record's presence flags enable them, and the
// hidden controls stay hidden until the five-click toggle.
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>

#include "dsp/graph_layout.h"
#include "dsp/ui/graph_ex_dlg.h"
#include "dsp/ui/graph_ex_p_dlg.h"
#include "platform/ui/qt_message_hub.h"
#include "tests/support/qt_program_state_scope.h"

namespace {

namespace mag = graph_ex_ids;
namespace ph = graph_ex_p_ids;
namespace slot = two_way_slot;

// Stands in for the windows' owner and keeps the messages in order of arrival, so a test can check
// both their content and that no extra one was sent.
class RecordingOwner : public CMessageTarget {
public:
    int64_t OnKpaMessage(const KpaMessage& msg) override
    {
        messages.push_back(msg);
        return 0;
    }
    std::vector<KpaMessage> messages;
};

// Row n holds n dB and n x 10 degrees at every point, so a slot's value names
// the row it came from.
TwoWayResponse RowsRecord(double gain, std::array<int32_t, 2> fr, std::array<int32_t, 2> wf)
{
    TwoWayResponse r;
    // The reset comes first because it would otherwise undo the gain, flags and rows set below;
    // fields not set here keep their reset values.
    ResetTwoWayResponse(r);
    r.gain = gain;
    r.frPresent = fr;
    r.wfPresent = wf;
    for (int n = 0; n < kTwoWayRows; ++n) {
        r.responses[n].fill(std::pow(10.0, n / 20.0));
        r.phases[n].fill(10.0 * n);
    }
    return r;
}

int32_t DbPixels(double db)
{
    // The cast truncates toward zero, as the magnitude conversion does: 3 dB is 25.5 pixels and
    // gives 25.
    return static_cast<int32_t>(db * 8.5);
}

int32_t CombinationPixels(int k, double gain, bool normalised)
{
    // Combination k sits k rows after the first combination row, and its row number is its level
    // in dB. Normalising subtracts the gain before scaling, so a gain of 1 lowers the result by
    // 8.5 pixels before truncation.
    return DbPixels(kTwoWayFirstCombinationRow + k - (normalised ? gain : 0.0));
}

int32_t PhasePixels(int row)
{
    // Row n holds 10n degrees, which are 8.5n pixels. Adding 0.5 before the cast rounds half up:
    // row 3 gives 25.5 + 0.5 = 26. The angle is not wrapped, so rows above 18 simply go past 180
    // degrees.
    return static_cast<int32_t>(10.0 * row * 8.5 / 10.0 + 0.5);
}

// Opens both windows on one recording owner with the same size and axis template. The tests then
// feed records through UpdateCurves, click the boxes as a user would and read back the plot's
// slots, so values and visibility are checked separately.
class TwoWayWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphPlotData layout;
        FillTwoWayGraphLayout(layout);
        // The casts give the two dialogs one common pointer type, which the braced list needs in
        // order to compile.
        for (CTwoWayGraphDlg* dlg : {static_cast<CTwoWayGraphDlg*>(&m_mag), static_cast<CTwoWayGraphDlg*>(&m_phase)}) {
            // A fatal failure in SetUp keeps the test body from running, so no test works on a
            // window that was not created.
            ASSERT_TRUE(dlg->Create(&m_owner));
            dlg->ResizeWindow(906, 380);
            dlg->InitGraph(GraphSettings{0xFFFFFF, 16}, layout);
            // Click refuses a box that is not visible, and a child widget counts as visible only
            // once its window is shown.
            dlg->ShowWindow(true);
        }
    }

    // A user's click on a box's indicator.
    void Click(CDialog& dlg, int id)
    {
        auto* box = qobject_cast<QCheckBox*>(dlg.GetControl(id));
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(box->isVisible() && box->isEnabled()) << id;
        QStyleOptionButton option;
        option.initFrom(box);
        // The style decides which part of a checkbox reacts to the mouse, so the click point is
        // asked from it rather than assumed to be the widget's centre.
        const QPoint at = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    }
    void Tick(CDialog& dlg, int id, bool checked)
    {
        // A click toggles, so it is made only when the state differs. The check after it catches a
        // click that did not reach the box; as a fatal assertion it leaves only this helper, not
        // the calling test.
        if (dlg.GetCheck(id) != checked)
            Click(dlg, id);
        ASSERT_EQ(dlg.GetCheck(id), checked) << id;
    }
    // Reads the stored pixel value whether or not the curve is visible, so a test can check what a
    // hidden slot holds.
    int32_t Point(const CTwoWayGraphDlg& dlg, int s, int i = 0) const { return dlg.GetPlot().curves[s][i]; }
    void Release(QWidget* w, QPoint at)
    {
        // sendEvent delivers at once, so the window has handled the press and the release when
        // this helper returns. The release reports no button still held, as Qt does for a real
        // one.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    // Members are built in this order and destroyed in reverse: the program state and the owner
    // exist before the windows and outlive them, so a message sent while a window closes still has
    // a receiver.
    CQtProgramStateScope m_state;
    RecordingOwner m_owner;
    CGraphExDlg m_mag;
    CGraphExPDlg m_phase;
};

}  // namespace

TEST_F(TwoWayWindows, OpenWithTheirBoxesTicksAndHiddenControls)
{
    const struct {
        CDialog* dlg;
        int id;
        bool checked;
        bool hidden;
    } kBoxes[] = {
        {&m_mag, mag::kSum, true, false},        {&m_mag, mag::kEq, true, false},
        {&m_mag, mag::kSpl1, true, false},       {&m_mag, mag::kSpl2, false, true},
        {&m_mag, mag::kDrc, true, false},        {&m_mag, mag::kLc, false, false},
        {&m_mag, mag::kWfSpl1, false, false},    {&m_mag, mag::kFrSpl1, false, false},
        {&m_mag, mag::kWfSpl2, false, true},     {&m_mag, mag::kFrSpl2, false, true},
        {&m_phase, ph::kSumPhase1, true, false}, {&m_phase, ph::kWfPhase1, true, false},
        {&m_phase, ph::kFrPhase1, true, false},  {&m_phase, ph::kSumPhase2, true, true},
        {&m_phase, ph::kWfPhase2, false, true},  {&m_phase, ph::kFrPhase2, false, true},
        {&m_phase, ph::kEq, true, false},        {&m_phase, ph::kDrc, true, false},
        {&m_phase, ph::kLc, false, false},       {&m_phase, ph::kSpl, true, false},
        {&m_phase, ph::kSpl2, false, true},      {&m_phase, ph::kWfSpl1, false, false},
        {&m_phase, ph::kFrSpl1, false, false},   {&m_phase, ph::kWfSpl2, false, true},
        {&m_phase, ph::kFrSpl2, false, true},    {&m_phase, ph::kSum2Hidden, false, true},
        {&m_phase, ph::kSecond, false, true},
    };
    // Tick and visibility are independent: the phase window's second sum box opens ticked although
    // it is hidden.
    for (const auto& b : kBoxes) {
        EXPECT_EQ(b.dlg->GetCheck(b.id), b.checked) << b.id;
        EXPECT_EQ(b.dlg->IsItemShown(b.id), !b.hidden) << b.id;
    }
    for (int id : {mag::kPhaseWeightingLabel, mag::kPhaseWeighting})
        EXPECT_FALSE(m_mag.IsItemShown(id)) << id;
    for (int id : {ph::kGroup2Open, ph::kGroup2Close})
        EXPECT_FALSE(m_phase.IsItemShown(id)) << id;
    EXPECT_EQ(m_mag.GetItemText(mag::kTitle), "2Way Gain");
    EXPECT_EQ(m_phase.GetItemText(ph::kGroup1Open), "SPL (");
    EXPECT_EQ(m_mag.GetItemText(mag::kPhaseWeighting), "0.01");
    // The boxes speak in their curves' colours.
    EXPECT_NE(m_mag.GetControl(mag::kWfSpl1)->styleSheet().indexOf("rgb(0, 0, 255)"), -1);
    EXPECT_NE(m_phase.GetControl(ph::kSumPhase1)->styleSheet().indexOf("rgb(255, 165, 0)"), -1);

    for (int s = 0; s < kGraphCurveCount; ++s) {
        // Before a record arrives, the visibility flags do not yet follow the boxes: the phase
        // window's second woofer phase counts as visible here with its box unticked, and is hidden
        // only after UpdateCurves.
        const bool magnitudeStarts = s != slot::kFrSpl1 && s != slot::kSumSpl2 && s != slot::kWfSpl1 &&
                                     s != slot::kWfSpl2 && s != slot::kFrSpl2;
        EXPECT_EQ(m_mag.IsCurveVisible(s), magnitudeStarts) << s;
        EXPECT_EQ(m_phase.IsCurveVisible(s), magnitudeStarts && s != slot::kSumSpl1) << s;
    }
    EXPECT_EQ(m_mag.m_ptOffset.x, 300);
    EXPECT_EQ(m_mag.m_ptOffset.y, 265);
    EXPECT_EQ(m_mag.GetPlotRect().right, 906 - 16 - 10);
}

TEST_F(TwoWayWindows, TheMagnitudeSumFollowsTheTickedContributions)
{
    // A gain other than 0 is needed here: it sets normalised and plain curves 8.5 pixels apart, so
    // a sum treated the wrong way is noticed.
    const double gain = 1.0;
    const TwoWayResponse record = RowsRecord(gain, {1, 1}, {1, 1});
    m_mag.UpdateCurves(record);
    // With everything ticked the sums are the full ones, normalised.
    EXPECT_EQ(Point(m_mag, slot::kFrSpl1), DbPixels(int{kTwoWayRowFrSpl1} - gain));
    EXPECT_EQ(Point(m_mag, slot::kWfSpl2, 136), DbPixels(int{kTwoWayRowWfSpl2} - gain));
    // SPL2 is not ticked: its sum is EQ + DRC.
    EXPECT_EQ(Point(m_mag, slot::kSumSpl2), CombinationPixels(14, gain, false));
    // The second SPL box opens hidden, and Tick can only click visible boxes.
    m_mag.ShowItem(mag::kSpl2, true);

    // Each sum looks at its own SPL box and shares the other three. With EQ, SPL1, DRC and LC
    // ticked but not SPL2, the first sum is 21 and the second is 18, which is EQ + DRC + LC.
    const struct {
        bool eq, spl1, spl2, drc, lc;
        int sum1, sum2;
    } kCases[] = {
        {true, true, false, true, false, 15, 14},   // the boxes as they open
        {true, false, false, false, true, 7, 7},
        {true, true, true, true, true, 21, 22},
        {true, true, false, true, true, 21, 18},
        {false, true, true, false, false, 1, 2},
        {false, false, false, true, false, 3, 3},
        {false, true, false, false, true, 8, 4},
    };
    // The cases run on one window, each starting from the boxes the last one left. Going from the
    // fifth to the sixth, both SPL boxes go off before DRC comes on, so for a moment nothing is
    // ticked and the sum has to come back.
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.eq << c.spl1 << c.spl2 << c.drc << c.lc);
        Tick(m_mag, mag::kEq, c.eq);
        Tick(m_mag, mag::kSpl1, c.spl1);
        Tick(m_mag, mag::kSpl2, c.spl2);
        Tick(m_mag, mag::kDrc, c.drc);
        Tick(m_mag, mag::kLc, c.lc);
        // Only sums that contain SPL are normalised: 15 is lowered by the gain, 14 is not.
        EXPECT_EQ(Point(m_mag, slot::kSumSpl1, 100), CombinationPixels(c.sum1, gain, TwoWayCombinationHasSpl(c.sum1)));
        EXPECT_EQ(Point(m_mag, slot::kSumSpl2, 100), CombinationPixels(c.sum2, gain, TwoWayCombinationHasSpl(c.sum2)));
        EXPECT_TRUE(m_mag.IsCurveVisible(slot::kSumSpl1));
        // The second sum is computed even when SPL2 is unticked, but it is shown only with that
        // box ticked.
        EXPECT_EQ(m_mag.IsCurveVisible(slot::kSumSpl2), c.spl2);
    }
}

TEST_F(TwoWayWindows, WithoutTheWoofersSplTheSumLeavesSplOutAndItsBoxesAreOff)
{
    // Only the first FR response is present. The gain of 3 would move a normalised sum by 25.5
    // pixels, so the checks below also show that the sum is left as it is.
    const TwoWayResponse record = RowsRecord(3.0, {1, 0}, {0, 0});
    m_mag.UpdateCurves(record);
    EXPECT_FALSE(m_mag.IsItemEnabled(mag::kWfSpl1));
    EXPECT_FALSE(m_mag.IsItemEnabled(mag::kSpl1));
    EXPECT_FALSE(m_mag.IsCurveVisible(slot::kWfSpl1));
    EXPECT_TRUE(m_mag.IsItemEnabled(mag::kFrSpl1));
    // EQ and DRC as ticked at the start: combination 14, not normalised.
    EXPECT_EQ(Point(m_mag, slot::kSumSpl1), CombinationPixels(14, 3.0, false));
    EXPECT_TRUE(m_mag.IsCurveVisible(slot::kSumSpl1));
    // The FR box still works without the woofer: one click shows its curve and the next hides it.
    Click(m_mag, mag::kFrSpl1);
    EXPECT_TRUE(m_mag.IsCurveVisible(slot::kFrSpl1));
    Click(m_mag, mag::kFrSpl1);
    EXPECT_FALSE(m_mag.IsCurveVisible(slot::kFrSpl1));

    m_phase.UpdateCurves(record);
    EXPECT_FALSE(m_phase.IsItemEnabled(ph::kSpl));
    EXPECT_FALSE(m_phase.IsItemEnabled(ph::kWfPhase1));
    EXPECT_FALSE(m_phase.IsCurveVisible(slot::kWfPhase1));
    EXPECT_TRUE(m_phase.IsCurveVisible(slot::kFrPhase1));
    // The phase sum drops SPL in the same way, using 14 instead of the 15 its opening ticks would
    // give.
    EXPECT_EQ(Point(m_phase, slot::kSumPhase1), PhasePixels(kTwoWayFirstCombinationRow + 14));
}

TEST_F(TwoWayWindows, SumStaysAsTheUserLeftItAndGoesWhenNothingIsTicked)
{
    // With a gain of 0, normalised and plain values are the same, so the flag passed to
    // CombinationPixels below makes no difference.
    const TwoWayResponse record = RowsRecord(0.0, {1, 1}, {1, 1});
    m_mag.UpdateCurves(record);
    Click(m_mag, mag::kSum);
    EXPECT_FALSE(m_mag.IsCurveVisible(slot::kSumSpl1));
    // Ticking LC changes the combination from 15 to 21 while the sum is hidden. The new value must
    // be in the slot when SUM is ticked again, without another record being sent.
    Click(m_mag, mag::kLc);
    EXPECT_FALSE(m_mag.IsCurveVisible(slot::kSumSpl1)) << "SUM is still unticked";
    Click(m_mag, mag::kSum);
    EXPECT_TRUE(m_mag.IsCurveVisible(slot::kSumSpl1));
    EXPECT_EQ(Point(m_mag, slot::kSumSpl1), CombinationPixels(21, 0.0, true));

    // The order matters for the last check: the sum goes from 21 to 19, 17 and 4, and then to no
    // combination at all.
    for (int id : {mag::kEq, mag::kSpl1, mag::kDrc, mag::kLc})
        Tick(m_mag, id, false);
    EXPECT_FALSE(m_mag.IsItemEnabled(mag::kSum));
    EXPECT_FALSE(m_mag.IsCurveVisible(slot::kSumSpl1));
    // LC alone was the last sum: it stays in its slot.
    EXPECT_EQ(Point(m_mag, slot::kSumSpl1), CombinationPixels(4, 0.0, false));
}

TEST_F(TwoWayWindows, ThePhaseSumFollowsItsContributionsAndItsBoxes)
{
    const TwoWayResponse record = RowsRecord(0.0, {1, 1}, {1, 1});
    m_phase.UpdateCurves(record);
    EXPECT_EQ(Point(m_phase, slot::kFrPhase1), PhasePixels(kTwoWayRowFrSpl1));
    EXPECT_EQ(Point(m_phase, slot::kWfPhase2), PhasePixels(kTwoWayRowWfSpl2));
    EXPECT_EQ(Point(m_phase, slot::kSumPhase2), PhasePixels(kTwoWayFirstCombinationRow + 14)) << "SPL2 unticked";
    // The phase window also carries the magnitude curves, and these slots are in dB pixels, not
    // degree pixels.
    EXPECT_EQ(Point(m_phase, slot::kWfSpl1), DbPixels(kTwoWayRowWfSpl1));
    // EQ, DRC and SPL ticked: combination 15.
    EXPECT_EQ(Point(m_phase, slot::kSumPhase1), PhasePixels(kTwoWayFirstCombinationRow + 15));
    EXPECT_TRUE(m_phase.IsCurveVisible(slot::kSumPhase1));
    // Enabling is tracked for hidden controls too, so this box can be enabled while it is not on
    // screen.
    EXPECT_TRUE(m_phase.IsItemEnabled(ph::kSum2Hidden));
    EXPECT_FALSE(m_phase.IsCurveVisible(slot::kWfPhase2)) << "its box is not ticked";

    Click(m_phase, ph::kLc);
    EXPECT_EQ(Point(m_phase, slot::kSumPhase1), PhasePixels(kTwoWayFirstCombinationRow + 21));
    Click(m_phase, ph::kSumPhase1);
    EXPECT_FALSE(m_phase.IsCurveVisible(slot::kSumPhase1));
    Click(m_phase, ph::kWfPhase1);
    EXPECT_FALSE(m_phase.IsCurveVisible(slot::kWfPhase1));
    Click(m_phase, ph::kWfSpl1);
    EXPECT_TRUE(m_phase.IsCurveVisible(slot::kWfSpl1));

    // SPL2 is hidden and opens unticked, so clearing these four leaves the second sum without
    // contributions as well.
    for (int id : {ph::kEq, ph::kDrc, ph::kLc, ph::kSpl})
        Tick(m_phase, id, false);
    EXPECT_FALSE(m_phase.IsItemEnabled(ph::kSumPhase1));
    EXPECT_FALSE(m_phase.IsItemEnabled(ph::kSumPhase2));
    EXPECT_FALSE(m_phase.IsCurveVisible(slot::kSumPhase2));
    EXPECT_FALSE(m_phase.IsItemEnabled(ph::kSum2Hidden));
}

TEST_F(TwoWayWindows, ARecordOfMoreThanFiveHundredPointsChangesNothing)
{
    TwoWayResponse record = RowsRecord(0.0, {1, 1}, {1, 1});
    // One point above the limit of 500. The whole record is refused, not cut to length, so the
    // slots keep their no-value marks and no record counts as shown.
    record.pointCount = 501;
    m_mag.UpdateCurves(record);
    m_phase.UpdateCurves(record);
    EXPECT_EQ(m_mag.ShownRecord(), nullptr);
    EXPECT_EQ(m_phase.ShownRecord(), nullptr);
    for (int s = 0; s < kGraphCurveCount; ++s) {
        EXPECT_EQ(Point(m_mag, s), kGraphNoValue) << s;
        EXPECT_EQ(Point(m_phase, s), kGraphNoValue) << s;
    }
    EXPECT_TRUE(m_mag.IsItemEnabled(mag::kWfSpl1));
}

TEST_F(TwoWayWindows, FiveQuickClicksInTheCornerToggleThePhaseWeightingEdit)
{
    uint64_t now = 10000;
    // The window reads its time from this counter, so the gaps between clicks are exact and the
    // test does not have to wait.
    m_mag.SetTickSource([&] { return now; });
    QWidget* w = m_mag.GetWindow();
    auto clicks = [&](int n, uint64_t apart, QPoint at = {4, 4}) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the click, so the gap lies between this click and the one
            // before it, also across two calls of the helper.
            now += apart;
            Release(w, at);
        }
    };
    clicks(4, 100);
    EXPECT_FALSE(m_mag.IsItemShown(mag::kPhaseWeighting));
    // A gap of exactly 300 ms still counts, which makes this the fifth click; 301 ms below does
    // not.
    clicks(1, 300);
    EXPECT_TRUE(m_mag.IsItemShown(mag::kPhaseWeighting));
    EXPECT_TRUE(m_mag.IsItemShown(mag::kPhaseWeightingLabel));
    // A pause of more than 300 ms starts again; a click elsewhere resets the count.
    clicks(4, 50);
    clicks(1, 301);
    EXPECT_TRUE(m_mag.IsItemShown(mag::kPhaseWeighting));
    clicks(2, 50);
    // The click outside the corner clears the run. Were it ignored, the four clicks that follow
    // would reach five and hide the edit too early; the outside click itself does not count
    // either, so five new ones are needed.
    clicks(1, 50, {40, 200});
    clicks(4, 50);
    EXPECT_TRUE(m_mag.IsItemShown(mag::kPhaseWeighting));
    clicks(1, 50);
    EXPECT_FALSE(m_mag.IsItemShown(mag::kPhaseWeighting));
    EXPECT_FALSE(m_mag.IsItemShown(mag::kPhaseWeightingLabel));
    // The phase window has no such corner.
    for (int i = 0; i < 5; ++i)
        Release(m_phase.GetWindow(), {4, 4});
    for (int id : {ph::kSpl2, ph::kGroup2Open, ph::kSumPhase2, ph::kSum2Hidden})
        EXPECT_FALSE(m_phase.IsItemShown(id)) << id;
}

TEST_F(TwoWayWindows, ThePhaseWeightingTextAsksForARecomputeAndReadsEmptyAsTheDefault)
{
    // Shown directly instead of by five clicks, since a hidden edit could not take the focus.
    m_mag.ShowItem(mag::kPhaseWeightingLabel, true);
    m_mag.ShowItem(mag::kPhaseWeighting, true);
    m_mag.GetWindow()->activateWindow();
    // Qt gives keyboard focus only inside the active window. Without this wait the focus changes
    // below might not happen, and with them the message for leaving the edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_mag.GetWindow()));
    QWidget* edit = m_mag.GetControl(mag::kPhaseWeighting);
    edit->setFocus();
    // The End key puts the cursor behind the opening text "0.01", so the typed 5 makes "0.015".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "5");
    EXPECT_EQ(m_mag.GetPhaseWeighting(), "0.015");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    // Exactly one message after typing, Return and Escape: it comes from Return, and neither the
    // typed character nor Escape adds another.
    ASSERT_EQ(m_owner.messages.size(), 1u);
    EXPECT_EQ(m_owner.messages[0].message, WM_KPA_MAIN_COMMAND);
    EXPECT_EQ(m_owner.messages[0].wParam, KPA_CMD_UPDATE_TWO_WAY);
    EXPECT_EQ(m_owner.messages[0].lParam, 0);
    EXPECT_TRUE(m_mag.IsWindowVisible()) << "Escape does not close the window";
    m_mag.GetControl(mag::kSum)->setFocus();
    EXPECT_EQ(m_owner.messages.size(), 2u) << "leaving the edit asks too";

    m_mag.SetPhaseWeightingText("");
    EXPECT_EQ(m_mag.GetPhaseWeighting(), "0.01");
    // This text is not read before the window goes. Afterwards the result is the 0.01 that the
    // previous read returned, not 0.2.
    m_mag.SetPhaseWeightingText("0.2");
    m_mag.DestroyWindow();
    EXPECT_EQ(m_mag.GetPhaseWeighting(), "0.01") << "without the edit the last text stays";
}

TEST_F(TwoWayWindows, CurvesDrawOnTheirScaleAndPhasesCarryDegreeLabels)
{
    // 0 dB on the zero line, -20 dB 170 pixels below it; 90 degrees 77 above.
    TwoWayResponse record = RowsRecord(0.0, {1, 1}, {1, 1});
    const int comb21 = kTwoWayFirstCombinationRow + kTwoWayFullSum1;
    // These rows replace the values from RowsRecord with ones whose pixels are easy to place: 0 dB
    // at y = 188, -20 dB at 188 + 170 = 358, still above the plot's bottom, and 90 degrees at 188
    // - 77 = 111.
    record.responses[kTwoWayFirstCombinationRow + 14].fill(1.0);
    record.responses[kTwoWayRowFrSpl1].fill(0.1);
    record.phases[comb21].fill(90.0);
    m_mag.UpdateCurves(record);
    Click(m_mag, mag::kSpl1);   // EQ + DRC: combination 14
    Click(m_mag, mag::kFrSpl1);
    m_phase.UpdateCurves(record);
    Click(m_phase, ph::kLc);    // EQ + SPL + DRC + LC: combination 21
    const int zero = 188;
    const int x = 80 + 575 * 60 / 100;   // point 59
    // The curves are flat across their points, so the pixel at x shows the curve's colour at
    // exactly its computed height.
    const QImage magnitude = m_mag.GetWindow()->grab().toImage();
    EXPECT_EQ(magnitude.pixelColor(x, zero), QColor(0, 0x80, 0)) << "the sum in slot 8's green";
    EXPECT_EQ(magnitude.pixelColor(x, zero + 170), QColor(0xFF, 0, 0)) << "FR in slot 0's red";
    const QImage phase = m_phase.GetWindow()->grab().toImage();
    EXPECT_EQ(phase.pixelColor(x, zero - 77), QColor(0xFF, 0xA5, 0)) << "the sum's phase in slot 1's orange";
    // "-180°" etc. right of the plot: dark text pixels there, none in the magnitude window.
    auto darkRightOfPlot = [](const QImage& img) {
        int dark = 0;
        for (int y = 20; y < 360; ++y) {
            // The plot ends at x = 880 and the window is 906 wide, so this strip holds only what
            // is drawn in the right margin.
            for (int xx = 882; xx < 905; ++xx)
                dark += qGray(img.pixel(xx, y)) < 80 ? 1 : 0;
        }
        return dark;
    };
    // A lower bound and not an exact count, because the number of dark pixels depends on the font
    // used.
    EXPECT_GT(darkRightOfPlot(phase), 50);
    EXPECT_EQ(darkRightOfPlot(magnitude), 0);
}
