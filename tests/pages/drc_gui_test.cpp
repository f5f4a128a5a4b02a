// The DRC pages in the real main window, driven by clicks and keys, against the
// simulated bridge on a pty.
#include "pages/ui/drc_dlg.h"

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "link/register_description.h"
#include "link/register_images.h"
#include "pages/ui/drc_wf_dlg.h"
#include "platform/kpa_messages.h"
#include "res/drc_template.h"
#include "state/shared_state.h"
#include "tests/pages/config_parser.h"
#include "tests/support/qt_main_window_fixture.h"

using namespace drc_ids;

namespace {

// Indexed by the chip number the tests use, 0 or 1, like ImageOf. Each expected packet takes its
// slave byte from here, so a write sent to the wrong chip fails the comparison.
constexpr uint8_t kSlave[] = {0x54, 0x56};

// One line of ConfigParserLines.
std::string IniLine(const std::string& section, const std::string& key, const std::string& value)
{
    return section + '\x1f' + key + '\x1f' + value;
}

// The five bytes expected on the bridge for a single register write: two fixed lead bytes, then
// slave, register and value. W(0x54, 0x22, 0x80) stands for 8D 03 54 22 80.
Bytes W(uint8_t slave, uint8_t reg, uint8_t value)
{
    return {0x8D, 0x03, slave, reg, value};
}

// Storing into the returned image sends nothing and leaves an open page as it is. The page has to
// refresh, load or be opened afterwards to show the new bytes.
std::atomic<uint8_t>* ImageOf(int chip)
{
    return chip == 0 ? g_RegisterImage1 : g_RegisterImage2;
}

class DrcPage : public MainWindowFixture {
protected:
    static PageId PageOf(int chip) { return chip == 0 ? PageId::DRC : PageId::DRCWF; }
    CDRCDlg* Drc(int chip) { return Page<CDRCDlg>(PageOf(chip)); }
    // Chip 2's page uses chip 1's control ids shifted by 4000, so one test body can drive either
    // page.
    static int Id(int chip, int id) { return chip == 0 ? id : id + 4000; }
    // The chip mode is set before the tab is shown, and the posted messages are delivered before
    // the windows are checked. A failing ASSERT here leaves just this helper; the calling test
    // goes on.
    void ShowDrc(bool twoChip)
    {
        g_TwoChipMode = twoChip ? 1 : 0;
        ShowTab(0, 3);
        DeliverPosted();
        ASSERT_TRUE(Drc(0)->HasWindow());
        if (twoChip) {
            ASSERT_TRUE(Drc(1)->HasWindow());
        }
    }
    // Thresholds L 20, H 30, S 106, P 40 and distinct attack / release bytes.
    static void SetBands(int chip)
    {
        // Bit 7 of 0x20, 0x22 and 0x2A stays clear, so these bytes mean band mode 0. In the bytes
        // 0x21, 0x23, 0x27 and 0x2B the low nibble is the attack and the high nibble the release:
        // 0x35 is attack 5, release 3.
        std::atomic<uint8_t>* image = ImageOf(chip);
        image[0x20] = 0x14;
        image[0x21] = 0x35;
        image[0x22] = 0x1E;
        image[0x23] = 0x01;
        image[0x26] = 0x28;
        image[0x27] = 0x41;
        image[0x29] = 0x00;
        image[0x2A] = 0x6A;
        image[0x2B] = 0x02;
        image[0x2C] = 0x00;
    }
    void Key(int chip, int id, Qt::Key key) { Press(PageOf(chip), Id(chip, id), key); }
    std::string WriteFile(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        // Binary mode keeps the \r\n of the text as given. The unnamed stream closes at the end of
        // the statement, so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// The images are filled before the pages open, so the controls must get their state from the
// registers without writing it back. A load with an empty path counts as a refresh too; one with a
// file path does send packets, as a later test shows.
TEST_F(DrcPage, OpeningAndRefreshingSendNothing)
{
    SetBands(0);
    SetBands(1);
    Bridge().ExpectNothingSent([&] { ShowDrc(true); });
    Bridge().ExpectNothingSent([&] {
        Drc(0)->RefreshFromRegisters();
        Drc(1)->RefreshFromRegisters();
        Drc(0)->LoadSettingsSection("");
    });
    // Code 20 reads as (48 - 20) / 4 - 3.5 = 3.5 dB, and S's code 106 as (99 - 106) / 2 - 5.5 =
    // -9.0 dB.
    EXPECT_EQ(Drc(0)->GetSliderPos(kThresholdL), 20);
    EXPECT_EQ(Drc(0)->GetItemText(kThresholdLabelL), "3.50 dB");
    EXPECT_EQ(Drc(0)->GetItemText(kThresholdLabelL + 2), "-9.0 dB");
    EXPECT_EQ(Drc(1)->GetItemText(kThresholdLabelP + 4000), "0 dB");
    // The first index is the band, the second the chip. The pages share this table, so each must
    // fill its own column.
    EXPECT_DOUBLE_EQ(g_DrcThresholdDb[kDrcBandL][0], 3.5);
    EXPECT_DOUBLE_EQ(g_DrcThresholdDb[kDrcBandH][1], 1.0);
    EXPECT_DOUBLE_EQ(g_DrcThresholdDb[kDrcBandS][0], -9.0);
    EXPECT_DOUBLE_EQ(g_DrcThresholdDb[kDrcBandP][1], 0.0);
    EXPECT_TRUE(Drc(0)->GetCheck(kBandOff));
    EXPECT_EQ(Drc(0)->ComboGetCurSel(kAttackL), 5);
    EXPECT_EQ(Drc(0)->ComboGetCurSel(kReleaseL), 3);
    EXPECT_EQ(Drc(0)->GetItemText(kChipMark), "#1");
    EXPECT_TRUE(Drc(0)->IsItemShown(kChipMark));
    EXPECT_EQ(Drc(1)->GetItemText(kChipMark + 4000), "#2");
}

// Each click must send exactly these writes in this order. An enabled band gets its code with bit
// 7 set (0x14 becomes 0x94). A disabled L or H is written as 0x00, while a disabled S keeps its
// code 0x6A. Register 0x29 is 0x11 from mode 2 up, and bit 0 of 0x2C is set in mode 3.
TEST_F(DrcPage, BandModesWriteInTheirOrderOnBothChips)
{
    ShowDrc(true);
    struct Case {
        int chip;
        int mode;
        std::vector<std::pair<uint8_t, uint8_t>> writes;
    };
    const Case cases[] = {
        {0, 0, {{0x20, 0x00}, {0x22, 0x00}, {0x2A, 0x6A}, {0x29, 0x00}, {0x2C, 0x00}}},
        {0, 1, {{0x20, 0x94}, {0x21, 0x35}, {0x22, 0x00}, {0x2A, 0x6A}, {0x29, 0x00}, {0x2C, 0x00}}},
        {0, 2, {{0x20, 0x94}, {0x21, 0x35}, {0x22, 0x9E}, {0x23, 0x01}, {0x2A, 0x6A}, {0x29, 0x11}, {0x2C, 0x00}}},
        {0, 3, {{0x20, 0x94}, {0x21, 0x35}, {0x22, 0x9E}, {0x23, 0x01}, {0x2A, 0xEA}, {0x2B, 0x02}, {0x26, 0x28},
                {0x29, 0x11}, {0x2C, 0x01}}},
        {1, 0, {{0x20, 0x00}, {0x22, 0x00}, {0x2A, 0x6A}, {0x29, 0x00}, {0x2C, 0x00}}},
        {1, 1, {{0x20, 0x94}, {0x21, 0x35}, {0x22, 0x00}, {0x2A, 0x6A}, {0x29, 0x00}, {0x2C, 0x00}}},
        {1, 2, {{0x20, 0x94}, {0x21, 0x35}, {0x22, 0x9E}, {0x23, 0x01}, {0x2A, 0x6A}, {0x29, 0x11}, {0x2C, 0x00}}},
        // Chip 2's H and S take L's attack and release.
        {1, 3, {{0x20, 0x94}, {0x21, 0x35}, {0x22, 0x9E}, {0x23, 0x35}, {0x2A, 0xEA}, {0x2B, 0x35}, {0x26, 0x28},
                {0x29, 0x11}, {0x2C, 0x01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chip " << c.chip << " mode " << c.mode);
        // The clicks of the case before changed this image, for example by clearing L's code in
        // mode 0. Without the reset the next case would start from those bytes and expect the
        // wrong codes.
        SetBands(c.chip);
        CDRCDlg* page = Drc(c.chip);
        page->RefreshFromRegisters();
        // The tap stands in for the main window so that the command the page sends can be read
        // back afterwards.
        CMessageTap tap(&Window());
        page->SetMainWindow(&tap);
        std::vector<Bytes> expected;
        for (const auto& [reg, value] : c.writes)
            expected.push_back(W(kSlave[c.chip], reg, value));
        // The refresh has just put the page in mode 0, so the mode 0 cases click a button that is
        // already checked; the writes must go out even then.
        Bridge().ExpectPackets([&] { Click(PageOf(c.chip), Id(c.chip, kBandOff + c.mode)); }, expected);
        // The tap ends with this loop pass, so the page must be pointed back at the real window
        // first or it would keep a dangling pointer.
        page->SetMainWindow(&Window());
        EXPECT_EQ(page->m_nBandMode, c.mode);
        const std::vector<KpaMessage> commands = tap.Of(WM_KPA_MAIN_COMMAND);
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].wParam, KPA_CMD_UPDATE_TWO_WAY);
        // The same command serves both pages; lParam tells them apart, 1 for chip 1 and 4 for chip
        // 2.
        EXPECT_EQ(commands[0].lParam, c.chip == 0 ? 1 : 4);
        // Controls open up with the mode: L's from mode 1, H's and the QMF button from mode 2, S's
        // in mode 3.
        EXPECT_EQ(page->IsItemEnabled(Id(c.chip, kThresholdH)), c.mode >= 2);
        EXPECT_EQ(page->IsItemEnabled(Id(c.chip, kAttackS)), c.mode == 3);
        EXPECT_EQ(page->IsItemEnabled(Id(c.chip, kQmf)), c.mode >= 2);
        EXPECT_EQ(page->IsItemEnabled(Id(c.chip, kThresholdL)), c.mode >= 1);
        if (c.mode == 3) {
            // Chip 2 copies L's byte 0x35 to H and S, hence attack 5 and release 3. Chip 1 keeps
            // its own bytes: 0x2B = 0x02 gives S attack 2, and 0x23 = 0x01 gives H release 0.
            const int expectedAttack = c.chip == 1 ? 5 : 2;
            EXPECT_EQ(page->ComboGetCurSel(Id(c.chip, kAttackS)), expectedAttack);
            EXPECT_EQ(page->ComboGetCurSel(Id(c.chip, kReleaseH)), c.chip == 1 ? 3 : 0);
        }
    }
}

// A load from a file finds the mode in bit 7 of the image's band registers and then sends 0x29 and
// 0x2C, nothing else. The first case has H and S off, so it writes zeros although the file says 2
// Band.
TEST_F(DrcPage, LoadingWithAPathResendsOnlyTheSplitRegisters)
{
    ShowDrc(true);
    const std::string file = WriteFile("status.txt", "[DRC]\r\nMode=2 % 2 Band\r\n[DRC #2]\r\nMode= 0 % OFF\r\n");
    struct Case {
        int chip;
        // subOn is the image byte of 0x2C before the load. Mode 3 sets bit 0 and keeps the other
        // bits, 0x06 becoming 0x07; the lower modes write 0x00 over it.
        uint8_t high, sub, subOn;
        std::vector<std::pair<uint8_t, uint8_t>> writes;
    };
    // The mode comes from the image, not from the file's text.
    const Case cases[] = {
        {0, 0x00, 0x6A, 0x00, {{0x29, 0x00}, {0x2C, 0x00}}},
        {0, 0x9E, 0x6A, 0x06, {{0x29, 0x11}, {0x2C, 0x00}}},
        {0, 0x9E, 0xEA, 0x06, {{0x29, 0x11}, {0x2C, 0x07}}},
        {1, 0x9E, 0xEA, 0x00, {{0x29, 0x11}, {0x2C, 0x01}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chip " << c.chip << " 0x22 " << int{c.high} << " 0x2A " << int{c.sub});
        ImageOf(c.chip)[0x22] = c.high;
        ImageOf(c.chip)[0x2A] = c.sub;
        ImageOf(c.chip)[0x2C] = c.subOn;
        std::vector<Bytes> expected;
        for (const auto& [reg, value] : c.writes)
            expected.push_back(W(kSlave[c.chip], reg, value));
        Bridge().ExpectPackets([&] { Drc(c.chip)->LoadSettingsSection(file); }, expected);
    }
}

// A load called from another thread must give the same writes and the same page state as one
// called on the GUI thread.
TEST_F(DrcPage, TheDownloadWorkerLoadsThroughTheGuiThread)
{
    ShowDrc(false);
    // The bands are set after the page opened, so the page still shows mode 0. Mode 2 at the end
    // proves that the load itself updated the controls.
    SetBands(0);
    g_RegisterImage1[0x22] = 0x9E;
    const std::string file = WriteFile("status.txt", "[DRC]\r\nMode=2 % 2 Band\r\n");
    std::atomic<bool> done{false};
    Bridge().ExpectPackets(
        [&] {
            std::thread worker([&] {
                Drc(0)->LoadSettingsSection(file);
                done = true;
            });
            // qWaitFor keeps this thread's event loop running, so work the load passes to the GUI
            // thread can be done. Joining at once would block the loop, and a worker waiting on it
            // would never finish.
            EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }));
            worker.join();
        },
        {W(0x54, 0x29, 0x11), W(0x54, 0x2C, 0x00)});
    EXPECT_EQ(Drc(0)->m_nBandMode, 2);
    EXPECT_TRUE(Drc(0)->GetCheck(kBandOff + 2));
}

TEST_F(DrcPage, ALoadWithoutAPrintableModeChangesNothing)
{
    ShowDrc(true);
    // The texts are a control character before the digit, an empty value, a missing key and a
    // section of another name. The literal is split after \x01 because a hex escape takes in
    // following hex digits; unsplit, it would be the single character 0x12.
    const std::string cases[] = {"[DRC]\r\nMode=\x01" "2 % 2 Band\r\n", "[DRC]\r\nMode=\r\n", "[DRC]\r\nOther=1\r\n",
                                 "[RS DRC]\r\nMode=2\r\n"};
    // This byte would give mode 1 and slider position 20 if the page read the image. Mode 0 and
    // position 0 after each load show that the refresh was skipped as well as the writes.
    g_RegisterImage1[0x20] = 0x94;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string file = WriteFile("bad.txt", text);
        Bridge().ExpectNothingSent([&] { Drc(0)->LoadSettingsSection(file); });
        EXPECT_EQ(Drc(0)->m_nBandMode, 0);
        EXPECT_TRUE(Drc(0)->GetCheck(kBandOff));
        EXPECT_EQ(Drc(0)->GetSliderPos(kThresholdL), 0);
    }
    // The chip-2 page reads its own section; its one-chip form reads "DRC".
    const std::string file = WriteFile("one.txt", "[DRC]\r\nMode=3 % 3 Band\r\n");
    // The file has no "DRC #2" section, so the ordinary chip-2 load does nothing. The one-chip
    // load accepts "DRC" but still writes to slave 0x56, with the mode from image 2 and not the 3
    // in the file.
    Bridge().ExpectNothingSent([&] { Drc(1)->LoadSettingsSection(file); });
    Bridge().ExpectPackets([&] { Page<CDRCWFDlg>(PageId::DRCWF)->LoadSingleChipSection(file); },
                           {W(0x56, 0x29, 0x00), W(0x56, 0x2C, 0x00)});
}

// ShowDrc is deliberately not called. The load must still work out mode, texts and decibels from
// the image, since these members are kept apart from the controls.
TEST_F(DrcPage, ALoadWithoutAWindowKeepsTheTextsAndThresholds)
{
    SetBands(1);
    ImageOf(1)[0x2A] = 0xEA;
    ImageOf(1)[0x25] = 0x0B;
    ImageOf(1)[0x2D] = 0x00;
    Bridge().ExpectNothingSent([&] { Drc(1)->LoadSettingsSection(""); });
    EXPECT_FALSE(Drc(1)->HasWindow());
    EXPECT_EQ(Drc(1)->m_nBandMode, 3);
    // The texts stand in the order L, H, S, P. In the RS texts below, entry 0 is a period, where
    // 0x0B = 11 gives 1.0 + 0.7 = 1.7 ms, and entry 4 is the mapping, where 0 gives 3.0.
    EXPECT_EQ(Drc(1)->m_strThresholdText, (std::array<std::string, 4>{"3.50 dB", "1.00 dB", "-9.0 dB", "0 dB"}));
    EXPECT_EQ(Drc(1)->m_strRsText[0], "1.7 ms");
    EXPECT_EQ(Drc(1)->m_strRsText[4], "3.0");
    EXPECT_DOUBLE_EQ(g_DrcThresholdDb[kDrcBandS][1], -9.0);
}

TEST_F(DrcPage, ThresholdSlidersWriteOnlyNewCodes)
{
    SetBands(0);
    g_RegisterImage1[0x26] = 0xA8;
    ShowDrc(false);
    Click(PageId::DRC, kBand3);
    // Home takes a vertical slider to its top, code 0; End to its bottom, 127.
    Bridge().ExpectPackets([&] { Key(0, kThresholdH, Qt::Key_Home); }, {W(0x54, 0x22, 0x80)});
    EXPECT_EQ(Drc(0)->GetItemText(kThresholdLabelL + 1), "12.0 dB");
    EXPECT_DOUBLE_EQ(g_DrcThresholdDb[kDrcBandH][0], 12.0);
    Bridge().ExpectNothingSent([&] { Key(0, kThresholdH, Qt::Key_Home); });
    Bridge().ExpectPackets([&] { Key(0, kThresholdP, Qt::Key_End); }, {W(0x54, 0x26, 0xFF)});
    EXPECT_EQ(Drc(0)->GetItemText(kThresholdLabelP), "-57.0 dB");
}

// Attack and release share one register, so a change in one list must carry the other's nibble
// along. A nibble with no matching entry, such as the low C of 0x4C, leaves its list without a
// selection (-1), while the high 4 still shows release 4.
TEST_F(DrcPage, ListsWriteTheirNibbleAndUnknownNibblesShowNothing)
{
    SetBands(0);
    g_RegisterImage1[0x27] = 0x4C;
    ShowDrc(false);
    EXPECT_EQ(Drc(0)->ComboGetCurSel(kAttackP), -1);
    EXPECT_EQ(Drc(0)->ComboGetCurSel(kReleaseP), 4);
    Click(PageId::DRC, kBand3);
    // Down moves a closed list to its next item: attack 5 -> 6, release 3 -> 4.
    Bridge().ExpectPackets([&] { Key(0, kAttackL, Qt::Key_Down); }, {W(0x54, 0x21, 0x36)});
    // The 6 from the previous key press is still there: 0x36 becomes 0x46, not 0x45.
    Bridge().ExpectPackets([&] { Key(0, kReleaseL, Qt::Key_Down); }, {W(0x54, 0x21, 0x46)});
    // Moving L's lists leaves S's alone; its 2 comes from 0x2B = 0x02.
    EXPECT_EQ(Drc(0)->ComboGetCurSel(kAttackS), 2);
}

TEST_F(DrcPage, PostAndRsBoxesAndTheirRegisters)
{
    SetBands(0);
    g_RegisterImage1[0x07] = 0x00;
    g_RegisterImage1[0x24] = 0x00;
    ShowDrc(false);
    EXPECT_FALSE(Drc(0)->IsItemEnabled(kThresholdP));
    // Enabling sets bit 7 on the stored threshold, 0x28 becoming 0xA8, and then sends the attack
    // and release byte unchanged.
    Bridge().ExpectPackets([&] { Click(PageId::DRC, kPostEnable); }, {W(0x54, 0x26, 0xA8), W(0x54, 0x27, 0x41)});
    EXPECT_EQ(Drc(0)->GetItemText(kPostEnable), "Enabled");
    EXPECT_TRUE(Drc(0)->IsItemEnabled(kReleaseP));
    EXPECT_FALSE(Drc(0)->IsItemEnabled(kRsMapping));
    // Two registers switch this group on, bit 0 of 0x07 first and then bit 7 of 0x24.
    Bridge().ExpectPackets([&] { Click(PageId::DRC, kRsEnable); }, {W(0x54, 0x07, 0x01), W(0x54, 0x24, 0x80)});
    EXPECT_EQ(Drc(0)->GetItemText(kRsEnable), "Enabled");
    EXPECT_TRUE(Drc(0)->IsItemEnabled(kRsSubNew));
    struct Version {
        int id;
        uint8_t image;
    };
    // Sub bit 4, low bit 5, high bit 6, post bit 7.
    const Version versions[] = {{kRsSubNew, 0x11}, {kRsLowNew, 0x31}, {kRsHighNew, 0x71}, {kRsPostNew, 0xF1},
                                {kRsLowOld, 0xD1}};
    // The clicks build on each other, so the order of the table matters. From 0x01 the bits add up
    // to 0x11, 0x31, 0x71 and 0xF1; the last click clears bit 5, giving 0xD1. Bit 0, the enable,
    // must survive them all.
    for (const Version& v : versions)
        Bridge().ExpectPackets([&] { Click(PageId::DRC, v.id); }, {W(0x54, 0x07, v.image)});
}

TEST_F(DrcPage, PeriodAndMappingSliders)
{
    // Bit 0 is set before the page opens so that the RS sliders are enabled and take the keys.
    g_RegisterImage1[0x07] = 0x01;
    g_RegisterImage1[0x25] = 0x0A;
    g_RegisterImage1[0x2D] = 0x0A;
    ShowDrc(false);
    EXPECT_EQ(Drc(0)->GetItemText(kRsMappingLabel), "2.0");
    struct Case {
        int id;
        Qt::Key key;
        uint8_t reg;
        uint8_t value;
        // Expected label after the key. A period of 127 reads 1.0 + (127 - 10) * 0.7 = 82.9 ms; a
        // mapping of 20 reads (30 - 20) / 10 = 1.0.
        const char* text;
    };
    // The mapping slider writes 20 - position.
    const Case cases[] = {{kRsLowPeriod, Qt::Key_Home, 0x25, 1, "0.1 ms"},
                          {kRsLowPeriod, Qt::Key_End, 0x25, 127, "82.9 ms"},
                          {kRsMapping, Qt::Key_Home, 0x2D, 20, "1.0"},
                          {kRsMapping, Qt::Key_End, 0x2D, 0, "3.0"},
                          {kRsPostPeriod, Qt::Key_End, 0x4F, 127, "82.9 ms"}};
    for (const Case& c : cases) {
        Bridge().ExpectPackets([&] { Key(0, c.id, c.key); }, {W(0x54, c.reg, c.value)});
        // The label's id is the slider's id plus one, for the period sliders and the mapping
        // alike.
        EXPECT_EQ(Drc(0)->GetItemText(c.id + 1), c.text);
    }
    // Low seven bits equal to the image: no write, the label all the same.
    g_RegisterImage1[0x4D] = 0x81;
    // Emptying the label first proves that the key press wrote it again, even though the value 1
    // already equals the low seven bits of 0x81.
    Drc(0)->SetItemText(kRsHighLabel, "");
    Bridge().ExpectNothingSent([&] { Key(0, kRsHighPeriod, Qt::Key_Home); });
    EXPECT_EQ(Drc(0)->GetItemText(kRsHighLabel), "0.1 ms");
}

// Two curves share a register: 0 uses 0x48, while 2 and 3 use 0x49. Each write must therefore keep
// the bits that belong to its neighbour.
TEST_F(DrcPage, HiddenGroupsStillWriteTheirRegisters)
{
    ShowDrc(false);
    CDRCDlg* page = Drc(0);
    // Curve i: slider 1256 + 4i, its label, then its "off" and "on" radios.
    const int curve0 = kCurveSlider;
    // The stride is the id distance from one curve's slider to the next, so curve 2 starts two
    // strides after curve 0.
    const int curve2 = kCurveSlider + 2 * kCurveStride;
    const int curve3 = kCurveSlider + 3 * kCurveStride;
    EXPECT_FALSE(page->IsItemShown(curve0));
    EXPECT_FALSE(page->IsItemShown(k3dEnable));
    // No code shows these groups; a variant that did would find them mapped.
    for (int id : {kPostSame, kPostAfter, curve0, curve0 + 3, curve2, curve3 + 2, curve3 + 3, k3dEnable, k3dStrength})
        page->ShowItem(id, true);
    Bridge().ExpectPackets([&] { Click(PageId::DRC, kPostAfter); }, {W(0x54, 0x29, 0x08)});
    Bridge().ExpectPackets([&] { Click(PageId::DRC, kPostSame); }, {W(0x54, 0x29, 0x00)});
    // Levels of curves 0 and 2: bits 2-0 of 0x48 and of 0x49.
    Bridge().ExpectPackets([&] { Key(0, curve0, Qt::Key_End); }, {W(0x54, 0x48, 0x07)});
    EXPECT_EQ(page->GetItemText(curve0 + 1), "12 dB");
    Bridge().ExpectPackets([&] { Key(0, curve2, Qt::Key_End); }, {W(0x54, 0x49, 0x07)});
    // Switches: bit 3 of 0x48 for curve 0, bit 7 of 0x49 for curve 3.
    Bridge().ExpectPackets([&] { Click(PageId::DRC, curve0 + 3); }, {W(0x54, 0x48, 0x0F)});
    // 0x87 is curve 3's switch, 0x80, beside the level 7 that curve 2 left in the same register.
    // Switching off must give back 0x07, not 0x00.
    Bridge().ExpectPackets([&] { Click(PageId::DRC, curve3 + 3); }, {W(0x54, 0x49, 0x87)});
    Bridge().ExpectPackets([&] { Click(PageId::DRC, curve3 + 2); }, {W(0x54, 0x49, 0x07)});
    // 3D: on, then the strength 8 - position at the slider's end.
    Bridge().ExpectPackets([&] { Click(PageId::DRC, k3dEnable); }, {W(0x54, 0x62, 0x01)});
    EXPECT_EQ(page->GetItemText(k3dEnable), "ON");
    EXPECT_TRUE(page->IsItemEnabled(k3dStrength));
    // The number of packets is left open here. Just the last one is compared, with the position
    // where the slider came to rest.
    const std::vector<Bytes> strength = Bridge().Expect([&] { Key(0, k3dStrength, Qt::Key_End); }).packets;
    ASSERT_FALSE(strength.empty());
    EXPECT_EQ(strength.back(), W(0x54, 0x63, static_cast<uint8_t>(8 - page->GetSliderPos(k3dStrength))));
    EXPECT_EQ(page->GetItemText(k3dStrengthLabel), "Strength : " + std::to_string(8 - page->GetSliderPos(k3dStrength)));
}

TEST_F(DrcPage, QmfButtonAsksForTheBandSplitPage)
{
    SetBands(0);
    ShowDrc(false);
    CMessageTap tap(&Window());
    Drc(0)->SetMainWindow(&tap);
    // The QMF button is disabled below mode 2. Choosing the mode sends a command of its own to the
    // tap, which is cleared before the click under test.
    Click(PageId::DRC, kBandOff + 2);
    tap.Clear();
    Click(PageId::DRC, kQmf);
    // The request is posted, not sent directly, so the event loop must run until the tap's queue
    // is empty before the messages are read.
    while (tap.QueuedCount() > 0)
        QCoreApplication::processEvents();
    const std::vector<KpaMessage> posted = tap.Of(WM_KPA_SHOW_DRC_EDITOR);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 2);
    EXPECT_EQ(posted[0].lParam, 1);
    EXPECT_FALSE(Drc(0)->IsWindowVisible());
    Drc(0)->SetMainWindow(&Window());
}

TEST_F(DrcPage, SectionsOfBothChipsReadBackByConfigParser)
{
    for (int chip : {0, 1}) {
        SetBands(chip);
        ImageOf(chip)[0x22] = 0x9E;
        ImageOf(chip)[0x29] = 0x11;
        ImageOf(chip)[0x07] = 0xA1;
        ImageOf(chip)[0x24] = 0x80;
        ImageOf(chip)[0x25] = 0x0A;
        ImageOf(chip)[0x4D] = 0x0B;
        ImageOf(chip)[0x4E] = 0x0C;
        ImageOf(chip)[0x4F] = 0x0D;
        ImageOf(chip)[0x2D] = 0x0A;
        // The empty path makes each page take over the bytes set above without sending anything;
        // H's enable bit in 0x9E gives mode 2.
        Drc(chip)->LoadSettingsSection("");
    }
    const std::string path = State().Path("status.txt");
    // Both chips write to the same file. Their section names differ, so the second write must
    // leave the first chip's sections intact.
    ASSERT_TRUE(Drc(0)->WriteSettingsSection(path));
    ASSERT_TRUE(Drc(1)->WriteSettingsSection(path));
    const std::string single = State().Path("single.txt");
    // The one-chip form puts chip 2's values under chip 1's section names, "DRC" and "RS DRC".
    ASSERT_TRUE(Page<CDRCWFDlg>(PageId::DRCWF)->WriteSingleChipSection(single));
    // Builds the expected lines for one chip in file order. NumberOfData is hexadecimal: 0A covers
    // Data00 to Data09.
    const auto expected = [](int chip, const std::string& drc, const std::string& rs) {
        const auto d = [chip](uint8_t reg) { return DescribeRegister(chip, reg); };
        // Chip 2's lines for 0x26 and 0x27 carry the bare register description; chip 1's put an
        // extra phrase before it.
        const bool plain = chip == 1;
        return std::vector<std::string>{
            IniLine(drc, "NumberOfData", "0A"),
            IniLine(drc, "SizeOfData", "01"),
            IniLine(drc, "Mode", "2 % 2 Band"),
            IniLine(drc, "Data00", "20:14 % " + d(0x20)),
            IniLine(drc, "Data01", "21:35 % " + d(0x21)),
            IniLine(drc, "Data02", "22:9E % " + d(0x22)),
            IniLine(drc, "Data03", "23:01 % " + d(0x23)),
            IniLine(drc, "Data04", "2A:6A % " + d(0x2A)),
            IniLine(drc, "Data05", "2B:02 % " + d(0x2B)),
            IniLine(drc, "Data06", "29:11"),
            IniLine(drc, "Data07", "2C:00"),
            IniLine(drc, "Data08", "26:28 % " + (plain ? "" : std::string("DRC threshold for Post band = ")) + d(0x26)),
            IniLine(drc, "Data09", "27:41 % " + (plain ? "" : std::string("DRC Post band Attack Time=")) + d(0x27)),
            IniLine(rs, "NumberOfData", "07"),
            IniLine(rs, "SizeOfData", "01"),
            IniLine(rs, "Data00", "24:80 % RS DRC"),
            IniLine(rs, "Data01", "25:0A % " + d(0x25)),
            IniLine(rs, "Data02", "4D:0B % " + d(0x4D)),
            IniLine(rs, "Data03", "4E:0C % " + d(0x4E)),
            IniLine(rs, "Data04", "4F:0D % " + d(0x4F)),
            IniLine(rs, "Data05", "2D:0A % " + d(0x2D)),
            IniLine(rs, "Data06", "07:A1 % DRC Ver. Selection, Vrms DRC Release Filter Enable"),
        };
    };
    std::vector<std::string> both = expected(0, "DRC", "RS DRC");
    const std::vector<std::string> second = expected(1, "DRC #2", "RS DRC #2");
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(ConfigParserLines(path), both);
    EXPECT_EQ(ConfigParserLines(single), expected(1, "DRC", "RS DRC"));
    // The band-split keys of the same section are not the DRC page's: writing
    // again rewrites its keys in place.
    ASSERT_TRUE(Drc(0)->WriteSettingsSection(path));
    EXPECT_EQ(ConfigParserLines(path), both);
}

}  // namespace
