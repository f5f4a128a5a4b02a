// What the Filter Design pages send to the simulated chips, byte for byte: Apply,
// Filter Enable, the APEQ controls, Limit, the threshold sliders, the hidden
// "All BQ Enable" box and the single-band requests of other pages.
#include <algorithm>
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QSlider>
#include <QWheelEvent>

#include "tests/filter/filter_design_fixture.h"

using namespace filter_test;

namespace {

using ApplyTest = FilterDesignPage;

}  // namespace

// The bank value is a mask with bit 0 for left and bit 1 for right, so both channels give 3. The
// band words sit between the writes that open the frame, 0x33 and then 0x7E, and those that put
// both back to 0 in reverse order.
TEST_F(ApplyTest, ApplyFramesTheBandWordsForTheTickedChannels)
{
    struct Case {
        bool left;
        bool right;
        uint8_t bank;
    };
    for (const Case c : {Case{true, true, 3}, Case{false, true, 2}, Case{true, false, 1}}) {
        ShowDesign();
        // Both boxes start ticked, so a click takes a channel out.
        if (!c.left)
            Click(kLeft);
        if (!c.right)
            Click(kRight);
        Bridge().ExpectPackets([&] { Click(kApply); },
                               Join(std::vector<Bytes>{ByteOut(kSlave1, 0x33, 3), ByteOut(kSlave1, 0x7E, c.bank)},
                                    BandWords(kSlave1),
                                    std::vector<Bytes>{ByteOut(kSlave1, 0x7E, 0), ByteOut(kSlave1, 0x33, 0)}));
        EXPECT_EQ(Design()->Ch1(), c.left ? 1 : 0);
        EXPECT_EQ(Design()->Ch2(), c.right ? 1 : 0);
        // The boxes come back from CH1 and CH2; back to both for the next case.
        LeaveDesign();
        ShowDesign();
        EXPECT_EQ(Design()->GetCheck(kLeft), c.left);
        if (!c.left)
            Click(kLeft);
        if (!c.right)
            Click(kRight);
        LeaveDesign();
    }
}

TEST_F(ApplyTest, ApplyWithNoChannelSendsTheFrameButNoBandWords)
{
    ShowDesign();
    Click(kLeft);
    Click(kRight);
    // With no channel the bank mask is 0 and the band words are left out. The closing writes still
    // follow, which is why 0x7E is set to 0 twice in a row.
    Bridge().ExpectPackets([&] { Click(kApply); }, {ByteOut(kSlave1, 0x33, 3), ByteOut(kSlave1, 0x7E, 0),
                                                    ByteOut(kSlave1, 0x7E, 0), ByteOut(kSlave1, 0x33, 0)});
}

TEST_F(ApplyTest, AnApeqBandSendsItsDifferenceWordsAndTheApeqBank)
{
    // BQ8 in APEQ mode by register 0x12 (bits 3-2), designed as the reference peak.
    g_RegisterImage1[0x12] = 0x08;
    ShowDesign();
    EnterPeakBand(7);
    Click(kLeft);
    // Only right is ticked, so the band words go to bank 2. The thirty APEQ words follow in bank 8
    // inside the same frame, with values of their own for APEQ band 1 alone.
    Bridge().ExpectPackets([&] { Click(kApply); },
                           Join(std::vector<Bytes>{ByteOut(kSlave1, 0x33, 3), ByteOut(kSlave1, 0x7E, 2)},
                                BandWords(kSlave1, {{7, kPeakDiff}}), std::vector<Bytes>{ByteOut(kSlave1, 0x7E, 8)},
                                ApeqWords(kSlave1, 1, {kPeakP0, kCoefficientOne, kPeakP2, kCoefficientZero}),
                                std::vector<Bytes>{ByteOut(kSlave1, 0x7E, 0), ByteOut(kSlave1, 0x33, 0)}));
}

