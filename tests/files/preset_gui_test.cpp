// The A/B preset slots of the real main window: its hidden Save, Load and Down
// buttons (shown here, as a variant offering them would), the preset files read
// back by an outside reader, what a load and a Down send to the simulated chips,
// and what the pages show afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QProgressBar>

#include "files/preset_slot.h"
#include "filter/ui/filter_design_dlg.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "pages/ui/qmf_dlg.h"
#include "res/filter_design_template.h"
#include "res/main_page_template.h"
#include "res/qmf_template.h"
#include "state/shared_state.h"
#include "tests/files/status_test_support.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using B = Bytes;

// The digit is the slot, held at index digit - 1 in g_PresetSlots. The plain Load ids fill the
// slot's fr part and the Wf ids its wf part; Down applies the whole slot.
constexpr int kSave1 = 1023, kSave2 = 1024, kLoad1 = 1025, kLoad2 = 1026;
constexpr int kSaveWf1 = 1027, kSaveWf2 = 1028, kLoadWf1 = 1029, kLoadWf2 = 1030;
constexpr int kDown1 = 1031, kDown2 = 1032;
constexpr int kIncludeDrc = 1345;
constexpr int kProgressBar = 1014;

// Throws if the text does not start with a hex number, which fails the test instead of yielding a
// false 0.
uint8_t HexByte(const std::string& text)
{
    return static_cast<uint8_t>(std::stoul(text, nullptr, 16));
}

// The (register, value) lines of the sections a preset load replays, in the
// order the file names them, as an outside reader sees the file.
std::vector<std::pair<uint8_t, uint8_t>> ReplayedLines(const std::string& path, const std::vector<std::string>& names)
{
    const std::vector<IniEntry> entries = ReadWithConfigParser(path);
    // The order comes from the NameOfSection entries; the names argument is just a filter. A
    // caller may therefore list sections the file lacks, and its own order does not matter.
    std::vector<std::string> order;
    for (const auto& [section, key, value] : entries) {
        if (section == "Information" && key.rfind("NameOfSection", 0) == 0)
            order.push_back(value);
    }
    std::vector<std::pair<uint8_t, uint8_t>> lines;
    for (const std::string& name : order) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            continue;
        for (const auto& [section, key, value] : entries) {
            // "0C:40" splits at fixed places into 0x0C and 0x40, and anything after the second
            // pair is dropped. The prefix test passes over NumberOfData and SizeOfData, since
            // neither starts with "Data".
            if (section == name && key.rfind("Data", 0) == 0)
                lines.emplace_back(HexByte(value.substr(0, 2)), HexByte(value.substr(3, 2)));
        }
    }
    return lines;
}

// One packet per line, in the given order. The tests use slave 0x54 for chip 1 and 0x56 for chip
// 2.
std::vector<Bytes> ByteWrites(uint8_t slave, const std::vector<std::pair<uint8_t, uint8_t>>& lines)
{
    std::vector<Bytes> packets;
    for (const auto& [reg, value] : lines)
        packets.push_back(B{0x8D, 0x03, slave, reg, value});
    return packets;
}

// The packets of the first bank frame that sets 0x33 to 3 on slave, through its reset.
std::vector<Bytes> FrameOf(const std::vector<Bytes>& packets, uint8_t slave)
{
    // If no opening packet is found, the second search starts at the end and finds nothing either,
    // so both failures lead to the same empty result. Callers assert the frame's size to catch
    // that.
    const auto open = std::find(packets.begin(), packets.end(), B{0x8D, 0x03, slave, 0x33, 0x03});
    const auto close = std::find(open, packets.end(), B{0x8D, 0x03, slave, 0x33, 0x00});
    if (close == packets.end())
        return {};
    return std::vector<Bytes>(open, close + 1);
}

