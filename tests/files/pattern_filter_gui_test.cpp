// The pattern filter page in the real main window, its window created offscreen
// as a child of the main window (nothing in the program creates it): filter
// files, band editors, the two graphs with their SPL curves, generating and
// saving the output.
#include "files/ui/pattern_filter.h"

#include <cerrno>
#include <algorithm>
#include <filesystem>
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
#include "tests/files/status_test_support.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using namespace pattern_ids;

constexpr int kZero = 348 - 19 * 10;  // graph 2's zero line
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

// The settings the input filter belongs to: registers of both chips, APEQ and DRC.
const char* const kInputSettings =
    "[Information]\r\n2ChipMode=1\r\nNumberOfSection=02\r\n"
    "NameOfSection00=PreProcessor\r\nNameOfSection01=DRC #2\r\n"
    "[PreProcessor]\r\nNumberOfData=02\r\nSizeOfData=01\r\nData00=0E:5A % mode\r\nData01=15:A5\r\n"
    "[DRC #2]\r\nNumberOfData=02\r\nSizeOfData=01\r\nData00=20:7F\r\nData01=07:33\r\n"
    "Mode=2\r\nFrequency=500\r\nOrder=0\r\n"
    "[DRC]\r\nMode=1\r\nFrequency=800\r\n"
    "[APEQ Enable]\r\nBQ07=1\r\n[APEQ Rate]\r\nAPEQ1=24\r\n[APEQ Th]\r\nAPEQ1=A8\r\n"
    "[Volume]\r\nBrowse config file=/x/y.cfg\r\n";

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
        WriteFileBytes(path, bytes);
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
    // ... and cannot be dragged.
    SendToMainWindow(WM_KPA_PATTERN_SELECT_BAND, 1);
    SendToMainWindow(WM_KPA_PATTERN_MARKER_DRAG, 0, KpaPoint{476, 38});
    EXPECT_EQ(Page().Editor(0, 1).m_Fc, 20);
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
    // No output yet: no curve and no markers.
    EXPECT_FALSE(Shown(2, kSlotEqB));
    EXPECT_FALSE(Plot(2).markers[1].IsSet());

    // Generated, graph 2's markers follow the channel shown: WF bands sit at -1 dB.
    ClickPage(kGenerate);
    EXPECT_EQ(Plot(2).markers[1].y, -9);
    ChooseChannel(0);
    EXPECT_EQ(Plot(2).markers[1].y, 9);
    EXPECT_EQ(Plot(2).selectedMarker, 0);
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
        EXPECT_EQ(curve[0], 57);  // (86 - 80) x 9.5
        EXPECT_EQ(curve[1], 66);  // 7 x 9.5, truncated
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

class PatternFilterSaveTest : public PatternFilterTest {
protected:
    void SetUp() override
    {
        PatternFilterTest::SetUp();
        OpenPage();
        m_input = Write("input.txt", FilterFile(SixteenBands(500, "3.0"), SixteenBands(70, "-3.0"), kInputSettings));
        Choose(kSelectInput, m_input);
        ClickPage(kGenerate);
        State().Boxes().Clear();
    }
    void Save(const std::string& path)
    {
        State().Files().PushPath(path);
        ClickPage(kSaveOutput);
    }
    std::string XPath(const std::string& path, const std::string& expression)
    {
        bool ok = false;
        const std::string out = export_test::XmllintXPath(path, expression, ok);
        EXPECT_TRUE(ok) << out;
        return out;
    }
    std::string m_input;
};

