// The Filter Design pages' part of a settings file in the real main window: what
// loading sends to the simulated chips and reports as progress, what it shows,
// a save -> load -> save round trip, a load on a worker thread, and the presets.
#include <atomic>
#include <thread>

#include <QCoreApplication>

#include "filter/ui/filter_design_wf_dlg.h"
#include "tests/filter/file_bytes.h"
#include "tests/filter/filter_design_fixture.h"

using namespace filter_test;

namespace {

// The words are bracketed in mirrored order: 0x33 gets 3 and 0x7E gets the bank first, then 0x7E
// and 0x33 both go back to 0. With no words the result is just these four writes, which is what a
// preset without channels is expected to send.
std::vector<Bytes> Frame(uint8_t slave, uint8_t bank, const std::vector<Bytes>& words)
{
    return Join(std::vector<Bytes>{ByteOut(slave, 0x33, 3), ByteOut(slave, 0x7E, bank)}, words,
                std::vector<Bytes>{ByteOut(slave, 0x7E, 0), ByteOut(slave, 0x33, 0)});
}

// 100 (w + 1) / count for each word of a run, the remainder dropped.
std::vector<int64_t> Percentages(int count)
{
    // Counting from 1 makes the last value exactly 100, while the integer division repeats or
    // skips steps along the way: a count of 80 gives 1, 2, 3, 5 and so on, a count of 30 gives 3,
    // 6, 10. A count of 0 gives an empty list.
    std::vector<int64_t> out;
    for (int w = 1; w <= count; ++w)
        out.push_back(100 * w / count);
    return out;
}

// Section numbers count from 1 and band indexes from 0, so [Biquad2] lands in band 1 of the
// members, the edits and the expected words. CH2=0 is there to differ from the page's start state,
// where both channels are on.
constexpr const char* kPeakBand2 =
    "[Biquad2]\r\nFilterType=1\r\nFc=1000\r\ndBGain=6\r\nQfactor=0.7\r\n[CH Enable]\r\nCH1=1\r\nCH2=0\r\n"
    "[LC Filter]\r\nL1=22\r\nC1=1000\r\nC2=220\r\nR=4\r\n";

class SettingsTest : public FilterDesignPage {
protected:
    // The page's messages to the main window, recorded on their way there.
    std::vector<int64_t> LoadAndRecordProgress(CFilterDesignDlg* page, const std::function<void()>& load)
    {
        // The tap stands between page and window for this one load. It is a local, so the page has
        // to be given the real window back before the function returns.
        CMessageTap tap(&Window());
        page->SetMainWindow(&tap);
        load();
        // Messages can still be queued when the load returns. They are pumped until the tap is
        // empty, or the list built below could miss the last percentages.
        while (tap.QueuedCount() > 0)
            QCoreApplication::processEvents();
        DeliverPosted();
        page->SetMainWindow(&Window());
        std::vector<int64_t> progress;
        // Other commands travel under the same message, so only those with the progress code in
        // wParam count. Their order is kept, because the tests compare the whole sequence.
        for (const KpaMessage& m : tap.Of(WM_KPA_MAIN_COMMAND)) {
            if (m.wParam == KPA_CMD_PROGRESS)
                progress.push_back(m.lParam);
        }
        return progress;
    }
    std::string Text(PageId page, int id) { return Page<CFilterDesignDlg>(page)->GetItemText(id); }
};

}  // namespace

