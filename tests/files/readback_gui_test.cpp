// The TV-shell readback in the real main window against the simulated shell:
// what goes out, where the answers land, and what the pages show at the end.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QComboBox>

#include "filter/filter_registers.h"
#include "filter/ui/filter_design_wf_dlg.h"
#include "files/compare_snapshot.h"
#include "link/register_images.h"
#include "pages/ui/qmf_dlg.h"
#include "res/qmf_template.h"
#include "tests/dsp/reference_data.h"
#include "tests/files/outside_tools.h"
#include "tests/files/readback_lines.h"
#include "tests/files/readback_shell_fixture.h"

using namespace filter_test;

namespace {

constexpr uint8_t kCoefficientBank = 3;
constexpr uint8_t kApeqBank = 8;

// What a simulated chip holds: bytes that tell registers apart (the bank
// register 0x7E and the mode registers 0x0E-0x15 stay 0, and so does 0x00, so
// that no band is taken over by the bass feature or runs in APEQ mode), the
// reference set "mixed" in the biquads, and words that name their register
// elsewhere.
struct ChipContents {
    std::array<uint8_t, 0x7F> bytes{};
    EqBandWords biquads{};
    std::array<uint32_t, 128> coefficientBank{};
    std::array<uint32_t, 0x25> apeqBank{};
};

ChipContents MakeChip(uint8_t seed, const EqBandWords& biquads)
{
    ChipContents chip;
    for (int r = 0; r < 0x7F; ++r) {
        const bool keepZero = r == 0x00 || (r >= 0x0E && r <= 0x15) || r == 0x7E;
        chip.bytes[r] = keepZero ? 0 : static_cast<uint8_t>(r * 5 + seed);
    }
    chip.biquads = biquads;
    for (int r = 0; r < 128; ++r)
        chip.coefficientBank[r] = 0x15000000u + (uint32_t{seed} << 8) + static_cast<uint32_t>(r);
    for (int k = 0; k < 80; ++k)
        chip.coefficientBank[BiquadRegisterTable[k]] = biquads[k / 5][k % 5];
    for (int r = 0x32; r <= 0x4F; ++r)
        chip.coefficientBank[r] = 0x14000000u + (uint32_t{seed} << 8) + static_cast<uint32_t>(r);
    for (int r = 0; r <= 0x24; ++r)
        chip.apeqBank[r] = 0x16000000u + (uint32_t{seed} << 8) + static_cast<uint32_t>(r);
    return chip;
}

// The first reference set: 16 bands and their summed dB at the 137 points.
struct ReferenceSet {
    EqBandWords bands{};
    std::vector<double> db;
};

ReferenceSet MixedSet()
{
    ReferenceFile ref("eq_sums.txt");
    ReferenceSet set;
    EXPECT_EQ(ref.Next().at(1), "mixed");
    for (BiquadWords& b : set.bands)
        b = ReferenceFile::Words(ref.Next(), 0);
    set.db = ReferenceFile::Numbers(ref.Next());
    return set;
}

class ShellReadback : public ShellReadbackFixture {
protected:
    void Load(uint8_t slave, const ChipContents& chip)
    {
        for (int r = 0; r < 0x7F; ++r)
            m_shell.SetByteRegister(slave, static_cast<uint8_t>(r), chip.bytes[r]);
        for (int r = 0; r < 128; ++r)
            m_shell.SetWordRegister(slave, kCoefficientBank, static_cast<uint8_t>(r), chip.coefficientBank[r]);
        for (int r = 0; r <= 0x24; ++r)
            m_shell.SetWordRegister(slave, kApeqBank, static_cast<uint8_t>(r), chip.apeqBank[r]);
    }
    // The chip's words as the shell holds them, both banks.
    std::vector<uint32_t> ShellWords(uint8_t slave)
    {
        std::vector<uint32_t> words;
        for (uint8_t bank : {kCoefficientBank, kApeqBank}) {
            for (int r = 0; r < 128; ++r)
                words.push_back(m_shell.WordRegister(slave, bank, static_cast<uint8_t>(r)));
        }
        return words;
    }

