// The pattern filter page in the real main window, its window created offscreen
// as a child of the main window (nothing in the program creates it): filter
// files, band editors, the two graphs with their SPL curves, generating and
// saving the output.
#include "files/ui/pattern_filter.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "dsp/biquad_design.h"
#include "filter/spl_file.h"
#include "link/register_images.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "res/pattern_filter_template.h"
#include "res/unit_bq_template.h"
#include "tests/pages/config_parser.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using namespace pattern_ids;

constexpr int kZero = 348 - 19 * 10;   // graph 2's zero line
constexpr int kSlotEqA = 9, kSlotEqB = 10, kSlotSpl = 6, kSlotSumA = 4, kSlotSumB = 0;

// A filter file's band sections: TW bands from `tw`, WF bands from `wf`.
struct FileBand {
    int type, fc;
    const char* gain;
    const char* q;
};
std::string FilterFile(const std::vector<FileBand>& tw, const std::vector<FileBand>& wf, const std::string& more = "")
{
    std::ostringstream out;
    const auto sections = [&](const char* prefix, const std::vector<FileBand>& bands) {
        for (size_t n = 0; n < bands.size(); ++n)
            out << "[" << prefix << "Biquad" << n + 1 << "]\r\nFilterType=" << bands[n].type << "\r\nFc=" << bands[n].fc
                << "\r\ndBGain=" << bands[n].gain << "\r\nQfactor=" << bands[n].q << "\r\n";
    };
    sections("", tw);
    sections("WF ", wf);
    out << more;
    return out.str();
}

std::vector<FileBand> SixteenBands(int firstFc, const char* gain)
{
    std::vector<FileBand> bands;
    for (int n = 0; n < kPatternBands; ++n)
        bands.push_back({1, firstFc + 100 * n, gain, "1.5"});
    return bands;
}

BiquadWords Designed(BiquadType type, double gain, int fc, double q)
{
    BiquadWords words{};
    DesignBiquad(words, type, gain, fc, q);
    return words;
}

class PatternFilterTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        g_RegisterImage2[0x0E] = 0;
        g_RegisterImage2[0x0F] = 0;
    }
    void TearDown() override
    {
        Page().DestroyWindow();
        MainWindowFixture::TearDown();
    }

    CPatternFilter& Page() { return Window().PatternFilter(); }
    void OpenPage()
    {
        ASSERT_TRUE(Page().Create(Window().GetWindow()));
        Page().MoveWindow(15, 57);
        Page().ShowWindow(true);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = State().Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void ClickPage(int id)
    {
        QWidget* control = Page().GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(control->isEnabled()) << id;
        QTest::mouseClick(control, Qt::LeftButton);
    }
    // A file chosen in the dialog of button `id`.
    void Choose(int id, const std::string& path)
    {
        State().Files().PushPath(path);
        ClickPage(id);
    }
    // Base, target and input files with 16 bands on both channels.
    void LoadAllThree()
    {
        Choose(kSelectBase, Write("base.txt", FilterFile(SixteenBands(100, "2.0"), SixteenBands(50, "1.0"))));
        Choose(kSelectTarget, Write("target.txt", FilterFile(SixteenBands(300, "-2.0"), SixteenBands(60, "1.0"))));
        Choose(kSelectInput, Write("input.txt", FilterFile(SixteenBands(500, "3.0"), SixteenBands(70, "-3.0"))));
    }
    void SendToMainWindow(uint32_t message, int64_t lParam, KpaPayload payload = {})
    {
        KpaMessage msg;
        msg.message = message;
        msg.lParam = lParam;
        msg.payload = payload;
        SendKpaMessage(&Window(), std::move(msg));
    }
    const GraphPlotData& Plot(int graph) { return graph == 1 ? Page().Graph1().GetPlot() : Page().Graph2().GetPlot(); }
    bool Shown(int graph, int slot) { return Plot(graph).curves[slot][0] != kGraphNoValue; }
    std::vector<int32_t> Slot(int graph, int slot)
    {
        return {Plot(graph).curves[slot].begin(), Plot(graph).curves[slot].begin() + kGraphFrequencyCount};
    }
    static std::vector<int32_t> Curve(const CurveInts& c) { return {c.begin(), c.end()}; }
    void ChooseChannel(int index)
    {
        auto* box = qobject_cast<QComboBox*>(Page().GetControl(kChannel));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        box->setFocus(Qt::MouseFocusReason);
        box->showPopup();
        QAbstractItemView* list = box->view();
        list->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
    void MouseOnGraph2(QEvent::Type type, int x, int y)
    {
        QWidget* w = Page().Graph2().GetWindow();
        const QPoint pos(x, y);
        QMouseEvent ev(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
};

TEST_F(PatternFilterTest, TheGraphMessagesActOnlyWhileThePageHasAWindow)
{
    EXPECT_FALSE(Page().HasWindow());
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 3);
    EXPECT_EQ(Page().SelectedBand(), CPatternFilter::kNoBand);

    OpenPage();
    EXPECT_EQ(Page().SelectedBand(), 0);
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 3);
    EXPECT_EQ(Page().SelectedBand(), 3);
    // An index that is no output band selects none.
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 16);
    EXPECT_EQ(Page().SelectedBand(), CPatternFilter::kNoBand);

    Page().DestroyWindow();
    EXPECT_FALSE(Page().Graph2().HasWindow());
    EXPECT_FALSE(Page().Editor(1, 15).HasWindow());
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 2);
    EXPECT_EQ(Page().SelectedBand(), CPatternFilter::kNoBand);
}