TEST_F(PatternFilterSaveTest, WritesTheOutputFileAndTheCountryDocuments)
{
    for (int id : {kCountryKR, kCountryKR + 3})
        ClickPage(id);
    auto* amp = qobject_cast<QComboBox*>(Page().GetControl(kAmpChipType));
    auto* stand = qobject_cast<QComboBox*>(Page().GetControl(kStandWallmount));
    ASSERT_TRUE(amp && amp->lineEdit() && stand && stand->lineEdit());
    QTest::keyClicks(amp->lineEdit(), "A%d");
    QTest::keyClicks(stand->lineEdit(), "Stand");
    const std::string output = State().Path("tv.txt");
    Save(output);
    EXPECT_TRUE(State().Boxes().Texts().empty());
    EXPECT_EQ(g_PatternCountrySelected, (std::array<int, 4>{1, 0, 0, 1}));

    // The copy of the input file with the output bands in its band sections.
    const std::vector<IniEntry> entries = ReadWithConfigParser(output);
    const IniEntry expected[] = {
        {"Biquad1", "FilterType", "1"},
        {"Biquad4", "Fc", "800"},
        {"Biquad4", "dBGain", "3.00"},
        {"Biquad4", "Qfactor", "1.50"},
        {"WF Biquad16", "dBGain", "-3.00"},
        {"Volume", "Browse config file", "/x/y.cfg"},
        {"PreProcessor", "Data00", "0E:5A % mode"},
    };
    for (const IniEntry& e : expected)
        EXPECT_NE(std::find(entries.begin(), entries.end(), e), entries.end())
            << std::get<0>(e) << " " << std::get<1>(e);

    const std::string base = State().Path("tv");
    for (const char* country : {"KR", "ETC"}) {
        for (const char* kind : {"_Biquad.xml", "_DRC_ETC.xml"}) {
            const std::string xml = base + country + kind;
            EXPECT_EQ(export_test::XmllintComplaint(xml), "") << xml;
            EXPECT_EQ(XPath(xml, "count(/test/*)"), "2");
            EXPECT_EQ(XPath(xml, "string(/test/*[1]/countryType)"), country);
            EXPECT_EQ(XPath(xml, "string(/test/*[2]/ampOrder)"), "2");
            EXPECT_NE(FileBytes(xml).find("<tv.model.ampChipType>A%d</tv.model.ampChipType>"), std::string::npos);
        }
    }
    for (const char* country : {"EU", "IN"})
        EXPECT_FALSE(std::filesystem::exists(base + country + "_Biquad.xml")) << country;

    const std::string peq = base + "KR_Biquad.xml";
    EXPECT_EQ(XPath(peq, "name(/test/*[1])"), "peq_Stand");
    // a(5n + w + 1): word w of output band n.
    EXPECT_EQ(XPath(peq, "string(/test/*[1]/a16)"), StrPrintf("0x%08X", Page().Editor(0, 3).GetCoefficients()[0]));
    EXPECT_EQ(XPath(peq, "string(/test/*[2]/a80)"), StrPrintf("0x%08X", Page().Editor(1, 15).GetCoefficients()[4]));
    // b1: the APEQ rate of BQ7 from the input settings; b7 and b14: registers 0x0E and 0x15.
    EXPECT_EQ(XPath(peq, "string(/test/*[1]/b1)"), "0x24");
    EXPECT_EQ(XPath(peq, "string(/test/*[1]/b7)"), "0x5A");
    EXPECT_EQ(XPath(peq, "string(/test/*[1]/b14)"), "0xA5");
    EXPECT_EQ(XPath(peq, "string(/test/*[2]/b7)"), "0x00");
    // b(15 + 6p + k): the threshold word of APEQ band 0 (0xA8: 0 dB) and its P0.
    EXPECT_EQ(XPath(peq, "string(/test/*[1]/b39)"), "0x11000000");
    EXPECT_EQ(XPath(peq, "string(/test/*[1]/b15)"), StrPrintf("0x%08X", Page().Apeq(0, 0).m_Apeq[0]));
    EXPECT_NE(Page().Apeq(0, 0).m_Apeq[0], 0x10000000u);

    const std::string drc = base + "ETC_DRC_ETC.xml";
    // Mode 1 on chip 1: every band-split word passes through.
    for (int n = 11; n <= 40; ++n)
        EXPECT_EQ(XPath(drc, StrPrintf("string(/test/drc[1]/a%d)", n)),
                  (n - 11) % 5 == 0 ? "0x11000000" : "0x20000000");
    // Chip 2: mode 2 at 500 Hz designs filter 0; its registers 0x20 (a1) and 0x07 (b7).
    EXPECT_NE(XPath(drc, "string(/test/drc[2]/a11)"), "0x11000000");
    EXPECT_EQ(XPath(drc, "string(/test/drc[2]/a1)"), "0x7F");
    EXPECT_EQ(XPath(drc, "string(/test/drc[2]/b7)"), "0x33");
    const std::string bytes = FileBytes(drc);
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "\r\n</test>");
}