TEST_F(ApplyTest, AnApeqBoxWritesTheChipOnlyWhileTheFilterIsEnabled)
{
    ShowDesign();
    EnterPeakBand(8);
    // Bypass: only the design changes.
    Bridge().ExpectNothingSent([&] { Click(kApeqEnable + 2); });
    // Takes the tick away again, so that Enable gives mode 1 to the four bands of the register:
    // 0x55 is four fields of 01.
    Click(kApeqEnable + 2);
    Click(kEnable);
    ASSERT_EQ(g_FilterEnabled[0].load(), 1);
    ASSERT_EQ(g_RegisterImage1[0x12].load(), 0x55);
    // Ticking turns bits 5-4, the field of BQ9, from 1 into 2, so 0x55 becomes 0x65 in both
    // registers of the pair. Then just that band's five words are sent, in bank 3 for both
    // channels.
    std::vector<Bytes> expected = {ByteOut(kSlave1, 0x12, 0x65), ByteOut(kSlave1, 0x13, 0x65),
                                   ByteOut(kSlave1, 0x33, 3), ByteOut(kSlave1, 0x7E, 3)};
    AppendBand(expected, kSlave1, 8, kPeakDiff);
    expected.push_back(ByteOut(kSlave1, 0x7E, 0));
    expected.push_back(ByteOut(kSlave1, 0x33, 0));
    Bridge().ExpectPackets([&] { Click(kApeqEnable + 2); }, expected);
    // Unticked again: mode 1 and the plain design words.
    expected = {ByteOut(kSlave1, 0x12, 0x55), ByteOut(kSlave1, 0x13, 0x55), ByteOut(kSlave1, 0x33, 3),
                ByteOut(kSlave1, 0x7E, 3)};
    AppendBand(expected, kSlave1, 8, kPeakPlain);
    expected.push_back(ByteOut(kSlave1, 0x7E, 0));
    expected.push_back(ByteOut(kSlave1, 0x33, 0));
    Bridge().ExpectPackets([&] { Click(kApeqEnable + 2); }, expected);
}

TEST_F(ApplyTest, AnApeqBoxWithTheEqCurveOffStillWritesTheChip)
{
    ShowDesign();
    Click(kEnable);
    Click(kShowEq);
    ASSERT_FALSE(Design()->GetCheck(kShowEq));
    // A marker value: redrawing the curve would overwrite it, so finding it again after the click
    // shows that the graph was left alone.
    Design()->Graph().GetPlot().curves[4][0] = 12345;
    // BQ11 uses bits 1-0 of 0x14, so 0xF5 becomes 0xF6 and the upper bits stay. The band was never
    // edited, so its words are the unity ones.
    std::vector<Bytes> expected = {ByteOut(kSlave1, 0x14, 0xF6), ByteOut(kSlave1, 0x15, 0xF6),
                                   ByteOut(kSlave1, 0x33, 3), ByteOut(kSlave1, 0x7E, 3)};
    AppendBand(expected, kSlave1, 10, kUnityBiquadWords);
    expected.push_back(ByteOut(kSlave1, 0x7E, 0));
    expected.push_back(ByteOut(kSlave1, 0x33, 0));
    Bridge().ExpectPackets([&] { Click(kApeqEnable + 4); }, expected);
    // The curve waits for the EQ box.
    EXPECT_EQ(Design()->Graph().GetPlot().curves[4][0], 12345);
}

TEST_F(ApplyTest, EnableSetsTheModeFieldsByTheApeqBandsAndBypassClearsThem)
{
    ShowDesign();
    // Each value is sent twice, to an even register and to the odd one after it. The APEQ ticks
    // change just the last two values, since BQ7 to BQ10 share 0x12 and BQ11 and BQ12 share 0x14.
    auto modes = [&](uint8_t bq1, uint8_t bq7, uint8_t bq11) {
        return std::vector<Bytes>{ByteOut(kSlave1, 0x0E, bq1), ByteOut(kSlave1, 0x0F, bq1), ByteOut(kSlave1, 0x10, 7),
                                  ByteOut(kSlave1, 0x11, 7),   ByteOut(kSlave1, 0x12, bq7), ByteOut(kSlave1, 0x13, bq7),
                                  ByteOut(kSlave1, 0x14, bq11), ByteOut(kSlave1, 0x15, bq11)};
    };
    Bridge().ExpectPackets([&] { Click(kEnable); }, modes(0x15, 0x55, 0xF5));
    EXPECT_EQ(g_FilterEnabled[0].load(), 1);
    // Bypass comes first so that the six ticks below change the design without writing to the
    // chip.
    Click(kBypass);
    for (int k = 0; k < kApeqBands; ++k)
        Click(kApeqEnable + k);
    // With all six ticked, their fields go from 1 to 2: 0x55 becomes 0xAA, and the low half of
    // 0xF5 becomes A.
    Bridge().ExpectPackets([&] { Click(kEnable); }, modes(0x15, 0xAA, 0xFA));
    Bridge().ExpectPackets([&] { Click(kBypass); },
                           {ByteOut(kSlave1, 0x0E, 0), ByteOut(kSlave1, 0x0F, 0), ByteOut(kSlave1, 0x10, 0),
                            ByteOut(kSlave1, 0x11, 0), ByteOut(kSlave1, 0x12, 0), ByteOut(kSlave1, 0x13, 0),
                            ByteOut(kSlave1, 0x14, 0), ByteOut(kSlave1, 0x15, 0)});
    EXPECT_EQ(g_FilterEnabled[0].load(), 0);
}

