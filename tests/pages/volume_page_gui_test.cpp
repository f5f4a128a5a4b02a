// The Volume and Input pages as real widgets inside the real main window, against
// the simulated bridge on a pty: the slider rule, the cross-chip links, the quick
// buttons and the settings sections.
#include "pages/ui/volume_dlg.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWheelEvent>

#include "pages/ui/input_dlg.h"
#include "pages/ui/input_wf_dlg.h"
#include "pages/ui/volume_wf_dlg.h"
#include "platform/c_format.h"
#include "link/register_description.h"
#include "platform/profile_store.h"
#include "res/input_template.h"
#include "res/main_page_template.h"
#include "res/volume_template.h"
#include "link/device_manager.h"
#include "state/shared_state.h"
#include "tests/support/qt_main_window_fixture.h"
#include "tests/pages/config_parser.h"

using namespace volume_ids;

namespace {

// Common ground for the page tests: Start brings up the pages, the helpers act on a control the
// way a user would, and PacketsSoFar gives what the simulated bridge has received since. In the
// packets expected below, the third byte is 0x54 for chip 1 and 0x56 for chip 2, the fourth is the
// register and the fifth its new value. Chip 2's pages mostly use chip 1's control ids plus 4000.
class PagesInMainWindow : public MainWindowFixture {
protected:
    // The tab shown (with chip 2's page in two-chip mode) and nothing sent yet.
    void Start(bool twoChip, int index)
    {
        // The mode has to be set before the tab is shown, so that showing the tab also brings up
        // chip 2's page when it is wanted.
        g_TwoChipMode = twoChip ? 1 : 0;
        ShowTab(0, index);
        DeliverPosted();
        ASSERT_TRUE(CDeviceManager::GetInstance().IsConnected());
        // Whatever was sent while connecting is thrown away here, so a test that expects an empty
        // packet list judges the page alone.
        Bridge().Sim().ClearRecords();
    }
    std::vector<Bytes> PacketsSoFar() { return Bridge().PacketsSoFar(); }
    CVolumeDlg* Volume() { return Page<CVolumeDlg>(PageId::Volume); }
    CVolumeWFDlg* VolumeWF() { return Page<CVolumeWFDlg>(PageId::VolumeWF); }
    // Both chips' Input pages come back as CInputDlg, which is enough for the shared calls; a test
    // that needs a method of chip 2's page casts the pointer to CInputWFDlg itself.
    CInputDlg* Input(int chip) { return Page<CInputDlg>(chip ? PageId::InputWF : PageId::Input); }
    static QAbstractSlider* Slider(CDialog* page, int id) { return qobject_cast<QAbstractSlider*>(page->GetControl(id)); }
    static void KeyOn(CDialog* page, int id, Qt::Key key)
    {
        // The control gets the focus before the key, as it would with a user, since a page can
        // look at the key together with the focused control.
        page->SetFocusItem(id);
        QTest::keyClick(page->GetControl(id), key);
    }
    static void Wheel(CDialog* page, int id, int delta)
    {
        QWidget* w = page->GetControl(id);
        const QPointF centre(w->width() / 2.0, w->height() / 2.0);
        // Qt gives wheel turns in eighths of a degree, so a delta of 120 is one notch of an
        // ordinary wheel, and a positive one turns away from the user. The event needs the point
        // both in the widget's and in screen coordinates.
        QWheelEvent wheel(centre, w->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
    }
    // The thumb pressed, dragged through the positions (the Windows track bar's
    // counting) and let go.
    static void Drag(CDialog* page, int id, std::vector<int> positions)
    {
        QAbstractSlider* s = Slider(page, id);
        // Marking the slider as held makes Qt report the following positions as a drag, and
        // letting go of it reports the release. Without the pair the page would see plain position
        // changes.
        s->setSliderDown(true);
        // The track bar counts from the top and Qt from the bottom, so each position is mirrored
        // in the range. On 0 to 255, position 96 becomes Qt's 159, which is 0x9F and also the
        // register value. Setting the position the slider already has raises no signal.
        for (int p : positions)
            s->setSliderPosition(s->minimum() + s->maximum() - p);
        s->setSliderDown(false);
    }
    static void Click(CDialog* page, int id) { QTest::mouseClick(page->GetControl(id), Qt::LeftButton); }
};

TEST_F(PagesInMainWindow, VolumeRefreshSendsNothingAndShowsTheImage)
{
    // The images are filled by hand after the pages are up, so the texts below can come only from
    // RefreshFromRegisters.
    Start(true, 2);
    ASSERT_TRUE(Volume()->HasWindow());
    ASSERT_TRUE(VolumeWF()->HasWindow());
    // Master runs in half-dB steps below 255: (4 - 255) * 0.5 = -125.5 dB, and the thumb stands at
    // 255 - 4 = 251. Register 0x16 adds 0.125 dB a step, so chip 2's 255 with a fine value of 3
    // reads 0.375 dB.
    g_RegisterImage1[0x0C] = 4;
    g_RegisterImage1[0x16] = 0;
    g_RegisterImage1[0x17] = 0;
    g_RegisterImage1[0x18] = 255;
    g_RegisterImage1[0x3C] = 0x40;
    g_RegisterImage2[0x0C] = 255;
    g_RegisterImage2[0x16] = 3;
    Volume()->RefreshFromRegisters();
    VolumeWF()->RefreshFromRegisters();
    // Showing values moves sliders from code. If that counted as a user's move, each refresh would
    // write the registers back to the chip.
    EXPECT_EQ(PacketsSoFar(), std::vector<Bytes>{});
    EXPECT_EQ(Volume()->GetItemText(kMasterLevel), "-125.500 dB");
    EXPECT_EQ(Volume()->GetSliderPos(kMaster), 251);
    // Code 0 has a text off the half-dB line that 0x9F (0.0 dB) and 255 (48.0 dB) lie on; that
    // line would give -79.5 dB here.
    EXPECT_EQ(Volume()->GetItemText(kCh1Level), "-295.0 dB");
    EXPECT_EQ(Volume()->GetItemText(kCh2Level), "48.0 dB");
    EXPECT_EQ(Volume()->GetItemText(kCurrent), "1.449");
    EXPECT_EQ(VolumeWF()->GetItemText(kMasterLevel + 4000), "0.375 dB");
    EXPECT_EQ(Volume()->GetItemText(kChipMark), "#1");
    EXPECT_TRUE(Volume()->IsItemShown(kChipMark));
    EXPECT_EQ(VolumeWF()->GetItemText(kChipMarkWF), "#2");
}

TEST_F(PagesInMainWindow, VolumeSlidersWriteOnKeysWheelAndDragOnly)
{
    Start(false, 2);
    // 0x80 puts the master thumb at 255 - 0x80 = 0x7F, away from both ends, so a step either way
    // has room. CH1 at 0x9E stands at position 97.
    g_RegisterImage1[0x0C] = 0x80;
    g_RegisterImage1[0x16] = 0;
    g_RegisterImage1[0x17] = 0x9E;
    Volume()->RefreshFromRegisters();
    ASSERT_EQ(Volume()->GetSliderPos(kMaster), 0x7F);
    // Up moves the thumb to the top by one: value + 1; the key's own "before"
    // position is already in the image and costs nothing.
    KeyOn(Volume(), kMaster, Qt::Key_Up);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x0C, 0x81}}));
    Bridge().Sim().ClearRecords();
    // One notch is one step: up from 0x81 to 0x82, then two down to 0x80. Each notch is written
    // separately, with the value after that step.
    Wheel(Volume(), kMaster, 120);
    Wheel(Volume(), kMaster, -120);
    Wheel(Volume(), kMaster, -120);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x0C, 0x82},
                                                  {0x8D, 3, 0x54, 0x0C, 0x81},
                                                  {0x8D, 3, 0x54, 0x0C, 0x80}}));
    // The last master value also reaches the main window's status line: (0x80 - 255) * 0.5 = -63.5
    // dB.
    EXPECT_EQ(Window().GetItemText(1018), " Status : -63.500 dB");
    Bridge().Sim().ClearRecords();
    // A drag writes each new value once; back to where it started, it writes that too.
    Drag(Volume(), kCh1, {96, 96, 95, 96});
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x17, 0x9F},
                                                  {0x8D, 3, 0x54, 0x17, 0xA0},
                                                  {0x8D, 3, 0x54, 0x17, 0x9F}}));
    EXPECT_EQ(Volume()->GetItemText(kCh1Level), "0.0 dB");
    Bridge().Sim().ClearRecords();
    // CH1 already stands at 96, so pressing and letting go there is no change and writes nothing.
    Drag(Volume(), kCh1, {96});
    // Escape must neither write nor close: the page sits inside the main window, where a dialog's
    // usual cancel key would take it away.
    KeyOn(Volume(), kPrescaler, Qt::Key_Escape);
    EXPECT_EQ(PacketsSoFar(), std::vector<Bytes>{});
    EXPECT_TRUE(Volume()->HasWindow());
}