// What a Filter Design page of unity bands sends as a preset's words: the frame
// of both channels around the 80 words, b0 1.0 and the rest 0.0.
std::vector<Bytes> UnityFrame(uint8_t slave)
{
    // The frame has 84 packets: two to open, 80 words, two to close. The closing pair mirrors the
    // opening one, so 0x33 is set first and reset last.
    std::vector<Bytes> packets = {B{0x8D, 0x03, slave, 0x33, 0x03}, B{0x8D, 0x03, slave, 0x7E, 0x03}};
    for (int k = 0; k < 80; ++k) {
        // The words lie in two register ranges: k 0 to 49 go to 0x00 to 0x31, and k 50 to 79 go to
        // 0x5C to 0x79.
        const uint8_t reg = static_cast<uint8_t>(k < 50 ? k : 0x5C + (k - 50));
        // Five words make a biquad, so each fifth one, starting at k = 0, is a b0 of 1.0
        // (0x11000000) and the four after it are 0.0 (0x20000000).
        packets.push_back(B{0x86, 0x06, slave, reg, uint8_t(k % 5 == 0 ? 0x11 : 0x20), 0x00, 0x00, 0x00});
    }
    packets.push_back(B{0x8D, 0x03, slave, 0x7E, 0x00});
    packets.push_back(B{0x8D, 0x03, slave, 0x33, 0x00});
    return packets;
}

// Takes the first list by value, so the caller's list stays unchanged and the calls can be nested.
std::vector<Bytes> Joined(std::vector<Bytes> a, const std::vector<Bytes>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Drives the real window through its controls. A test typically presses Save to make a file,
// changes the register images or a page, then presses Load or Down and compares the packets and
// the state.
class Presets : public MainWindowFixture {
protected:
    // The base set-up has to run first, as it provides the window whose buttons are shown here.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        for (int id :
             {kSave1, kSave2, kLoad1, kLoad2, kSaveWf1, kSaveWf2, kLoadWf1, kLoadWf2, kDown1, kDown2, kIncludeDrc})
            Window().ShowItem(id, true);
    }
    void TwoChipMode()
    {
        Click(PageId::Main, main_page_ids::kTwoChipMode);
        // Runs what the click posted, so that the mode is settled before it is checked and before
        // the test presses anything else.
        DeliverPosted();
        // A failed ASSERT in a helper leaves just the helper; the calling test goes on.
        ASSERT_EQ(g_TwoChipMode, 1);
    }
    void IncludeDrc(bool on)
    {
        // A click toggles the box, so it is made only when the state differs. This lets callers
        // ask for a state without knowing the current one.
        if (Window().GetCheck(kIncludeDrc) != on)
            Click(kMainWindowControls, kIncludeDrc);
        ASSERT_EQ(Window().GetCheck(kIncludeDrc), on);
    }
    // The path must be queued before the click, because the handler's file dialog takes its answer
    // from that queue. This name hides the fixture's own key-press function, which needs the
    // MainWindowFixture:: prefix.
    std::string Press(int button, const std::string& path)
    {
        State().Files().PushPath(path);
        Click(kMainWindowControls, button);
        return path;
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        WriteFileBytes(path, text);
        return path;
    }
    bool Enabled(int id) { return Control(kMainWindowControls, id)->isEnabled(); }
    std::string Caption(int id) { return Window().GetItemText(id); }
    static std::vector<IniEntry> Information(const std::vector<IniEntry>& entries)
    {
        std::vector<IniEntry> info;
        for (const IniEntry& e : entries) {
            if (std::get<0>(e) == "Information")
                info.push_back(e);
        }
        return info;
    }
    // An empty key matches any entry of the section. A section header with no keys below it yields
    // no entry and so counts as absent.
    static bool Has(const std::vector<IniEntry>& entries, const std::string& section, const std::string& key = {})
    {
        return std::any_of(entries.begin(), entries.end(), [&](const IniEntry& e) {
            return std::get<0>(e) == section && (key.empty() || std::get<1>(e) == key);
        });
    }
    std::vector<int>& RecordProgress()
    {
        auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, kProgressBar));
        // Set before connecting, so this change is not recorded. The signal fires only when the
        // value changes, so starting from 100 makes the load's reset to 0 appear as the first
        // entry.
        bar->setValue(100);
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) { m_progress.push_back(value); });
        return m_progress;
    }

    // Filled by the slot connected in RecordProgress, which returns a reference so that the test
    // sees values that arrive later.
    std::vector<int> m_progress;
};