TEST_F(SettingsTest, LoadingWritesBankThreeWithTheBandWordsAndReportsProgress)
{
    ShowDesign();
    const std::string path = State().Path("peak.ini");
    WriteBytes(path, kPeakBand2);
    std::vector<int64_t> progress;
    // The load runs inside the packet check, so the percentages leave through a captured variable.
    // Bank 3 is expected although the file switches CH2 off: the channel switches change the page
    // here, not the bank, unlike WritePresetToChip, which picks the bank from them.
    Bridge().ExpectPackets([&] { progress = LoadAndRecordProgress(Design(), [&] { Design()->LoadSettingsSection(path, 1); }); },
                           Frame(kSlave1, 3, BandWords(kSlave1, {{1, kPeakPlain}})));
    EXPECT_EQ(progress, Percentages(80));
    // The edits show the texts as read; the members hold their values.
    EXPECT_EQ(Text(PageId::FilterDesign, kGain + 1), "6");
    EXPECT_EQ(Text(PageId::FilterDesign, kFc + 1), "1000");
    EXPECT_EQ(Design()->Bands().m_fc[1], 1000);
    EXPECT_EQ(Design()->Bands().m_gain[1], 6.0);
    EXPECT_EQ(Design()->Ch2(), 0);
    EXPECT_FALSE(Design()->GetCheck(kRight));
    EXPECT_EQ(Design()->LcTexts().c1, "1000");
    EXPECT_EQ(Text(PageId::FilterDesign, kC1), "1000");
}

TEST_F(SettingsTest, AnApeqBandLoadsItsRateIntoTheImageAndAddsTheApeqBank)
{
    g_RegisterImage1[0x12] = 0x08;  // BQ8 in APEQ mode
    ShowDesign();
    const std::string path = State().Path("apeq.ini");
    // Two numberings meet in this file: BQ08 is band index 7, and as the second APEQ band it is
    // also APEQ2, index 1 in the APEQ arrays. BQ07 to BQ09 map to APEQ indexes 0 to 2.
    WriteBytes(path, "[Biquad8]\r\nFilterType=1\r\nFc=1000\r\ndBGain=6\r\nQfactor=0.7\r\n[APEQ Enable]\r\nBQ08=1\r\n"
                     "[Limit]\r\nBQ08=0\r\n[APEQ Rate]\r\nAPEQ2=35\r\n[APEQ Th]\r\nAPEQ2=A8\r\n");
    std::vector<int64_t> progress;
    // One frame holds both parts. After the band words 0x7E switches from 3 to 8 for the APEQ
    // words, and the closing writes come once, at the very end.
    Bridge().ExpectPackets(
        [&] { progress = LoadAndRecordProgress(Design(), [&] { Design()->LoadSettingsSection(path, 1); }); },
        Frame(kSlave1, 3,
              Join(BandWords(kSlave1, {{7, kPeakDiff}}), std::vector<Bytes>{ByteOut(kSlave1, 0x7E, 8)},
                   ApeqWords(kSlave1, 1, {kPeakP0, kCoefficientOne, kPeakP2, kCoefficientZero}))));
    // Progress starts over for the second part: it climbs to 100 over 80 steps, then runs from 3
    // to 100 again over 30.
    std::vector<int64_t> expected = Percentages(80);
    const std::vector<int64_t> apeq = Percentages(30);
    expected.insert(expected.end(), apeq.begin(), apeq.end());
    EXPECT_EQ(progress, expected);
    // The rate text is read as hexadecimal, so "35" becomes 0x35. Its low digit 5 selects the
    // attack entry and its high digit 3 the release entry checked below.
    EXPECT_EQ(g_RegisterImage1[0x1B].load(), 0x35);
    EXPECT_EQ(Design()->Bands().m_apeqEnable[1], 1);
    EXPECT_TRUE(Design()->GetCheck(kApeqEnable + 1));
    EXPECT_EQ(Design()->ComboGetCurSel(kAttackRate + 8), 5);
    EXPECT_EQ(Design()->ComboGetCurSel(kReleaseRate + 8), 3);
}