TEST_F(ApplyTest, BypassLeavesBq1WithTheBassFeatureOnBothChannels)
{
    // A 2 in the lowest field gives BQ1 to the bass feature. Bypass clears the other mode
    // registers but must keep this field in 0x0E and 0x0F, or it would switch the bass filter off
    // too.
    g_RegisterImage1[0x0E] = 0x02;
    g_RegisterImage1[0x0F] = 0x02;
    ShowDesign();
    Bridge().ExpectPackets([&] { Click(kBypass); },
                           {ByteOut(kSlave1, 0x0E, 2), ByteOut(kSlave1, 0x0F, 2), ByteOut(kSlave1, 0x10, 0),
                            ByteOut(kSlave1, 0x11, 0), ByteOut(kSlave1, 0x12, 0), ByteOut(kSlave1, 0x13, 0),
                            ByteOut(kSlave1, 0x14, 0), ByteOut(kSlave1, 0x15, 0)});
}

TEST_F(ApplyTest, LimitSendsTheBandsLimitWordsInTheApeqBank)
{
    ShowDesign();
    Click(kApeqEnable + 3);
    // P0 to P3 of APEQ band 3 go to registers 6 * p + 3, that is 3, 9, 15 and 21. The threshold
    // words have a row of their own from 0x1F, so band 3 uses 0x22.
    Bridge().ExpectPackets([&] { Click(kLimit + 3); },
                           {ByteOut(kSlave1, 0x7E, 8), WordOut(kSlave1, 3, 0x107D11D0), WordOut(kSlave1, 9, 0x1F7FFFFF),
                            WordOut(kSlave1, 15, 0x0A3DB800), WordOut(kSlave1, 21, 0x11800000),
                            WordOut(kSlave1, 0x22, 0x11000000), ByteOut(kSlave1, 0x7E, 0)});
    // The limit puts its own gain in the field and locks it. Taking the tick away unlocks the
    // field but sends nothing to the chip.
    EXPECT_EQ(Design()->GetItemText(kGain + 9), "0.1");
    EXPECT_FALSE(Design()->IsItemEnabled(kGain + 9));
    Bridge().ExpectNothingSent([&] { Click(kLimit + 3); });
    EXPECT_TRUE(Design()->IsItemEnabled(kGain + 9));
}

TEST_F(ApplyTest, RatesWriteTheirFieldsOfTheBandsRateRegister)
{
    // Attack is the low half of the register and release the high half: 0x35 shows as 5 and 3. It
    // is set before the page opens because the boxes are filled from it.
    g_RegisterImage1[0x1B] = 0x35;
    ShowDesign();
    EXPECT_EQ(Design()->ComboGetCurSel(kAttackRate + 8), 5);
    EXPECT_EQ(Design()->ComboGetCurSel(kReleaseRate + 8), 3);
    Click(kApeqEnable + 1);
    auto* attack = qobject_cast<QComboBox*>(Control(PageId::FilterDesign, kAttackRate + 8));
    auto* release = qobject_cast<QComboBox*>(Control(PageId::FilterDesign, kReleaseRate + 8));
    ASSERT_TRUE(attack && release);
    EXPECT_EQ(attack->count(), 11);
    EXPECT_EQ(release->count(), 8);
    // Each choice replaces its own half and keeps the other: attack 10 makes 0x35 into 0x3A, then
    // release 4 makes that 0x4A.
    Bridge().ExpectPackets([&] { ChooseType(PageId::FilterDesign, kAttackRate + 8, 10); },
                           {ByteOut(kSlave1, 0x1B, 0x3A)});
    Bridge().ExpectPackets([&] { ChooseType(PageId::FilterDesign, kReleaseRate + 8, 4); },
                           {ByteOut(kSlave1, 0x1B, 0x4A)});
}