TEST_F(PatternFilterTest, BuildsItsEditorsGraphsAndControls)
{
    OpenPage();
    for (int c = 0; c < kPatternChannels; ++c) {
        for (int n = 0; n < kPatternBands; ++n) {
            UnitBQDlg& editor = Page().Editor(c, n);
            ASSERT_TRUE(editor.HasWindow());
            EXPECT_EQ(editor.GetItemText(unit_bq_ids::kGroup), StrPrintf("BQ%02d", n + 1));
            const WindowRect r = editor.GetWindowRect();
            EXPECT_EQ(r.x, (n % 8) * (r.width + 1) + 50);
            EXPECT_EQ(r.y, (n / 8) * (r.height + 1) + 50);
            EXPECT_EQ(editor.IsWindowVisible(), c == 0);
        }
    }
    EXPECT_EQ(Page().GetItemText(kBaseSpl), "80");
    EXPECT_EQ(Page().GetItemText(kRangeLow), "20");
    EXPECT_EQ(Page().GetItemText(kRangeHigh), "200000");
    for (int id : {kGenerate, kSaveOutput, kChannel})
        EXPECT_FALSE(Page().IsItemEnabled(id)) << id;
    EXPECT_EQ(Page().ComboGetCount(kChannel), 2);
    EXPECT_EQ(Page().ComboGetCurSel(kChannel), 0);

    const struct {
        int index;
        CGraphDlg& graph;
        int y;
        const char* title;
        std::vector<std::string> names;
    } kGraphs[] = {
        {2, Page().Graph2(), 180, "Filter Design Input / Output", {"SUM", "EQ", "SPL", "IN", "OUT"}},
        {1, Page().Graph1(), 600, "Filter Design Base / Target", {"SUM", "EQ", "SPL", "BASE", "TARGET"}},
    };
    for (const auto& g : kGraphs) {
        ASSERT_TRUE(g.graph.HasWindow());
        EXPECT_TRUE(g.graph.IsWindowVisible());
        EXPECT_TRUE(g.graph.m_bSimpleMode);
        EXPECT_EQ(g.graph.GetItemText(CGraphDlg::kTitleId), g.title);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(g.graph.GetItemText(CGraphDlg::kFirstCurveBoxId + i), g.names[i]);
            EXPECT_TRUE(g.graph.IsCurveBoxChecked(CGraphDlg::kFirstCurveBoxId + i));
        }
        const WindowRect r = g.graph.GetWindowRect();
        EXPECT_EQ(r.x, 150);
        EXPECT_EQ(r.y, g.y);
        EXPECT_EQ(r.width, 896);
        EXPECT_EQ(r.height, 370);
        // Nothing is loaded: no curve.
        for (int slot : {kSlotEqA, kSlotEqB, kSlotSpl, kSlotSumA, kSlotSumB})
            EXPECT_FALSE(Shown(g.index, slot));
    }
    // The page hides with its graphs and leaves them where they are.
    Page().ShowWindow(false);
    EXPECT_FALSE(Page().Graph1().IsWindowVisible());
    EXPECT_FALSE(Page().Graph2().IsWindowVisible());
}

