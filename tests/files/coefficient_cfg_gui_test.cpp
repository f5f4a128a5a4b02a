// The coefficient files of the real main window: "Save EQ/DRC Conf" and "Load
// EQ/DRC Conf" of both Output pages, the file byte for byte and through an
// outside reader, the load's packets to the simulated chips, the words the pages
// keep afterwards and the hold that stops them redesigning.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>

#include "filter/ui/filter_design_dlg.h"
#include "link/register_images.h"
#include "pages/ui/qmf_dlg.h"
#include "res/filter_design_template.h"
#include "res/main_page_template.h"
#include "res/output_template.h"
#include "state/shared_state.h"
#include "tests/files/status_test_support.h"
#include "tests/support/qt_main_window_fixture.h"

namespace {

using B = Bytes;

constexpr uint32_t kOne = 0x11000000;  // 1.0
constexpr uint32_t kZero = 0x20000000;  // 0.0

// The four-byte register of biquad line k: bands 1-10 from 0x00, 11-16 from 0x5C.
uint8_t BiquadRegister(int k)
{
    return static_cast<uint8_t>(k < 50 ? k : 0x5C + (k - 50));
}

// The buffer fits the widest use, eight hex digits and the terminator; format must take exactly
// one unsigned value.
std::string Hex(const char* format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A coefficient file as the format has it: the gate lines around the 80 biquad
// lines and the 30 band-split lines at 0x32-0x4F; each section name ends in suffix.
std::string CfgText(const std::vector<uint32_t>& biquad, const std::vector<uint32_t>& split,
                    const std::string& suffix = "")
{
    const std::string head = "Coeff Head" + suffix;
    const std::string body = "Coeff Body" + suffix;
    const std::string tail = "Coeff Tail" + suffix;
    std::vector<std::string> lines = {"[Information]",
                                      "NumberOfSection=03",
                                      "NameOfSection00=" + head,
                                      "NameOfSection01=" + body,
                                      "NameOfSection02=" + tail,
                                      "[" + head + "]",
                                      "NumberOfData=01",
                                      "SizeOfData=01",
                                      "Data00=7E:03",
                                      "[" + body + "]",
                                      "NumberOfData=6E",
                                      "SizeOfData=04"};
    int n = 0;
    for (int k = 0; k < 80; ++k, ++n)
        lines.push_back("Data" + Hex("%02X", n) + "=" + Hex("%02X", BiquadRegister(k)) + ":" + Hex("%08X", biquad[k]));
    for (int g = 0; g < 30; ++g, ++n)
        lines.push_back("Data" + Hex("%02X", n) + "=" + Hex("%02X", 0x32 + g) + ":" + Hex("%08X", split[g]));
    for (const std::string& line : {"[" + tail + "]", std::string("NumberOfData=01"), std::string("SizeOfData=01"),
                                    std::string("Data00=7E:00")})
        lines.push_back(line);
    return IniText(lines);
}

// Unity biquads and pass-through split sections: b0 1.0, the rest 0.0.
std::vector<uint32_t> PassThrough(int count)
{
    // Steps of five land on each section's b0, so count is given in whole sections: 80 for 16
    // bands, 30 for six split sections.
    std::vector<uint32_t> words(count, kZero);
    for (int i = 0; i < count; i += 5)
        words[i] = kOne;
    return words;
}

// Words that differ from each other and from pass-through.
std::vector<uint32_t> Distinct(int count, uint32_t base)
{
    // Adding 0x101 changes both low bytes at each step: base 0x12000000 ends at 0x12004F4F for 80
    // words. The top byte comes from base, which has to differ from those of 1.0 and 0.0.
    std::vector<uint32_t> words(count);
    for (int i = 0; i < count; ++i)
        words[i] = base + static_cast<uint32_t>(i) * 0x101;
    return words;
}

// The packets of a coefficient file of pass-through words replayed to one slave:
// the bank opened, the 80 biquad words, the 30 band-split words, the bank closed.
std::vector<Bytes> PassThroughPackets(uint8_t slave)
{
    std::vector<Bytes> packets = {B{0x8D, 0x03, slave, 0x7E, 0x03}};
    auto word = [&](uint8_t reg, uint32_t value) {
        packets.push_back(B{0x86, 0x06, slave, reg, static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    };
    for (int k = 0; k < 80; ++k)
        word(BiquadRegister(k), k % 5 == 0 ? kOne : kZero);
    for (int g = 0; g < 30; ++g)
        word(static_cast<uint8_t>(0x32 + g), g % 5 == 0 ? kOne : kZero);
    packets.push_back(B{0x8D, 0x03, slave, 0x7E, 0x00});
    return packets;
}

// The default files the build wrote beside the program, which the install puts
// beside the installed one.
const char* const kShippedDefaults[] = {"Default.cfg", "Default #2.cfg"};

std::string ShippedDefault(int chip)
{
    return std::string(KPA_DEFAULT_CFG_DIR) + "/" + kShippedDefaults[chip];
}

// Drives the save and load buttons of either chip's Output page and reads back the words that the
// filter and band-split pages hold. Chips are numbered from 0, so chip 1 in the helpers is the
// second chip, with the pages ending in WF.
class CoefficientCfg : public MainWindowFixture {
protected:
    void TwoChipMode()
    {
        Click(PageId::Main, main_page_ids::kTwoChipMode);
        DeliverPosted();
        ASSERT_EQ(g_TwoChipMode, 1);
    }
    // The Output tab, with chip 2's page below in two-chip mode.
    void ShowOutput() { ShowTab(1, 1); }
    PageId OutputOf(int chip) const { return chip == 0 ? PageId::Output : PageId::OutputWF; }
    void Save(int chip, const std::string& path)
    {
        State().Files().PushPath(path);
        Click(OutputOf(chip), chip == 0 ? kOutputIds.saveConf : kOutputWFIds.saveConf);
    }
    void Load(int chip, const std::string& path)
    {
        State().Files().PushPath(path);
        Click(OutputOf(chip), chip == 0 ? kOutputIds.loadConf : kOutputWFIds.loadConf);
    }
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = State().Path(name);
        WriteFileBytes(path, text);
        return path;
    }
    CFilterDesignDlg* Design(int chip)
    {
        return Page<CFilterDesignDlg>(chip == 0 ? PageId::FilterDesign : PageId::FilterDesignWF);
    }
    CQMFDlg* Split(int chip) { return Page<CQMFDlg>(chip == 0 ? PageId::QMF : PageId::QMFWF); }
    // The 80 words of a page's bands and the 30 of its split, in file order.
    std::vector<uint32_t> BandWords(int chip)
    {
        std::vector<uint32_t> words;
        for (int k = 0; k < 80; ++k)
            words.push_back(Design(chip)->Bands().m_words[k / 5][k % 5]);
        return words;
    }
    std::vector<uint32_t> SplitWords(int chip)
    {
        std::vector<uint32_t> words;
        // Filter g / 10, section (g / 5) % 2, word g % 5: g 17 is filter 1, section 1, word 2,
        // which the file has at 0x32 + 17 = 0x43.
        for (int g = 0; g < 30; ++g)
            words.push_back((*Split(chip)->m_pDesignedWords)[g / 10][(g / 5) % 2][g % 5]);
        return words;
    }
};

TEST_F(CoefficientCfg, TheDefaultStateSavesAs110BodyLinesByteForByte)
{
    ShowOutput();
    // The name has no extension; the file is then looked for as default.cfg, which shows that the
    // default one was added.
    const std::string path = State().Path("default");
    Bridge().ExpectNothingSent([&] { Save(0, path); });
    const std::vector<FileDialogRequest> requests = State().Files().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].defaultExt, "cfg");
    EXPECT_EQ(requests[0].filter, "cfg File(*.cfg)|*.cfg|All File(*.*)|*.*|");
    const std::string expected = CfgText(PassThrough(80), PassThrough(30));
    EXPECT_EQ(FileBytes(path + ".cfg"), expected);

    // The outside reader sees the same frame: 110 lines, the last one index 0x6D.
    const std::vector<IniEntry> entries = ReadWithConfigParser(path + ".cfg");
    int bodyLines = 0;
    for (const auto& [section, key, value] : entries)
        bodyLines += section == "Coeff Body" && key.rfind("Data", 0) == 0 ? 1 : 0;
    EXPECT_EQ(bodyLines, 110);
    EXPECT_NE(std::find(entries.begin(), entries.end(), IniEntry{"Coeff Body", "Data6D", "4F:20000000"}),
              entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), IniEntry{"Coeff Body", "NumberOfData", "6E"}), entries.end());

    // Saving over it starts from an empty file.
    WriteFileBytes(path + ".cfg", "[Old]\r\nKey=1\r\n");
    // The foreign section has to be gone; a save that merely set its own keys would keep it. The
    // name already ends in .cfg and is not extended again.
    Save(0, path + ".cfg");
    EXPECT_EQ(FileBytes(path + ".cfg"), expected);
}

