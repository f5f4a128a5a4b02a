// The Preprocessor pages inside the real main window, driven by clicks against the
// simulated bridge; the messages to the main window are watched on the way.
#include "pages/ui/preprocessor_dlg.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "link/register_images.h"
#include "pages/ui/preprocessor_wf_dlg.h"
#include "res/main_page_template.h"
#include "state/shared_state.h"
#include "tests/pages/config_parser.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

// One message as the tap saw it. Equality covers all four fields, so the same message counts as
// wrong if it was posted where it should have been sent.
struct Message {
    uint32_t message;
    int64_t wParam;
    int64_t lParam;
    bool posted;
    bool operator==(const Message&) const = default;
};

// Lets a failed comparison print the lists readably. The stream is set back to decimal after the
// message number, because std::hex would otherwise stay on for the parameters.
std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << "{0x" << std::hex << m.message << std::dec << ", " << m.wParam << ", " << m.lParam
               << (m.posted ? ", posted}" : ", sent}");
}

// Sent directly, so it arrives during the click, before anything the same click posted.
Message Bq1Changed(int command)
{
    return {WM_KPA_MAIN_COMMAND, command, 0, false};
}
// Posted, so it arrives only when the queue is emptied. The band counts from 0: Bq7 is 6 and Bq12
// is 11. apeq is 1 when the APEQ radio was chosen.
Message WriteBiquad(uint32_t message, int apeq, int band)
{
    return {message, apeq, band, true};
}

// One click with everything it must cause. Steps build on each other: the registers and the modes
// the page remembers carry over from the step before.
struct Step {
    int click;
    // In the order of sending: the clicked channel's register first, then the other channel's if
    // it has to follow.
    std::vector<std::pair<uint8_t, uint8_t>> writes;  // register, byte sent
    std::vector<Message> messages;
    // This list and the next name only the radios that matter for the step; one that stands in
    // neither is not checked.
    std::vector<int> checked;
    std::vector<int> unchecked;
};

// A starting image and a chain of clicks on one chip's page. A scenario without steps checks only
// how the image is shown.
struct Scenario {
    const char* name;
    int chip;
    std::vector<std::pair<uint8_t, uint8_t>> image;  // before the tab opens
    std::vector<int> checked;                        // as the tab opens
    std::vector<int> unchecked;
    std::vector<Step> steps;
};

// Chip 2's page uses a message number of its own, so the receiver can tell the chips apart without
// a chip field in the parameters.
constexpr uint32_t kWb = WM_KPA_WRITE_BIQUAD;
constexpr uint32_t kWbWF = WM_KPA_WRITE_BIQUAD_WF;