TEST_F(PatternFilterTest, FilterFilesFillTheirSetsAndCurves)
{
    OpenPage();
    const std::string base = Write("base.txt", FilterFile({{1, 1000, "6.0", "0.7"}, {3, 8000, "-4", "0.9"}}, {}));
    Choose(kSelectBase, base);
    EXPECT_EQ(Page().GetItemText(kBasePath), base);
    EXPECT_EQ(Page().SetPath(kPatternBase), base);
    EXPECT_EQ(Page().Unit(0, kPatternBase, 1).m_Fc, 8000);
    EXPECT_EQ(Page().Unit(0, kPatternBase, 1).GetCoefficients(), Designed(BiquadType::HighShelf, -4.0, 8000, 0.9));
    // A channel without bands in the file is loaded all the same.
    EXPECT_EQ(Page().SetReady(0, kPatternBase), 1);
    EXPECT_EQ(Page().SetReady(1, kPatternBase), 1);
    EXPECT_TRUE(Page().IsItemEnabled(kChannel));
    EXPECT_FALSE(Page().IsItemEnabled(kGenerate));

    // Graph 1 draws the base set; the target is not loaded.
    EXPECT_EQ(Slot(1, kSlotEqA), Curve(Page().SetPixels(0, kPatternBase)));
    // At 1000 Hz the peak and the shelf's tail add up to about +6 dB: 57 pixels and some.
    EXPECT_NEAR(Page().SetPixels(0, kPatternBase)[68], 57, 3);
    EXPECT_FALSE(Shown(1, kSlotEqB));
    // No SPL curve yet: no sums.
    EXPECT_FALSE(Shown(1, kSlotSumA));

    Choose(kSelectInput, Write("input.txt", FilterFile({{1, 500, "1", "1"}}, {})));
    EXPECT_TRUE(Page().IsItemEnabled(kGenerate));
    EXPECT_FALSE(Page().IsItemEnabled(kSaveOutput));
    EXPECT_EQ(Slot(2, kSlotEqA), Curve(Page().SetPixels(0, kPatternInput)));

    // A file that is not there leaves the set as it was.
    State().Boxes().Clear();
    Choose(kSelectTarget, State().Path("none.txt"));
    ASSERT_EQ(State().Boxes().Boxes().size(), 1u);
    EXPECT_EQ(State().Boxes().Boxes()[0].text, "No file exists!");
    EXPECT_EQ(State().Boxes().Boxes()[0].caption, "Error");
    EXPECT_EQ(Page().SetReady(0, kPatternTarget), 0);
    EXPECT_EQ(Page().GetItemText(kTargetPath), "");
    // A cancelled dialog does nothing.
    State().Files().PushCancel();
    ClickPage(kSelectTarget);
    EXPECT_EQ(State().Boxes().Boxes().size(), 1u);
}