    // Checks that the chip's answers reached its image, both band-split tables,
    // the filter page's read-back words and the snapshot.
    void ExpectReadBack(int chip, const ChipContents& c)
    {
        SCOPED_TRACE(chip);
        const std::atomic<uint8_t>* image = ChipImage(chip);
        for (int r = 0; r < 0x7F; ++r)
            EXPECT_EQ(image[r].load(), c.bytes[r]) << "register " << r;
        auto* split = Page<CQMFDlg>(chip == 0 ? PageId::QMF : PageId::QMFWF);
        for (int g = 0; g < 30; ++g) {
            const uint32_t expected = c.coefficientBank[0x32 + g];
            EXPECT_EQ((*split->m_pReadbackWords)[g / 10][(g / 5) % 2][g % 5], expected) << g;
            EXPECT_EQ((*split->m_pDesignedWords)[g / 10][(g / 5) % 2][g % 5], expected) << g;
        }
        CFilterDesignDlg* design = chip == 0 ? Design() : DesignWF();
        EXPECT_EQ(design->ReadbackWords(), c.biquads);
        for (int w = 0; w < 24; ++w)
            EXPECT_EQ(design->ReadbackApeqWords()[w], c.apeqBank[w]) << w;
        // Thresholds of the first five bands; bank register 0x24 is never read.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(design->ReadbackApeqWords()[24 + k], c.apeqBank[0x1F + k]) << k;
        EXPECT_NE(design->ReadbackApeqWords()[29], c.apeqBank[0x24]);

        const CompareSnapshotChip& snap = Window().GetCompareSnapshot().chips[chip];
        EXPECT_EQ(g_ReadbackValid[chip].load(), 1);
        for (int r = 0; r < kSnapshotByteCount; ++r)
            EXPECT_EQ(snap.bytes[r], c.bytes[r]) << r;
        for (int k = 0; k < 80; ++k)
            EXPECT_EQ(snap.biquadWords[k], c.biquads[k / 5][k % 5]) << k;
        for (int g = 0; g < 30; ++g)
            EXPECT_EQ(snap.splitWords[g], c.coefficientBank[0x32 + g]) << g;
        EXPECT_EQ(snap.apeqWords[3], c.apeqBank[3]);
    }

    // The read-back curve against the independent evaluation of the words.
    void ExpectReadbackCurve(CFilterDesignDlg* design, const std::vector<double>& db)
    {
        const GraphPlotData& plot = design->Graph().GetPlot();
        ASSERT_EQ(db.size(), static_cast<size_t>(kGraphFrequencyCount));
        for (int i = 0; i < kGraphFrequencyCount; ++i)
            EXPECT_NEAR(plot.curves[8][i], std::trunc(19.0 * db[i] * 0.5), 1.0) << i;
    }
};

}  // namespace