// Channel 2's radio ids lie 43 above channel 1's, chip 2's 4000 above chip 1's. Bq1 to Bq3 use two
// bits each: 0x28 holds 0, 2 and 2 and ticks 2100, 2105 and 2108. Code 2 is shared, so choosing it
// sets both channels; leaving it writes the clicked mode and gives the other channel its
// remembered one, as when 2143 brings 0x0E back to 0x01. Other fields stay: Bq10 turns 0x15 into
// 0x95. In 0x19 a low part of 4 ticks 2186, while 0 and 5 tick 2187.
const Scenario kScenarios[] = {
    {"Bq1SubrixAndBack", 0, {{0x0E, 0x01}}, {2101, 2143}, {2100, 2102, 2144, 2145},
     {{2102, {{0x0E, 0x02}, {0x0F, 0x02}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED), WriteBiquad(kWb, 0, 0)}, {2102, 2145}, {2143}},
      {2100, {{0x0E, 0x00}, {0x0F, 0x00}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED)}, {2100, 2143}, {2102, 2145}}}},
    {"Bq1EnableComesBackOnTheOtherChannel", 0, {{0x0E, 0x01}}, {2101, 2143}, {},
     {{2145, {{0x0F, 0x02}, {0x0E, 0x02}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED), WriteBiquad(kWb, 0, 0)}, {2102, 2145}, {}},
      {2143, {{0x0F, 0x00}, {0x0E, 0x01}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED)}, {2101, 2143}, {2102, 2145}},
      {2101, {{0x0E, 0x01}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED), WriteBiquad(kWb, 0, 0)}, {2101, 2143}, {}}}},
    {"Bq7EnableApeqBypass", 0, {}, {2115, 2158}, {},
     {{2116, {{0x12, 0x01}}, {WriteBiquad(kWb, 0, 6)}, {2116, 2158}, {}},
      {2117, {{0x12, 0x02}, {0x13, 0x02}}, {WriteBiquad(kWb, 1, 6)}, {2117, 2160}, {2158}},
      {2115, {{0x12, 0x00}, {0x13, 0x00}}, {}, {2115, 2158}, {2117, 2160}}}},
    {"Bq7ApeqLeftOnTheOtherChannel", 0, {{0x12, 0x01}}, {2116, 2158}, {},
     {{2117, {{0x12, 0x02}, {0x13, 0x02}}, {WriteBiquad(kWb, 1, 6)}, {2117, 2160}, {}},
      {2159, {{0x13, 0x01}, {0x12, 0x01}}, {WriteBiquad(kWb, 0, 6)}, {2116, 2159}, {2117, 2160}}}},
    {"Bq10ApeqKeepsTheOtherBits", 0, {{0x12, 0x15}, {0x13, 0x3F}}, {2124, 2167}, {2125, 2126, 2168, 2169},
     {{2126, {{0x12, 0x95}, {0x13, 0xBF}}, {WriteBiquad(kWb, 1, 9)}, {2126, 2169}, {}}}},
    {"AlreadySpecialForgetsTheSavedModes", 0, {{0x12, 0x01}, {0x13, 0x01}}, {2116, 2159}, {},
     {{2117, {{0x12, 0x02}, {0x13, 0x02}}, {WriteBiquad(kWb, 1, 6)}, {2117, 2160}, {}},
      // Chosen again: both saved modes become the special mode's bit 0, Bypass.
      {2117, {{0x12, 0x02}}, {WriteBiquad(kWb, 1, 6)}, {2117, 2160}, {}},
      {2115, {{0x12, 0x00}, {0x13, 0x00}}, {}, {2115, 2158}, {2159, 2160}}}},
    {"Bq4AndBq13TouchOnlyTheirChannel", 0, {}, {2109, 2133, 2176}, {2135, 2178},
     {{2110, {{0x10, 0x01}}, {}, {2110, 2152}, {}},
      {2134, {{0x14, 0x10}}, {}, {2134, 2176}, {2135, 2177}},
      {2180, {{0x15, 0x20}}, {}, {2180, 2136}, {2181, 2137}}}},
    {"ApeqPathOffAndOn", 0, {{0x19, 0x18}}, {2187}, {2186},
     {{2186, {{0x19, 0x1C}}, {}, {2186}, {2187}}, {2187, {{0x19, 0x18}}, {}, {2187}, {2186}}}},
    {"FieldsOfThreeTickNothing", 0, {{0x0E, 0x3F}}, {2143}, {2100, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108}, {}},
    {"LdTicksTheHiddenRadio", 0, {{0x0E, 0x28}}, {2100, 2105, 2108}, {2101, 2102, 2103, 2104, 2106, 2107}, {}},
    {"PathValueFiveShowsOn", 0, {{0x19, 0x05}}, {2187}, {2186}, {}},
    {"Bq13And14NeverTickTheirThirdRadio", 0, {{0x14, 0xFF}}, {2134, 2137, 2140, 2142},
     {2135, 2138, 2133, 2136, 2127, 2128, 2129, 2130, 2131, 2132}, {}},
    {"Chip2Bq1Subrix", 1, {{0x0F, 0x01}}, {6100, 6144}, {},
     {{6102, {{0x0E, 0x02}, {0x0F, 0x02}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED_WF), WriteBiquad(kWbWF, 0, 0)}, {6102, 6145}, {}},
      {6100, {{0x0E, 0x00}, {0x0F, 0x01}}, {Bq1Changed(KPA_CMD_BQ1_CHANGED_WF)}, {6100, 6144}, {6145}}}},
    {"Chip2Bq12Apeq", 1, {}, {6130, 6173}, {},
     {{6132, {{0x14, 0x08}, {0x15, 0x08}}, {WriteBiquad(kWbWF, 1, 11)}, {6132, 6175}, {}},
      {6187, {{0x19, 0x00}}, {}, {6187}, {6186}}}},
};

// GoogleTest finds this overload by argument type and shows the scenario's name; without it a
// failure would print the structure as raw bytes.
void PrintTo(const Scenario& s, std::ostream* out)
{
    *out << s.name;
}

class PreprocessorPage : public MainWindowFixture, public ::testing::WithParamInterface<Scenario> {
protected:
    PageId Id(int chip) const { return chip == 0 ? PageId::Preprocessor : PageId::PreprocessorWF; }
    CPreprocessorDlg* Dlg(int chip) { return Page<CPreprocessorDlg>(Id(chip)); }