TEST_F(PatternFilterTest, GenerateWithAllThreeSetsGivesTheStartingPattern)
{
    OpenPage();
    LoadAllThree();
    ClickPage(kGenerate);
    for (int c = 0; c < kPatternChannels; ++c) {
        EXPECT_EQ(Page().SetReady(c, kPatternOutput), 1);
        for (int n = 0; n < kPatternBands; ++n) {
            UnitBQDlg& out = Page().Editor(c, n);
            EXPECT_EQ(out.m_Type, 1);
            EXPECT_EQ(out.m_Fc, 200 * n);
            EXPECT_EQ(out.GetGain(), c == 0 ? 1.0 : -1.0);
            EXPECT_EQ(out.GetItemText(unit_bq_ids::kGain), c == 0 ? "1.00" : "-1.00");
            EXPECT_EQ(out.GetItemText(unit_bq_ids::kQ), "0.70");
            EXPECT_EQ(out.GetItemText(unit_bq_ids::kFc), StrPrintf("%d", 200 * n));
        }
    }
    EXPECT_EQ(Page().Editor(0, 5).GetCoefficients(), Designed(BiquadType::Peaking, 1.0, 1000, 0.7));
    EXPECT_TRUE(Page().IsItemEnabled(kSaveOutput));
    // The TW markers: 200 Hz is point 40, 9.5 pixels per dB; the 0 Hz band sits at the left edge.
    EXPECT_EQ(Plot(2).markers[1].x, 85 + 230);
    EXPECT_EQ(Plot(2).markers[1].y, 9);
    EXPECT_EQ(Plot(2).markers[0].x, 0);
    EXPECT_EQ(Slot(2, kSlotEqB), Curve(Page().SetPixels(0, kPatternOutput)));
}

TEST_F(PatternFilterTest, GenerateWithTheInputAloneCopiesItsBands)
{
    OpenPage();
    Choose(kSelectInput, Write("input.txt", FilterFile({{2, 120, "4.5", "0.8"}, {0, 20, "1", "1"}}, {})));
    ClickPage(kGenerate);
    UnitBQDlg& first = Page().Editor(0, 0);
    EXPECT_EQ(first.m_Type, 2);
    EXPECT_EQ(first.m_Fc, 120);
    EXPECT_EQ(first.GetItemText(unit_bq_ids::kGain), "4.50");
    EXPECT_EQ(first.GetCoefficients(), Designed(BiquadType::LowShelf, 4.5, 120, 0.8));
    // A ByPass band has no marker.
    EXPECT_EQ(Plot(2).markers[1].x, 0);
    EXPECT_EQ(Plot(2).markers[1].y, kGraphNoValue);
    EXPECT_EQ(Page().SetReady(1, kPatternOutput), 1);
}

TEST_F(PatternFilterTest, AnEditorsEnterRedesignsItsBand)
{
    OpenPage();
    LoadAllThree();
    ClickPage(kGenerate);
    UnitBQDlg& band = Page().Editor(0, 4);
    auto* fc = qobject_cast<QLineEdit*>(band.GetControl(unit_bq_ids::kFc));
    ASSERT_NE(fc, nullptr);
    fc->setFocus(Qt::TabFocusReason);
    fc->selectAll();
    QTest::keyClicks(fc, "1000");
    QTest::keyClick(fc, Qt::Key_Return);
    EXPECT_EQ(band.m_Fc, 1000);
    EXPECT_EQ(band.m_Changed, 0);
    EXPECT_EQ(band.GetCoefficients(), Designed(BiquadType::Peaking, 1.0, 1000, 0.7));
    EXPECT_EQ(Plot(2).markers[4].x, 476);
    EXPECT_EQ(Slot(2, kSlotEqB), Curve(Page().SetPixels(0, kPatternOutput)));
}

