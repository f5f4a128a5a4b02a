// The Filter Design pages in the real main window: their controls, band editing
// by text, keys and markers, the APEQ type lists, the BQ1 lock, and that building
// them sends nothing to the chips, and what one marker move costs.
#include <algorithm>
#include <array>

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "dsp/frequency_table.h"
#include "filter/band_math.h"
#include "filter/ui/filter_design_wf_dlg.h"
#include "link/register_images.h"
#include "tests/filter/filter_design_fixture.h"
#include "tests/support/qt_caption_fit.h"

using namespace filter_test;

namespace {

using PageTest = FilterDesignPage;

std::string ItemText(QComboBox* box, int index)
{
    return box->itemText(index).toStdString();
}

}  // namespace

TEST_F(PageTest, BothTabsShowTheirPageAndBuildingThemSendsNothing)
{
    // Showing a page fills its controls from code, and this must not be mistaken for user input
    // that writes to the chip.
    Bridge().ExpectNothingSent([&] { ShowDesign(); });
    Bridge().ExpectNothingSent([&] { Design()->RefreshFromRegisters(); });
    Bridge().ExpectNothingSent([&] { ShowDesignWF(); });
    // The page is fetched through its base class, so the cast is what proves that chip 2's tab
    // holds the derived dialog.
    EXPECT_NE(dynamic_cast<CFilterDesignWFDlg*>(DesignWF()), nullptr);
    // The owner index ties a graph to its chip, 0 for chip 1 and 1 for chip 2. Marker messages
    // carry the same index.
    EXPECT_EQ(DesignWF()->Graph().m_nOwnerIndex, 1);
    EXPECT_EQ(Design()->Graph().m_nOwnerIndex, 0);
    EXPECT_TRUE(DesignWF()->Graph().HasWindow());
}