TEST_F(PatternFilterSaveTest, WithoutACountryOnlyTheOutputFileIsWritten)
{
    const std::string output = State().Path("out.txt");
    Save(output);
    EXPECT_TRUE(std::filesystem::exists(output));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(State().Folder()))
        ++files;
    // input.txt and out.txt besides the scaffold's config, state and run folders
    // and the log file of the main window, whose folder it is.
    EXPECT_EQ(files, 6u);
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(PatternFilterSaveTest, WrongPathsStopTheSave)
{
    ClickPage(kCountryKR);
    State().Files().PushCancel();
    ClickPage(kSaveOutput);
    ASSERT_EQ(State().Boxes().Boxes().size(), 1u);
    EXPECT_EQ(State().Boxes().Boxes()[0].text, "Wrong output file path : ");
    EXPECT_EQ(State().Boxes().Boxes()[0].caption, "Error");

    const std::string gone = State().Path("gone.txt");
    Page().SetItemText(kInputPath, gone);
    const std::string output = State().Path("out.txt");
    Save(output);
    ASSERT_EQ(State().Boxes().Boxes().size(), 2u);
    EXPECT_EQ(State().Boxes().Boxes()[1].text, "Wrong input file path : " + gone);
    EXPECT_EQ(State().Boxes().Boxes()[1].caption, "Error");
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(State().Path("outKR_Biquad.xml")));
    // The countries are taken only by a save that gets that far.
    EXPECT_EQ(g_PatternCountrySelected, (std::array<int, 4>{}));
}

TEST_F(PatternFilterSaveTest, AFailedWriteIsReportedAndEndsTheSave)
{
    ClickPage(kCountryKR);
    const std::string output = State().Path("out.txt");
    SetAtomicWriteFaultHook(
        [](AtomicWriteStep step, const std::string&) { return step == AtomicWriteStep::Write ? ENOSPC : 0; });
    Save(output);
    SetAtomicWriteFaultHook({});
    const std::vector<std::string> texts = State().Boxes().Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Save Failed: " + output, 0), 0u) << texts[0];
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_FALSE(std::filesystem::exists(State().Path("outKR_Biquad.xml")));

    // A document that cannot be written is reported; the others are still written.
    SetAtomicWriteFaultHook([](AtomicWriteStep step, const std::string& path) {
        return step == AtomicWriteStep::Write && path.find("_Biquad.xml") != std::string::npos ? ENOSPC : 0;
    });
    State().Boxes().Clear();
    Save(output);
    SetAtomicWriteFaultHook({});
    ASSERT_EQ(State().Boxes().Texts().size(), 1u);
    EXPECT_EQ(State().Boxes().Texts()[0].rfind("Save Failed: " + State().Path("outKR_Biquad.xml"), 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_TRUE(std::filesystem::exists(State().Path("outKR_DRC_ETC.xml")));
}

TEST_F(PatternFilterSaveTest, ALaterInputKeepsWhatItDoesNotName)
{
    const SplitFilterSet chip2 = g_PatternDrcWords[1];
    ASSERT_NE(chip2[0][0], kUnityBiquadWords);
    Choose(kSelectInput,
           Write("second.txt",
                 FilterFile({{1, 100, "1", "1"}}, {},
                            "[Information]\r\n2ChipMode=0\r\nNumberOfSection=01\r\n"
                            "NameOfSection00=Input\r\n[Input]\r\nNumberOfData=01\r\n"
                            "SizeOfData=01\r\nData00=00:01\r\n")));
    EXPECT_EQ(g_PatternInputImage[0][0x00], 0x01);
    EXPECT_EQ(g_PatternInputImage[0][0x0E], 0x5A);
    EXPECT_EQ(g_PatternDrcWords[1], chip2);
    // Channel 0's APEQ bands are read again: BQ7 is no longer enabled.
    EXPECT_EQ(Page().Apeq(0, 0).m_ApeqEnable, 0);
}

}  // namespace
