// The Filter Design page's graph in the real main window: which curve slots the
// display boxes fill and with what, the LC texts, the SPL files, and the graph's
// place beside the main window.
#include <climits>
#include <cmath>
#include <vector>

#include "tests/dsp/reference_data.h"
#include "tests/filter/file_bytes.h"
#include "tests/filter/filter_design_fixture.h"

using namespace filter_test;

namespace {

// The value of a curve point that is not drawn. A point too low for any pixel holds INT32_MIN + 1
// instead, so the two cases stay apart.
constexpr int32_t kNone = INT32_MIN;
// The SPL curve after a reset: 0 dB drawn against the Base SPL of 81 dB at 19
// pixels per 2 dB: trunc(19 x (0 - 81) / 2).
constexpr int32_t kResetSplPixel = -769;

// Reads the page's plot data by curve slot and frequency point. The slots used below are 0 EQ+SPL,
// 1 LC, 3 EQ+SPL+LC, 4 EQ, 5 SPL, 7 EQ+SPL2+LC, 8 EQ read back, 10 EQ+LC, 14 SPL2 and 15 EQ+SPL2.
class GraphTest : public FilterDesignPage {
protected:
    const GraphPlotData& Plot() { return Design()->Graph().GetPlot(); }
    int32_t Point(int slot, int i) { return Plot().curves[slot][i]; }
    // True only if no point of the slot is drawn; a single drawn point makes it false.
    bool Empty(int slot)
    {
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            if (Point(slot, i) != kNone)
                return false;
        }
        return true;
    }
    bool AllAre(int slot, int32_t value)
    {
        for (int i = 0; i < kGraphFrequencyCount; ++i) {
            if (Point(slot, i) != value)
                return false;
        }
        return true;
    }
    WindowRect GraphRect() { return Design()->Graph().GetWindowRect(); }
    WindowRect MainRect() { return Window().GetWindowRect(); }
};

}  // namespace

TEST_F(GraphTest, TheResetPageDrawsEqAndTheSplCurves)
{
    ShowDesign();
    Design()->RefreshGraph(0);
    EXPECT_TRUE(AllAre(4, 0));                  // EQ, flat
    EXPECT_TRUE(AllAre(5, kResetSplPixel));     // SPL
    // The flat EQ curve adds 0, so both sums lie exactly on their SPL curves at -769.
    EXPECT_TRUE(AllAre(0, kResetSplPixel));     // EQ + SPL
    EXPECT_TRUE(AllAre(14, kResetSplPixel));    // SPL2
    EXPECT_TRUE(AllAre(15, kResetSplPixel));    // EQ + SPL2
    // These slots all contain the LC curve, whose boxes start unticked.
    for (int slot : {1, 3, 7, 10})
        EXPECT_TRUE(Empty(slot)) << slot;
    EXPECT_EQ(Design()->IsGraphChanged(), 1);
    for (int id : {kShowEq, kShowSpl, kShowEqSpl})
        EXPECT_TRUE(Design()->GetCheck(id)) << id;
    for (int id : {kShowLc, kShowEqLc, kShowEqSplLc})
        EXPECT_FALSE(Design()->GetCheck(id)) << id;
}

TEST_F(GraphTest, TheLcBoxesDrawTheLcFilterAndItsSums)
{
    ShowDesign();
    Click(kShowLc);
    // The default LC filter (10 uH, 470 nF, 110 nF, 8 ohm) from its transfer
    // function: 0.0000096 dB at 20 Hz, 0.9987 dB at 20 kHz, 2.089 dB at 50 kHz.
    EXPECT_EQ(Point(1, 0), 0);
    // Point 120 is 20 kHz: 0.9987 dB x 19 / 2 = 9.49, cut to 9. Point 136 is 50 kHz: 2.089 dB
    // gives 19.85, cut to 19.
    EXPECT_EQ(Point(1, 120), 9);
    EXPECT_EQ(Point(1, 136), 19);
    // Ticking "LC" alone does not fill the sum; each sum waits for its own box.
    EXPECT_TRUE(Empty(10));
    Click(kShowEqLc);
    EXPECT_EQ(Point(10, 120), 9);
    Click(kShowEqSplLc);
    // The LC filter lifts the SPL curve here from -769 to -760.
    EXPECT_EQ(Point(3, 120), kResetSplPixel + 9);
    EXPECT_TRUE(Empty(7));
    // Unticking LC takes its sums along.
    Click(kShowLc);
    for (int slot : {1, 3, 10})
        EXPECT_TRUE(Empty(slot)) << slot;
    EXPECT_FALSE(Design()->GetCheck(kShowEqLc));
    EXPECT_FALSE(Design()->GetCheck(kShowEqSplLc));
}

