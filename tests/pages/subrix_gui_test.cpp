// The bass-enhancement pages in the real main window, driven by clicks, keys and
// focus changes, against the simulated bridge.
#include "pages/ui/subrix_dlg.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWidget>

#include "link/register_images.h"
#include "pages/subrix_curve.h"
#include "pages/ui/subrix_wf_dlg.h"
#include "res/main_page_template.h"
#include "res/subrix_template.h"
#include "state/shared_state.h"
#include "tests/pages/config_parser.h"
#include "tests/support/qt_main_window_fixture.h"

using namespace subrix_ids;

namespace {

// Register images and expected packets are told apart by these addresses: the first belongs to the
// Subrix page, the second to the SubrixWF page.
constexpr uint8_t kSlave1 = 0x54;
constexpr uint8_t kSlave2 = 0x56;

// The packet the bridge must see for one register write: two fixed bytes, then slave, register and
// value.
Bytes Write(uint8_t slave, uint8_t reg, uint8_t value)
{
    return {0x8D, 0x03, slave, reg, value};
}

// The 28 index / data writes of Apply for a curve of 14 bytes.
std::vector<Bytes> CurveWrites(uint8_t slave, const std::vector<uint8_t>& entries)
{
    std::vector<Bytes> packets;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The index goes to 0x31 before its data goes to 0x32. The packets are compared in this
        // order, so a swapped pair fails.
        packets.push_back(Write(slave, 0x31, static_cast<uint8_t>(i)));
        packets.push_back(Write(slave, 0x32, entries[i]));
    }
    return packets;
}

// A typed text: the control (a chip-1 id) and what goes in.
struct Typed {
    int id;
    const char* text;
};

// Puts a message tap between each page and the main window, so a test can look at what a page
// sent, what is still queued, and when it arrives. The shorthands without a page argument drive
// chip 1's page; chip 2's controls are reached through the base class.
class SubrixPage : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_tap = std::make_unique<CMessageTap>(&Window());
        m_tapWF = std::make_unique<CMessageTap>(&Window());
        // The base SetUp has to run first, because the taps wrap its window. The pages get plain
        // pointers, while the fixture keeps ownership of the taps.
        Subrix()->SetMainWindow(m_tap.get());
        SubrixWF()->SetMainWindow(m_tapWF.get());
    }
    void TearDown() override
    {
        // Queued messages are delivered while the window and the taps still exist, so none is left
        // over for the base TearDown.
        DeliverTapped();
        MainWindowFixture::TearDown();
    }

    CSubrixDlg* Subrix() { return Page<CSubrixDlg>(PageId::Subrix); }
    CSubrixWFDlg* SubrixWF() { return Page<CSubrixWFDlg>(PageId::SubrixWF); }
    void ShowSubrixTab() { ShowTab(0, 5); }
    void TwoChipMode()
    {
        ShowTab(0, 0);
        MainWindowFixture::Click(PageId::Main, main_page_ids::kTwoChipMode);
        // The mode change is finished by posted messages, so they are delivered before the global
        // is read.
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode.load(), 1);
    }
    std::string Text(int id) { return Subrix()->GetItemText(id); }
    void Click(int id) { MainWindowFixture::Click(PageId::Subrix, id); }
    void TypeInto(int id, const std::string& text) { MainWindowFixture::TypeInto(PageId::Subrix, id, text); }
    void Enter(int id) { Press(PageId::Subrix, id, Qt::Key_Return); }
    // The cursor keys a user presses to bring the TV volume to v (Up raises it).
    void MoveTvVolumeTo(int v)
    {
        QWidget* slider = Control(PageId::Subrix, kTvVolume);
        slider->setFocus(Qt::OtherFocusReason);
        // The slider runs against the volume: position = 100 - volume, so volume 35 is position
        // 65. The loop counts its own steps, one key each, and the check after it catches a key
        // that did not move the thumb. If the volume is already v, no key is pressed and no
        // handler runs.
        for (int now = 100 - Subrix()->GetSliderPos(kTvVolume); now != v; now += now < v ? 1 : -1)
            QTest::keyClick(slider, now < v ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(Subrix()->GetSliderPos(kTvVolume), 100 - v);
    }
    // Shows a control a user never sees, so that its handler can be driven.
    void Unhide(PageId page, int id) { Control(page, id)->show(); }
    void DeliverTapped()
    {
        // Loops until both queues are empty, because handling one message may post another. The
        // null checks let TearDown call this even when SetUp stopped before the taps were made.
        while ((m_tap && m_tap->QueuedCount() > 0) || (m_tapWF && m_tapWF->QueuedCount() > 0))
            QCoreApplication::processEvents();
    }
    CMessageTap& Tap() { return *m_tap; }
    CMessageTap& TapWF() { return *m_tapWF; }

private:
    std::unique_ptr<CMessageTap> m_tap;
    std::unique_ptr<CMessageTap> m_tapWF;
};