TEST_F(PageTest, TheTemplatesHoldEveryControlWithItsKindCaptionAndState)
{
    ShowDesign();
    struct Case {
        int id;
        const char* kind;
        const char* caption;
        bool hidden;
        bool enabled;
    };
    // Each row gives the control's id, Qt class, caption, whether it is hidden and whether it is
    // enabled right after a reset. The Limit boxes and dB labels start disabled because no band is
    // in APEQ mode yet.
    const Case cases[] = {
        {1000, "QPushButton", "Apply", false, true},        {1003, "QCheckBox", "Graph Always on Top", false, true},
        {1005, "QPushButton", "Save Spec", false, true},    {1006, "QPushButton", "Load Spec", false, true},
        {1007, "QCheckBox", "Left", false, true},           {1008, "QCheckBox", "Right", false, true},
        {1009, "QPushButton", "All BQ Enable", true, true}, {1010, "QRadioButton", "Bypass", false, true},
        {1011, "QRadioButton", "Enable", false, true},      {1012, "QCheckBox", "EQ", false, true},
        {1013, "QCheckBox", "SPL", false, true},            {1014, "QCheckBox", "LC", false, true},
        {1015, "QCheckBox", "EQ+SPL", false, true},         {1016, "QCheckBox", "EQ + LC", false, true},
        {1017, "QCheckBox", "EQ + SPL + LC", false, true},  {1018, "QPushButton", "Save SPL", false, true},
        {1019, "QPushButton", "Load SPL", false, true},     {1024, "QPushButton", "Apply", false, true},
        {1026, "QCheckBox", "EQ(Readback)", true, true},    {1027, "QPushButton", "Load SPL2", true, true},
        {1028, "QCheckBox", "EQ+SPL2", true, true},         {1029, "QCheckBox", "SPL2", true, true},
        {1033, "QPushButton", "Save SPL2", true, true},     {1034, "QCheckBox", "EQ + SPL2 + LC", true, true},
        {3128, "QCheckBox", "BQF7 APEQ", false, true},      {3133, "QCheckBox", "BQF12 APEQ", false, true},
        {3120, "QCheckBox", "Limit", false, false},         {3125, "QCheckBox", "Limit", false, false},
        {3139, "QLabel", "0 dB", false, false},             {3179, "QLabel", "0 dB", false, false},
    };
    for (const Case& c : cases) {
        QWidget* w = Control(PageId::FilterDesign, c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_TRUE(w->inherits(c.kind)) << c.id;
        // Labels and buttons share no base class with a text(), so each needs its own cast. A row
        // of any other kind would end in a null pointer here.
        const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                      : qobject_cast<QAbstractButton*>(w)->text();
        EXPECT_EQ(text.toStdString(), c.caption) << c.id;
        // isHidden() tells whether the control itself was hidden, whatever the state of the
        // windows around it.
        EXPECT_EQ(w->isHidden(), c.hidden) << c.id;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.id;
    }
    for (int id : {1020, 1021, 1022, 1023, 1025, 3030, 3045, 3060, 3075, 3090, 3105})
        EXPECT_NE(qobject_cast<QLineEdit*>(Control(PageId::FilterDesign, id)), nullptr) << id;
    for (int k = 0; k < kApeqBands; ++k) {
        // The controls of one APEQ band lie 8 ids after those of the band before, so the slider of
        // band k is at kThreshold + 8 * k.
        auto* slider = qobject_cast<QSlider*>(Control(PageId::FilterDesign, kThreshold + 8 * k));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->maximum(), 127);
        EXPECT_EQ(Design()->GetSliderPos(kThreshold + 8 * k), 40);
    }
    int groups = 0;
    for (QGroupBox* box : Design()->GetWindow()->findChildren<QGroupBox*>()) {
        const std::string title = box->title().toStdString();
        // Counts only the titles that begin with "BQF", one for each of the 16 bands; other group
        // boxes on the page add 0.
        groups += title.rfind("BQF", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(groups, 16);
    auto* type = qobject_cast<QComboBox*>(Control(PageId::FilterDesign, kType));
    ASSERT_NE(type, nullptr);
    // The first band is no APEQ band and offers the full list of 12 types, with "Gain" last.
    ASSERT_EQ(type->count(), 12);
    EXPECT_EQ(ItemText(type, 0), "ByPass");
    EXPECT_EQ(ItemText(type, 11), "Gain");
    auto* size = qobject_cast<QComboBox*>(Control(PageId::FilterDesign, kGraphSize));
    ASSERT_EQ(size->count(), 3);
    EXPECT_EQ(ItemText(size, 1), "x1.5");

    // Chip 2: the same controls 4000 higher, the hidden SPL2 ones under their own ids.
    ShowDesignWF();
    for (int id : {5000, 5009, 5010, 7000, 7030, 7128, 7138, 1027, 1028, 1029, 1033, 1034, 1583})
        EXPECT_NE(DesignWF()->GetControl(id), nullptr) << id;
    for (int id : {5009, 1027, 1583})
        EXPECT_FALSE(DesignWF()->IsItemShown(id)) << id;
    // The twin of 1026 has the id 1583, so nothing may exist at 1026 + 4000.
    EXPECT_EQ(DesignWF()->GetControl(5026), nullptr);
    EXPECT_EQ(DesignWF()->GetItemText(7128), "BQF7 APEQ");
}

// The row labels of the APEQ bands ("Attack Rate", "Release Rate", "Th") are
// wider in the fonts found here than in the Windows one; their boxes leave them
// the room up to the lists beside them.
TEST_F(PageTest, EveryCaptionFitsItsRectangleOnBothPages)
{
    using ::testing::IsEmpty;
    ShowDesign();
    // Matching against an empty list, rather than checking a flag, makes a failure print the
    // captions that are too wide.
    EXPECT_THAT(CaptionsThatDoNotFit(Design()->GetWindow()), IsEmpty());
    ShowDesignWF();
    EXPECT_THAT(CaptionsThatDoNotFit(DesignWF()->GetWindow()), IsEmpty());
}

TEST_F(PageTest, TheLcAndBaseSplTextsAreThePagesAcrossWindows)
{
    ShowDesign();
    struct Case {
        int id;
        const char* shown;
        const char* typed;
    };
    // Each row holds the text shown after a reset and the text then typed over it.
    const Case cases[] = {{kL1, "10", "22"}, {kC1, "470", "1000"}, {kC2, "110", "120"}, {kR, "8", "4"},
                          {kBaseSpl, "81.0", "85.5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Design()->GetItemText(c.id), c.shown) << c.id;
        TypeInto(c.id, c.typed);
    }
    // At most six characters in the LC edits.
    TypeInto(kR, "12345678");
    // The typed 12345678 is cut after six characters. These checks read the page's stored texts,
    // not the edits, which is why the values can outlive the window.
    EXPECT_EQ(Design()->LcTexts().r, "123456");
    EXPECT_EQ(Design()->LcTexts().l1, "22");
    EXPECT_EQ(Design()->BaseSplText(), "85.5");
    // Leaving the tab destroys the window, so the texts seen after the return can only come from
    // the page object.
    LeaveDesign();
    ShowDesign();
    EXPECT_EQ(Design()->GetItemText(kC1), "1000");
    EXPECT_EQ(Design()->GetItemText(kBaseSpl), "85.5");
}

TEST_F(PageTest, ApeqBandsOfferElevenTypesOrFourInApeqMode)
{
    ShowDesign();
    // Index 6 is BQ7, the first band with an APEQ mode, and index 12 is BQ13, the first plain band
    // after them.
    auto* bq7 = qobject_cast<QComboBox*>(Control(PageId::FilterDesign, kType + 6));
    auto* bq13 = qobject_cast<QComboBox*>(Control(PageId::FilterDesign, kType + 12));
    ASSERT_TRUE(bq7 && bq13);
    // The list of an APEQ band ends at "Invert"; it lacks the "Gain" entry that plain bands have
    // as their twelfth.
    EXPECT_EQ(bq7->count(), 11);
    EXPECT_EQ(ItemText(bq7, 10), "Invert");
    EXPECT_EQ(bq13->count(), 12);
    ChooseType(PageId::FilterDesign, kType + 6, 4);
    EXPECT_EQ(bq7->currentIndex(), 4);
    EXPECT_EQ(Design()->Bands().m_type[6], 4);
    Click(kApeqEnable);
    // APEQ mode swaps the list for one of four types. A selection without a place in the short
    // list falls back to entry 0, ByPass.
    EXPECT_EQ(bq7->count(), 4);
    EXPECT_EQ(ItemText(bq7, 3), "HighShelf");
    EXPECT_EQ(bq7->currentIndex(), 0);   // Notch is no APEQ type
    EXPECT_TRUE(Design()->IsItemEnabled(kLimit));
    EXPECT_TRUE(Design()->IsItemEnabled(kAttackRate));
    Click(kApeqEnable);
    // Leaving the mode restores the long list and disables the limit and threshold controls again.
    EXPECT_EQ(bq7->count(), 11);
    EXPECT_FALSE(Design()->IsItemEnabled(kLimit));
    EXPECT_FALSE(Design()->IsItemEnabled(kThreshold));
}

TEST_F(PageTest, KeyFiltersLetOnlyNumbersIntoTheBandAndCurveEdits)
{
    struct Case {
        PageId page;
        int id;
        const char* keys;
        const char* shown;
    };
    // The accepted keys depend on the edit: gain takes a minus sign and a point, while Fc takes
    // digits only ("-5." leaves "5") and stops at five. The base SPL edit filters on chip 1's page
    // but not on chip 2's, where "8x1" stays as typed.
    const Case cases[] = {
        {PageId::FilterDesign, kGain + 3, "ab-1.5", "-1.5"},  {PageId::FilterDesign, kQ + 15, "0.7x", "0.7"},
        {PageId::FilterDesign, kFc + 4, "12a3", "123"},       {PageId::FilterDesign, kFc + 4, "-5.", "5"},
        {PageId::FilterDesign, kFc + 4, "1234567", "12345"},  {PageId::FilterDesign, kL1, "1e0", "10"},
        {PageId::FilterDesign, kBaseSpl, "8x1", "81"},        {PageId::FilterDesignWF, TwinId(kBaseSpl), "8x1", "8x1"},
        {PageId::FilterDesignWF, TwinId(kGain), "7q", "7"},
    };
    ShowDesign();
    // Chip 2's page is opened when its first row comes up; all rows of chip 1 stand before it.
    for (const Case& c : cases) {
        if (c.page == PageId::FilterDesignWF && !DesignWF()->HasWindow())
            ShowDesignWF();
        auto* edit = qobject_cast<QLineEdit*>(Control(c.page, c.id));
        ASSERT_NE(edit, nullptr) << c.id;
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // The text is sent key by key, because setting it directly would bypass the filter under
        // test.
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->text().toStdString(), c.shown) << c.id << " " << c.keys;
    }
    // A shifted digit is no digit.
    auto* gain = qobject_cast<QLineEdit*>(Control(PageId::FilterDesignWF, TwinId(kGain)));
    // The edit still holds "7" from the last row, so a refused key leaves it unchanged.
    QTest::keyClick(gain, Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(gain->text().toStdString(), "7");
}

TEST_F(PageTest, TypedTextsAreTakenOverOnFocusLossWithFcClamped)
{
    ShowDesign();
    EXPECT_EQ(Design()->GetItemText(kGain + 2), "1.00");
    EXPECT_EQ(Design()->GetItemText(kQ + 2), "0.70");
    // The band gets a type first because a ByPass band has no marker, and the marker is checked at
    // the end.
    ChooseType(PageId::FilterDesign, kType + 2, 1);
    struct Case {
        const char* typed;
        const char* shown;
        int fc;
    };
    // Fc is held between 20 and 50000: 70000 becomes 50000 and 5 becomes 20. An empty text counts
    // as too low and also gives 20. The edit shows the corrected value and the member holds the
    // same one.
    for (const Case c : {Case{"70000", "50000", 50000}, Case{"5", "20", 20}, Case{"", "20", 20}, Case{"1000", "1000", 1000}}) {
        TypeInto(kFc + 2, c.typed);
        EXPECT_EQ(Design()->GetItemText(kFc + 2), c.shown) << c.typed;
        EXPECT_EQ(Design()->Bands().m_fc[2], c.fc) << c.typed;
    }
    TypeInto(kGain + 2, "-3.25");
    TypeInto(kQ + 2, "2");
    EXPECT_EQ(Design()->Bands().m_gain[2], -3.25);
    EXPECT_EQ(Design()->Bands().m_q[2], 2.0);
    // Enter designs from the members; the text counts once the edit is left.
    QWidget* fc = Control(PageId::FilterDesign, kFc + 2);
    fc->setFocus(Qt::TabFocusReason);
    QTest::keyClick(fc, Qt::Key_End);
    // Takes the last 0 off "1000". Enter must leave the member at 1000 although the edit already
    // reads 100; only Tab, which moves the focus away, stores the 100 and moves the marker.
    QTest::keyClick(fc, Qt::Key_Backspace);
    QTest::keyClick(fc, Qt::Key_Return);
    EXPECT_EQ(Design()->Bands().m_fc[2], 1000);
    EXPECT_EQ(Design()->GetItemText(kFc + 2), "100");
    QTest::keyClick(fc, Qt::Key_Tab);
    EXPECT_EQ(Design()->Bands().m_fc[2], 100);
    EXPECT_EQ(Design()->Graph().GetPlot().markers[2].x, MarkerX(100, 0));
}

TEST_F(PageTest, TheSelectedBandsEditsShowTheSelectionColour)
{
    ShowDesign();
    EXPECT_EQ(Design()->SelectedBand(), CFilterDesignDlg::kNoBand);
    // Focus in one edit of a band is enough to select it, and all three of its edits take the
    // colour while those of its neighbour do not.
    Control(PageId::FilterDesign, kQ + 5)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Design()->SelectedBand(), 5);
    for (int first : {kFc, kGain, kQ}) {
        EXPECT_TRUE(Control(PageId::FilterDesign, first + 5)->styleSheet().contains("rgb(128, 255, 255)")) << first;
        EXPECT_FALSE(Control(PageId::FilterDesign, first + 4)->styleSheet().contains("rgb(128, 255, 255)")) << first;
    }
    // A new window shows the band still selected.
    LeaveDesign();
    ShowDesign();
    EXPECT_TRUE(Control(PageId::FilterDesign, kFc + 5)->styleSheet().contains("rgb(128, 255, 255)"));
}

TEST_F(PageTest, MarkersAreSelectedAndDraggedThroughTheMainWindow)
{
    ShowDesign();
    ChooseType(PageId::FilterDesign, kType + 4, 1);
    // The first parameter names the owning chip, 0 for chip 1, and the second the band. The main
    // window passes the message on to that chip's page.
    SendKpaMessage(&Window(), WM_KPA_GRAPH_MARKER_SELECT, 0, 4);
    EXPECT_EQ(Design()->SelectedBand(), 4);
    EXPECT_EQ(Design()->Graph().GetPlot().selectedMarker, 4);
    KpaMessage drag;
    drag.message = WM_KPA_GRAPH_MARKER_DRAG;
    drag.wParam = 0;
    // The point is given as the x position in the graph and the height above the zero line. 476 is
    // the x of 1000 Hz, and 38 pixels at 19 per 2 dB make 4 dB.
    drag.payload = KpaPoint{476, 38};
    // A drag changes the band and its texts on the page only; no word goes to the chip.
    Bridge().ExpectNothingSent([&] { SendKpaMessage(&Window(), drag); });
    EXPECT_EQ(Design()->Bands().m_fc[4], 1000);
    EXPECT_EQ(Design()->Bands().m_gain[4], 4.0);
    EXPECT_EQ(Design()->GetItemText(kFc + 4), "1000");
    EXPECT_EQ(Design()->GetItemText(kGain + 4), "4.00");
    const GraphMarker marker = Design()->Graph().GetPlot().markers[4];
    EXPECT_EQ(marker.x, 476);
    EXPECT_EQ(marker.y, 38);
    // Dragged left of the first point: 20 Hz. The chip-2 owner's drag leaves chip 1 alone.
    drag.payload = KpaPoint{3, 0};
    SendKpaMessage(&Window(), drag);
    EXPECT_EQ(Design()->Bands().m_fc[4], 20);
    drag.wParam = 1;
    drag.payload = KpaPoint{2000, 0};
    SendKpaMessage(&Window(), drag);
    EXPECT_EQ(Design()->Bands().m_fc[4], 20);
    // A ByPass band does not move.
    ChooseType(PageId::FilterDesign, kType + 4, 0);
    // The payload still points to x = 2000, far to the right, so a band that did move would leave
    // 20 Hz.
    drag.wParam = 0;
    SendKpaMessage(&Window(), drag);
    EXPECT_EQ(Design()->Bands().m_fc[4], 20);
    EXPECT_FALSE(Design()->Graph().GetPlot().markers[4].IsSet());
}

TEST_F(PageTest, ArrowKeysFromTheGraphAndTheMainWindowMoveTheSelectedBand)
{
    ShowDesign();
    QWidget* graph = Design()->Graph().GetWindow();
    ASSERT_NE(graph, nullptr);
    // Nothing selected: nothing moves.
    QTest::keyClick(graph, Qt::Key_Right);
    DeliverPosted();
    QCoreApplication::processEvents();
    EXPECT_EQ(Design()->GetItemText(kFc + 1), "20");
    ActivateMain();
    ChooseType(PageId::FilterDesign, kType + 1, 1);
    TypeInto(kFc + 1, "45000");
    TypeInto(kGain + 1, "13.95");
    // Typing into the band's edits has selected it, and the keys below act on the selected band.
    ASSERT_EQ(Design()->SelectedBand(), 1);
    struct Case {
        Qt::Key key;
        const char* fc;
        const char* gain;
    };
    // Right stops at 50000, the top of the Fc range. Up adds 0.1 and turns 13.95 into 14.05; a
    // second Up then changes nothing, while Down takes the 0.1 off again. Each row starts from the
    // result of the row before, so their order matters.
    const Case cases[] = {
        {Qt::Key_Right, "50000", "13.95"}, {Qt::Key_Right, "50000", "13.95"}, {Qt::Key_Left, "46000", "13.95"},
        {Qt::Key_Up, "46000", "14.05"},    {Qt::Key_Up, "46000", "14.05"},    {Qt::Key_Down, "46000", "13.95"},
    };
    for (const Case& c : cases) {
        QTest::keyClick(graph, c.key);
        DeliverPosted();
        QCoreApplication::processEvents();
        EXPECT_EQ(Design()->GetItemText(kFc + 1), c.fc);
        EXPECT_EQ(Design()->GetItemText(kGain + 1), c.gain);
    }
    // The members follow, so marker and text agree.
    EXPECT_EQ(Design()->Bands().m_fc[1], 46000);
    EXPECT_EQ(Design()->Graph().GetPlot().markers[1].x, MarkerX(46000, 0));
    // The gain has been through +0.1 and -0.1 and may differ from 13.95 in its last bits, so the
    // expected height is worked out from the member.
    EXPECT_EQ(Design()->Graph().GetPlot().markers[1].y, MarkerY(Design()->Bands().m_gain[1], 19));
    // From a control of the main window.
    ActivateMain();
    // The key is pressed on a control of the main window, which must move the band just as the
    // graph does.
    Press(kMainWindowControls, 1002, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(Design()->GetItemText(kFc + 1), "44000");
    // The next keys go to the graph.
    EXPECT_EQ(QApplication::focusWidget(), graph);
    // A ByPass band stays where it is.
    ActivateMain();
    ChooseType(PageId::FilterDesign, kType + 1, 0);
    QTest::keyClick(graph, Qt::Key_Left);
    DeliverPosted();
    QCoreApplication::processEvents();
    EXPECT_EQ(Design()->GetItemText(kFc + 1), "44000");
}

TEST_F(PageTest, TheBq1LockBelongsToTheControlsAcrossNewWindowsAndUiReset)
{
    // Set before any window exists, so that the page has values of its own for the lock to cover.
    Design()->Bands().m_type[0] = static_cast<uint8_t>(BiquadType::Peaking);
    Design()->Bands().m_fc[0] = 1000;
    g_RegisterImage1[0x00] = 0x10;   // the bass feature owns BQ1
    // The second pass shows that a new window finds the lock again and that the first one left the
    // members alone.
    for (int showing = 0; showing < 2; ++showing) {
        ShowDesign();
        EXPECT_EQ(Design()->ComboGetCurSel(kType), 0) << showing;
        EXPECT_EQ(Design()->GetItemText(kFc), "20") << showing;
        // The lock writes "1.0" and "0.7", while the page's own defaults read "1.00" and "0.70",
        // so these texts prove where the values come from.
        EXPECT_EQ(Design()->GetItemText(kGain), "1.0") << showing;
        EXPECT_EQ(Design()->GetItemText(kQ), "0.7") << showing;
        EXPECT_FALSE(Design()->IsItemEnabled(kFc)) << showing;
        LeaveDesign();
    }
    ShowDesign();
    // The bass feature lets BQ1 go: the page's own values come back.
    g_RegisterImage1[0x00] = 0x00;
    // Changing the register image alone does not touch the controls; this command makes the page
    // look at it again.
    SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_BQ1_CHANGED, 0);
    // Entry 1 is Peaking, the type stored in the member before the lock.
    EXPECT_EQ(Design()->ComboGetCurSel(kType), 1);
    EXPECT_EQ(Design()->GetItemText(kFc), "1000");
    EXPECT_TRUE(Design()->IsItemEnabled(kType));
    // Taken again, then a UI reset: its images are cleared and the controls are the members'.
    g_RegisterImage1[0x0F] = 0x02;
    SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_BQ1_CHANGED, 0);
    EXPECT_FALSE(Design()->IsItemEnabled(kType));
    Bridge().ExpectNothingSent([&] { SendKpaMessage(&Window(), WM_KPA_RESET_CHIP, 0, 0); });
    EXPECT_TRUE(Design()->IsItemEnabled(kType));
    // The members survive the UI reset: Fc is still 1000, not the default 20.
    EXPECT_EQ(Design()->GetItemText(kFc), "1000");
    EXPECT_EQ(g_Bq1Locked[0].load(), 0);
}

TEST_F(PageTest, ApeqAndLimitBoxesShowTheMembersInANewWindow)
{
    ShowDesign();
    // The third APEQ band is band index 8 (6 + 2), hence kGain + 8 below. Its rate controls are 2
    // x 8 = 16 ids above the first band's.
    Click(kApeqEnable + 2);
    Click(kLimit + 2);
    LeaveDesign();
    ShowDesign();
    EXPECT_TRUE(Design()->GetCheck(kApeqEnable + 2));
    EXPECT_TRUE(Design()->GetCheck(kLimit + 2));
    EXPECT_TRUE(Design()->IsItemEnabled(kLimit + 2));
    // A limiting band has its gain fixed at 0.1 dB, so the edit shows that value and is locked.
    EXPECT_EQ(Design()->GetItemText(kGain + 8), "0.1");
    EXPECT_FALSE(Design()->IsItemEnabled(kGain + 8));
    EXPECT_TRUE(Design()->IsItemEnabled(kReleaseRate + 16));
    EXPECT_FALSE(Design()->GetCheck(kApeqEnable + 3));
    // Leaving APEQ mode unticks the box; back in it, the band's Limit shows again.
    Click(kApeqEnable + 2);
    EXPECT_FALSE(Design()->GetCheck(kLimit + 2));
    // The gain edit opens again because the limit has no effect outside APEQ mode.
    EXPECT_TRUE(Design()->IsItemEnabled(kGain + 8));
    Click(kApeqEnable + 2);
    EXPECT_TRUE(Design()->GetCheck(kLimit + 2));
    EXPECT_EQ(Design()->GetItemText(kGain + 8), "0.1");
}

TEST_F(PageTest, AfterAHeldRefreshTheNextBandUpdateShowsAndDesignsTheReset)
{
    ShowDesign();
    EnterPeakBand(3);
    ChooseType(PageId::FilterDesign, kType + 9, 2);
    // Band 3 must hold a real design first, or the unity words found after the reset would prove
    // nothing.
    ASSERT_EQ(Design()->Bands().m_words[3], kPeakPlain);
    // With 1 the refresh is held: the reset values are shown and designed only when a band next
    // changes.
    Design()->RefreshGraph(1);
    // The chosen type 2 is itself dropped. The pending reset wins, so band 3 ends as ByPass with
    // unity words like the others, and the hold is used up.
    ChooseType(PageId::FilterDesign, kType + 3, 2);
    for (int b = 0; b < kEqBands; ++b) {
        EXPECT_EQ(Design()->ComboGetCurSel(kType + b), 0) << b;
        EXPECT_EQ(Design()->GetItemText(kFc + b), "20") << b;
        EXPECT_EQ(Design()->GetItemText(kGain + b), "1.00") << b;
        EXPECT_EQ(Design()->GetItemText(kQ + b), "0.70") << b;
        EXPECT_EQ(Design()->Bands().m_type[b], 0) << b;
        EXPECT_EQ(Design()->Bands().m_words[b], kUnityBiquadWords) << b;
    }
    EXPECT_EQ(Design()->Bands().m_nHold, 0);
}

TEST_F(PageTest, TheEqCurveFollowsTheBandsAndMarksTheGraphChanged)
{
    ShowDesign();
    Design()->ClearGraphChanged();
    EnterPeakBand(0);
    EXPECT_EQ(Design()->IsGraphChanged(), 1);
    const GraphPlotData& plot = Design()->Graph().GetPlot();
    // At the centre frequency the peak lifts the curve by about 6 dB (19 pixels per 2 dB).
    EXPECT_NEAR(plot.curves[4][68], 57, 1);
    EXPECT_NEAR(plot.curves[4][0], 0, 1);
    // The drawn curve and the page's own pixel array must agree.
    EXPECT_EQ(plot.curves[4][68], Design()->EqPixels()[68]);
    // Unticking "EQ" empties the curve and hides the markers; a type change is only stored.
    Click(kShowEq);
    EXPECT_EQ(plot.curves[4][68], kGraphNoValue);
    EXPECT_FALSE(plot.markers[0].IsSet());
    ChooseType(PageId::FilterDesign, kType, 5);
    EXPECT_EQ(Design()->Bands().m_type[0], 5);
    // With "EQ" unticked the new type is stored but not designed, so the words are still those of
    // the peaking filter.
    EXPECT_EQ(Design()->Bands().m_words[0], kPeakPlain);
    EXPECT_EQ(plot.curves[4][68], kGraphNoValue);
}

TEST_F(PageTest, AMarkerPickedAndDraggedInTheGraphMovesItsBand)
{
    ShowDesign();
    EnterPeakBand(4);
    // Entering band 4 has selected it, so the selection is moved to band 2 first; otherwise the
    // mouse press would have nothing to change.
    Control(PageId::FilterDesign, kFc + 2)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(Design()->SelectedBand(), 2);
    const GraphPlotData& plot = Design()->Graph().GetPlot();
    int64_t zero = 0;
    ASSERT_TRUE(plot.ZeroPosition(zero));
    QWidget* graph = Design()->Graph().GetWindow();
    // Window coordinates grow downwards, so the marker's height is subtracted from the position of
    // the zero line.
    const QPoint marker(MarkerX(1000, 0), static_cast<int>(zero) - MarkerY(6.0, 19));
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, marker);
    EXPECT_EQ(Design()->SelectedBand(), 4);
    // 414 pixels right of the first point is point 72 (5.75 pixels a point); 38 up is 4 dB.
    const QPoint to(MarkerX(20, 0) + 414, static_cast<int>(zero) - 38);
    QTest::mouseMove(graph, to);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, to);
    // The band takes the frequency of the table point under the mouse, 414 / 5.75 = 72, and so
    // always lands on a table value when dragged.
    EXPECT_EQ(Design()->Bands().m_fc[4], GraphFrequencyTable[72]);
    EXPECT_EQ(Design()->Bands().m_gain[4], 4.0);
    EXPECT_EQ(Design()->GetItemText(kGain + 4), "4.00");
}