    // Must run before the tab is shown, so that chip 2's page is present when it opens. The posted
    // messages are delivered here, ahead of any packet check.
    void SetTwoChipMode()
    {
        Click(PageId::Main, main_page_ids::kTwoChipMode);
        ASSERT_EQ(g_TwoChipMode, 1);
        DeliverPosted();
    }
    // Taps the page's messages; the tap answers them itself (no filter design
    // page is present to do it).
    void TapMessages(int chip)
    {
        m_tap = std::make_unique<CMessageTap>(&Window());
        // Each answered message is stored along with the delivery flag, which is how sent and
        // posted ones are told apart later.
        for (uint32_t message : {WM_KPA_MAIN_COMMAND, kWb, kWbWF})
            m_tap->Answer(message, [this](const KpaMessage& m) {
                m_received.push_back({m.message, m.wParam, m.lParam, m_delivering});
                return 0;
            });
        Dlg(chip)->SetMainWindow(m_tap.get());
    }
    // Empties the tap's queue with the flag raised. Call it after each click, or posted messages
    // would turn up in the next step's list.
    void DeliverTapped()
    {
        m_delivering = true;
        while (m_tap->QueuedCount() > 0)
            QCoreApplication::processEvents();
        m_delivering = false;
    }
    void ExpectTicks(int chip, const std::vector<int>& checked, const std::vector<int>& unchecked)
    {
        for (int id : checked)
            EXPECT_TRUE(Dlg(chip)->GetCheck(id)) << id << " should be ticked";
        for (int id : unchecked)
            EXPECT_FALSE(Dlg(chip)->GetCheck(id)) << id << " should not be ticked";
    }

    std::unique_ptr<CMessageTap> m_tap;
    std::vector<Message> m_received;
    bool m_delivering = false;
};

TEST_P(PreprocessorPage, Scenario)
{
    const Scenario& s = GetParam();
    if (s.chip == 1)
        SetTwoChipMode();
    const uint8_t slave = g_SlaveAddress[s.chip];
    // The image is set before the tab opens, so the first tick check covers what the page shows by
    // itself, before any explicit refresh.
    for (const auto& [reg, value] : s.image)
        ByteImageForSlave(slave)[reg] = value;
    Bridge().ExpectNothingSent([&] { ShowTab(1, 0); });
    ASSERT_TRUE(Dlg(s.chip)->HasWindow());
    ExpectTicks(s.chip, s.checked, s.unchecked);
    TapMessages(s.chip);
    // A refresh of an unchanged image must be silent: no packet, no message and the same ticks.
    // Ticking a radio from code must not be taken for a click.
    Bridge().ExpectNothingSent([&] {
        Dlg(s.chip)->RefreshFromRegisters();
        DeliverTapped();
    });
    ExpectTicks(s.chip, s.checked, s.unchecked);
    EXPECT_TRUE(m_received.empty());

    for (const Step& step : s.steps) {
        SCOPED_TRACE(step.click);
        // Drops the earlier step's messages, so each comparison covers one click.
        m_received.clear();
        std::vector<Bytes> packets;
        for (const auto& [reg, value] : step.writes)
            packets.push_back({0x8D, 0x03, slave, reg, value});
        // The queue is emptied inside the check, so a packet caused by a posted message would
        // count against this step too.
        Bridge().ExpectPackets(
            [&] {
                Click(Id(s.chip), step.click);
                DeliverTapped();
            },
            packets);
        EXPECT_EQ(m_received, step.messages);
        ExpectTicks(s.chip, step.checked, step.unchecked);
    }
}

// The scenario name becomes part of the test name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PreprocessorPage, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

class PreprocessorSections : public MainWindowFixture {};

// The array reference fixes the length at nine, so a list of another size does not compile. Values
// stand in the order of kRegs: index 5 is register 0x13 and index 8 is 0x19.
std::vector<std::string> ExpectedSection(const std::string& section, const uint8_t (&values)[9])
{
    static constexpr const char* kComments[] = {
        "CH1 Biquad Config BQ01~Bq03", "CH2 Biquad Config BQ01~Bq03", "CH1 Biquad Config BQ04~Bq06",
        "CH2 Biquad Config BQ04~Bq06", "CH1 Biquad Config BQ07~Bq10", "CH2 Biquad Config BQ07~Bq10",
        "CH1 Biquad Config BQ11~Bq16", "CH2 Biquad Config BQ11~Bq16", "APEQ Path"};
    static constexpr uint8_t kRegs[] = {0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x19};
    std::vector<std::pair<std::string, std::string>> keys{{"NumberOfData", "09"}, {"SizeOfData", "01"}};
    for (int n = 0; n < 9; ++n) {
        char text[80];
        std::snprintf(text, sizeof text, "%02X:%02X %% %s", kRegs[n], values[n], kComments[n]);
        // Eight bytes hold "Data08" and its terminator with one to spare.
        char key[8];
        std::snprintf(key, sizeof key, "Data%02X", n);
        keys.emplace_back(key, text);
    }
    return SectionLines(section, keys);
}