// One fresh main window per case of a table.
template <class Case>
class SubrixCases : public SubrixPage, public ::testing::WithParamInterface<Case> {
};

TEST_F(SubrixPage, TheTabShowsTheDefaultsAndSendsNothing)
{
    // Button "tab5" in tab row 0 is the one that ShowTab(0, 5) opens.
    auto* tab = Control(kMainWindowControls, CKPA_CPDlg::TabRowControl(0))->findChild<QToolButton*>("tab5");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->text().toStdString(), "Subrix");
    Bridge().ExpectNothingSent([&] { ShowSubrixTab(); });
    ASSERT_TRUE(Subrix()->IsWindowVisible());
    EXPECT_EQ(Text(kTvVolumeText), "0");
    // Position 100 is TV volume 0, since the slider is inverted.
    EXPECT_EQ(Subrix()->GetSliderPos(kTvVolume), 100);
    EXPECT_TRUE(Subrix()->GetCheck(kDisable));
    EXPECT_FALSE(Subrix()->IsItemShown(kLd2));
    EXPECT_FALSE(Subrix()->IsItemShown(kChipMark));
    const char* volumes[] = {"10", "20", "50", "80", "100"};
    const char* gains[] = {"15", "9", "6", "1", "0"};
    // The ids of the point edits are consecutive, so kVolume0 + k and kGain0 + k address point k.
    // The slope fields below follow the same scheme.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Text(kVolume0 + k), volumes[k]);
        EXPECT_EQ(Text(kGain0 + k), gains[k]);
    }
    const char* floats[] = {"-0.60", "-0.10", "-0.17", "-0.05"};
    const char* hexes[] = {"DA", "FA", "F6", "FD"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Text(kSlopeFloat0 + k), floats[k]);
        EXPECT_EQ(Text(kSlopeHex0 + k), hexes[k]);
    }
    // TV volume 0 lies below V0 = 10, where the curve is flat at G0 = 15.
    EXPECT_EQ(Text(kCurrentGain), "15.00");
    EXPECT_EQ(Subrix()->ComboGetCurSel(kFilterType), 0);
    EXPECT_EQ(Text(kFc), "20");
    EXPECT_EQ(Text(kQ), "0.7");
}

// Expected slopes worked out by hand from the points; the current gain at TV
// volume 50 lies on slope 1 or 2: G + (50 - V) * s.
struct SlopeCase {
    const char* name;
    std::vector<Typed> typed;
    // The point whose volume edit receives Enter. It is the point that was changed, so the slopes
    // beside it are the ones expected to differ from the defaults.
    int enterAt;
    std::array<const char*, 4> floats;
    std::array<const char*, 4> hexes;
    const char* gainAt50;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SlopeCase& c, std::ostream* os)
{
    *os << c.name;
}
// In the three cases with equal volumes, V1 and V2 are both 20, so volume 50 lies between points 2
// and 3. The gain there comes from s2 and stays finite although s1 is infinite or nan.
const SlopeCase kSlopeCases[] = {
    // 9 + 30 * -0.1.
    {"defaults", {}, 2, {"-0.60", "-0.10", "-0.17", "-0.05"}, {"DA", "FA", "F6", "FD"}, "6.00"},
    // s1 = -3 / 0; s2 = -5 / 60 = -0.083 (-5.33 -> -5 = FB); 6 - 30 * 5 / 60.
    {"equal volumes, falling gain",
     {{kVolume0 + 2, "20"}},
     2,
     {"-0.60", "-inf", "-0.08", "-0.05"},
     {"DA", "00", "FB", "FD"},
     "3.50"},
    // s1 = 3 / 0; s2 = -11 / 60 (-11.73 -> -11 = F5); 12 - 30 * 11 / 60.
    {"equal volumes, rising gain",
     {{kVolume0 + 2, "20"}, {kGain0 + 2, "12"}},
     2,
     {"-0.60", "inf", "-0.18", "-0.05"},
     {"DA", "00", "F5", "FD"},
     "6.50"},
    // s1 = 0 / 0; s2 = -8 / 60 (-8.53 -> -8 = F8); 9 - 30 * 8 / 60.
    {"equal volumes, equal gains",
     {{kVolume0 + 2, "20"}, {kGain0 + 2, "9"}},
     2,
     {"-0.60", "nan", "-0.13", "-0.05"},
     {"DA", "00", "F8", "FD"},
     "5.00"},
    // s3 = (-3 - 1) / 20 = -0.2 (-12.8 -> -12 = F4); the others stay.
    {"gain -3 at point 4",
     {{kGain0 + 4, "-3"}},
     4,
     {"-0.60", "-0.10", "-0.17", "-0.20"},
     {"DA", "FA", "F6", "F4"},
     "6.00"},
    // Point 0 only touches s0: (9 - 3) / (20 - 0) = 0.3 (19.2 -> 19 = 13).
    {"point 0",
     {{kVolume0, "0"}, {kGain0, "3"}},
     0,
     {"0.30", "-0.10", "-0.17", "-0.05"},
     {"13", "FA", "F6", "FD"},
     "6.00"},
};