// What the window starts with (the test above): the shipped files hold it, chip 2's
// under section names that route it to chip 2.
TEST_F(CoefficientCfg, TheShippedDefaultFilesHoldTheStartUpWords)
{
    EXPECT_EQ(FileBytes(ShippedDefault(0)), CfgText(PassThrough(80), PassThrough(30)));
    EXPECT_EQ(FileBytes(ShippedDefault(1)), CfgText(PassThrough(80), PassThrough(30), " #2"));
}

TEST_F(CoefficientCfg, TheInitializeButtonsSendTheShippedFilesToTheirChips)
{
    TwoChipMode();
    for (int chip = 0; chip < 2; ++chip)
        std::filesystem::copy_file(ShippedDefault(chip), State().Path(kShippedDefaults[chip]));
    Bridge().ExpectPackets([&] { Click(PageId::Main, main_page_ids::kInitialize1); }, PassThroughPackets(0x54));
    Bridge().ExpectPackets([&] { Click(PageId::Main, main_page_ids::kInitialize2); }, PassThroughPackets(0x56));

    // A download that routes the sections by their names (the chip selection a
    // "Load Status" leaves) still sends chip 2's file to chip 2.
    Bridge().ExpectPackets(
        [&] {
            g_LoadSelector = 255;
            SendKpaMessage(&Window(), KpaMessage{WM_KPA_START_DOWNLOAD, 1, 0, kShippedDefaults[1], {}});
            while (Window().IsWorkerRunning() || g_DownloadBusy.load())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        },
        PassThroughPackets(0x56));
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(CoefficientCfg, ChipTwoLoadsIntoItsSlaveAndPagesAndSavesThemBack)
{
    TwoChipMode();
    ShowOutput();
    const std::vector<uint32_t> biquad = Distinct(80, 0x12000000);
    const std::vector<uint32_t> split = Distinct(30, 0x13000000);
    const std::string text = CfgText(biquad, split);
    const std::string path = File("chip.cfg", text);
    const std::vector<uint32_t> chipOneBands = BandWords(0);
    const std::vector<uint32_t> chipOneSplit = SplitWords(0);

    // Chip 2's packets carry 0x56 where chip 1's carry 0x54. The second byte counts what follows
    // it: 3 for a one-byte write of 0x7E, 6 for address, register and four value bytes.
    std::vector<Bytes> expected = {B{0x8D, 0x03, 0x56, 0x7E, 0x03}};
    // The value goes out with its highest byte first, so 0x12000101 is sent as 12 00 01 01.
    auto word = [](uint8_t reg, uint32_t v) {
        return B{0x86, 0x06, 0x56, reg, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    };
    for (int k = 0; k < 80; ++k)
        expected.push_back(word(BiquadRegister(k), biquad[k]));
    for (int g = 0; g < 30; ++g)
        expected.push_back(word(static_cast<uint8_t>(0x32 + g), split[g]));
    expected.push_back(B{0x8D, 0x03, 0x56, 0x7E, 0x00});
    // The comparison covers order as well: the opening write, 80 biquad words, 30 split words and
    // the closing write, 112 packets in all.
    Bridge().ExpectPackets([&] { Load(1, path); }, expected);
    EXPECT_EQ(g_RegisterImage2[0x7E], 0x00);

    EXPECT_EQ(BandWords(1), biquad);
    EXPECT_EQ(SplitWords(1), split);
    // A load puts both pages on hold, so that neither designs over the words from the file.
    EXPECT_EQ(Design(1)->Bands().m_nHold, 1);
    EXPECT_EQ(Split(1)->m_bWordsFromFile, 1);
    EXPECT_EQ(BandWords(0), chipOneBands);
    EXPECT_EQ(SplitWords(0), chipOneSplit);
    EXPECT_EQ(Design(0)->Bands().m_nHold, 0);
    EXPECT_EQ(Split(0)->m_bWordsFromFile, 0);

    // Chip 2's pages give chip 2's file; the registers are chip 1's.
    Save(1, State().Path("two.cfg"));
    EXPECT_EQ(FileBytes(State().Path("two.cfg")), text);
    Save(0, State().Path("one.cfg"));
    EXPECT_EQ(FileBytes(State().Path("one.cfg")), CfgText(chipOneBands, chipOneSplit));
}

TEST_F(CoefficientCfg, LoadingTwiceKeepsTheWordsUntilABandIsEdited)
{
    ShowOutput();
    const std::vector<uint32_t> biquad = Distinct(80, 0x14000000);
    const std::string path = File("twice.cfg", CfgText(biquad, PassThrough(30)));
    Load(0, path);
    // The second load meets pages already on hold and has to leave the same words.
    Load(0, path);
    EXPECT_EQ(BandWords(0), biquad);
    ShowTab(0, 4);
    EXPECT_EQ(BandWords(0), biquad) << "showing the page redesigns nothing";

    // The first band update ends the hold: every band back to its defaults.
    Press(PageId::FilterDesign, filter_design_ids::kFc + 2, Qt::Key_Return);
    EXPECT_EQ(Design(0)->Bands().m_nHold, 0);
    // The redesign starts from the page's own settings and not from the loaded words, so one edit
    // replaces those in all 16 bands.
    EXPECT_EQ(BandWords(0), PassThrough(80));
}

TEST_F(CoefficientCfg, AOneByteBodyIsReplayedAsOneByteLines)
{
    ShowOutput();
    const std::vector<uint32_t> bands = BandWords(0);
    const std::string path =
        File("bytes.cfg",
             IniText({"[Information]", "NumberOfSection=01", "NameOfSection00=Coeff Body", "[Coeff Body]",
                      "NumberOfData=02", "SizeOfData=01", "Data00=00:11000000", "Data01=0C:80"}));
    // One byte goes out per line, the first of the value: 11000000 is sent as 0x11.
    Bridge().ExpectPackets([&] { Load(0, path); }, {B{0x8D, 0x03, 0x54, 0x00, 0x11}, B{0x8D, 0x03, 0x54, 0x0C, 0x80}});
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x80);
    // Register 0x00 as a one-byte register is not BQ1's b0, which is the four-byte register of the
    // same number, so no band word changes.
    EXPECT_EQ(BandWords(0), bands);
    EXPECT_EQ(Design(0)->Bands().m_nHold, 1) << "the pages still hold what they have";
    EXPECT_EQ(Split(0)->m_bWordsFromFile, 1);
}

TEST_F(CoefficientCfg, OnlyTheLowByteOfSizeOfDataNamesTheLineWidth)
{
    ShowOutput();
    // The size is read as hex and cut to its low byte: 104 gives 04, a four-byte write, and 0201
    // gives 01, a one-byte write that sends 0x15. 02 is neither width, and its line is skipped
    // without a message.
    const struct {
        const char* size;
        std::vector<Bytes> packets;
    } kCases[] = {
        {"104", {B{0x86, 0x06, 0x54, 0x05, 0x15, 0x00, 0x00, 0x00}}},
        {"0201", {B{0x8D, 0x03, 0x54, 0x05, 0x15}}},
        {"02", {}},
    };
    for (const auto& c : kCases) {
        const std::string path =
            File("size.cfg", IniText({"[Information]", "NumberOfSection=01", "NameOfSection00=Coeff Body",
                                      "[Coeff Body]", "NumberOfData=01", std::string("SizeOfData=") + c.size,
                                      "Data00=05:15000000"}));
        EXPECT_EQ(Bridge().Expect([&] { Load(0, path); }).packets, c.packets) << "SizeOfData=" << c.size;
    }
    EXPECT_TRUE(State().Boxes().Texts().empty());
}

TEST_F(CoefficientCfg, WithoutSectionsOrAFileNothingIsSent)
{
    ShowOutput();
    // A file without NumberOfSection: nothing sent, the pages redrawn holding.
    const std::string empty = File("empty.cfg", IniText({"[Information]", "NameOfSection00=Coeff Head"}));
    Bridge().ExpectNothingSent([&] { Load(0, empty); });
    // The hold is set by the load as such, even where no word came in.
    EXPECT_EQ(Design(0)->Bands().m_nHold, 1);
    EXPECT_EQ(Split(0)->m_bWordsFromFile, 1);

    // Cancel, and a chip the slave addresses do not have, do nothing at all.
    Bridge().ExpectNothingSent([&] {
        State().Files().PushCancel();
        Click(PageId::Output, kOutputIds.loadConf);
        // Sent straight to the window, because chips count from 0 and the two Output pages stand
        // for 0 and 1.
        SendKpaMessage(&Window(), WM_KPA_LOAD_COEFF_CFG, 2);
    });
    EXPECT_EQ(State().Files().Requests().size(), 2u) << "no dialog for chip 2";
    EXPECT_EQ(Design(1)->Bands().m_nHold, 0);
}

TEST_F(CoefficientCfg, AWordOfNeitherPageIsWrittenButKeptNowhere)
{
    ShowOutput();
    // 0x50 lies between the split registers and band 11 at 0x5C, and 0x7A is one past band 16. zz
    // is no hex number: its line is not sent and gives the one message.
    const std::string path = File("odd.cfg",
                                  IniText({"[Information]", "NumberOfSection=01", "NameOfSection00=Coeff Body",
                                           "[Coeff Body]", "NumberOfData=04", "SizeOfData=04", "Data00=05:15000000",
                                           "Data01=50:16000000", "Data02=7A:17000000", "Data03=zz:18000000"}));
    const std::vector<uint32_t> before = BandWords(0);
    Bridge().ExpectPackets([&] { Load(0, path); },
                           {B{0x86, 0x06, 0x54, 0x05, 0x15, 0x00, 0x00, 0x00},
                            B{0x86, 0x06, 0x54, 0x50, 0x16, 0x00, 0x00, 0x00},
                            B{0x86, 0x06, 0x54, 0x7A, 0x17, 0x00, 0x00, 0x00}});
    std::vector<uint32_t> after = before;
    after[5] = 0x15000000;  // BQ2's b0
    EXPECT_EQ(BandWords(0), after) << "0x50 and 0x7A land in no band";
    EXPECT_EQ(State().Boxes().Texts(), std::vector<std::string>{"Invalid Hexa string"});
}

TEST_F(CoefficientCfg, TheBarShowsEachLinesShareOfItsSection)
{
    ShowOutput();
    std::vector<int> seen;
    auto* bar = qobject_cast<QProgressBar*>(Control(kMainWindowControls, 1014));
    ASSERT_NE(bar, nullptr);
    // Qt emits valueChanged on a change only, so the bar starts at 100 to make the first 0 count.
    // It is set before the connection, which keeps the 100 out of seen.
    bar->setValue(100);
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) { seen.push_back(value); });
    const std::string path = File("four.cfg",
                                  IniText({"[Information]", "NumberOfSection=01", "NameOfSection00=Coeff Body",
                                           "[Coeff Body]", "NumberOfData=04", "SizeOfData=04", "Data00=00:11000000",
                                           "Data01=01:20000000", "Data02=02:20000000", "Data03=03:20000000"}));
    Load(0, path);
    // Each value is the share done before a line, i * 100 / 4 for i 0 to 3, so 100 is not reached
    // here.
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));
}

TEST_F(CoefficientCfg, AFailedSaveSaysWhy)
{
    ShowOutput();
    // The folder is absent, so the file cannot be created, and the save has to end in one message
    // that names the path.
    const std::string path = State().Path("missing/folder.cfg");
    Save(0, path);
    const std::vector<std::string> boxes = State().Boxes().Texts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Save Failed: " + path + "\r\n", 0), 0u) << boxes[0];
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