TEST_F(ApplyTest, AThresholdSliderStepsAsATrackBarByKeyAndWheel)
{
    ShowDesign();
    Click(kApeqEnable + 2);
    const int slider = kThreshold + 16;
    QWidget* control = Control(PageId::FilterDesign, slider);
    ASSERT_NE(control, nullptr);
    control->setFocus();
    // Up goes toward the minimum: 40 -> 39, +0.1 dB (the table's word of 39).
    Bridge().ExpectPackets([&] { QTest::keyClick(control, Qt::Key_Up); },
                           {ByteOut(kSlave1, 0x7E, 8), WordOut(kSlave1, 0x21, 0x107D0000), ByteOut(kSlave1, 0x7E, 0)});
    EXPECT_EQ(Design()->GetSliderPos(slider), 39);
    EXPECT_EQ(Design()->GetItemText(kThresholdLabel + 16), "0.1 dB");
    // A wheel notch forward: one more step the same way, and the bank back to 0.
    const QPointF at = control->rect().center();
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    Bridge().ExpectPackets([&] { QApplication::sendEvent(control, &wheel); },
                           {ByteOut(kSlave1, 0x7E, 8), WordOut(kSlave1, 0x21, 0x107A4000), ByteOut(kSlave1, 0x7E, 0)});
    EXPECT_EQ(Design()->Bands().m_thresholdPos[2], 38);
    EXPECT_EQ(Design()->GetItemText(kThresholdLabel + 16), "0.2 dB");
}

TEST_F(ApplyTest, AThresholdScrollSwitchesTheBankOnceWritesEachStepAndEndsInBankZero)
{
    ShowDesign();
    Click(kApeqEnable + 2);
    // The controls of neighbouring APEQ bands are 8 ids apart, so 16 is band 2, BQ9.
    const int slider = kThreshold + 16;
    EXPECT_EQ(Design()->GetItemText(kThresholdLabel + 16), "0 dB");
    QWidget* control = Control(PageId::FilterDesign, slider);
    ASSERT_NE(control, nullptr);
    control->setFocus();
    Bridge().ExpectPackets(
        [&] {
            // Five presses with a single release make one scroll. The first press selects bank 8,
            // each step writes one word, 0x18000 above the last, and the release returns to bank
            // 0. A release after every press would end the scroll each time.
            for (int step = 0; step < 5; ++step)
                QTest::keyPress(control, Qt::Key_Right);
            QTest::keyRelease(control, Qt::Key_Right);
        },
        {ByteOut(kSlave1, 0x7E, 8), WordOut(kSlave1, 0x21, 0x11018000), WordOut(kSlave1, 0x21, 0x11030000),
         WordOut(kSlave1, 0x21, 0x11048000), WordOut(kSlave1, 0x21, 0x11060000), WordOut(kSlave1, 0x21, 0x11078000),
         ByteOut(kSlave1, 0x7E, 0)});
    EXPECT_EQ(Design()->GetItemText(kThresholdLabel + 16), "-0.5 dB");
    EXPECT_EQ(Design()->Bands().m_thresholdPos[2], 45);
    // The position is the page's: a new window shows it.
    LeaveDesign();
    ShowDesign();
    EXPECT_EQ(Design()->GetSliderPos(slider), 45);
    EXPECT_EQ(Design()->GetItemText(kThresholdLabel + 16), "-0.5 dB");
}