namespace {

// Counts the graph window's paints and keeps what the last one drew from.
class PaintProbe : public QObject {
public:
    PaintProbe(QWidget* window, const GraphPlotData& plot, int band) : m_plot(plot), m_band(band)
    {
        window->installEventFilter(this);
    }
    int paints = 0;
    GraphMarker marker{};
    std::array<int32_t, kGraphFrequencyCount> eqCurve{};

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            marker = m_plot.markers[m_band];
            std::copy_n(m_plot.curves[4].begin(), kGraphFrequencyCount, eqCurve.begin());
        }
        return false;
    }

private:
    const GraphPlotData& m_plot;
    int m_band;
};

}  // namespace

TEST_F(PageTest, EachMarkerMoveDesignsItsBandOnceAndPaintsTheGraphOnce)
{
    ShowDesign();
    QWidget* graph = Design()->Graph().GetWindow();
    ASSERT_NE(graph, nullptr);
    // Painting is synchronous only into an exposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const GraphPlotData& plot = Design()->Graph().GetPlot();
    // A move is (offset right of the first point, pixels above the zero line):
    // offsets that are whole multiples of 5.75 pixels land on point offset / 5.75,
    // and 19 pixels are 2 dB.
    struct Move {
        int offset;
        int height;
        int point;
        double gainDb;
        bool changes;
    };
    const Move moves[] = {
        {345, 38, 60, 4.0, true},
        {368, 19, 64, 2.0, true},
        {369, 19, 64, 2.0, false},  // the same point and height: nothing to do
        {391, 57, 68, 6.0, true},   // back to 1000 Hz, 6 dB
    };
    for (int band : {0, 4}) {
        SCOPED_TRACE(band);
        EnterPeakBand(band);
        ASSERT_EQ(g_Bq1Locked[0].load(), 0);
        int64_t zero = 0;
        ASSERT_TRUE(plot.ZeroPosition(zero));
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier,
                          QPoint(MarkerX(1000, 0), static_cast<int>(zero) - MarkerY(6.0, 19)));
        ASSERT_EQ(Design()->SelectedBand(), band);
        PaintProbe probe(graph, plot, band);
        for (const Move& m : moves) {
            SCOPED_TRACE(m.offset);
            const uint64_t designs = Design()->Bands().m_nDesignCount;
            const int paints = probe.paints;
            const QPoint to(MarkerX(20, 0) + m.offset, static_cast<int>(zero) - m.height);
            Bridge().ExpectNothingSent([&] { QTest::mouseMove(graph, to); });
            EXPECT_EQ(Design()->Bands().m_fc[band], GraphFrequencyTable[m.point]);
            EXPECT_EQ(Design()->Bands().m_gain[band], m.gainDb);
            EXPECT_EQ(Design()->Bands().m_nDesignCount - designs, m.changes ? 1u : 0u);
            EXPECT_EQ(probe.paints - paints, m.changes ? 1 : 0);
            // The one paint drew the final state of the move.
            EXPECT_EQ(probe.marker.x, plot.markers[band].x);
            EXPECT_EQ(probe.marker.y, plot.markers[band].y);
            EXPECT_TRUE(std::equal(probe.eqCurve.begin(), probe.eqCurve.end(), plot.curves[4].begin()));
        }
        QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier);
        EXPECT_EQ(Design()->Bands().m_words[band], kPeakPlain);
        EXPECT_EQ(plot.markers[band].x, MarkerX(1000, 0));
        EXPECT_EQ(plot.markers[band].y, 57);
        EXPECT_EQ(Design()->GetItemText(kFc + band), "1000");
        EXPECT_EQ(Design()->GetItemText(kGain + band), "6.00");
        ChooseType(PageId::FilterDesign, kType + band, 0);
    }
}