TEST_F(Presets, SavedFilesNameTheirChipsSections)
{
    // Each button once, with DRC on for slot 1 and off for slot 2. DRC adds two sections, "DRC"
    // and "RS DRC", and the WF buttons put " #2" after each name.
    const struct {
        int button;
        bool drc;
        const char* initialName;
        std::vector<std::string> names;
        const char* splitSection;
    } kCases[] = {
        {kSave1, true, "FR1_EQ_VOL_DRC", {"PreProcessor", "DRC", "RS DRC", "Volume"}, "DRC"},
        {kSave2, false, "FR2_EQ_VOL", {"PreProcessor", "Volume"}, nullptr},
        {kSaveWf1, true, "WF1_EQ_VOL_DRC", {"PreProcessor #2", "DRC #2", "RS DRC #2", "Volume #2"}, "DRC #2"},
        {kSaveWf2, false, "WF2_EQ_VOL", {"PreProcessor #2", "Volume #2"}, nullptr},
    };
    for (const auto& c : kCases) {
        IncludeDrc(c.drc);
        const std::string path = Press(c.button, State().Path(std::string(c.initialName) + ".txt"));
        const FileDialogRequest request = State().Files().Requests().back();
        EXPECT_TRUE(request.save);
        // Save offers the name without an extension and passes "txt" separately; the open dialog
        // offers it with ".txt".
        EXPECT_EQ(request.fileName, c.initialName);
        EXPECT_EQ(request.defaultExt, "txt");
        EXPECT_EQ(request.filter, "txt File(*.txt)|*.txt|All File(*.*)|*.*|");
        // The whole Information section is compared, so an extra key or a different order fails as
        // well.
        std::vector<IniEntry> expected = {{"Information", "NumberOfSection", c.drc ? "04" : "02"}};
        for (size_t n = 0; n < c.names.size(); ++n)
            expected.emplace_back("Information", "NameOfSection0" + std::to_string(n), c.names[n]);
        const std::vector<IniEntry> entries = ReadWithConfigParser(path);
        EXPECT_EQ(Information(entries), expected) << c.initialName;
        for (const std::string& name : c.names)
            EXPECT_TRUE(Has(entries, name, "NumberOfData")) << name;
        // The band split's keys join the DRC section only with DRC.
        const bool split = std::any_of(entries.begin(), entries.end(),
                                       [](const IniEntry& e) { return std::get<1>(e) == "Frequency"; });
        EXPECT_EQ(split, c.splitSection != nullptr) << c.initialName;
        if (c.splitSection) {
            EXPECT_TRUE(Has(entries, c.splitSection, "Frequency")) << c.initialName;
        }
        EXPECT_FALSE(Has(entries, "Biquad1")) << "the Filter Design tab is not shown";
    }

    // With the Filter Design tab shown its sections come along.
    ShowTab(0, 4);
    const std::vector<IniEntry> entries = ReadWithConfigParser(Press(kSave1, State().Path("design.txt")));
    EXPECT_TRUE(Has(entries, "Biquad1", "FilterType"));
    EXPECT_TRUE(Has(entries, "LC Filter", "L1"));
}