TEST_F(GraphTest, UntickingSplOrEqTakesTheirCombinationsAlong)
{
    ShowDesign();
    Click(kShowSpl);
    EXPECT_TRUE(Empty(5));
    EXPECT_TRUE(Empty(0));
    EXPECT_FALSE(Design()->GetCheck(kShowEqSpl));
    EXPECT_EQ(Design()->ShowEqSpl(), 0);
    // The SPL2 curve does not hang on the "SPL" box and stays drawn.
    EXPECT_TRUE(AllAre(14, kResetSplPixel));
    // Slot 10 has to be filled first, or finding it empty after "EQ" is unticked would prove
    // nothing.
    Click(kShowLc);
    Click(kShowEqLc);
    Click(kShowEq);
    EXPECT_TRUE(Empty(4));
    EXPECT_TRUE(Empty(10));
    EXPECT_TRUE(Empty(15));
    EXPECT_EQ(Design()->ShowEqLc(), 0);
    for (int b = 0; b < kEqBands; ++b)
        EXPECT_FALSE(Plot().markers[b].IsSet()) << b;
}

TEST_F(GraphTest, AnLcFilterWithoutResistanceOrInductanceDrawsNoPointThere)
{
    struct Case {
        const char* l1;
        const char* r;
        int32_t lc;
    };
    // R = 0: |H| = 0, below every pixel; L1 = R = 0: 0/0, no value at all.
    for (const Case c : {Case{"10", "0", INT32_MIN + 1}, Case{"0", "0", kNone}}) {
        ShowDesign();
        Click(kShowLc);
        Click(kShowEqLc);
        ActivateMain();
        TypeInto(kL1, c.l1);
        TypeInto(kR, c.r);
        Click(kLcApply);
        EXPECT_TRUE(AllAre(1, c.lc)) << c.l1 << " " << c.r;
        // The sum with the EQ curve neither wraps nor invents a point.
        EXPECT_TRUE(AllAre(10, c.lc)) << c.l1 << " " << c.r;
        LeaveDesign();
    }
}

TEST_F(GraphTest, SplFilesSaveTheEqualisedCurveAndLoadByPosition)
{
    ShowDesign();
    std::string fifty;
    // Line n holds 81 + n dB and a phase of -n, so the last one (n = 49) reads 130 and -49. The
    // first column is 1 throughout: if the loader went by frequency instead of by line number, the
    // values would not land on points 0 to 49.
    for (int n = 0; n < 50; ++n)
        fifty += "1\t" + std::to_string(81 + n) + "\t" + std::to_string(-n) + "\r\n";
    const std::string path = State().Path("SPL.txt");
    WriteBytes(path, fifty);
    // The path is queued before the click because the button's file dialog takes its answer from
    // this queue.
    State().Files().PushPath(path);
    Click(kLoadSpl);
    EXPECT_EQ(Design()->SplLoaded(0), 1);
    EXPECT_EQ(Design()->SplDb(0)[0], 81.0);
    EXPECT_EQ(Design()->SplDb(0)[49], 130.0);
    EXPECT_EQ(Design()->SplPhase(0)[49], -49.0);
    EXPECT_EQ(Design()->SplDb(0)[50], 0.0);
    // 81 dB against the Base SPL of 81 lies on the zero line.
    EXPECT_EQ(Point(5, 0), 0);
    // The file ends at point 49, so point 50 has 0 dB and lies where the reset curve does.
    EXPECT_EQ(Point(5, 50), kResetSplPixel);
    const std::string saved = State().Path("saved.txt");
    State().Files().PushPath(saved);
    Click(kSaveSpl);
    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    // One request came from the load and one from the save, so index 1 below is the save dialog.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].fileName, "SPL.txt");
    EXPECT_EQ(requests[1].defaultExt, "txt");
    EXPECT_EQ(requests[1].filter, "Text File(*.txt)|*.txt|All File(*.*)|*.*|");
    const std::string text = ReadBytes(saved);
    // The saved first column holds the graph's own frequencies, not the 1 that was loaded. The EQ
    // is flat, so the levels come out as they went in, with two decimals.
    EXPECT_EQ(text.rfind("20\t81.00\t0.00\r\n21\t82.00\t-1.00\r\n", 0), 0u);
    // The last line is 17 characters long, line end included. The file stops at 20 kHz although
    // the graph has points up to 50 kHz.
    EXPECT_EQ(text.substr(text.size() - 17), "20000\t0.00\t0.00\r\n");
}

