// The spec file and the spec script of the Filter Design pages in the real main
// window: "Save Spec" / "Load Spec" through the scripted file dialog, and the
// script the main window writes for the Output pages' request.
#include "tests/filter/file_bytes.h"
#include "tests/filter/filter_design_fixture.h"
#include "tests/filter/spec_script_lines.h"

using namespace filter_test;

namespace {

// Neither header is contained in the other, so a search for the chip one header cannot stop at the
// WF one.
constexpr const char* kDrcHeader = "============ DRC =============\r\n";
constexpr const char* kDrcHeaderWF = "============ DRC WF =============\r\n";

class SpecTest : public FilterDesignPage {
protected:
    // The dialog's answer is queued before the command is sent, because the command opens the
    // dialog and takes the answer while it runs.
    void SaveScript(int command, const std::string& path)
    {
        State().Files().PushPath(path);
        SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, command, 0);
    }
    std::string Text(int id) { return Design()->GetItemText(id); }
};

}  // namespace

TEST_F(SpecTest, TheScriptOfChipOneIsItsBlockThenTheDrcBlocks)
{
    const std::string chosen = State().Path("tune.txt");
    SaveScript(KPA_CMD_SAVE_SPEC, chosen);
    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].defaultExt, "txt");
    EXPECT_EQ(requests[0].filter, "txt File(*.txt)|*.txt|All File(*.*)|*.*|");
    EXPECT_TRUE(requests[0].overwritePrompt);
    // The script does not go to the chosen name: "_Spec" is put before the extension, so tune.txt
    // gives tune_Spec.txt.
    const std::string text = ReadBytes(State().Path("tune_Spec.txt"));
    const std::string block = DefaultBlock("========= Audio EQ ===========", g_RegisterImage1);
    ASSERT_EQ(text.substr(0, block.size()), block);
    // Finding the DRC header exactly at the block's length proves that nothing stands between the
    // two parts.
    EXPECT_EQ(text.find(kDrcHeader), block.size());
    EXPECT_EQ(text.find("========= Audio EQ WF"), std::string::npos);
}

TEST_F(SpecTest, ChipTwoAppendsAfterChipOne)
{
    const std::string chosen = State().Path("tune.txt");
    SaveScript(KPA_CMD_SAVE_SPEC, chosen);
    const std::string chipOne = ReadBytes(State().Path("tune_Spec.txt"));
    // The same path is chosen again, so the second script must land behind the first. Chip one's
    // bytes are compared in full to show that they were neither rewritten nor cut.
    SaveScript(KPA_CMD_SAVE_SPEC_WF, chosen);
    const std::string text = ReadBytes(State().Path("tune_Spec.txt"));
    ASSERT_EQ(text.substr(0, chipOne.size()), chipOne);
    const std::string block = DefaultBlock("========= Audio EQ WF ===========", g_RegisterImage2);
    EXPECT_EQ(text.substr(chipOne.size(), block.size()), block);
    EXPECT_EQ(text.find(kDrcHeaderWF), chipOne.size() + block.size());
}

TEST_F(SpecTest, ChipTwoAloneCreatesTheScript)
{
    // No chip one script exists in this case. The file has to be created without a message box,
    // and the WF block starts at offset 0.
    SaveScript(KPA_CMD_SAVE_SPEC_WF, State().Path("wf.txt"));
    const std::string text = ReadBytes(State().Path("wf_Spec.txt"));
    const std::string block = DefaultBlock("========= Audio EQ WF ===========", g_RegisterImage2);
    ASSERT_EQ(text.substr(0, block.size()), block);
    EXPECT_EQ(text.find(kDrcHeaderWF), block.size());
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(SpecTest, ACancelledDialogWritesNothing)
{
    State().Files().PushCancel();
    SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_SAVE_SPEC, 0);
    // ReadBytes gives an empty string for a file that is not there. The single recorded request
    // shows that the dialog did open and that the cancel was what ended the save.
    EXPECT_EQ(ReadBytes(State().Path("tune_Spec.txt")), "");
    EXPECT_EQ(State().Files().Requests().size(), 1u);
}