TEST_F(Presets, LoadThenDownReplaysTheSlotIntoChipAndPages)
{
    ShowTab(0, 4);
    // Recognisable values for the saved file. They are overwritten after the save, so finding them
    // again proves that the load restored them.
    g_RegisterImage1[0x0C] = 0x40;
    g_RegisterImage1[0x0E] = 0x05;
    const std::string path = Press(kSave1, State().Path("fr1.txt"));
    const auto lines = ReplayedLines(path, {"PreProcessor", "DRC", "RS DRC", "Volume"});
    // Guards against an empty list, with which the packet comparisons below would prove little.
    ASSERT_GT(lines.size(), 10u);

    g_RegisterImage1[0x0C] = 0x99;
    g_RegisterImage1[0x0E] = 0x00;
    State().Files().PushPath(path);
    const CBridgeTraffic load = Bridge().Expect([&] { Click(kMainWindowControls, kLoad1); });
    const std::vector<Bytes> frame = FrameOf(load.packets, 0x54);
    ASSERT_EQ(frame.size(), 84u) << "the Filter Design loader's bank frame";
    // The frame was cut from this same traffic, so the comparison does not test its words. It
    // tests that the register lines come first, the frame follows, and nothing else is sent.
    EXPECT_EQ(load.packets, Joined(ByteWrites(0x54, lines), frame));
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x40);
    EXPECT_EQ(g_RegisterImage1[0x0E], 0x05);
    EXPECT_EQ(Caption(kLoad1), "Load OK");
    EXPECT_TRUE(Enabled(kDown1));
    EXPECT_FALSE(Enabled(kDown2));
    const FilterPreset& part = g_PresetSlots[0].fr;
    // The part remembers the replayed lines, which lets Down repeat them without opening the file.
    EXPECT_EQ(part.loaded, 1);
    EXPECT_EQ(part.drc, 1);
    EXPECT_EQ(part.registerPairCount, lines.size());

    // The user moves on; Down puts the slot back: the same lines, the same words.
    g_RegisterImage1[0x0C] = 0x11;
    auto* design = Page<CFilterDesignDlg>(PageId::FilterDesign);
    // Changes the field of the fourth band. Down must bring back "20" from the slot, not merely
    // resend the words.
    TypeInto(PageId::FilterDesign, filter_design_ids::kFc + 3, "1234");
    ASSERT_EQ(design->GetItemText(filter_design_ids::kFc + 3), "1234");
    Bridge().ExpectPackets([&] { Click(kMainWindowControls, kDown1); }, Joined(ByteWrites(0x54, lines), frame));
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x40);
    EXPECT_EQ(design->GetItemText(filter_design_ids::kFc + 3), "20");
    // The angle brackets mark the slot applied last; the other button keeps the plain caption.
    EXPECT_EQ(Caption(kDown1), "<Down>");
    EXPECT_EQ(Caption(kDown2), "Down");
}

TEST_F(Presets, DownWaitsForBothPartsInTwoChipMode)
{
    const std::string fr = Press(kSave2, State().Path("fr2.txt"));
    const std::string wf = Press(kSaveWf2, State().Path("wf2.txt"));
    // Both files were saved with slot 2's buttons. Sections from the list that a file does not
    // name add no lines, so the full list can be used whether or not DRC was included.
    const auto frLines = ReplayedLines(fr, {"PreProcessor", "DRC", "RS DRC", "Volume"});
    const auto wfLines = ReplayedLines(wf, {"PreProcessor #2", "DRC #2", "RS DRC #2", "Volume #2"});

    // One chip: the FR part is enough, and Down touches chip 1 only.
    Press(kLoad2, fr);
    EXPECT_TRUE(Enabled(kDown2));
    Bridge().ExpectPackets([&] { Click(kMainWindowControls, kDown2); },
                           Joined(ByteWrites(0x54, frLines), UnityFrame(0x54)));

    TwoChipMode();
    // The FR file is loaded again because a load works out afresh which Down buttons are enabled,
    // now under the two-chip rule.
    Press(kLoad2, fr);
    EXPECT_FALSE(Enabled(kDown2)) << "the WF part is still empty";
    EXPECT_FALSE(Enabled(kDown1));
    Press(kLoadWf2, wf);
    EXPECT_TRUE(Enabled(kDown2));
    // Slot 1 stays disabled throughout: completing slot 2 must not enable it.
    EXPECT_FALSE(Enabled(kDown1));
    // Chip by chip: all of 0x54, registers and then words, before anything goes to 0x56.
    Bridge().ExpectPackets([&] { Click(kMainWindowControls, kDown2); },
                           Joined(Joined(ByteWrites(0x54, frLines), UnityFrame(0x54)),
                                  Joined(ByteWrites(0x56, wfLines), UnityFrame(0x56))));
}