TEST_F(PagesInMainWindow, FineSliderWritesThreeLessItsPositionIntoTheMasterLevel)
{
    Start(false, 2);
    g_RegisterImage1[0x0C] = 0x80;
    g_RegisterImage1[0x16] = 0;
    Volume()->RefreshFromRegisters();
    ASSERT_EQ(Volume()->GetSliderPos(kFine), 3);
    // Up to the top, one position at a time: fine 1, 2, 3, each 0.125 dB.
    Drag(Volume(), kFine, {2, 1, 0});
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x16, 0x01},
                                                  {0x8D, 3, 0x54, 0x16, 0x02},
                                                  {0x8D, 3, 0x54, 0x16, 0x03}}));
    EXPECT_EQ(g_RegisterImage1[0x16], 3);
    EXPECT_EQ(Volume()->GetItemText(kFineValue), "0x03");
    EXPECT_EQ(Volume()->GetItemText(kMasterLevel), "-63.125 dB");
    EXPECT_EQ(Window().GetItemText(1018), " Status : -63.125 dB");
    Bridge().Sim().ClearRecords();
    // Down by one from the top: fine 2.
    KeyOn(Volume(), kFine, Qt::Key_Down);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x16, 0x02}}));
    EXPECT_EQ(Volume()->GetItemText(kFineValue), "0x02");
    EXPECT_EQ(Volume()->GetItemText(kMasterLevel), "-63.250 dB");
}