TEST_F(ShellReadback, OneChipReadsEveryRegisterAndShowsWhatItRead)
{
    const ReferenceSet mixed = MixedSet();
    const ChipContents chip = MakeChip(1, mixed.bands);
    Load(0x54, chip);
    const std::vector<uint32_t> wordsBefore = ShellWords(0x54);
    const CoefficientWord sixthThreshold = Design()->Bands().m_apeqWords[29];

    Reveal(main_page_ids::kReadback);
    Click(PageId::Main, main_page_ids::kReadback);
    EXPECT_FALSE(Window().GetWindow()->isEnabled()) << "the main window waits for the readback";
    WaitForReadback();

    EXPECT_EQ(Window().ReadbackTotal(), 294);
    EXPECT_EQ(m_shell.Lines(), ExpectedReadbackLines(0x54, false));
    EXPECT_EQ(ShellWords(0x54), wordsBefore) << "a readback writes no coefficient";
    ASSERT_FALSE(m_progress.empty());
    EXPECT_LE(m_progress.front(), 1);
    EXPECT_EQ(m_progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(m_progress.begin(), m_progress.end()));
    EXPECT_EQ(Window().GetItemText(kStatusField), "Progress On Board Reading");

    ExpectReadBack(0, chip);
    EXPECT_EQ(g_ReadbackValid[1].load(), 0);
    // Chip 1's page takes the APEQ words it read into its own parameter words;
    // the sixth threshold, never read, keeps its value.
    for (int w = 0; w < 24; ++w)
        EXPECT_EQ(Design()->Bands().m_apeqWords[w], chip.apeqBank[w]) << w;
    EXPECT_EQ(Design()->Bands().m_apeqWords[29], sixthThreshold);

    // The end: the window works again, the band-split page shows its read-back
    // curves, the filter page's bands pass through and its read-back curve shows
    // what the chip holds.
    EXPECT_TRUE(Window().GetWindow()->isEnabled());
    EXPECT_FALSE(Main()->IsWaitWindowShown());
    EXPECT_TRUE(Main()->IsItemEnabled(main_page_ids::kSaveReadback));
    auto* split = Page<CQMFDlg>(PageId::QMF);
    EXPECT_EQ(split->m_bShowReadback, 1);
    EXPECT_TRUE(split->GetCheck(qmf_ids::kShowReadback));
    ExpectReadbackCurve(Design(), mixed.db);
}

TEST_F(ShellReadback, TwoChipsReadOneAfterTheOtherAndEveryBandShowsByPass)
{
    const ReferenceSet mixed = MixedSet();
    EqBandWords unity;
    unity.fill(kUnityBiquadWords);
    const ChipContents one = MakeChip(1, mixed.bands);
    const ChipContents two = MakeChip(2, unity);
    Load(0x54, one);
    Load(0x56, two);
    Click(PageId::Main, main_page_ids::kTwoChipMode);
    DeliverPosted();
    ASSERT_EQ(g_TwoChipMode.load(), 1);
    const std::vector<CoefficientWord> chipTwoApeq(DesignWF()->Bands().m_apeqWords.begin(),
                                                   DesignWF()->Bands().m_apeqWords.end());
    // The readback starts from the Filter Design page, whose bands it shows as
    // passing through; the page keeps a band's own setting.
    ShowDesign();
    EnterPeakBand(3);
    ASSERT_EQ(Design()->GetItemText(kType + 3), "Peaking");
    const std::vector<uint32_t> wordsBefore = ShellWords(0x54);
    PostKpaMessage(&Window(), WM_KPA_START_READBACK, 0, 0);
    WaitForReadback();

    EXPECT_EQ(Window().ReadbackTotal(), 588);
    std::vector<std::string> expected = ExpectedReadbackLines(0x54, false);
    const std::vector<std::string> second = ExpectedReadbackLines(0x56, false);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(m_shell.Lines(), expected);
    EXPECT_EQ(ShellWords(0x54), wordsBefore) << "the chip keeps its coefficients";
    EXPECT_EQ(m_progress.back(), 100);
    ExpectReadBack(0, one);
    ExpectReadBack(1, two);
    // Chip 2's page keeps its own APEQ parameter words.
    EXPECT_EQ(std::vector<CoefficientWord>(DesignWF()->Bands().m_apeqWords.begin(),
                                           DesignWF()->Bands().m_apeqWords.end()),
              chipTwoApeq);
    EXPECT_EQ(Page<CQMFDlg>(PageId::QMFWF)->m_bShowReadback, 1);

    // The EQ curve was drawn from the unity words: flat, the peak of BQ4 gone.
    for (int b = 0; b < kEqBands; ++b)
        EXPECT_EQ(Design()->GetItemText(kType + b), "ByPass") << b;
    for (int i = 0; i < kGraphFrequencyCount; ++i)
        ASSERT_EQ(Design()->Graph().GetPlot().curves[4][i], 0) << "the EQ curve at point " << i;
    EXPECT_EQ(Design()->Bands().m_type[3], 1) << "the band's own type stays";
    ExpectReadbackCurve(Design(), mixed.db);
}