TEST_F(Presets, AFileWithoutSectionsLeavesTheSlotAsItWas)
{
    const std::string fr = Press(kSave1, State().Path("fr1.txt"));
    Press(kLoad1, fr);
    const uint8_t pairs = g_PresetSlots[0].fr.registerPairCount;
    // With a count of 0, "unchanged" could not be told from "cleared" below.
    ASSERT_GT(pairs, 0);
    TwoChipMode();
    // Two ways to have no sections: the first file names one but lacks NumberOfSection, the second
    // does not exist.
    for (const std::string& path :
         {File("empty.txt", IniText({"[Information]", "NameOfSection00=Volume"})), State().Path("missing.txt")}) {
        Bridge().ExpectNothingSent([&] { Press(kLoad1, path); });
        EXPECT_EQ(g_PresetSlots[0].fr.registerPairCount, pairs);
        EXPECT_EQ(g_PresetSlots[0].fr.loaded, 1);
        EXPECT_EQ(Caption(kLoad1), "Load OK");
        // The first load enabled this button in one-chip mode. A load that finds nothing leaves
        // the slot alone but still updates the buttons, and two chips need the WF part too.
        EXPECT_FALSE(Enabled(kDown1)) << "re-evaluated for two chips";
    }
    // The open dialog offered the slot's name with its extension.
    EXPECT_EQ(State().Files().Requests().back().fileName, "FR1_EQ_VOL_DRC.txt");
    EXPECT_FALSE(State().Files().Requests().back().save);
}

TEST_F(Presets, AChipOneFileThroughAWfLoadReplaysNothingButMarksThePart)
{
    const std::string fr = Press(kSave1, State().Path("fr1.txt"));
    // A stale count, so that the 0 expected below must come from the load.
    g_PresetSlots[1].wf.registerPairCount = 3;
    // The WF load looks for names ending in " #2". This file has none, so no line matches, yet the
    // part still counts as loaded.
    Bridge().ExpectNothingSent([&] { Press(kLoadWf2, fr); });
    const FilterPreset& part = g_PresetSlots[1].wf;
    EXPECT_EQ(part.loaded, 1);
    EXPECT_EQ(part.drc, 0);
    EXPECT_EQ(part.registerPairCount, 0) << "cleared first";
    // Filled from the Filter Design #2 page: its unity bands.
    EXPECT_EQ(part.biquadWords[0], 0x11000000u);
    EXPECT_EQ(part.biquadWords[1], 0x20000000u);
    EXPECT_EQ(part.bands[0].Fc, "20");
}

TEST_F(Presets, AStatusFileReplaysOnlyThePresetSectionsAndMovesTheBarForAll)
{
    // Five sections with seven data lines, of which the load replays those of PreProcessor and
    // Volume. Sound On/Off writes the same register as Volume, so replaying it by mistake would
    // show up as an extra 0x0C packet.
    const std::string path = File("status.txt",
                                  IniText({"[Information]",
                                           "2ChipMode=0",
                                           "NumberOfSection=05",
                                           "NameOfSection00=Input",
                                           "NameOfSection01=PreProcessor",
                                           "NameOfSection02=Sound On/Off",
                                           "NameOfSection03=Volume",
                                           "NameOfSection04=Output",
                                           "[Input]",
                                           "NumberOfData=01",
                                           "SizeOfData=01",
                                           "Data00=00:05",
                                           "[PreProcessor]",
                                           "NumberOfData=03",
                                           "SizeOfData=04",
                                           "Data00=0E:01 % BQ",
                                           "Data01=zz:05",
                                           "Data02=0F:0203",
                                           "[Sound On/Off]",
                                           "NumberOfData=01",
                                           "SizeOfData=01",
                                           "Data00=0C:10",
                                           "[Volume]",
                                           "NumberOfData=01",
                                           "SizeOfData=01",
                                           "Data00=0C:20",
                                           "[Output]",
                                           "NumberOfData=01",
                                           "SizeOfData=01",
                                           "Data00=30:01"}));
    std::vector<int>& progress = RecordProgress();
    // Every line one byte wide, whatever SizeOfData says; a damaged one is left out.
    Bridge().ExpectPackets([&] { Press(kLoad1, path); },
                           {B{0x8D, 0x03, 0x54, 0x0E, 0x01}, B{0x8D, 0x03, 0x54, 0x0F, 0x02},
                            B{0x8D, 0x03, 0x54, 0x0C, 0x20}});
    // The bar counts all seven lines, also the skipped and the damaged ones: 100 * n / 7 in whole
    // numbers gives 14, 28, 42, 57, 71, 85 and 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 14, 28, 42, 57, 71, 85, 100}));
    EXPECT_EQ(g_PresetSlots[0].fr.drc, 0);
    EXPECT_EQ(g_PresetSlots[0].fr.registerPairCount, 3);
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"Invalid Hexa string"});
}