TEST_F(ApplyTest, TheHiddenAllBqEnableBoxWritesEachChipInItsOrder)
{
    ShowDesign();
    EXPECT_FALSE(Design()->IsItemShown(kAllBqEnable));
    // No code shows it; the test does, to act as a user would on it.
    Design()->ShowItem(kAllBqEnable, true);
    // Enabling writes 0x12 and 0x13 before 0x10 and 0x11, unlike the Enable button, which goes
    // through the registers in ascending order.
    Bridge().ExpectPackets([&] { Click(kAllBqEnable); },
                           {ByteOut(kSlave1, 0x0E, 0x15), ByteOut(kSlave1, 0x0F, 0x15), ByteOut(kSlave1, 0x12, 0x55),
                            ByteOut(kSlave1, 0x13, 0x55), ByteOut(kSlave1, 0x10, 0x07), ByteOut(kSlave1, 0x11, 0x07),
                            ByteOut(kSlave1, 0x14, 0xF5), ByteOut(kSlave1, 0x15, 0xF5)});
    // The caption names what the next click will do, so it reads Bypass once the bands are on.
    EXPECT_EQ(Design()->GetItemText(kAllBqEnable), "All BQ Bypass");
    ShowDesignWF();
    const int box = TwinId(kAllBqEnable);
    EXPECT_EQ(box, 5009);
    DesignWF()->ShowItem(box, true);
    // This first click enables the bands outside the recording; the recorded one after it is the
    // bypass. The base class's Click is named because the page's own short form takes no page id
    // and acts on chip 1.
    MainWindowFixture::Click(PageId::FilterDesignWF, box);
    Bridge().ExpectPackets([&] { MainWindowFixture::Click(PageId::FilterDesignWF, box); },
                           {ByteOut(kSlave2, 0x0E, 0), ByteOut(kSlave2, 0x0F, 0), ByteOut(kSlave2, 0x10, 0),
                            ByteOut(kSlave2, 0x11, 0), ByteOut(kSlave2, 0x12, 0), ByteOut(kSlave2, 0x13, 0),
                            ByteOut(kSlave2, 0x14, 0), ByteOut(kSlave2, 0x15, 0)});
    EXPECT_EQ(DesignWF()->GetItemText(box), "All BQ Enable");
    EXPECT_EQ(g_RegisterImage2[0x14].load(), 0);
    EXPECT_EQ(g_RegisterImage1[0x14].load(), 0xF5);
}

TEST_F(ApplyTest, OtherPagesBandRequestsReachTheChipWithoutTheTab)
{
    // No window exists, so the request has to be served from the band data alone.
    ASSERT_FALSE(Design()->HasWindow());
    Design()->Bands().m_type[3] = static_cast<uint8_t>(BiquadType::Peaking);
    Design()->Bands().m_fc[3] = 1000;
    Design()->Bands().m_gain[3] = 6.0;
    Design()->Bands().m_q[3] = 0.7;
    std::vector<Bytes> expected = {ByteOut(kSlave1, 0x33, 3), ByteOut(kSlave1, 0x7E, 3)};
    AppendBand(expected, kSlave1, 3, kPeakPlain);
    expected.push_back(ByteOut(kSlave1, 0x7E, 0));
    expected.push_back(ByteOut(kSlave1, 0x33, 0));
    Bridge().ExpectPackets(
        [&] {
            PostKpaMessage(&Window(), WM_KPA_WRITE_BIQUAD, 0, 3);
            // The messages are delivered inside the recorded action, otherwise their packets would
            // fall outside it.
            DeliverPosted();
        },
        expected);
    // An APEQ request for BQ9 takes the stored threshold; a request above BQ16 does nothing.
    DesignWF()->Bands().m_thresholdPos[2] = 45;
    // The band has its default settings, so its five words are unity. The stored threshold updates
    // the word in memory, but no write to bank 8 is expected.
    expected = {ByteOut(kSlave2, 0x33, 3), ByteOut(kSlave2, 0x7E, 3)};
    AppendBand(expected, kSlave2, 8, kUnityBiquadWords);
    expected.push_back(ByteOut(kSlave2, 0x7E, 0));
    expected.push_back(ByteOut(kSlave2, 0x33, 0));
    Bridge().ExpectPackets(
        [&] {
            PostKpaMessage(&Window(), WM_KPA_WRITE_BIQUAD_WF, 1, 8);
            PostKpaMessage(&Window(), WM_KPA_WRITE_BIQUAD, 1, 16);
            // The band index runs from 0 to 15, so 16 and -1 must add nothing to the packets
            // expected from the first message.
            PostKpaMessage(&Window(), WM_KPA_WRITE_BIQUAD, 0, -1);
            DeliverPosted();
        },
        expected);
    // Index 26 is the threshold word of APEQ band 2; 2 and 14 below are its P0 and P2.
    EXPECT_EQ(DesignWF()->Bands().m_apeqWords[26], 0x11078000u);
    EXPECT_EQ(DesignWF()->Bands().m_apeqWords[2], kTenthDbP0);
    EXPECT_EQ(DesignWF()->Bands().m_apeqWords[14], kTenthDbP2);
}