TEST_F(PreprocessorSections, BothChipsAndTheSingleChipForm)
{
    auto* chip1 = Page<CPreprocessorDlg>(PageId::Preprocessor);
    auto* chip2 = Page<CPreprocessorWFDlg>(PageId::PreprocessorWF);
    ASSERT_NE(chip1, nullptr);
    ASSERT_NE(chip2, nullptr);
    // The start-up images hold 0 in all nine registers; chip 2 gets marks of its own.
    g_RegisterImage2[0x13] = 0x06;
    // Becomes the last entry of chip2Values, while 0x13 becomes the sixth; keep both in step with
    // that array.
    g_RegisterImage2[0x19] = 0x04;
    const uint8_t startup[9] = {};
    const uint8_t chip2Values[9] = {0, 0, 0, 0, 0, 0x06, 0, 0, 0x04};

    const std::string one = State().Path("one.txt");
    ASSERT_TRUE(chip1->WriteSettingsSection(one));
    EXPECT_EQ(ConfigParserLines(one), ExpectedSection("PreProcessor", startup));

    const std::string both = State().Path("both.txt");
    // A fresh file for the two-chip form: chip 1 writes first and chip 2 adds its section, and the
    // expected lines are joined in the same order.
    ASSERT_TRUE(chip1->WriteSettingsSection(both));
    ASSERT_TRUE(chip2->WriteSettingsSection(both));
    auto expected = ExpectedSection("PreProcessor", startup);
    const auto second = ExpectedSection("PreProcessor #2", chip2Values);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ConfigParserLines(both), expected);

    const std::string alone = State().Path("alone.txt");
    // Same values as in the section above, but under the name without "#2".
    ASSERT_TRUE(chip2->WriteSingleChipSection(alone));
    EXPECT_EQ(ConfigParserLines(alone), ExpectedSection("PreProcessor", chip2Values));
}

TEST_F(PreprocessorSections, RefreshShowsTheImagesOfBothChips)
{
    Click(PageId::Main, main_page_ids::kTwoChipMode);
    DeliverPosted();
    ShowTab(1, 0);
    const struct {
        PageId page;
        std::atomic<uint8_t>* image;
        // Added to the ids of the first page to reach the same control on the second, for example
        // 2188 + 4000 = 6188 for the chip mark.
        int offset;
        const char* mark;
    } chips[] = {{PageId::Preprocessor, g_RegisterImage1, 0, "#1"}, {PageId::PreprocessorWF, g_RegisterImage2, 4000, "#2"}};
    for (const auto& chip : chips) {
        auto* page = Page<CPreprocessorDlg>(chip.page);
        ASSERT_TRUE(page->HasWindow());
        EXPECT_EQ(page->GetItemText(2188 + chip.offset), chip.mark);
        EXPECT_TRUE(page->IsItemShown(2188 + chip.offset));
        // With 0 in register 0x19 radio 2187 is ticked; the refresh below has to move the tick to
        // 2186.
        EXPECT_TRUE(page->GetCheck(2187 + chip.offset));
        // Code 2 in channel 2's register ticks its third Bq1 radio, 2145. Writing the image alone
        // sends nothing and leaves the page as it is until the refresh.
        chip.image[0x0F] = 0x02;
        chip.image[0x19] = 0x04;
        Bridge().ExpectNothingSent([&] { page->RefreshFromRegisters(); });
        EXPECT_TRUE(page->GetCheck(2145 + chip.offset));
        EXPECT_TRUE(page->GetCheck(2186 + chip.offset));
        EXPECT_FALSE(page->GetCheck(2187 + chip.offset));
    }
}

// The "#1" / "#2" marks sit below the band groups at the pages' foot; every
// control shown in two-chip mode, marks included, lies wholly inside its page.
TEST_F(PreprocessorSections, EveryShownControlLiesWhollyOnItsPage)
{
    Click(PageId::Main, main_page_ids::kTwoChipMode);
    DeliverPosted();
    ShowTab(1, 0);
    for (PageId id : {PageId::Preprocessor, PageId::PreprocessorWF}) {
        QWidget* page = Page<CPreprocessorDlg>(id)->GetWindow();
        ASSERT_NE(page, nullptr);
        int shown = 0;
        // Only direct children, because their geometry is in the page's own coordinates and can be
        // held against its rect().
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(page))
                continue;
            ++shown;
            EXPECT_TRUE(page->rect().contains(control->geometry())) << control->objectName().toStdString();
        }
        // Keeps the test from passing on a page with few or no controls to look at.
        EXPECT_GT(shown, 100);
    }
}

// The page objects exist before their tab is first opened. A refresh at that time must neither
// send a packet nor create the window.
TEST_F(PreprocessorSections, RefreshWithoutAWindowChangesNothing)
{
    for (PageId id : {PageId::Preprocessor, PageId::PreprocessorWF}) {
        auto* page = Page<CPreprocessorDlg>(id);
        ASSERT_NE(page, nullptr);
        ASSERT_FALSE(page->HasWindow());
        Bridge().ExpectNothingSent([&] { page->RefreshFromRegisters(); });
        EXPECT_FALSE(page->HasWindow());
    }
}

}  // namespace