TEST_F(Presets, AClosedLinkStopsNeitherALoadNorADown)
{
    ShowTab(0, 4);
    g_RegisterImage1[0x0C] = 0x40;
    const std::string path = Press(kSave1, State().Path("fr1.txt"));
    // This button closes the link, as the next line confirms. No packets can be compared from here
    // on, so the test looks at the register image, the slot and the page.
    Click(kMainWindowControls, 1013);
    ASSERT_FALSE(CDeviceManager::GetInstance().IsConnected());
    g_RegisterImage1[0x0C] = 0x99;
    Press(kLoad1, path);
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x40);
    EXPECT_EQ(g_PresetSlots[0].fr.loaded, 1);
    EXPECT_TRUE(Enabled(kDown1));

    // Image and page are both changed again, so the checks after Down cannot pass on what the load
    // left behind.
    g_RegisterImage1[0x0C] = 0x11;
    TypeInto(PageId::FilterDesign, filter_design_ids::kFc + 3, "1234");
    Click(kMainWindowControls, kDown1);
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x40);
    EXPECT_EQ(Page<CFilterDesignDlg>(PageId::FilterDesign)->GetItemText(filter_design_ids::kFc + 3), "20");
    EXPECT_EQ(Caption(kDown1), "<Down>");
}

TEST_F(Presets, APartKeepsAtMost255RegistersAndSaysSo)
{
    // The counts are hex: C8 is 200 lines and 64 is 100, together 300, which is 45 more than a
    // part can keep.
    std::vector<std::string> lines = {"[Information]",          "NumberOfSection=02", "NameOfSection00=PreProcessor",
                                      "NameOfSection01=Volume", "[PreProcessor]",     "NumberOfData=C8"};
    char line[32];
    for (int i = 0; i < 200; ++i) {
        // The line index in the key is hex as well, so Data09 is followed by Data0A. The modulo
        // keeps the registers within 0x00 to 0x3F.
        std::snprintf(line, sizeof line, "Data%02X=%02X:01", i, i % 0x40);
        lines.push_back(line);
    }
    lines.push_back("[Volume]");
    lines.push_back("NumberOfData=64");
    for (int i = 0; i < 100; ++i) {
        std::snprintf(line, sizeof line, "Data%02X=0C:%02X", i, i);
        lines.push_back(line);
    }
    const std::string path = File("long.txt", IniText(lines));
    const CBridgeTraffic load = Bridge().Expect([&] { Press(kLoad1, path); });
    EXPECT_EQ(load.packets.size(), 300u) << "the chip gets every line";
    // 255 is also the largest value the one-byte count can hold, so a higher limit would need a
    // wider field.
    EXPECT_EQ(g_PresetSlots[0].fr.registerPairCount, 255);
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"Too many registers: the preset keeps the first 255"});
    const std::vector<Bytes> down = Bridge().Expect([&] { Click(kMainWindowControls, kDown1); }).packets;
    ASSERT_EQ(down.size(), 255u + 84u);
    // Index 254 less the 200 PreProcessor lines is 54, and the Volume values count up from 0, so
    // the last line kept has the value 54.
    EXPECT_EQ(down[254], (B{0x8D, 0x03, 0x54, 0x0C, 54})) << "the Volume section's 55th line";
    EXPECT_EQ(std::vector<Bytes>(down.begin() + 255, down.end()), UnityFrame(0x54));
}