TEST_F(ApplyTest, EqEnableFromTheVolumeTabAppliesTheStateWithoutTheFilterPage)
{
    ShowTab(0, 2);
    ASSERT_FALSE(Design()->HasWindow());
    Bridge().ExpectPackets(
        [&] { SendKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_EQ_ENABLE, 3); },
        {ByteOut(kSlave2, 0x0E, 0x15), ByteOut(kSlave2, 0x0F, 0x15), ByteOut(kSlave2, 0x10, 7),
         ByteOut(kSlave2, 0x11, 7), ByteOut(kSlave2, 0x12, 0x55), ByteOut(kSlave2, 0x13, 0x55),
         ByteOut(kSlave2, 0x14, 0xF5), ByteOut(kSlave2, 0x15, 0xF5)});
    EXPECT_EQ(g_FilterEnabled[1].load(), 1);
    EXPECT_EQ(g_FilterEnabled[0].load(), 0);
    // The radios of a page shown later follow the registers.
    ShowDesignWF();
    EXPECT_TRUE(DesignWF()->GetCheck(TwinId(kEnable)));
}

TEST_F(ApplyTest, AWorkersFrameAndAThresholdDragStayWholeOnTheBus)
{
    // The top byte marks the worker's words in the recording. The running numbers added to it stay
    // below 80, so they never reach that byte.
    constexpr uint32_t kWorkerWord = 0x15000000;
    constexpr int kFrames = 3;
    ShowDesign();
    Click(kApeqEnable + 0);
    QWidget* slider = Control(PageId::FilterDesign, kThreshold);
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    std::atomic<bool> finished{false};
    const CBridgeTraffic traffic = Bridge().Expect([&] {
        std::thread worker([&] {
            for (int frame = 0; frame < kFrames; ++frame) {
                WriteSequence writes{ByteWrite(0x33, 3), ByteWrite(0x7E, 3)};
                for (int n = 0; n < 5 * kEqBands; ++n)
                    writes.push_back(WordWrite(BiquadRegisterTable[n], kWorkerWord + static_cast<uint32_t>(n)));
                writes.push_back(ByteWrite(0x7E, 0));
                writes.push_back(ByteWrite(0x33, 0));
                // The whole frame is handed over in one call, which is what should keep the
                // slider's writes out of it.
                SendWrites(0, writes);
            }
            finished = true;
        });
        for (int step = 0; step < 10; ++step) {
            QTest::keyPress(slider, Qt::Key_Left);
            // Events are handled between the steps while the worker keeps sending, so the two
            // sides compete for the bus.
            QCoreApplication::processEvents();
        }
        QTest::keyRelease(slider, Qt::Key_Left);
        // The GUI keeps handling events until the worker has finished. The join must come before
        // the action ends, because destroying a thread that is still joinable ends the program.
        while (!finished.load())
            QCoreApplication::processEvents();
        worker.join();
    });
    // Replay the bank register over the recorded bus: every word must land in its bank.
    int bank = 0;
    int workerWords = 0;
    int thresholdWords = 0;
    int runOfWorkerWords = 0;
    for (const Bytes& p : traffic.packets) {
        // 0x8D marks a byte write, with the register in byte 3 and the value in byte 4. A word
        // write starts with 0x86 and carries its value in bytes 4 to 7, highest first.
        if (p[0] == 0x8D && p[3] == 0x7E) {
            bank = p[4];
            continue;
        }
        if (p[0] != 0x86)
            continue;
        const uint32_t word = (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
        if ((word & 0xFF000000) == kWorkerWord) {
            EXPECT_EQ(bank, 3) << "worker word " << (word & 0xFF);
            ++workerWords;
            ++runOfWorkerWords;
        } else {
            EXPECT_EQ(bank, 8) << "threshold word";
            EXPECT_EQ(p[3], 0x1F);
            // A threshold word that broke into a worker's frame would meet a run of 1 to 79 words.
            EXPECT_TRUE(runOfWorkerWords == 0 || runOfWorkerWords == 5 * kEqBands) << runOfWorkerWords;
            runOfWorkerWords = 0;
            ++thresholdWords;
        }
        // A full frame of 80 words ends the run here, so two frames in a row are not added up when
        // no threshold word lies between them.
        if (runOfWorkerWords == 5 * kEqBands)
            runOfWorkerWords = 0;
    }
    // Three frames of 80 words make 240, and ten key presses make ten threshold words, so none was
    // lost or sent twice.
    EXPECT_EQ(workerWords, kFrames * 5 * kEqBands);
    EXPECT_EQ(thresholdWords, 10);
    EXPECT_EQ(bank, 0);
    EXPECT_EQ(g_RegisterImage1[0x7E].load(), 0);
    // Ten steps to the left from the starting position 40.
    EXPECT_EQ(Design()->Bands().m_thresholdPos[0], 30);
}