TEST_F(GraphTest, AMissingSplFileIsReported)
{
    ShowDesign();
    State().Files().PushPath(State().Path("missing.txt"));
    Click(kLoadSpl);
    // Comparing the whole list also proves that just one box was shown.
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"Can not fine SPL.txt"});
    EXPECT_EQ(Design()->SplLoaded(0), 0);
}

TEST_F(GraphTest, TheGraphSitsBesideTheMainWindowAndFollowsIt)
{
    ShowDesign();
    const WindowRect main = MainRect();
    EXPECT_EQ(GraphRect().x, main.x + 216);
    EXPECT_EQ(GraphRect().y, main.y + 245);
    EXPECT_EQ(GraphRect().width, 896);
    EXPECT_EQ(GraphRect().height, 370);
    Click(kShowLc);
    // Ticking "LC" puts the graph 150 pixels lower (245 + 150 = 395), and unticking it brings the
    // graph back.
    EXPECT_EQ(GraphRect().y, main.y + 395);
    Click(kShowLc);
    EXPECT_EQ(GraphRect().y, main.y + 245);
    Window().MoveWindow(main.x + 40, main.y + 30);
    // Lets the events of the move run before the positions are read; the graph must keep its
    // offset of 216 and 245.
    QCoreApplication::processEvents();
    EXPECT_EQ(MainRect().x, main.x + 40);
    EXPECT_EQ(GraphRect().x, main.x + 40 + 216);
    EXPECT_EQ(GraphRect().y, main.y + 30 + 245);
}

TEST_F(GraphTest, LargerGraphsStayWhereTheyAre)
{
    ShowDesign();
    const WindowRect before = GraphRect();
    // Entry 1 is "x1.5". From here on neither the "LC" box nor a move of the main window may shift
    // the graph, unlike at the normal size.
    ChooseType(PageId::FilterDesign, kGraphSize, 1);
    EXPECT_EQ(GraphRect().width, 1266);
    EXPECT_EQ(GraphRect().height, 602);
    EXPECT_EQ(GraphRect().x, before.x);
    Click(kShowLc);
    EXPECT_EQ(GraphRect().y, before.y);
    KpaMessage moved;
    moved.message = WM_KPA_MAIN_WINDOW_MOVED;
    moved.payload = KpaRect{500, 400, 1500, 1200};
    SendKpaMessage(Design(), moved);
    EXPECT_EQ(GraphRect().x, before.x);
}

TEST_F(GraphTest, TheHiddenSpl2ControlsWorkTheSecondCurve)
{
    ShowDesign();
    for (int id : {kLoadSpl2, kShowEqSpl2, kShowSpl2, kSaveSpl2, kShowEqSpl2Lc, kShowReadback}) {
        EXPECT_FALSE(Design()->IsItemShown(id)) << id;
        // No code shows them; the test does, to act as a user would on them.
        Design()->ShowItem(id, true);
    }
    const std::string path = State().Path("spl2.txt");
    WriteBytes(path, "20\t91\t10\n21\t92\t20\n");
    State().Files().PushPath(path);
    Click(kLoadSpl2);
    EXPECT_EQ(Design()->SplLoaded(1), 1);
    EXPECT_EQ(Design()->SplLoaded(0), 0);
    EXPECT_EQ(Design()->SplDb(1)[1], 92.0);
    // 10 dB above the Base SPL: 19 x 10 / 2 pixels.
    EXPECT_EQ(Point(14, 0), 95);
    EXPECT_EQ(Point(15, 0), 95);
    Click(kShowEqSpl2Lc);
    // The flat EQ adds 0 and the LC filter is 0 at 20 Hz, so the sum stays at 95.
    EXPECT_EQ(Point(7, 0), 95);
    Click(kShowSpl2);
    EXPECT_TRUE(Empty(14));
    EXPECT_TRUE(Empty(15));
    EXPECT_TRUE(Empty(7));
    EXPECT_FALSE(Design()->GetCheck(kShowEqSpl2));
    EXPECT_FALSE(Design()->GetCheck(kShowEqSpl2Lc));
    const std::string saved = State().Path("spl2-out.txt");
    State().Files().PushPath(saved);
    Click(kSaveSpl2);
    // Saving works from the loaded data, so it succeeds with the curve hidden; points beyond the
    // two loaded lines are written as 0.
    EXPECT_EQ(ReadBytes(saved).rfind("20\t91.00\t10.00\r\n21\t92.00\t20.00\r\n22\t0.00\t0.00\r\n", 0), 0u);
    // Cleared first, so that the flag can only come from the click that follows.
    Design()->ClearGraphChanged();
    Click(kShowReadback);
    EXPECT_EQ(Design()->IsGraphChanged(), 1);
}

