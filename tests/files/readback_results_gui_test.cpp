// The readback messages of the log window as the main window takes them, one at
// a time, on the simulated bridge (EVM mode): where each answer lands, what is
// redrawn, the progress, the snapshot, and that EVM mode queues nothing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter/ui/filter_design_wf_dlg.h"
#include "link/register_images.h"
#include "link/ui/log_dlg.h"
#include "pages/ui/qmf_dlg.h"
#include "tests/files/readback_answer.h"
#include "tests/filter/filter_design_fixture.h"

using namespace filter_test;

namespace {

class ReadbackResults : public FilterDesignPage {
protected:
    void Answer(uint8_t slave, uint8_t reg, int bytes, uint32_t value, uint32_t mark = 0)
    {
        SendReadbackAnswer(Window(), slave, reg, bytes, value, mark);
    }
    CQMFDlg* Split(int chip) { return Page<CQMFDlg>(chip == 0 ? PageId::QMF : PageId::QMFWF); }
};

}  // namespace

TEST_F(ReadbackResults, EvmModeQueuesNothing)
{
    Bridge().ExpectNothingSent([&] {
        PostKpaMessage(&Window(), WM_KPA_START_READBACK, 0, 0);
        DeliverPosted();
    });
    EXPECT_TRUE(Window().LogWindow()->Engine().CommandQueue().empty());
    EXPECT_TRUE(Window().LogWindow()->Engine().PendingBlocks().empty());
    EXPECT_EQ(Window().ReadbackTotal(), 0);
}

TEST_F(ReadbackResults, BandSplitWordsGoIntoBothTablesAndRedrawNothing)
{
    const GraphPlotData splitBefore = Split(0)->m_Graph.GetPlot();
    Design()->ClearGraphChanged();
    Bridge().ExpectNothingSent([&] { Answer(0x54, 0x40, 4, 0x12345678); });
    // Register 0x40 is word 14 of the table: filter 1, section 0, word 4.
    EXPECT_EQ((*Split(0)->m_pReadbackWords)[1][0][4], 0x12345678u);
    EXPECT_EQ((*Split(0)->m_pDesignedWords)[1][0][4], 0x12345678u);
    EXPECT_NE((*Split(1)->m_pDesignedWords)[1][0][4], 0x12345678u) << "chip 2's tables stay";
    EXPECT_EQ(Design()->IsGraphChanged(), 0);
    EXPECT_EQ(Split(0)->m_Graph.GetPlot().curves, splitBefore.curves);
}

TEST_F(ReadbackResults, BiquadWordsGoToTheirBandAndRedrawTheGraph)
{
    ShowDesign();
    Design()->ClearGraphChanged();
    // Register 0x10 holds BQ4's second word (b1): five registers per band.
    Answer(0x54, 0x10, 4, 0x10ABCDEF);
    EXPECT_EQ(Design()->ReadbackWords()[3][1], 0x10ABCDEFu);
    EXPECT_EQ(Design()->IsGraphChanged(), 1);
    // BQ11 onwards sit at 0x5C; a word of neither table is kept nowhere, and
    // the graph is redrawn all the same.
    Answer(0x54, 0x5C, 4, 0x10000001);
    EXPECT_EQ(Design()->ReadbackWords()[10][0], 0x10000001u);
    const auto before = Design()->ReadbackWords();
    Design()->ClearGraphChanged();
    Answer(0x54, 0x55, 4, 0x10000002);
    EXPECT_EQ(Design()->ReadbackWords(), before);
    EXPECT_EQ(Design()->IsGraphChanged(), 1);
    // The other chip's answers go to its page.
    Answer(0x56, 0x10, 4, 0x10000003);
    EXPECT_EQ(DesignWF()->ReadbackWords()[3][1], 0x10000003u);
    EXPECT_EQ(Design()->ReadbackWords()[3][1], 0x10ABCDEFu);
}