// The link scenarios of both Volume pages: who moves, with which links on, and
// the packets both chips receive, in order.
struct LinkCase {
    // Ends up as the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Ticked on both pages, each through its own box.
    bool channelLink;
    // Ticked on chip 1's page alone; the test then checks that chip 2's box has followed.
    bool crossLink;
    bool fromChip2Offset;  // else CH1 of chip 1 moves to 0xA0
    // Steps the offset thumb moves, positive for up. Not read when CH1 of chip 1 is the one that
    // moves.
    int offsetSteps;
    std::vector<Bytes> packets;
};

class VolumeLinks : public PagesInMainWindow, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(VolumeLinks, WriteBothChipsInOrder)
{
    const LinkCase& c = GetParam();
    Start(true, 2);
    // Four different start values, so that each expected packet shows which register its value was
    // worked out from.
    g_RegisterImage1[0x17] = 0x9D;
    g_RegisterImage1[0x18] = 0x9C;
    g_RegisterImage2[0x17] = 0x90;
    g_RegisterImage2[0x18] = 0x80;
    Volume()->RefreshFromRegisters();
    VolumeWF()->RefreshFromRegisters();
    if (c.channelLink) {
        Click(Volume(), kChannelLink);
        Click(VolumeWF(), kChannelLink + 4000);
    }
    // One click has to set the link for both pages. Clicking both boxes would undo it, as they
    // show one shared state.
    if (c.crossLink)
        Click(Volume(), kVolumeLink);
    EXPECT_EQ(VolumeWF()->GetCheck(kVolumeLinkWF), c.crossLink);
    Bridge().ExpectPackets(
        [&] {
            // The offset thumb rests at position 20 and up counts down, so one step up is 19 and
            // one step down is 21. The CH1 case drags to 255 - 0xA0 = 95, which writes 0xA0.
            if (c.fromChip2Offset)
                Drag(VolumeWF(), kOffset + 4000, {20 - c.offsetSteps});
            else
                Drag(Volume(), kCh1, {255 - 0xA0});
        },
        c.packets);
}