using SubrixSlopes = SubrixCases<SlopeCase>;

TEST_P(SubrixSlopes, FollowTheTypedPointsOnEnter)
{
    const SlopeCase& c = GetParam();
    ShowSubrixTab();
    for (const Typed& t : c.typed)
        TypeInto(t.id, t.text);
    // Enter recomputes the slopes in the page only. The curve reaches the chip through Apply or a
    // settings load, so no packet may appear here.
    Bridge().ExpectNothingSent([&] { Enter(kVolume0 + c.enterAt); });
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Text(kSlopeFloat0 + k), c.floats[k]) << k;
        EXPECT_EQ(Text(kSlopeHex0 + k), c.hexes[k]) << k;
    }
    // Kept outside the check for silence, because moving the slider does write the TV volume
    // register.
    MoveTvVolumeTo(50);
    EXPECT_EQ(Text(kCurrentGain), c.gainAt50);
}

INSTANTIATE_TEST_SUITE_P(Table, SubrixSlopes, ::testing::ValuesIn(kSlopeCases));

TEST_F(SubrixPage, CurrentGainFollowsTheTvVolume)
{
    // The curve's data register keeps what Apply last wrote.
    ByteImageForSlave(kSlave1)[0x32] = 0x5A;
    ShowSubrixTab();
    struct Case {
        int tvVolume;
        const char* gain;
    };
    // 15 at or below V0; 9 + 15 * -0.1 at 35; 6 + 15 * -5/30 at 65.
    const Case cases[] = {{5, "15.00"}, {35, "7.50"}, {65, "3.50"}, {20, "9.00"}};
    // The last step goes back down from 65 to 20, so both directions are covered, and it lands
    // exactly on point 1, where the gain is G1 = 9.
    for (const Case& c : cases) {
        MoveTvVolumeTo(c.tvVolume);
        EXPECT_EQ(Text(kCurrentGain), c.gain) << c.tvVolume;
        EXPECT_EQ(Text(kTvVolumeText), std::to_string(c.tvVolume));
    }
    // Above V4 = 90 the gain is G4.
    TypeInto(kVolume0 + 4, "90");
    // No Enter follows the typed value, so the move itself must read the edits again. Volume 100
    // is then past V4 = 90 and gives G4, still 0.
    MoveTvVolumeTo(100);
    EXPECT_EQ(Text(kCurrentGain), "0.00");
    TypeInto(kGain0 + 4, "7");
    // The volume has to change for the gain to be worked out again. At 100 the helper would press
    // no key, so 99 is used, which is still above V4.
    MoveTvVolumeTo(99);
    EXPECT_EQ(Text(kCurrentGain), "7.00");
    // Moving the volume changes the displayed gain but must not touch the curve's data register.
    EXPECT_EQ(ByteImageForSlave(kSlave1)[0x32].load(), 0x5A);
}

TEST_F(SubrixPage, TvVolumeWritesItsSevenBitsOnlyWhenTheyChange)
{
    // Bit 7 of 0x08 is not the page's; the chip already has TV volume 20.
    ByteImageForSlave(kSlave1)[0x08] = 0x94;
    ShowSubrixTab();
    QWidget* slider = Control(PageId::Subrix, kTvVolume);
    slider->setFocus(Qt::OtherFocusReason);
    // A page up (a fifth of 0-100) lands on TV volume 20, which the register holds.
    Bridge().ExpectNothingSent([&] { QTest::keyClick(slider, Qt::Key_PageUp); });
    ASSERT_EQ(Subrix()->GetSliderPos(kTvVolume), 80);
    EXPECT_EQ(Subrix()->GetTvVolumePosition(), 80);
    EXPECT_EQ(Text(kTvVolumeText), "0");
    Bridge().ExpectPackets([&] { QTest::keyClick(slider, Qt::Key_Up); }, {Write(kSlave1, 0x08, 0x95)});
    EXPECT_EQ(Text(kTvVolumeText), "21");
    // End takes the thumb to the bottom, TV volume 0; Home to the top, 100.
    Bridge().ExpectPackets([&] { QTest::keyClick(slider, Qt::Key_End); }, {Write(kSlave1, 0x08, 0x80)});
    EXPECT_EQ(Text(kTvVolumeText), "0");
    Bridge().ExpectPackets([&] { QTest::keyClick(slider, Qt::Key_Home); }, {Write(kSlave1, 0x08, 0xE4)});
    EXPECT_EQ(Text(kTvVolumeText), "100");
    EXPECT_EQ(Subrix()->GetTvVolumeText(), "100");
}