TEST_F(PatternFilterTest, DraggingAMarkerMovesItsBand)
{
    OpenPage();
    LoadAllThree();
    ClickPage(kGenerate);
    // Band 3: 600 Hz is point 59, at 85 + 339; +1 dB is 9 pixels up.
    ASSERT_EQ(Plot(2).markers[3].x, 424);
    MouseOnGraph2(QEvent::MouseButtonPress, 424, kZero - 9);
    EXPECT_EQ(Page().SelectedBand(), 3);
    EXPECT_EQ(Plot(2).selectedMarker, 3);
    MouseOnGraph2(QEvent::MouseMove, 478, kZero - 38);
    MouseOnGraph2(QEvent::MouseButtonRelease, 478, kZero - 38);
    UnitBQDlg& band = Page().Editor(0, 3);
    EXPECT_EQ(band.m_Fc, 1000);
    EXPECT_EQ(band.GetGain(), 4.0);
    EXPECT_EQ(band.GetItemText(unit_bq_ids::kFc), "1000");
    EXPECT_EQ(band.GetItemText(unit_bq_ids::kGain), "4.00");
    EXPECT_EQ(band.GetCoefficients(), Designed(BiquadType::Peaking, 4.0, 1000, 0.7));
    EXPECT_EQ(Plot(2).markers[3].x, 476);
    EXPECT_EQ(Plot(2).markers[3].y, 38);
    EXPECT_EQ(Slot(2, kSlotEqB), Curve(Page().SetPixels(0, kPatternOutput)));

    // A locked band is neither selected in the graph nor moved.
    UnitBQDlg& locked = Page().Editor(0, 5);
    QTest::mouseClick(locked.GetControl(unit_bq_ids::kLock), Qt::LeftButton);
    ASSERT_EQ(locked.IsLocked(), 1);
    const GraphMarker before = Plot(2).markers[5];
    MouseOnGraph2(QEvent::MouseButtonPress, before.x, kZero - before.y);
    EXPECT_EQ(Page().SelectedBand(), 5);
    EXPECT_EQ(Plot(2).selectedMarker, 3);
    MouseOnGraph2(QEvent::MouseMove, 700, kZero - 50);
    MouseOnGraph2(QEvent::MouseButtonRelease, 700, kZero - 50);
    EXPECT_EQ(locked.m_Fc, 1000);
    EXPECT_EQ(Plot(2).markers[5].x, before.x);
}

TEST_F(PatternFilterTest, DragsToTheEndsOfTheTable)
{
    OpenPage();
    LoadAllThree();
    ClickPage(kGenerate);
    UnitBQDlg& band = Page().Editor(0, 2);
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 2);
    SendToMainWindow(WM_KPA_PATTERN_MARKER_DRAG, 0, KpaPoint{40, 0});
    EXPECT_EQ(band.m_Fc, 20);
    EXPECT_EQ(Plot(2).markers[2].x, 85);
    SendToMainWindow(WM_KPA_PATTERN_MARKER_DRAG, 0, KpaPoint{2000, 19});
    EXPECT_EQ(band.m_Fc, 50000);
    EXPECT_EQ(band.GetGain(), 2.0);
    EXPECT_EQ(Plot(2).markers[2].x, 867);
}

TEST_F(PatternFilterTest, TheWfChannelShowsItsEditorsAndCurves)
{
    OpenPage();
    LoadAllThree();
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 6);
    ChooseChannel(1);
    EXPECT_EQ(Page().Channel(), 1);
    EXPECT_EQ(Page().SelectedBand(), 0);
    for (int n = 0; n < kPatternBands; ++n) {
        EXPECT_FALSE(Page().Editor(0, n).IsWindowVisible());
        EXPECT_TRUE(Page().Editor(1, n).IsWindowVisible());
    }
    EXPECT_EQ(Slot(1, kSlotEqA), Curve(Page().SetPixels(1, kPatternBase)));
    EXPECT_EQ(Slot(1, kSlotEqB), Curve(Page().SetPixels(1, kPatternTarget)));
    EXPECT_EQ(Slot(2, kSlotEqA), Curve(Page().SetPixels(1, kPatternInput)));
    EXPECT_NE(Page().SetPixels(1, kPatternInput), Page().SetPixels(0, kPatternInput));
    // No output yet.
    EXPECT_FALSE(Shown(2, kSlotEqB));
}