// The offset adds its step to each chip, the chip that moved first. Without a link both channels
// keep their distance: 0x90 and 0x80 become 0x91 and 0x81. With a link CH2 takes CH1's new value,
// so a step down gives 0x8F twice. The cross link alone also ties the two channels of a chip, and
// after a CH1 move chip 2 gets register 0x18 before 0x17.
const LinkCase kLinkCases[] = {
    {"ChannelLink", true, false, false, 0, {{0x8D, 3, 0x54, 0x17, 0xA0}, {0x8D, 3, 0x54, 0x18, 0xA0}}},
    {"CrossLink", false, true, false, 0,
     {{0x8D, 3, 0x54, 0x17, 0xA0}, {0x8D, 3, 0x54, 0x18, 0xA0}, {0x8D, 3, 0x56, 0x18, 0xA0},
      {0x8D, 3, 0x56, 0x17, 0xA0}}},
    {"OffsetUpNoLink", false, false, true, 1,
     {{0x8D, 3, 0x56, 0x17, 0x91}, {0x8D, 3, 0x56, 0x18, 0x81}, {0x8D, 3, 0x54, 0x17, 0x9E},
      {0x8D, 3, 0x54, 0x18, 0x9D}}},
    {"OffsetDownChannelLink", true, false, true, -1,
     {{0x8D, 3, 0x56, 0x17, 0x8F}, {0x8D, 3, 0x56, 0x18, 0x8F}, {0x8D, 3, 0x54, 0x17, 0x9C},
      {0x8D, 3, 0x54, 0x18, 0x9C}}},
    {"OffsetUpCrossLink", false, true, true, 1,
     {{0x8D, 3, 0x56, 0x17, 0x91}, {0x8D, 3, 0x56, 0x18, 0x91}, {0x8D, 3, 0x54, 0x17, 0x9E},
      {0x8D, 3, 0x54, 0x18, 0x9E}}},
};

INSTANTIATE_TEST_SUITE_P(Volume, VolumeLinks, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST_F(PagesInMainWindow, OffsetSaturatesAtTheTopAndDriftsBack)
{
    Start(true, 2);
    g_RegisterImage2[0x17] = 255;
    g_RegisterImage2[0x18] = 0x80;
    VolumeWF()->RefreshFromRegisters();
    // One step up finds CH1 at the top already: it stays 255 while CH2 goes to 0x81. The step back
    // takes one from each, leaving 254 and 0x80, so the pair ends one step closer together than it
    // began although the offset reads 0.0 dB again.
    Drag(VolumeWF(), kOffset + 4000, {19});
    Drag(VolumeWF(), kOffset + 4000, {20});
    EXPECT_EQ(g_RegisterImage2[0x17], 254);
    EXPECT_EQ(g_RegisterImage2[0x18], 0x80);
    EXPECT_EQ(VolumeWF()->GetItemText(kOffsetLevel + 4000), "0.0 dB");
}

TEST_F(PagesInMainWindow, LinkedPrescalerReachesTheOtherChipOnce)
{
    Start(true, 2);
    // The link is set from chip 2's page on purpose, to show that chip 1's box and caption follow.
    Click(VolumeWF(), kPrescalerLinkWF);
    EXPECT_TRUE(Volume()->GetCheck(kPrescalerLink));
    EXPECT_EQ(Volume()->GetItemText(kPrescalerLink), "<=A=>");
    g_RegisterImage1[0x3C] = 0x10;
    g_RegisterImage2[0x3C] = 0x10;
    Volume()->RefreshFromRegisters();
    VolumeWF()->RefreshFromRegisters();
    // The other page's slider is moved from code. Were that taken for a user's move, it would
    // write again and the list would hold more than one packet for each chip.
    Drag(Volume(), kPrescaler, {255 - 0x40});
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x3C, 0x40}, {0x8D, 3, 0x56, 0x3C, 0x40}}));
    EXPECT_EQ(VolumeWF()->GetSliderPos(kPrescaler + 4000), 255 - 0x40);
    EXPECT_EQ(VolumeWF()->GetItemText(kCurrent + 4000), "1.449");
    // The link box is rebuilt from the link when the window comes back.
    ShowTab(0, 1);
    ShowTab(0, 2);
    EXPECT_TRUE(Volume()->GetCheck(kPrescalerLink));
}

TEST_F(PagesInMainWindow, OutputSwitchesLetExactlyOneChipPlay)
{
    Start(true, 2);
    // The switch ids are used on chip 2's page without the 4000 added for the level controls.
    EXPECT_EQ(VolumeWF()->GetItemText(kMainSwitch), "Main OFF");
    Click(VolumeWF(), kSwitchLink);
    // With the link on, switching chip 2's main output on first writes 0 to register 0x34 of chip
    // 1 and then 3 to chip 2, so the two are not on together in between. Setting the link itself
    // sends nothing.
    Click(VolumeWF(), kMainSwitch);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x54, 0x34, 0}, {0x8D, 3, 0x56, 0x34, 3}}));
    EXPECT_EQ(VolumeWF()->GetItemText(kMainSwitch), "Main ON");
    EXPECT_FALSE(VolumeWF()->GetCheck(kSubSwitch));
    EXPECT_EQ(VolumeWF()->GetItemText(kSubSwitch), "Sub OFF");
}