TEST_F(SubrixPage, TheWheelLeavesTheTvVolumeAlone)
{
    ShowSubrixTab();
    QWidget* slider = Control(PageId::Subrix, kTvVolume);
    const QPointF at = slider->rect().center();
    Bridge().ExpectNothingSent([&] {
        // Both directions are tried because the thumb already sits at the end of its range. One of
        // the two could not move it anyway and would prove nothing alone.
        for (int delta : {120, -120}) {
            QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // sendEvent runs the handler before it returns, so any packet the wheel caused would
            // fall inside the check.
            QApplication::sendEvent(slider, &wheel);
        }
    });
    EXPECT_EQ(Subrix()->GetSliderPos(kTvVolume), 100);
    EXPECT_EQ(Text(kTvVolumeText), "0");
}

TEST_F(SubrixPage, ApplyWritesTheFourteenCurveEntries)
{
    // Entries 0 to 4 are the volumes, 5 to 9 the gains and 10 to 13 the slope bytes.
    ShowSubrixTab();
    // Defaults: points, then the slopes' bytes worked out above.
    Bridge().ExpectPackets([&] { Click(kApply); },
                           CurveWrites(kSlave1, {10, 20, 50, 80, 100, 15, 9, 6, 1, 0, 0xDA, 0xFA, 0xF6, 0xFD}));
    // A gain of -3 goes as its two's complement; Apply recomputes s3 without Enter:
    // (-3 - 1) / 20 = -0.2, -12.8 -> -12 = F4.
    TypeInto(kGain0 + 4, "-3");
    Bridge().ExpectPackets([&] { Click(kApply); },
                           CurveWrites(kSlave1, {10, 20, 50, 80, 100, 15, 9, 6, 1, 0xFD, 0xDA, 0xFA, 0xF6, 0xF4}));
    // Apply also refreshes the slope shown in the page, so the display agrees with the byte just
    // written.
    EXPECT_EQ(Text(kSlopeHex0 + 3), "F4");
}

// 0x0E = 01 01 01 01, 0x0F = 10 10 10 10 before: each mode changes only its field.
struct ModeCase {
    const char* name;
    int radio;
    int filterEnabled;
    uint8_t ch1;
    uint8_t ch2;
    // Whether a request to rewrite the biquad must be posted after the notice.
    bool posted;
    int mode;
};
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}
// Enable, LD2 and LD3 put 10 into bits 1-0, 3-2 and 5-4: for LD2, 0x55 = 01 01 01 01 becomes 01 01
// 10 01 = 0x59. In 0x0F these fields already hold 10, so it stays 0xAA. Disable uses bits 1-0 and
// depends on the filters: 01 when they are enabled (0xAA becomes 0xA9), 00 when bypassed (0xA8).
// Only the bypassed case posts no rewrite.
const ModeCase kModeCases[] = {
    {"Enable", kEnable, 0, 0x56, 0xAA, true, 1},
    {"LD2", kLd2, 0, 0x59, 0xAA, true, 2},
    {"LD3", kLd3, 0, 0x65, 0xAA, true, 3},
    {"Disable with filters enabled", kDisable, 1, 0x55, 0xA9, true, 0},
    {"Disable with filters bypassed", kDisable, 0, 0x54, 0xA8, false, 0},
};

using SubrixModes = SubrixCases<ModeCase>;