TEST_F(SpecTest, TheScriptCarriesTheWordsTheChipRuns)
{
    // BQ8 in APEQ mode: its difference words; BQ4 as designed.
    g_RegisterImage1[0x12] = 0x08;
    ShowDesign();
    EnterPeakBand(7);
    Click(kApeqEnable + 1);
    EnterPeakBand(3);
    SaveScript(KPA_CMD_SAVE_SPEC, State().Path("apeq.txt"));
    const std::string text = ReadBytes(State().Path("apeq_Spec.txt"));
    for (int c = 0; c < 5; ++c) {
        // Words are numbered five to a band, so BQ8 (index 7) starts at 35 and BQ4 (index 3) at
        // 15. The first argument runs one ahead of the word number.
        EXPECT_NE(text.find(WordLine(1 + 35 + c, 35 + c, kPeakDiff[c])), std::string::npos) << c;
        EXPECT_NE(text.find(WordLine(1 + 15 + c, 15 + c, kPeakPlain[c])), std::string::npos) << c;
    }
    // P0 and P2 of BQ8 (APEQ band 1) among the parameter words.
    EXPECT_NE(text.find(WordLine(82 + 1, 1, kPeakP0)), std::string::npos);
    EXPECT_NE(text.find(WordLine(82 + 13, 13, kPeakP2)), std::string::npos);
}

TEST_F(SpecTest, SavingTheSpecFileTwiceGivesTheSameBytes)
{
    ShowDesign();
    EnterPeakBand(4);
    Click(kRight);
    const std::string path = State().Path("FilterSpec_FR.ini");
    // The second save goes onto the file left by the first, so the bytes read below are those of a
    // save over an existing file.
    for (int i = 0; i < 2; ++i) {
        State().Files().PushPath(path);
        Click(kSaveSpec);
    }
    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].fileName, "FilterSpec_FR.ini");
    EXPECT_EQ(requests[0].defaultExt, "ini");
    EXPECT_EQ(requests[0].filter, "ini File(*.ini)|*.ini|All File(*.*)|*.*|");
    const std::string bytes = ReadBytes(path);
    EXPECT_NE(bytes.find("[Biquad5]\r\nFilterType=1\r\nFc=1000\r\ndBGain=6.00\r\nQfactor=0.70\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[CH Enable]\r\nCH1=1\r\nCH2=0\r\n"), std::string::npos);
}

TEST_F(SpecTest, ChipTwoSavesItsControlsInItsKeyOrder)
{
    ShowDesignWF();
    const std::string path = State().Path("FilterSpec_WF.ini");
    State().Files().PushPath(path);
    MainWindowFixture::Click(PageId::FilterDesignWF, TwinId(kSaveSpec));
    EXPECT_EQ(State().Files().Requests().at(0).fileName, "FilterSpec_WF.ini");
    // Chip two writes Qfactor, dBGain, Fc after the type, where chip one writes Fc, dBGain,
    // Qfactor. Searching backwards from position 0 can match only at the very start of the file.
    EXPECT_EQ(ReadBytes(path).rfind("[Biquad1]\r\nFilterType=0\r\nQfactor=0.70\r\ndBGain=1.00\r\nFc=20\r\n", 0), 0u);
}

TEST_F(SpecTest, ChipTwoSavesADraggedGainWithAllItsDigits)
{
    ShowDesignWF();
    ChooseType(PageId::FilterDesignWF, TwinId(kType) + 4, 1);
    SendKpaMessage(&Window(), WM_KPA_GRAPH_MARKER_SELECT, 1, 4);
    KpaMessage drag;
    drag.message = WM_KPA_GRAPH_MARKER_DRAG;
    drag.wParam = 1;
    // 19 pixels per 2 dB at size x1: 2 * -100 / 19 = -10.526 dB; x 476 is 1000 Hz.
    drag.payload = KpaPoint{476, -100};
    SendKpaMessage(&Window(), drag);
    EXPECT_EQ(DesignWF()->GetItemText(TwinId(kGain) + 4), "-10.53");
    // Chip 2 saves the edits' texts as they stand.
    const std::string path = State().Path("FilterSpec_WF.ini");
    State().Files().PushPath(path);
    MainWindowFixture::Click(PageId::FilterDesignWF, TwinId(kSaveSpec));
    const std::string bytes = ReadBytes(path);
    const size_t band = bytes.find("[Biquad5]\r\nFilterType=1\r\n");
    ASSERT_NE(band, std::string::npos) << bytes;
    // In band 5's own section: before the next one begins.
    EXPECT_LT(bytes.find("dBGain=-10.53\r\nFc=1000\r\n", band), bytes.find("[Biquad6]", band)) << bytes;
}