TEST_F(SettingsTest, ALimitBandShowsATenthWhileItsMemberKeepsTheFilesGain)
{
    ShowDesign();
    const std::string path = State().Path("limit.ini");
    WriteBytes(path, "[Biquad9]\r\nFilterType=1\r\nFc=70000\r\ndBGain=4.5\r\nQfactor=0.7\r\n[APEQ Enable]\r\nBQ09=1\r\n"
                     "[Limit]\r\nBQ09=1\r\n");
    Design()->LoadSettingsSection(path, 1);
    EXPECT_EQ(Text(PageId::FilterDesign, kGain + 8), "0.1");
    EXPECT_FALSE(Design()->IsItemEnabled(kGain + 8));
    EXPECT_EQ(Design()->Bands().m_gain[8], 4.5);
    // Fc is kept unclamped and designs as 50000.
    EXPECT_EQ(Design()->Bands().m_fc[8], 70000);
    EXPECT_EQ(Design()->Bands().DesignInputs(8).fcHz, 50000);
}

TEST_F(SettingsTest, AFileWithoutBandsLeavesPageAndChipAlone)
{
    ShowDesign();
    EnterPeakBand(2);
    const std::string path = State().Path("empty.ini");
    // An empty FilterType does not count as a band. The channel and bass settings in the file must
    // then be ignored too, so CH1 stays on and 77 never reaches the global.
    WriteBytes(path, "[Biquad1]\r\nFilterType=\r\n[CH Enable]\r\nCH1=0\r\n[Subrix]\r\nFc=77\r\n");
    Bridge().ExpectNothingSent([&] { Design()->LoadSettingsSection(path, 1); });
    EXPECT_EQ(Design()->Bands().m_fc[2], 1000);
    EXPECT_EQ(Design()->Ch1(), 1);
    EXPECT_NE(g_SubrixFc[0].Get(), "77");
}

TEST_F(SettingsTest, TheBassFeaturesFrequencyIsReadIntoItsGlobal)
{
    const std::string path = State().Path("subrix.ini");
    WriteBytes(path, std::string(kPeakBand2) + "[Subrix]\r\nFilterType=2\r\nFc=45\r\nQfactor=1.5\r\n");
    // The page is not shown here, so the values have to arrive without its window. Fc and Q are
    // kept as the file's text, and only the type becomes a number.
    Design()->LoadSettingsSection(path, 0);
    EXPECT_EQ(g_SubrixFilterType[0].load(), 2);
    EXPECT_EQ(g_SubrixFc[0].Get(), "45");
    EXPECT_EQ(g_SubrixQ[0].Get(), "1.5");
}

TEST_F(SettingsTest, ChipTwoReadsItsOwnSectionsWithoutPacingOrProgress)
{
    ShowDesignWF();
    const std::string path = State().Path("chip2.ini");
    // Both chips' sections are in the file. Band 1 staying at 20 instead of 1000 proves that the
    // unprefixed [Biquad2] was passed over.
    WriteBytes(path, std::string(kPeakBand2) + "[#2 Biquad4]\r\nFilterType=1\r\nFc=1000\r\ndBGain=6\r\nQfactor=0.7\r\n");
    std::vector<int64_t> progress;
    Bridge().ExpectPackets(
        [&] { progress = LoadAndRecordProgress(DesignWF(), [&] { DesignWF()->LoadSettingsSection(path, 1); }); },
        Frame(kSlave2, 3, BandWords(kSlave2, {{3, kPeakPlain}})));
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(DesignWF()->Bands().m_fc[3], 1000);
    EXPECT_EQ(DesignWF()->Bands().m_fc[1], 20);
}