TEST_P(SubrixModes, WriteTheirOwnFieldsAndTellTheFilterPage)
{
    const ModeCase& c = GetParam();
    ByteImageForSlave(kSlave1)[0x0E] = 0x55;
    ByteImageForSlave(kSlave1)[0x0F] = 0xAA;
    // Set before the click, because Disable picks its field value from this flag.
    g_FilterEnabled[0] = c.filterEnabled;
    ShowSubrixTab();
    Unhide(PageId::Subrix, c.radio);
    // Both registers are written even when a value stays the same, as 0xAA does for LD2. The TV
    // volume slider, in contrast, skips such writes.
    Bridge().ExpectPackets([&] { Click(c.radio); }, {Write(kSlave1, 0x0E, c.ch1), Write(kSlave1, 0x0F, c.ch2)});
    EXPECT_EQ(g_SubrixMode[0].load(), c.mode);
    // The notice is sent at once; the rewrite request is posted and comes later.
    const auto notices = Tap().Of(WM_KPA_MAIN_COMMAND);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, KPA_CMD_BQ1_CHANGED);
    // The notice carries the new mode, so the receiver need not read the global.
    EXPECT_EQ(notices[0].lParam, c.mode);
    EXPECT_TRUE(Tap().Of(WM_KPA_WRITE_BIQUAD).empty());
    // Counted before delivery: one queued message shows that the request was posted and not sent
    // directly.
    EXPECT_EQ(Tap().QueuedCount(), c.posted ? 1u : 0u);
    DeliverTapped();
    const auto rewrites = Tap().Of(WM_KPA_WRITE_BIQUAD);
    ASSERT_EQ(rewrites.size(), c.posted ? 1u : 0u);
    if (c.posted) {
        EXPECT_EQ(rewrites[0].wParam, 0);
        EXPECT_EQ(rewrites[0].lParam, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SubrixModes, ::testing::ValuesIn(kModeCases));

TEST_F(SubrixPage, TheRadioShowsTheRegistersAndARefreshSendsNothing)
{
    struct Case {
        uint8_t ch1;
        uint8_t ch2;
        int radio;
    };
    // A mode counts only when its field is 10 in both registers, and the lowest such field wins.
    // 0x2A in both has all three set and shows Enable. 0x0A with 0x08 shares only bits 3-2, so it
    // shows LD2. 0x02 with 0x01 agrees on none and shows Disable.
    const Case cases[] = {{0x02, 0x02, kEnable},  {0x2A, 0x2A, kEnable},  {0x0A, 0x08, kLd2},    {0x20, 0x22, kLd3},
                          {0x02, 0x01, kDisable}, {0x08, 0x04, kDisable}, {0x00, 0x00, kDisable}};
    ShowSubrixTab();
    Unhide(PageId::Subrix, kEnable);
    // Gives the global a known mode other than the default, so a refresh that overwrote it would
    // be noticed.
    Click(kEnable);
    DeliverTapped();
    for (const Case& c : cases) {
        ByteImageForSlave(kSlave1)[0x0E] = c.ch1;
        ByteImageForSlave(kSlave1)[0x0F] = c.ch2;
        Bridge().ExpectNothingSent([&] { Subrix()->RefreshFromRegisters(); });
        for (int radio : {kDisable, kEnable, kLd2, kLd3})
            EXPECT_EQ(Subrix()->GetCheck(radio), radio == c.radio) << int(c.ch1) << " " << int(c.ch2) << " " << radio;
        // The last chosen mode stays what the user chose.
        EXPECT_EQ(g_SubrixMode[0].load(), kSubrixEnable);
    }
    // A new window ticks the chosen mode, and showing it the registers' one.
    ShowTab(0, 2);
    // Only bits 5-4 hold 10 in both registers, so LD3 must be ticked although the chosen mode is
    // still Enable.
    ByteImageForSlave(kSlave1)[0x0E] = 0x20;
    ByteImageForSlave(kSlave1)[0x0F] = 0x20;
    Bridge().ExpectNothingSent([&] { ShowSubrixTab(); });
    EXPECT_TRUE(Subrix()->GetCheck(kLd3));
}

TEST_F(SubrixPage, TheHiddenOnOffBoxGatesTheModeRadios)
{
    ShowSubrixTab();
    Unhide(PageId::Subrix, kOnOff);
    EXPECT_EQ(Text(kOnOff), "OFF");
    struct Step {
        const char* caption;
        bool enabled;
    };
    // Ends on ON, which differs from the state at start-up, so the check after reopening the tab
    // cannot pass by default.
    const Step steps[] = {{"ON", true}, {"OFF", false}, {"ON", true}};
    for (const Step& step : steps) {
        Bridge().ExpectNothingSent([&] { Click(kOnOff); });
        EXPECT_EQ(Text(kOnOff), step.caption);
        for (int radio : {kDisable, kEnable, kLd2, kLd3})
            EXPECT_EQ(Subrix()->IsItemEnabled(radio), step.enabled) << radio;
    }
    // The flag outlives the window.
    ShowTab(0, 2);
    ShowSubrixTab();
    EXPECT_TRUE(Subrix()->GetCheck(kOnOff));
    EXPECT_EQ(Text(kOnOff), "ON");
}

TEST_F(SubrixPage, FilterSettingsReachTheGlobalsAndApplyAsksForBiquadOne)
{
    ShowSubrixTab();
    Press(PageId::Subrix, kFilterType, Qt::Key_Down);
    EXPECT_EQ(g_SubrixFilterType[0].load(), 1);
    // Digits only in the frequency; the Q takes what is typed.
    TypeInto(kFc, "15a0");
    EXPECT_EQ(g_SubrixFc[0].Get(), "150");
    std::string qAtRequest;
    // Reads the global at the moment the request is handled. A Q stored only afterwards would show
    // here as the old "0.7".
    Tap().Answer(WM_KPA_WRITE_BIQUAD, [&](const KpaMessage&) {
        qAtRequest = g_SubrixQ[0].Get();
        return 0;
    });
    // Disable asks for nothing.
    Bridge().ExpectNothingSent([&] { Click(kFilterApply); });
    DeliverTapped();
    EXPECT_TRUE(Tap().Of(WM_KPA_WRITE_BIQUAD).empty());
    Click(kEnable);
    DeliverTapped();
    // Drops the messages caused by choosing Enable, so the counts below belong to the filter's
    // Apply alone.
    Tap().Clear();
    // The Q edit keeps the focus until the click on Apply takes it.
    QWidget* q = Control(PageId::Subrix, kQ);
    q->setFocus(Qt::OtherFocusReason);
    // End puts the cursor behind "0.7", so the typed 5 makes "0.75".
    QTest::keyClick(q, Qt::Key_End);
    QTest::keyClicks(q, "5");
    // Delivery is part of the check, so neither the click nor the handling of the posted request
    // may send a packet.
    Bridge().ExpectNothingSent([&] {
        Click(kFilterApply);
        DeliverTapped();
    });
    EXPECT_EQ(g_SubrixQ[0].Get(), "0.75");
    ASSERT_EQ(Tap().Of(WM_KPA_WRITE_BIQUAD).size(), 1u);
    EXPECT_EQ(qAtRequest, "0.75");
    // Applying the filter is not a mode change, so no mode notice may go out.
    EXPECT_TRUE(Tap().Of(WM_KPA_MAIN_COMMAND).empty());
}

TEST_F(SubrixPage, PointEditsTakeTheirOwnKeys)
{
    ShowSubrixTab();
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // Volumes digits only; gains numbers with sign and point; both three characters.
    const Case cases[] = {{kVolume0, "4x-2", "42"},
                          {kVolume0 + 1, "1234", "123"},
                          {kGain0, "-1.5", "-1."},
                          {kGain0 + 1, "a7b", "7"}};
    for (const Case& c : cases) {
        TypeInto(c.id, c.typed);
        EXPECT_EQ(Text(c.id), c.shown) << c.typed;
    }
    // The getters must return the text as it stands, even an unfinished number such as "-1.".
    EXPECT_EQ(Subrix()->GetVolumePoint(0), "42");
    EXPECT_EQ(Subrix()->GetGainPoint(0), "-1.");
}

TEST_F(SubrixPage, SectionTextsAfterStartUp)
{
    const std::string path = State().Path("status.txt");
    ASSERT_TRUE(Subrix()->WriteSettingsSection(path));
    // Chip 2 writes to the same path and must add its section after chip 1's without replacing it.
    ASSERT_TRUE(SubrixWF()->WriteSettingsSection(path));
    std::vector<std::string> expected;
    for (const char* section : {"Subrix", "Subrix #2"}) {
        const std::vector<std::pair<const char*, const char*>> keys = {
            {"Tv_Vol", "0"},    {"Volume0", "10"},   {"Volume1", "20"}, {"Volume2", "50"}, {"Volume3", "80"},
            {"Volume4", "100"}, {"Gain0", "15"},     {"Gain1", "9"},    {"Gain2", "6"},    {"Gain3", "1"},
            {"Gain4", "0"},     {"FilterType", "0"}, {"Fc", "20"},      {"Qfactor", "0.7"}};
        for (const auto& [key, value] : keys)
            expected.push_back(std::string(section) + "\x1f" + key + "\x1f" + value);
    }
    EXPECT_EQ(ConfigParserLines(path), expected);
}

struct LoaderCase {
    const char* name;
    // Chooses Enable before the load. In Disable mode the loaded values stay in the page and
    // nothing is written.
    bool enableFirst;
    std::string section;
    // The complete traffic of the load, in order; an empty list means that nothing may be sent.
    std::vector<Bytes> packets;
    const char* tvVolume;  // text after
    // The slider position that belongs to tvVolume: 100 - 30 = 70.
    int position;
    std::array<const char*, 5> volumes;
    std::array<const char*, 5> gains;
};
void PrintTo(const LoaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Curve 5/12, 25/8, 45/5, 70/2, 95/-3: slopes -4/20, -3/20, -3/25, -5/25 give
// -12.8, -9.6, -7.68, -12.8 -> F4, F7, F9, F4.
const std::string kFullCurve = "Volume0=5\r\nVolume1=25\r\nVolume2=45\r\nVolume3=70\r\nVolume4=95\r\n"
                               "Gain0=12\r\nGain1=8\r\nGain2=5\r\nGain3=2\r\nGain4=-3\r\n";
// A load writes the 28 curve packets first and the TV volume after them, so a case adds just its
// last packets. The gain -3 is stored as FD.
std::vector<Bytes> FullCurveThen(std::vector<Bytes> after)
{
    std::vector<Bytes> packets = CurveWrites(kSlave1, {5, 25, 45, 70, 95, 12, 8, 5, 2, 0xFD, 0xF4, 0xF7, 0xF9, 0xF4});
    packets.insert(packets.end(), after.begin(), after.end());
    return packets;
}

// Image 0x08 holds 0x80 before each load: bit 7 must survive the TV volume.
const LoaderCase kLoaderCases[] = {
    {"no Volume0: gains only, nothing written",
     true,
     "Tv_Vol=30\r\nVolume1=99\r\nGain0=3\r\nGain1=2\r\n",
     {},
     "30",
     70,
     {"10", "20", "50", "80", "100"},
     {"3", "2", "6", "1", "0"}},
    // Taken as 100: 0x80 | 100.
    {"Tv_Vol 200",
     true,
     "Tv_Vol=200\r\n" + kFullCurve,
     FullCurveThen({Write(kSlave1, 0x08, 0xE4)}),
     "100",
     0,
     {"5", "25", "45", "70", "95"},
     {"12", "8", "5", "2", "-3"}},
    {"Tv_Vol 30",
     true,
     "Tv_Vol=30\r\n" + kFullCurve,
     FullCurveThen({Write(kSlave1, 0x08, 0x9E)}),
     "30",
     70,
     {"5", "25", "45", "70", "95"},
     {"12", "8", "5", "2", "-3"}},
    // The page's TV volume 0 stays and is the one written.
    {"Tv_Vol missing",
     true,
     kFullCurve,
     FullCurveThen({Write(kSlave1, 0x08, 0x80)}),
     "0",
     100,
     {"5", "25", "45", "70", "95"},
     {"12", "8", "5", "2", "-3"}},
    {"Tv_Vol not printable",
     true,
     "Tv_Vol=\x01"
     "7\r\n" +
         kFullCurve,
     FullCurveThen({Write(kSlave1, 0x08, 0x80)}),
     "0",
     100,
     {"5", "25", "45", "70", "95"},
     {"12", "8", "5", "2", "-3"}},
    {"mode Disable: the curve stays in the page",
     false,
     "Tv_Vol=30\r\n" + kFullCurve,
     {},
     "30",
     70,
     {"5", "25", "45", "70", "95"},
     {"12", "8", "5", "2", "-3"}},
    // Volume2 missing: 7, 8, 50, 80, 100; s0 = -6 / 1 (-384 -> 80), s1 = -3 / 42
    // (-4.57 -> -4 = FC).
    {"a gap ends the points",
     true,
     "Volume0=7\r\nVolume1=8\r\nVolume3=9\r\n",
     [] {
         // Volume3=9 comes after the gap and is ignored, so point 3 stays at 80 and the last two
         // slopes keep F6 and FD. For s0, -384 is -0x180, whose low byte is 80.
         std::vector<Bytes> p = CurveWrites(kSlave1, {7, 8, 50, 80, 100, 15, 9, 6, 1, 0, 0x80, 0xFC, 0xF6, 0xFD});
         p.push_back(Write(kSlave1, 0x08, 0x80));
         return p;
     }(),
     "0",
     100,
     {"7", "8", "50", "80", "100"},
     {"15", "9", "6", "1", "0"}},
};

using SubrixLoader = SubrixCases<LoaderCase>;

TEST_P(SubrixLoader, TakesWhatTheFileHas)
{
    const LoaderCase& c = GetParam();
    ShowSubrixTab();
    if (c.enableFirst) {
        // Clicked outside the packet check, so the mode's own register writes are not counted as
        // part of the load.
        Click(kEnable);
        DeliverTapped();
    }
    // The seven volume bits are 0 here, yet the cases without a usable Tv_Vol still expect a write
    // of 0x80: a load writes the volume even when it matches the register.
    ByteImageForSlave(kSlave1)[0x08] = 0x80;
    const std::string path = State().Path("load.txt");
    // Binary mode keeps the line ends exactly as given. The second section holds a Volume0 so that
    // a reader running past the end of [Subrix] is caught, above all in the case that has no
    // Volume0 of its own.
    std::ofstream(path, std::ios::binary) << "[Subrix]\r\n" << c.section << "[Subrix #2]\r\nVolume0=1\r\n";
    Bridge().ExpectPackets([&] { Subrix()->LoadSettingsSection(path); }, c.packets);
    EXPECT_EQ(Text(kTvVolumeText), c.tvVolume);
    EXPECT_EQ(Subrix()->GetTvVolumeText(), c.tvVolume);
    EXPECT_EQ(Subrix()->GetSliderPos(kTvVolume), c.position);
    EXPECT_EQ(Subrix()->GetTvVolumePosition(), c.position);
    for (int k = 0; k < 5; ++k) {
        // The edit and the stored point are both checked, because a load has to update the two
        // together.
        EXPECT_EQ(Text(kVolume0 + k), c.volumes[k]) << k;
        EXPECT_EQ(Subrix()->GetVolumePoint(k), c.volumes[k]) << k;
        EXPECT_EQ(Text(kGain0 + k), c.gains[k]) << k;
        EXPECT_EQ(Subrix()->GetGainPoint(k), c.gains[k]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SubrixLoader, ::testing::ValuesIn(kLoaderCases));

TEST_F(SubrixPage, ChipTwoUsesItsOwnSlaveFilterEnableAndMessages)
{
    TwoChipMode();
    ShowSubrixTab();
    ASSERT_TRUE(SubrixWF()->IsWindowVisible());
    EXPECT_EQ(Text(kChipMark), "#1");
    EXPECT_TRUE(Subrix()->IsItemShown(kChipMark));
    // Chip 2's controls use chip 1's ids plus 4000.
    EXPECT_EQ(SubrixWF()->GetItemText(kChipMark + 4000), "#2");
    EXPECT_TRUE(SubrixWF()->IsItemShown(kChipMark + 4000));
    // Chip 1's filters enabled, chip 2's bypassed: chip 2's Disable bypasses biquad 1.
    g_FilterEnabled[0] = 1;
    g_FilterEnabled[1] = 0;
    ByteImageForSlave(kSlave2)[0x0E] = 0x02;
    ByteImageForSlave(kSlave2)[0x0F] = 0x02;
    Bridge().ExpectPackets([&] { MainWindowFixture::Click(PageId::SubrixWF, kDisable + 4000); },
                           {Write(kSlave2, 0x0E, 0x00), Write(kSlave2, 0x0F, 0x00)});
    DeliverTapped();
    // With chip 2's filters bypassed, the mode notice still goes out but no biquad rewrite is
    // requested.
    EXPECT_TRUE(TapWF().Of(WM_KPA_WRITE_BIQUAD_WF).empty());
    ASSERT_EQ(TapWF().Of(WM_KPA_MAIN_COMMAND).size(), 1u);
    EXPECT_EQ(TapWF().Of(WM_KPA_MAIN_COMMAND)[0].wParam, KPA_CMD_BQ1_CHANGED_WF);
    g_FilterEnabled[1] = 1;
    // Forgets the first click's notice before Disable is clicked again, this time with the filters
    // enabled.
    TapWF().Clear();
    Bridge().ExpectPackets([&] { MainWindowFixture::Click(PageId::SubrixWF, kDisable + 4000); },
                           {Write(kSlave2, 0x0E, 0x01), Write(kSlave2, 0x0F, 0x01)});
    DeliverTapped();
    EXPECT_EQ(TapWF().Of(WM_KPA_WRITE_BIQUAD_WF).size(), 1u);
    // Chip 1's tap must stay without a request, which shows that the two pages do not share a
    // receiver.
    EXPECT_TRUE(Tap().Of(WM_KPA_WRITE_BIQUAD).empty());
    // Its own filter controls and globals.
    MainWindowFixture::TypeInto(PageId::SubrixWF, kFcWF, "80");
    EXPECT_EQ(g_SubrixFc[1].Get(), "80");
    EXPECT_EQ(g_SubrixFc[0].Get(), "20");
    // The curve is the default one, but every packet must carry chip 2's slave address.
    Bridge().ExpectPackets([&] { MainWindowFixture::Click(PageId::SubrixWF, kApply + 4000); },
                           CurveWrites(kSlave2, {10, 20, 50, 80, 100, 15, 9, 6, 1, 0, 0xDA, 0xFA, 0xF6, 0xFD}));
    // Chip 2's clicks must leave chip 1's mode as it was.
    EXPECT_EQ(g_SubrixMode[0].load(), kSubrixDisable);
}

TEST_F(SubrixPage, ChipTwoLoadsItsSectionOrAOneChipFile)
{
    TwoChipMode();
    ShowSubrixTab();
    // In Disable mode a load writes nothing anyway. With Enable chosen, the silence below comes
    // from the missing Volume0, which limits the load to the page.
    MainWindowFixture::Click(PageId::SubrixWF, kEnable + 4000);
    DeliverTapped();
    const std::string path = State().Path("load.txt");
    std::ofstream(path, std::ios::binary)
        << "[Subrix]\r\nTv_Vol=40\r\nGain0=4\r\n[Subrix #2]\r\nTv_Vol=60\r\nGain0=6\r\n";
    Bridge().ExpectNothingSent([&] { SubrixWF()->LoadSettingsSection(path); });
    EXPECT_EQ(SubrixWF()->GetTvVolumeText(), "60");
    EXPECT_EQ(SubrixWF()->GetGainPoint(0), "6");
    // Reads chip 1's section of the same file into chip 2's page, so the values change from 60 and
    // 6 to 40 and 4.
    Bridge().ExpectNothingSent([&] { SubrixWF()->LoadSingleChipSection(path); });
    EXPECT_EQ(SubrixWF()->GetTvVolumeText(), "40");
    EXPECT_EQ(SubrixWF()->GetItemText(kGain0 + 4000), "4");
    // Chip 1's page keeps its volume of 0, although its own section was the one read.
    EXPECT_EQ(Subrix()->GetTvVolumeText(), "0");
}

}  // namespace