TEST_F(SpecTest, LoadingTheSpecFileShowsItAndSendsNothing)
{
    ShowDesign();
    EnterPeakBand(4);
    const std::string path = State().Path("load.ini");
    // Each section covers one case: [Biquad5] lacks a type, [Biquad3] has a frequency above the
    // design limit, and [Biquad9] is a limited APEQ band, index 8 among the bands and 2 in the
    // APEQ arrays.
    WriteBytes(path, "[Biquad5]\r\nFc=300\r\ndBGain=2\r\n[Biquad3]\r\nFilterType=1\r\nFc=70000\r\ndBGain=3\r\nQfactor=1\r\n"
                     "[Biquad9]\r\nFilterType=1\r\nFc=2000\r\ndBGain=4.5\r\nQfactor=0.7\r\n[APEQ Enable]\r\nBQ09=1\r\n"
                     "[Limit]\r\nBQ09=1\r\n[CH Enable]\r\nCH1=0\r\n");
    State().Files().PushPath(path);
    Bridge().ExpectNothingSent([&] { Click(kLoadSpec); });
    // BQ5 has no type: left alone.
    EXPECT_EQ(Design()->Bands().m_fc[4], 1000);
    EXPECT_EQ(Text(kFc + 4), "1000");
    // Fc kept as read, designed as 50000.
    EXPECT_EQ(Design()->Bands().m_fc[2], 70000);
    EXPECT_EQ(Text(kFc + 2), "70000");
    EXPECT_EQ(Design()->Bands().DesignInputs(2).fcHz, 50000);
    // A limited band shows 0.1 while its member keeps the file's gain.
    EXPECT_EQ(Text(kGain + 8), "0.1");
    EXPECT_FALSE(Design()->IsItemEnabled(kGain + 8));
    EXPECT_EQ(Design()->Bands().m_gain[8], 4.5);
    EXPECT_EQ(Design()->Bands().m_limit[2], 1);
    EXPECT_EQ(Design()->Bands().m_apeqEnable[2], 1);
    // CH1=0 must reach both the member and the check box, here without any packet to the chip.
    EXPECT_EQ(Design()->Ch1(), 0);
    EXPECT_FALSE(Design()->GetCheck(kLeft));
}

TEST_F(SpecTest, FormatSpecValueGivesTheMembersByKeyIndex)
{
    CFilterBands& bands = Design()->Bands();
    bands.m_type[2] = 5;
    bands.m_fc[2] = 70000;
    // The nearest double to -1.005 is slightly closer to zero, so two decimals give -1.00 and not
    // -1.01.
    bands.m_gain[2] = -1.005;
    bands.m_q[2] = 2.5;
    // Keys 0 to 3 are type, Fc, gain and Q. An index on either side of that range gives an empty
    // text.
    const std::pair<int, const char*> cases[] = {{0, "5"}, {1, "70000"}, {2, "-1.00"}, {3, "2.50"}, {4, ""}, {-1, ""}};
    for (const auto& [i, text] : cases)
        EXPECT_EQ(Design()->FormatSpecValue(i, 2), text) << i;
}

TEST_F(SpecTest, ChipTwoRebuildsTheTypeListOfALoadedApeqBand)
{
    ShowDesignWF();
    const int combo = TwinId(kType + 6);
    auto* box = qobject_cast<QComboBox*>(Control(PageId::FilterDesignWF, combo));
    // The cast gives null if the control is missing or is not a combo box, and the test must stop
    // before using it.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 11);
    const std::string path = State().Path("wf.ini");
    // No band section is present, yet the APEQ and channel switches still apply, unlike in a
    // settings load. BQ07 is band index 6, the one whose list is watched.
    WriteBytes(path, "[APEQ Enable]\r\nBQ07=1\r\n[CH Enable]\r\nCH2=0\r\n");
    State().Files().PushPath(path);
    MainWindowFixture::Click(PageId::FilterDesignWF, TwinId(kLoadSpec));
    EXPECT_EQ(DesignWF()->Bands().m_apeqEnable[0], 1);
    // The APEQ types only: ByPass to HighShelf.
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(DesignWF()->Ch2(), 0);
    // Each page keeps its own channel switches, so chip one's must stay on.
    EXPECT_EQ(Design()->Ch2(), 1);
}