TEST_F(SettingsTest, ChipTwosOneChipFormUsesTheChipOneNames)
{
    auto* wf = Page<CFilterDesignWFDlg>(PageId::FilterDesignWF);
    ASSERT_NE(wf, nullptr);
    const std::string path = State().Path("single.ini");
    WriteBytes(path, kPeakBand2);
    // The unprefixed sections go to the second slave here. Writing the same state both ways
    // afterwards shows that only the section names differ: plain in the one-chip form, "#2" in the
    // two-chip form.
    Bridge().ExpectPackets([&] { wf->LoadSingleChipSection(path, 0); }, Frame(kSlave2, 3, BandWords(kSlave2, {{1, kPeakPlain}})));
    const std::string out = State().Path("single-out.ini");
    ASSERT_TRUE(wf->WriteSingleChipSection(out));
    const std::string bytes = ReadBytes(out);
    EXPECT_NE(bytes.find("[Biquad2]\r\nFilterType=1\r\nFc=1000\r\ndBGain=6.00\r\nQfactor=0.70\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("#2"), std::string::npos);
    const std::string two = State().Path("two.ini");
    ASSERT_TRUE(wf->WriteSettingsSection(two));
    EXPECT_NE(ReadBytes(two).find("[#2 Biquad2]\r\nFilterType=1\r\n"), std::string::npos);
}

TEST_F(SettingsTest, SaveLoadSaveGivesTheSameBytes)
{
    g_RegisterImage1[0x12] = 0x08;
    ShowDesign();
    EnterPeakBand(7);
    Click(kApeqEnable + 1);
    EnterPeakBand(3);
    Click(kRight);
    const std::string first = State().Path("first.ini");
    ASSERT_TRUE(Design()->WriteSettingsSection(first));
    // The frequency and the right channel are changed after the first save, so the load has to
    // bring both back. Without these edits a load that did nothing would also give equal files.
    TypeInto(kFc + 3, "2500");
    Click(kRight);
    Design()->LoadSettingsSection(first, 1);
    const std::string second = State().Path("second.ini");
    ASSERT_TRUE(Design()->WriteSettingsSection(second));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    EXPECT_NE(ReadBytes(first).find("[P0]\r\n"), std::string::npos);
}

TEST_F(SettingsTest, ALoadOnAWorkerWhileTheUserEditsABand)
{
    ShowDesign();
    const std::string path = State().Path("worker.ini");
    WriteBytes(path, kPeakBand2);
    Bridge().ExpectPackets(
        [&] {
            // The flag is set on the worker and polled on this thread, hence the atomic. It is
            // captured by reference, so the worker must be joined before this scope ends.
            std::atomic<bool> done{false};
            std::thread worker([&] {
                Design()->LoadSettingsSection(path, 1);
                done = true;
            });
            // Band 5 is not in the file, so the typed gain must survive the load, and it must
            // leave the expected words as they are.
            TypeInto(kGain + 5, "3");
            // The worker hands its GUI steps over and waits for them to run here.
            while (!done.load())
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            worker.join();
        },
        Frame(kSlave1, 3, BandWords(kSlave1, {{1, kPeakPlain}})));
    DeliverPosted();
    EXPECT_EQ(Design()->Bands().m_fc[1], 1000);
    EXPECT_EQ(Design()->Bands().m_gain[5], 3.0);
}

TEST_F(SettingsTest, APresetStoredWrittenToChannelOneAndLoadedBack)
{
    ShowDesign();
    EnterPeakBand(1);
    Click(kRight);
    Design()->SetThreshold(2, 90, 0);
    FilterPreset preset;
    Design()->StoreToPreset(preset);
    EXPECT_EQ(preset.bands[1].type, 1);
    EXPECT_EQ(preset.bands[1].Fc, "1000");
    EXPECT_EQ(preset.bands[1].gain, "6.00");
    EXPECT_EQ(preset.bands[1].Q, "0.70");
    EXPECT_EQ(preset.ch1, 1);
    EXPECT_EQ(preset.ch2, 0);
    EXPECT_EQ(preset.apeq[2].threshold, 0xDA);  // 90 - 128 modulo 256
    EXPECT_EQ(preset.anyApeq, 0);
    EXPECT_EQ(preset.l1, "10");
    EXPECT_EQ(preset.baseSpl, "81.0");
    // The preset's words lie in one flat array, five to a band, so band 1 starts at index 5.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(preset.biquadWords[5 + c], kPeakPlain[c]);
    // With channel one on and channel two off the bank is 1. The test below gets 0 for neither and
    // 2 for channel two alone.
    Bridge().ExpectPackets([&] { Design()->WritePresetToChip(preset); },
                           Frame(kSlave1, 1, BandWords(kSlave1, {{1, kPeakPlain}})));
    // Frequency, right channel and threshold are moved away from the stored values first, so that
    // the checks after the load can pass only if the preset restored them.
    TypeInto(kFc + 1, "2000");
    Click(kRight);
    Design()->SetThreshold(2, 10, 0);
    // Showing a preset writes nothing: its words went with WritePresetToChip.
    Bridge().ExpectNothingSent([&] { Design()->LoadFromPreset(preset); });
    EXPECT_EQ(Text(PageId::FilterDesign, kFc + 1), "1000");
    EXPECT_EQ(Design()->Bands().m_fc[1], 1000);
    EXPECT_EQ(Design()->Bands().m_thresholdPos[2], 90);
    EXPECT_EQ(Design()->Ch2(), 0);
    EXPECT_FALSE(Design()->GetCheck(kRight));
    FilterPreset again;
    Design()->StoreToPreset(again);
    for (int b = 0; b < kEqBands; ++b) {
        EXPECT_EQ(again.bands[b].type, preset.bands[b].type) << b;
        EXPECT_EQ(again.bands[b].Fc, preset.bands[b].Fc) << b;
        EXPECT_EQ(again.bands[b].gain, preset.bands[b].gain) << b;
        EXPECT_EQ(again.bands[b].Q, preset.bands[b].Q) << b;
    }
    EXPECT_EQ(again.biquadWords, preset.biquadWords);
    EXPECT_EQ(again.apeq[2].threshold, preset.apeq[2].threshold);
}

TEST_F(SettingsTest, APresetWithNoChannelSkipsTheBandWords)
{
    FilterPreset preset;
    Design()->StoreToPreset(preset);
    preset.ch1 = 0;
    preset.ch2 = 0;
    // Bank 0 selects no channel, so the frame goes out empty. Switching channel two on brings back
    // the full set of default band words in bank 2.
    Bridge().ExpectPackets([&] { Design()->WritePresetToChip(preset); }, Frame(kSlave1, 0, {}));
    preset.ch2 = 1;
    Bridge().ExpectPackets([&] { Design()->WritePresetToChip(preset); }, Frame(kSlave1, 2, BandWords(kSlave1)));
}

TEST_F(SettingsTest, APresetKeepsAtMostOneHundredTwentySevenCharacters)
{
    // In fixed notation with two decimals 1e300 needs 301 digits, a point and two more, 304
    // characters in all, so the text is cut at 127. The digits 525 after the zeros come from the
    // nearest double, which is not exactly 1e300.
    Design()->Bands().m_gain[4] = 1e300;
    FilterPreset preset;
    Design()->StoreToPreset(preset);
    ASSERT_EQ(preset.bands[4].gain.size(), 127u);
    EXPECT_EQ(preset.bands[4].gain.substr(0, 20), "10000000000000000525");
}

TEST_F(SettingsTest, LoadingAPresetWithoutTheWindowSetsTheMembers)
{
    FilterPreset preset;
    Design()->StoreToPreset(preset);
    // The fields are type, Fc, gain and Q, the last three as text. As with a settings file, 70000
    // must reach the member unclamped.
    preset.bands[6] = {1, "70000", "-2.50", "1.20"};
    Design()->LoadFromPreset(preset);
    EXPECT_EQ(Design()->Bands().m_type[6], 1);
    EXPECT_EQ(Design()->Bands().m_fc[6], 70000);
    EXPECT_EQ(Design()->Bands().m_gain[6], -2.5);
    EXPECT_EQ(Design()->Bands().m_q[6], 1.2);
}

TEST_F(SettingsTest, StartUpGivesTheTwoWayRecordsTheGraphFrequencies)
{
    // Nothing is set up here, so start-up alone must have filled the records. Index 120 is not the
    // end: 16 more points follow the one at 20000.
    for (const FilterPreset& path : g_TwoWayPaths) {
        EXPECT_EQ(path.pointCount, 137);
        EXPECT_EQ(path.frequencies[0], 20);
        EXPECT_EQ(path.frequencies[120], 20000);
    }
}