TEST_F(PagesInMainWindow, QuickButtonsListTheChosenFolderAndDownloadWithTheChip)
{
    const std::string folder = State().Path("cfg");
    std::filesystem::create_directory(folder);
    // The listing ignores case, so A&B.cfg comes before b.cfg. With two files the third button
    // stays disabled.
    for (const char* name : {"b.cfg", "A&B.cfg"})
        std::ofstream(folder + "/" + name) << "x";
    Start(true, 2);
    std::string asked;
    // Stands in for the folder dialog, which would wait for a user, and keeps the title it was
    // asked with.
    VolumeWF()->SetFolderChooser([&](const std::string& title, const std::string&) -> std::optional<std::string> {
        asked = title;
        return folder;
    });
    Click(VolumeWF(), kBrowse + 4000);
    EXPECT_EQ(asked, "Config file Browser");
    // Each chip's page remembers its folder in its own section, so chip 1's entry stays empty.
    EXPECT_EQ(GetProfileString("Volume #2", "Browse config file"), folder);
    EXPECT_EQ(GetProfileString("Volume", "Browse config file"), "");
    // A button takes a single & as the mark of a shortcut letter, so the caption doubles it. The
    // path handed to the download further down must keep the name as it is on disk.
    EXPECT_EQ(VolumeWF()->GetItemText(kConfig0 + 4000), "A&&B.cfg");
    EXPECT_TRUE(VolumeWF()->IsItemEnabled(kConfig0 + 4001));
    EXPECT_FALSE(VolumeWF()->IsItemEnabled(kConfig0 + 4002));
    Click(VolumeWF(), kConfig0 + 4000);
    EXPECT_EQ(g_DownloadFilePath.Get(), folder + "/A&B.cfg");
    EXPECT_EQ(g_LoadSelector.load(), 1);
    EXPECT_EQ(g_DownloadMode.load(), 1);
}

TEST_F(PagesInMainWindow, BrowsingResetsTheButtonsAndListsUpToFive)
{
    const std::string seven = State().Path("seven");
    const std::string two = State().Path("two");
    std::filesystem::create_directory(seven);
    std::filesystem::create_directory(two);
    // Seven names in mixed case and one upper-case extension: the list is sorted without regard to
    // case and cut after five, so f.cfg and g.cfg drop out.
    for (const char* name : {"g.cfg", "B.cfg", "a.CFG", "e.cfg", "D.cfg", "c.cfg", "f.cfg"})
        std::ofstream(seven + "/" + name) << "x";
    for (const char* name : {"y.cfg", "x.cfg"})
        std::ofstream(two + "/" + name) << "x";
    Start(false, 2);
    // One answer for each click on Browse, in order: more files than buttons, fewer, then a folder
    // that does not exist.
    std::vector<std::string> answers = {seven, two, State().Path("missing")};
    size_t next = 0;
    Volume()->SetFolderChooser(
        [&](const std::string&, const std::string&) -> std::optional<std::string> { return answers[next++]; });
    // Puts caption and state in one string for each button, + for enabled and - for disabled, so
    // one comparison covers the whole row.
    const auto captions = [&] {
        std::vector<std::string> shown;
        for (int n = 0; n < kConfigCount; ++n)
            shown.push_back(Volume()->GetItemText(kConfig0 + n) + (Volume()->IsItemEnabled(kConfig0 + n) ? "+" : "-"));
        return shown;
    };
    Click(Volume(), kBrowse);
    EXPECT_EQ(captions(), (std::vector<std::string>{"a.CFG+", "B.cfg+", "c.cfg+", "D.cfg+", "e.cfg+"}));
    Click(Volume(), kBrowse);
    EXPECT_EQ(captions(), (std::vector<std::string>{"x.cfg+", "y.cfg+", "config-", "config-", "config-"}));
    Click(Volume(), kBrowse);
    // A folder that cannot be listed leaves no names from the one before, yet it is stored as the
    // choice.
    EXPECT_EQ(captions(), (std::vector<std::string>{"config-", "config-", "config-", "config-", "config-"}));
    EXPECT_EQ(GetProfileString("Volume", "Browse config file"), State().Path("missing"));
    // Cancelled, nothing changes.
    Volume()->SetFolderChooser([](const std::string&, const std::string&) { return std::optional<std::string>(); });
    Click(Volume(), kBrowse);
    EXPECT_EQ(GetProfileString("Volume", "Browse config file"), State().Path("missing"));
}