TEST_F(GraphTest, ChipTwosHiddenReadbackBoxRefreshesItsGraph)
{
    ShowDesignWF();
    // This control breaks the rule that chip 2's ids are 4000 higher: 1026 becomes 1583, not 5026.
    const int box = TwinId(kShowReadback);
    EXPECT_EQ(box, 1583);
    EXPECT_FALSE(DesignWF()->IsItemShown(box));
    DesignWF()->ShowItem(box, true);
    DesignWF()->ClearGraphChanged();
    MainWindowFixture::Click(PageId::FilterDesignWF, box);
    EXPECT_EQ(DesignWF()->IsGraphChanged(), 1);
    EXPECT_EQ(DesignWF()->Graph().m_nOwnerIndex, 1);
}

TEST_F(GraphTest, TheReadbackCurveShowsTheReadWordsOnlyOnceTheChipWasReadBack)
{
    ReferenceFile ref("eq_sums.txt");
    // The rows are read in file order: the name, one row of words for each band, then the dB
    // values of the summed curve.
    ASSERT_EQ(ref.Next().at(1), "mixed");
    std::vector<BiquadWords> words;
    for (int b = 0; b < kEqBands; ++b)
        words.push_back(ReferenceFile::Words(ref.Next(), 0));
    const std::vector<double> db = ReferenceFile::Numbers(ref.Next());
    ShowDesign();
    ShowDesignWF();
    for (CFilterDesignDlg* page : {Design(), DesignWF()}) {
        // Word k belongs to band k / 5 at place k % 5; k = 7 is the third word of the second band.
        for (int k = 0; k < 5 * kEqBands; ++k)
            page->SetReadbackBiquadWord(k, words[k / 5][k % 5]);
    }
    Design()->RefreshGraph(0);
    EXPECT_TRUE(Empty(8)) << "nothing read back yet";

    g_ReadbackValid[0] = 1;
    Design()->RefreshGraph(0);
    DesignWF()->RefreshGraph(0);
    // One pixel of tolerance covers a value that falls just on the other side of a whole number
    // before it is cut.
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        EXPECT_NEAR(Point(8, i), std::trunc(19.0 * db[i] * 0.5), 1.0) << i;
    EXPECT_TRUE(AllAre(4, 0)) << "the page's own bands are unchanged";
    // Chip 2's page waits for chip 2's readback.
    EXPECT_EQ(DesignWF()->Graph().GetPlot().curves[8][0], kNone);

    // The curve follows the chip's bass-feature rule: BQ1 in its special mode is flat.
    g_RegisterImage1[filter_reg::kModeBq1To3Ch1] = 0x02;
    Design()->RefreshGraph(0);
    EqBandWords withoutFirst;
    std::copy(words.begin(), words.end(), withoutFirst.begin());
    withoutFirst[0] = kUnityBiquadWords;
    CurveInts dbOut{}, pixels{};
    // The expected curve comes from the same calculation with the first band at unity, so the
    // pixels must match exactly.
    CalcEqResponse(withoutFirst, 0, 0, 19, dbOut, pixels);
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        EXPECT_EQ(Point(8, i), pixels[i]) << i;
}

TEST_F(GraphTest, AlwaysOnTopRecreatesTheGraphAndPlacesItByTheSplAndLcBoxes)
{
    ShowDesign();
    const WindowRect main = MainRect();
    // The box starts ticked, so this click turns it off and the new graph window has no parent.
    Click(kGraphOnTop);
    EXPECT_EQ(Design()->GraphOnTop(), 0);
    ASSERT_TRUE(Design()->Graph().HasWindow());
    // A window of its own, where the old one was.
    EXPECT_EQ(Design()->Graph().GetWindow()->parentWidget(), nullptr);
    EXPECT_EQ(GraphRect().x, main.x + 216);
    EXPECT_EQ(GraphRect().y, main.y + 245);
    EXPECT_TRUE(Design()->Graph().IsWindowVisible());
    ActivateMain();
    // On top again: 150 pixels lower while "SPL" (ticked after a reset) or "LC" is.
    Click(kGraphOnTop);
    EXPECT_EQ(Design()->Graph().GetWindow()->parentWidget(), Window().GetWindow());
    EXPECT_EQ(GraphRect().y, main.y + 395);
    ActivateMain();
    // With "SPL" and "LC" both unticked, turning the box off and on again places the graph at 245
    // without the extra 150 pixels.
    Click(kShowSpl);
    Click(kGraphOnTop);
    ActivateMain();
    Click(kGraphOnTop);
    EXPECT_EQ(GraphRect().y, main.y + 245);
}