TEST_F(ReadbackResults, ApeqWordsOfChipOneAlsoBecomeItsParameterWords)
{
    const auto chipTwoOwn = DesignWF()->Bands().m_apeqWords;
    Answer(0x54, 0x05, 4, 0x10000005, 1);
    Answer(0x54, 0x20, 4, 0x10000020, 1);  // the second band's threshold
    Answer(0x54, 0x19, 4, 0x10000019, 1);  // rates: kept nowhere
    Answer(0x56, 0x05, 4, 0x20000005, 1);
    EXPECT_EQ(Design()->ReadbackApeqWords()[5], 0x10000005u);
    EXPECT_EQ(Design()->Bands().m_apeqWords[5], 0x10000005u);
    EXPECT_EQ(Design()->ReadbackApeqWords()[25], 0x10000020u);
    EXPECT_EQ(Design()->Bands().m_apeqWords[25], 0x10000020u);
    for (CoefficientWord w : Design()->ReadbackApeqWords())
        EXPECT_NE(w, 0x10000019u);
    EXPECT_EQ(DesignWF()->ReadbackApeqWords()[5], 0x20000005u);
    EXPECT_EQ(DesignWF()->Bands().m_apeqWords, chipTwoOwn);
    // Bank register 0x05 without the mark is a biquad word.
    Answer(0x54, 0x05, 4, 0x10000055);
    EXPECT_EQ(Design()->ReadbackWords()[1][0], 0x10000055u);
    EXPECT_EQ(Design()->ReadbackApeqWords()[5], 0x10000005u);
}

TEST_F(ReadbackResults, ByteAnswersGoToTheirChipsImage)
{
    const uint8_t before1 = g_RegisterImage1[0x2A].load();
    Bridge().ExpectNothingSent([&] {
        Answer(0x54, 0x2A, 1, before1 ^ 0x5A);
        Answer(0x56, 0x2A, 1, 0x77);
    });
    EXPECT_EQ(g_RegisterImage1[0x2A].load(), before1 ^ 0x5A);
    EXPECT_EQ(g_RegisterImage2[0x2A].load(), 0x77);
    // Another byte count changes nothing.
    const auto words = Design()->ReadbackWords();
    Answer(0x54, 0x2A, 2, 0x12);
    Answer(0x54, 0x10, 2, 0x12);
    EXPECT_EQ(g_RegisterImage1[0x2A].load(), before1 ^ 0x5A);
    EXPECT_EQ(Design()->ReadbackWords(), words);
}

TEST_F(ReadbackResults, ProgressNeedsAReadbackTotal)
{
    auto progress = [&](int64_t pending) {
        KpaMessage msg{WM_KPA_READBACK_PROGRESS, pending, 0, "Progress On Board Reading", {}};
        SendKpaMessage(&Window(), std::move(msg));
    };
    SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_PROGRESS, 40);
    progress(3);
    EXPECT_EQ(Window().GetProgressPos(1014), 40) << "no readback queued yet";
    EXPECT_EQ(Window().GetItemText(1018), "Progress On Board Reading");
}

TEST_F(ReadbackResults, SnapshotTakesEachChipsStateAndMarksItValid)
{
    g_TwoChipMode = 1;
    g_RegisterImage1[0x20] = 0x31;
    g_RegisterImage1[0x77] = 0x99;  // past the snapshot's bytes
    g_RegisterImage2[0x20] = 0x32;
    Answer(0x54, 0x00, 4, 0x11000001);
    Answer(0x56, 0x00, 4, 0x11000002);
    Answer(0x54, 0x01, 4, 0x12000001, 1);
    // Chip 1's band-split words come from its designed table, chip 2's from its
    // read-back table.
    (*Split(0)->m_pDesignedWords)[2][1][3] = 0x13000001;
    (*Split(0)->m_pReadbackWords)[2][1][3] = 0x13000011;
    (*Split(1)->m_pDesignedWords)[2][1][3] = 0x13000002;
    (*Split(1)->m_pReadbackWords)[2][1][3] = 0x13000022;
    SendKpaMessage(&Window(), WM_KPA_SNAPSHOT_READBACK);

    const CompareSnapshot& snap = Window().GetCompareSnapshot();
    EXPECT_EQ(g_ReadbackValid[0].load(), 1);
    EXPECT_EQ(g_ReadbackValid[1].load(), 1);
    EXPECT_EQ(snap.chips[0].bytes[0x20], 0x31);
    EXPECT_EQ(snap.chips[1].bytes[0x20], 0x32);
    EXPECT_EQ(snap.chips[0].bytes.size(), 0x77u);
    EXPECT_EQ(snap.chips[0].biquadWords[0], 0x11000001u);
    EXPECT_EQ(snap.chips[1].biquadWords[0], 0x11000002u);
    EXPECT_EQ(snap.chips[0].apeqWords[1], 0x12000001u);
    EXPECT_EQ(snap.chips[0].splitWords[28], 0x13000001u);
    EXPECT_EQ(snap.chips[1].splitWords[28], 0x13000022u);
}

TEST_F(ReadbackResults, SnapshotOfOneChipLeavesChipTwo)
{
    SendKpaMessage(&Window(), WM_KPA_SNAPSHOT_READBACK);
    EXPECT_EQ(g_ReadbackValid[0].load(), 1);
    EXPECT_EQ(g_ReadbackValid[1].load(), 0);
}