TEST_F(PatternFilterTest, SplCurvesAndSums)
{
    OpenPage();
    LoadAllThree();
    std::string spl;
    for (int i = 0; i < kSplFileLines; ++i)
        spl += StrPrintf("%d\t%3.2f\t0.00\r\n", GraphFrequencyTable[i], 86.0 + (i % 2));
    Choose(kLoadSplTW, Write("SPL.txt", spl));
    EXPECT_EQ(Page().SplLoaded(0), 1);
    EXPECT_EQ(Page().SplLoaded(1), 1);
    for (int g : {1, 2}) {
        const std::vector<int32_t> curve = Slot(g, kSlotSpl);
        EXPECT_EQ(curve[0], 57);      // (86 - 80) x 9.5
        EXPECT_EQ(curve[1], 66);      // 7 x 9.5, truncated
        EXPECT_EQ(curve[121], -760);  // beyond the file's lines the level is 0
        EXPECT_EQ(Page().SplLevel(g - 1, 0)[120], 86.0);
    }
    const CurveInts& input = Page().SetPixels(0, kPatternInput);
    EXPECT_EQ(Slot(2, kSlotSumA)[0], input[0] + 57);
    EXPECT_EQ(Slot(1, kSlotSumB)[1], Page().SetPixels(0, kPatternTarget)[1] + 66);

    // Only the TW curve was loaded: the WF channel shows an all-zero level.
    ChooseChannel(1);
    EXPECT_EQ(Slot(2, kSlotSpl), std::vector<int32_t>(kGraphFrequencyCount, -760));

    State().Boxes().Clear();
    Choose(kLoadSplWF, State().Path("missing.txt"));
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"Can not fine SPL.txt"});
}

TEST_F(PatternFilterTest, TheCurveBoxesHideTheirCurves)
{
    OpenPage();
    LoadAllThree();
    Choose(kLoadSplTW, Write("SPL.txt", "20\t90\t0\r\n"));
    for (int slot : {kSlotEqA, kSlotEqB, kSlotSpl, kSlotSumA, kSlotSumB})
        EXPECT_TRUE(Shown(1, slot)) << slot;
    QWidget* eq = Page().Graph1().GetControl(CGraphDlg::kFirstCurveBoxId + 1);
    QWidget* sum = Page().Graph1().GetControl(CGraphDlg::kFirstCurveBoxId);
    // On the box itself: a check box takes clicks on its mark and caption only.
    QTest::mouseClick(eq, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    ASSERT_FALSE(Page().Graph1().IsCurveBoxChecked(CGraphDlg::kFirstCurveBoxId + 1));
    for (int slot : {kSlotEqA, kSlotEqB, kSlotSumA, kSlotSumB})
        EXPECT_FALSE(Shown(1, slot)) << slot;
    EXPECT_TRUE(Shown(1, kSlotSpl));
    // On the box itself: a check box takes clicks on its mark and caption only.
    QTest::mouseClick(eq, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    QTest::mouseClick(sum, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    EXPECT_TRUE(Shown(1, kSlotEqA));
    EXPECT_TRUE(Shown(1, kSlotEqB));
    EXPECT_FALSE(Shown(1, kSlotSumA));
    EXPECT_FALSE(Shown(1, kSlotSumB));
    // Graph 2 keeps its own boxes.
    EXPECT_TRUE(Shown(2, kSlotSumA));
}

TEST_F(PatternFilterTest, MainWindowMovesPlaceTheGraphs)
{
    OpenPage();
    KpaMessage msg;
    msg.message = WM_KPA_MAIN_WINDOW_MOVED;
    msg.payload = KpaRect{100, 40, 1440, 940};
    SendKpaMessage(&Page(), std::move(msg));
    EXPECT_EQ(Page().Graph2().GetWindowRect().x, 145);
    EXPECT_EQ(Page().Graph2().GetWindowRect().y, 115);
    EXPECT_EQ(Page().Graph1().GetWindowRect().x, 145);
    EXPECT_EQ(Page().Graph1().GetWindowRect().y, 535);
    EXPECT_EQ(Page().Graph1().GetWindowRect().width, 896);
}

}  // namespace