TEST_F(PagesInMainWindow, SectionsAfterStartUpWithTheDefaults)
{
    Start(true, 2);
    // Chip 2 holds other values, so a section that read chip 1 shows.
    g_RegisterImage2[0x01] = 0x0C;
    g_RegisterImage2[0x17] = 0x90;
    const std::string both = State().Path("both.txt");
    const std::string single = State().Path("single.txt");
    // The four sections go into the same file one after the other, so the order of these calls is
    // the order expected below.
    ASSERT_TRUE(Input(0)->WriteSettingsSection(both));
    ASSERT_TRUE(static_cast<CInputWFDlg*>(Input(1))->WriteSettingsSection(both));
    ASSERT_TRUE(Volume()->WriteSettingsSection(both));
    ASSERT_TRUE(VolumeWF()->WriteSettingsSection(both));
    // The single-chip form puts chip 2's values under the plain headings Input and Volume, and its
    // Volume part leaves the master out: four entries instead of five.
    ASSERT_TRUE(static_cast<CInputWFDlg*>(Input(1))->WriteSingleChipSection(single));
    ASSERT_TRUE(VolumeWF()->WriteSingleChipSection(single));
    const auto line = [](const char* section, const char* key, const std::string& value) {
        return std::string(section) + "\x1f" + key + "\x1f" + value;
    };
    // Reads the image when called, so the expected lines follow whatever start-up left there plus
    // the two values set above.
    const auto reg = [](int chip, int r) { return int(chip ? g_RegisterImage2[r] : g_RegisterImage1[r]); };
    const auto input = [&](const char* section, int chip) {
        std::vector<std::string> lines = {line(section, "NumberOfData", "07"), line(section, "SizeOfData", "01")};
        for (int r = 0; r < 3; ++r)
            lines.push_back(line(section, StrPrintf("Data%02X", r).c_str(),
                                 StrPrintf("%02X:%02X %% %s", r, reg(chip, r), DescribeRegister(chip, r).c_str())));
        // The mixers never moved: their start-up texts, whatever the image holds.
        const char* texts[] = {"Mixer 00 = 0.0 dB", "Mixer 01 = -150 dB", "Mixer 10 = -150 dB", "Mixer 11 = 0.0 dB"};
        for (int n = 0; n < 4; ++n)
            lines.push_back(line(section, StrPrintf("Data%02X", 3 + n).c_str(),
                                 StrPrintf("%02X:%02X %% %s", 3 + n, reg(chip, 3 + n), texts[n])));
        return lines;
    };
    const auto volume = [&](const char* section, int chip, bool withMaster) {
        std::vector<std::string> lines = {line(section, "NumberOfData", withMaster ? "05" : "04"),
                                          line(section, "SizeOfData", "01")};
        const struct {
            int r;
            std::string comment;
        } levels[] = {{0x0C, "Master Volume : " + DescribeRegister(chip, 0x0C)},
                      {0x16, "Master Volume Fine Control"},
                      {0x17, "CH1 Volume : " + DescribeRegister(chip, 0x17)},
                      {0x18, "CH2 Volume : " + DescribeRegister(chip, 0x18)},
                      {0x3C, "Prescaler Value"}};
        // Counts the entries that are kept, not the table's rows: without the master, Data00 is
        // register 0x16.
        int n = 0;
        for (const auto& l : levels) {
            if (l.r == 0x0C && !withMaster)
                continue;
            lines.push_back(line(section, StrPrintf("Data%02X", n++).c_str(),
                                 StrPrintf("%02X:%02X %% %s", l.r, reg(chip, l.r), l.comment.c_str())));
        }
        return lines;
    };
    std::vector<std::string> expected;
    for (const auto& part : {input("Input", 0), input("Input #2", 1), volume("Volume", 0, true),
                             volume("Volume #2", 1, true)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(ConfigParserLines(both), expected);
    expected = input("Input", 1);
    const auto single4 = volume("Volume", 1, false);
    expected.insert(expected.end(), single4.begin(), single4.end());
    EXPECT_EQ(ConfigParserLines(single), expected);
}

TEST_F(PagesInMainWindow, InputMixerCodesFromPositionAndPolarity)
{
    Start(true, 1);
    CInputDlg* page = Input(1);
    ASSERT_TRUE(page->HasWindow());
    // Each mixer takes four ids in a row: the slider, its dB text, its code text and the polarity
    // box.
    const int slider = input_ids::kMixerSlider + 4000;
    const int box = slider + 3;
    // Position 24 is code 0x4E (0.0 dB), the default: nothing to write.
    Drag(page, slider, {24});
    // The code is 2 * (63 - position), and the box takes one off it: at 24 that is 0x4E, then
    // 0x4D, and a second click brings 0x4E back. At position 63 the code is 0x00 and has nothing
    // to take off, so the last click changes the caption but writes nothing.
    Click(page, box);
    Click(page, box);
    Drag(page, slider, {63});
    Click(page, box);
    EXPECT_EQ(PacketsSoFar(), (std::vector<Bytes>{{0x8D, 3, 0x56, 0x03, 0x4D},
                                                  {0x8D, 3, 0x56, 0x03, 0x4E},
                                                  {0x8D, 3, 0x56, 0x03, 0x00}}));
    EXPECT_EQ(page->GetItemText(slider + 1), "-150 dB");
    EXPECT_EQ(page->GetItemText(box), "N");
    EXPECT_EQ(page->GetMixerText(0), "0x00");
}

TEST_F(PagesInMainWindow, InputCodesAboveTheSliderShowWithoutAWrite)
{
    Start(false, 1);
    CInputDlg* page = Input(0);
    // The top of the slider is 2 * 63 = 0x7E. Codes above it leave the thumb at position 0 while
    // the code text still shows the real value.
    for (uint8_t code : {0x7F, 0x80, 0xFF}) {
        g_RegisterImage1[0x04] = code;
        // A refresh leaves the format radios as they were, so General Serial stays ticked though
        // the image now says 2.
        g_RegisterImage1[0x00] = 2;
        page->RefreshFromRegisters();
        EXPECT_EQ(page->GetSliderPos(input_ids::kMixerSlider + 4), 0) << int(code);
        EXPECT_EQ(page->GetItemText(input_ids::kMixerSlider + 6), StrPrintf("0x%02X", code));
        EXPECT_TRUE(page->GetCheck(input_ids::kGeneralSerial));
    }
    // Reopened, the page follows the image: format 2 ticks neither radio.
    ShowTab(0, 2);
    ShowTab(0, 1);
    EXPECT_FALSE(page->GetCheck(input_ids::kI2sSlave));
    EXPECT_FALSE(page->GetCheck(input_ids::kGeneralSerial));
    EXPECT_EQ(page->GetInputFormat(), 2);
    EXPECT_EQ(PacketsSoFar(), std::vector<Bytes>{});
}

}  // namespace

namespace {

TEST_F(PagesInMainWindow, TwoChipModeOnPutsTheChipMarkUp)
{
    Start(false, 1);
    EXPECT_FALSE(Input(0)->IsItemShown(input_ids::kChipMark));
    // The command carries no mode of its own, so the flag has to be changed before it is sent.
    g_TwoChipMode = 1;
    Window().OnMainCommand(KPA_CMD_TWO_CHIP_LAYOUT, 0);
    EXPECT_TRUE(Input(0)->IsItemShown(input_ids::kChipMark));
    EXPECT_EQ(Input(0)->GetItemText(input_ids::kChipMark), "#1");
    ASSERT_TRUE(Input(1)->HasWindow());
    EXPECT_EQ(Input(1)->GetItemText(input_ids::kChipMark + 4000), "#2");
}

// Chip 1's cross-chip link boxes are there whenever its page is shown in two-chip
// mode: whether the mode came on while the page was open (a settings file that
// switches it) or on the Main page before the Volume tab was opened.
TEST_F(PagesInMainWindow, ChipOneLinkBoxesShowInTwoChipModeWhateverTheOrder)
{
    enum class Order { ModeWhilePageOpen, ModeBeforePageOpens };
    // "2 Chip Mode" ticked or unticked on the Main page, then the Volume tab opened.
    auto tickOnMainPageThenOpen = [this](int mode) {
        ShowTab(0, 0);
        MainWindowFixture::Click(PageId::Main, main_page_ids::kTwoChipMode);
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode.load(), mode);
        ShowTab(0, 2);
        DeliverPosted();
    };
    for (Order order : {Order::ModeWhilePageOpen, Order::ModeBeforePageOpens}) {
        SCOPED_TRACE(order == Order::ModeWhilePageOpen ? "mode while the page is open" : "mode before the page opens");
        g_TwoChipMode = 0;
        ShowTab(0, 1);
        ShowTab(0, 2);
        DeliverPosted();
        ASSERT_TRUE(Volume()->HasWindow());
        for (int id : {kVolumeLink, kPrescalerLink})
            EXPECT_FALSE(Volume()->IsItemShown(id)) << id << " in one-chip mode";
        if (order == Order::ModeWhilePageOpen) {
            g_TwoChipMode = 1;
            PostKpaMessage(&Window(), WM_KPA_MAIN_COMMAND, KPA_CMD_TWO_CHIP_LAYOUT, 1);
            DeliverPosted();
        } else {
            tickOnMainPageThenOpen(1);
        }
        for (int id : {kVolumeLink, kPrescalerLink})
            EXPECT_TRUE(Volume()->IsItemShown(id)) << id;
        // They are real boxes: a click links both chips, a second one parts them.
        MainWindowFixture::Click(PageId::Volume, kVolumeLink);
        EXPECT_TRUE(VolumeWF()->GetCheck(kVolumeLinkWF));
        MainWindowFixture::Click(PageId::Volume, kPrescalerLink);
        EXPECT_TRUE(VolumeWF()->GetCheck(kPrescalerLinkWF));
        MainWindowFixture::Click(PageId::Volume, kVolumeLink);
        MainWindowFixture::Click(PageId::Volume, kPrescalerLink);
        EXPECT_FALSE(VolumeWF()->GetCheck(kVolumeLinkWF));
        EXPECT_FALSE(VolumeWF()->GetCheck(kPrescalerLinkWF));
        // Back in one-chip mode a new window of the page keeps them hidden.
        tickOnMainPageThenOpen(0);
        for (int id : {kVolumeLink, kPrescalerLink})
            EXPECT_FALSE(Volume()->IsItemShown(id)) << id << " back in one-chip mode";
    }
}

TEST_F(PagesInMainWindow, PowerInputsTakeNumbersAndEnterRecomputes)
{
    Start(false, 2);
    g_RegisterImage1[0x3C] = 0x40;
    Volume()->RefreshFromRegisters();
    ASSERT_EQ(Volume()->GetItemText(kCurrent), "1.449");
    QWidget* pvdd = Volume()->GetControl(kPvdd);
    Volume()->SetFocusItem(kPvdd);
    // The field holds two characters at first, so two backspaces from the end clear it. Of the
    // three keys typed next the x is refused, leaving 10. The first current matches the same
    // formula with 20: 0.5 * 20 / 6.9 = 1.449.
    QTest::keyClick(pvdd, Qt::Key_End);
    QTest::keyClick(pvdd, Qt::Key_Backspace);
    QTest::keyClick(pvdd, Qt::Key_Backspace);
    QTest::keyClicks(pvdd, "1x0");
    EXPECT_EQ(Volume()->GetItemText(kPvdd), "10");
    // Typed, not yet applied: Enter recomputes, and the page stays.
    EXPECT_EQ(Volume()->GetItemText(kCurrent), "1.449");
    QTest::keyClick(pvdd, Qt::Key_Return);
    // I = 0.5 * 10 / 6.9.
    EXPECT_EQ(Volume()->GetItemText(kCurrent), "0.725");
    EXPECT_TRUE(Volume()->IsWindowVisible());
}

TEST_F(PagesInMainWindow, BypassRadiosShowEachChipsEqState)
{
    const uint8_t enabled[] = {0x3F, 0x15, 7, 7, 0xFF, 0x55, 0x0F, 0x05};
    // Registers 0x0E to 0x15 of chip 2 are filled before the page comes up, because the radios are
    // checked straight after opening with no refresh in between. Chip 1 gets its own value, so
    // that a page reading the wrong chip can show.
    for (int i = 0; i < 8; ++i)
        g_RegisterImage2[0x0E + i] = enabled[i];
    g_RegisterImage1[0x10] = 0;
    Start(true, 2);
    EXPECT_TRUE(VolumeWF()->GetCheck(kBypass1));
    EXPECT_FALSE(VolumeWF()->GetCheck(kEnable1));
    EXPECT_TRUE(VolumeWF()->GetCheck(kEnable2));
    EXPECT_FALSE(VolumeWF()->GetCheck(kBypass2));
}

}  // namespace