TEST_F(Presets, SpaceOnAFocusedDownAppliesTheOtherSlot)
{
    // The two files must differ in at least one register, or the packets could not show which slot
    // was applied; the ASSERT_NE below confirms it.
    g_RegisterImage1[0x0C] = 0x40;
    const std::string first = Press(kSave1, State().Path("first.txt"));
    g_RegisterImage1[0x0C] = 0x41;
    const std::string second = Press(kSave2, State().Path("second.txt"));
    const auto lines = ReplayedLines(first, {"PreProcessor", "DRC", "RS DRC", "Volume"});
    ASSERT_NE(lines, ReplayedLines(second, {"PreProcessor", "DRC", "RS DRC", "Volume"}));
    Press(kLoad1, first);
    Press(kLoad2, second);
    // The key goes to slot 2's button, but slot 1's lines are expected, and the focus and the
    // caption mark end up on kDown1. The prefix picks the key-press function that this fixture's
    // own Press hides.
    Bridge().ExpectPackets([&] { MainWindowFixture::Press(kMainWindowControls, kDown2, Qt::Key_Space); },
                           Joined(ByteWrites(0x54, lines), UnityFrame(0x54)));
    EXPECT_EQ(Window().GetFocusId(), kDown1);
    EXPECT_EQ(Caption(kDown1), "<Down>");
    EXPECT_EQ(Caption(kDown2), "Down");
}

TEST_F(Presets, DownShowsTheSlotsSplitButSendsTheWordsThePageHolds)
{
    // The DRC sections hold no data lines, so no register writes are expected, just the band-split
    // words. The text after "%" is a remark and must not disturb the mode.
    const std::string path =
        File("split.txt",
             IniText({"[Information]", "NumberOfSection=02", "NameOfSection00=DRC", "NameOfSection01=RS DRC", "[DRC]",
                      "Mode=2 % 2 Band", "Frequency=1000", "SubFrequency=20"}));
    auto* split = Page<CQMFDlg>(PageId::QMF);
    const CBridgeTraffic load = Bridge().Expect([&] { Press(kLoad1, path); });
    const std::vector<Bytes> loadedWords = FrameOf(load.packets, 0x54);
    // Three bands of two biquads with five words each make 30 words; the other four packets open
    // and close the frame.
    ASSERT_EQ(loadedWords.size(), 34u) << "the band split applied its 30 words";
    EXPECT_EQ(g_PresetSlots[0].fr.split.mode, 2);
    EXPECT_EQ(g_PresetSlots[0].fr.split.frequency, 1000);

    // The page moves on to 2000 Hz; Down sends those words and then shows 1000 Hz.
    split->SetFrequency(qmf_ids::kFrequency, 2000);
    const std::vector<Bytes> heldWords = Bridge().Expect([&] { split->OnApply(); }).packets;
    // If 1000 Hz and 2000 Hz gave the same words, the next comparison could not tell which of them
    // Down had sent.
    ASSERT_NE(heldWords, loadedWords);
    const std::vector<Bytes> down = Bridge().Expect([&] { Click(kMainWindowControls, kDown1); }).packets;
    // Down sends the split words while the page still holds 2000 Hz and fills in the slot's values
    // afterwards. Swapping those two steps would change the packets expected here.
    EXPECT_EQ(down, Joined(UnityFrame(0x54), heldWords));
    EXPECT_EQ(split->GetItemText(qmf_ids::kFrequency), "1000");
    // Applying the page once more sends the 1000 Hz words, so Down changed the page's design and
    // not just the number it shows.
    EXPECT_EQ(Bridge().Expect([&] { split->OnApply(); }).packets, loadedWords) << "the page designed 1000 Hz again";
}

}  // namespace