TEST_F(ShellReadback, SendShellEndsItsWaitWithThePrompt)
{
    Reveal(main_page_ids::kSendShell);
    Reveal(main_page_ids::kShellLabel);
    Click(PageId::Main, main_page_ids::kSendShell);
    EXPECT_EQ(Main()->GetItemText(main_page_ids::kShellLabel), "NG");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Main()->IsShellSent(); }, kReadbackBoundMs));
    EXPECT_EQ(Main()->GetItemText(main_page_ids::kShellLabel), "OK");
    EXPECT_EQ(m_shell.Lines(), (std::vector<std::string>{"s"}));
}

// After a readback the page shows its bands as passing through and chip 1's
// page holds the APEQ words it read. The main window's timer recomputes the
// two-way view from the page when its graph changed; that view must leave the
// page's words alone, or "Save Readback" writes words the chip never held.
TEST_F(ShellReadback, TheTwoWayRecomputeKeepsTheWordsTheReadbackLeft)
{
    EqBandWords unity;
    unity.fill(kUnityBiquadWords);
    ChipContents chip = MakeChip(1, unity);
    // BQ10 runs in APEQ mode on the chip (bits 7-6 of 0x12 are 2); its P0 in the
    // APEQ bank is register 3.
    chip.bytes[filter_reg::kModeBq7To10Ch1] = 0x8F;
    constexpr uint32_t kReadP0 = 0x08540311;
    chip.apeqBank[3] = kReadP0;
    Load(0x54, chip);
    // The page's own bands design to other words: BQ2 and BQ10 peak.
    ShowDesign();
    EnterPeakBand(1);
    EnterPeakBand(9);
    ASSERT_NE(Design()->GetCoeff(1, 0), kUnityBiquadWords[0]);

    PostKpaMessage(&Window(), WM_KPA_START_READBACK, 0, 0);
    WaitForReadback();
    ASSERT_EQ(ChipImage(0)[filter_reg::kModeBq7To10Ch1].load(), 0x8F);
    // Several ticks of the 20 ms timer.
    QTest::qWait(150);

    for (int band = 0; band < kEqBands; ++band) {
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(Design()->GetCoeff(band, c), kUnityBiquadWords[c]) << "band " << band << " word " << c;
    }
    for (int w = 0; w < 24; ++w)
        EXPECT_EQ(Design()->Bands().m_apeqWords[w], chip.apeqBank[w]) << w;

    // The PEQ document of "Save Readback" carries the same: BQ2's five words
    // (a6-a10) and the APEQ words (b15 on, P0 of BQ10 the fourth).
    if (!export_test::HaveTool("xmllint"))
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
    ShowTab(0, 0);
    DeliverPosted();
    Reveal(main_page_ids::kSaveReadback);
    const std::string folder = State().Path("out");
    std::filesystem::create_directory(folder);
    State().Files().PushPath(folder);
    Click(PageId::Main, main_page_ids::kSaveReadback);
    DeliverPosted();
    const std::string peq = folder + "/readback_peq_stand_KR.xml";
    ASSERT_TRUE(std::filesystem::exists(peq));
    bool ok = false;
    const std::string values = export_test::XmllintXPath(
        peq, "concat(/test/*[1]/a6,' ',/test/*[1]/a7,' ',/test/*[1]/a8,' ',/test/*[1]/a9,' ',/test/*[1]/a10,' ',"
             "/test/*[1]/b15,' ',/test/*[1]/b18)",
        ok);
    ASSERT_TRUE(ok) << values;
    EXPECT_EQ(values, "0x11000000 0x20000000 0x20000000 0x20000000 0x20000000 0x16000100 0x08540311");
}
