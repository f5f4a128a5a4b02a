// The settings-file frame without widgets: section routing, the line rule every
// reader shares, where a coefficient register lives in the pages, and the replay
// of a hand-written file into the simulated chips.
#include "files/status_file.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/coefficient_word_home.h"
#include "files/status_replay.h"
#include "filter/filter_registers.h"
#include "link/device_manager.h"
#include "link/register_images.h"
#include "tests/support/bridge_session.h"
#include "tests/support/program_state_scope.h"
#include "tests/support/recording_host.h"

namespace {

TEST(StatusSectionChip, RoutesByNameAsTheFilesNameTheirSections)
{
    // Chips count from 0. The rows pin the edges of the rule: "xSWx" goes to chip 1 but lower-case
    // "sw" to chip 0, and a 2 counts without the # sign, as in "PreProcessor2", while a lone "#"
    // does not.
    const struct {
        const char* name;
        int chip;
    } kCases[] = {
        {"Input", 0},        {"Input #2", 1},      {"Volume #2", 1},  {"xSWx", 1},     {"sw", 0},
        {"SubWoofer", 1},    {"PreProcessor2", 1}, {"PreProcessor", 0}, {"Coeff Head", 0}, {"#", 0},
        {"Sound On/Off #2", 1}, {"Output", 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(StatusSectionChip(c.name), c.chip) << c.name;
}

TEST(ReadSettingsLine, TakesGoodLinesAndSkipsDamagedOnes)
{
    using Status = SettingsLineRead::Status;
    // An empty line or one without a colon is skipped, while a colon with an unusable side is
    // BadHex. Register and value stay 0 for both, even in "0D:zz", where the register itself is
    // readable. A one-byte value takes the first two digits, so "05:123" gives 0x12 and not 0x23.
    const struct {
        const char* text;
        bool fourByte;
        Status status;
        uint8_t reg;
        uint32_t value;
    } kCases[] = {
        {"0C:CF % Master Volume : -24.000 dB", false, Status::Ok, 0x0C, 0xCF},
        {"00:05", false, Status::Ok, 0x00, 0x05},
        {"0c:cf", false, Status::Ok, 0x0C, 0xCF},
        {"5C:11000000 % a", true, Status::Ok, 0x5C, 0x11000000},
        {"05:123", false, Status::Ok, 0x05, 0x12},
        {"", false, Status::Skipped, 0, 0},
        {"0CCF", false, Status::Skipped, 0, 0},
        {"zz:01", false, Status::BadHex, 0, 0},
        {"0D:zz", false, Status::BadHex, 0, 0},
        {"0D:", false, Status::BadHex, 0, 0},
        {"100:01", false, Status::BadHex, 0, 0},
    };
    for (const auto& c : kCases) {
        const SettingsLineRead read = ReadSettingsLine(c.text, c.fourByte);
        EXPECT_EQ(read.status, c.status) << c.text;
        EXPECT_EQ(read.reg, c.reg) << c.text;
        EXPECT_EQ(read.value, c.value) << c.text;
    }
}

TEST(CoefficientWordHome, FindsTheBandOrSplitFilterOfEveryRegister)
{
    using Page = CoefficientWordHome::Page;
    // The rows sit on the edges of the ranges. Registers 0x00 to 0x31 are ten bands of five words,
    // so 0x07 = 5 * 1 + 2 is band 1, coefficient 2. From 0x32 each split filter takes ten
    // registers, five per half: 0x4F is 29 further on, which is filter 2, half 1, coefficient 4.
    // Bands 10 to 15 follow from 0x5C, so 0x79, again 29 further on, is band 15, coefficient 4.
    const struct {
        uint8_t reg;
        Page page;
        int band, coefficient, filter, half;
    } kCases[] = {
        {0x00, Page::FilterDesign, 0, 0, 0, 0},  {0x07, Page::FilterDesign, 1, 2, 0, 0},
        {0x31, Page::FilterDesign, 9, 4, 0, 0},  {0x32, Page::BandSplit, 0, 0, 0, 0},
        {0x37, Page::BandSplit, 0, 0, 0, 1},     {0x3C, Page::BandSplit, 0, 0, 1, 0},
        {0x4F, Page::BandSplit, 0, 4, 2, 1},     {0x50, Page::None, 0, 0, 0, 0},
        {0x5B, Page::None, 0, 0, 0, 0},          {0x5C, Page::FilterDesign, 10, 0, 0, 0},
        {0x79, Page::FilterDesign, 15, 4, 0, 0}, {0x7A, Page::None, 0, 0, 0, 0},
        {0x7F, Page::None, 0, 0, 0, 0},          {0x80, Page::None, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        const CoefficientWordHome home = FindCoefficientWordHome(c.reg);
        EXPECT_EQ(home.page, c.page) << int(c.reg);
        if (c.page == Page::FilterDesign) {
            EXPECT_EQ(home.band, c.band) << int(c.reg);
            // Ties the expected row to the register table as well: band 10, coefficient 0 is entry
            // 50, which must hold 0x5C.
            EXPECT_EQ(BiquadRegisterTable[5 * c.band + c.coefficient], c.reg);
        }
        if (c.page == Page::BandSplit) {
            EXPECT_EQ(home.filter, c.filter) << int(c.reg);
            EXPECT_EQ(home.half, c.half) << int(c.reg);
        }
        if (c.page != Page::None) {
            EXPECT_EQ(home.coefficient, c.coefficient) << int(c.reg);
        }
    }
}

// Records the progress and warnings of a replay, and whether the link's frame
// was held at each progress step.
class CRecordingReplayHost : public IReplayHost {
public:
    void SetProgress(int percent) override
    {
        progress.push_back(percent);
        // The lock is asked about the calling thread, so the answer is meaningful only if the
        // replay reports progress on the thread that holds the frame. Each entry belongs to the
        // progress entry of the same index.
        framed.push_back(CDeviceManager::GetInstance().FrameLock().IsHeldByThisThread());
    }
    void Warn(const std::string& text) override { warnings.push_back(text); }

    std::vector<int> progress;
    std::vector<bool> framed;
    std::vector<std::string> warnings;
};

class StatusReplay : public ::testing::Test {
protected:
    void SetUp() override { m_session.Open(); }

    std::string WriteFile(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends as the test wrote them, \r\n or \n. The temporary stream
        // closes at the end of the statement, so the file is complete when the path is returned.
        const std::string path = m_state.Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    CProgramStateScope m_state;
    RecordingHost m_host;
    // The session is built on m_host, which therefore has to be declared before it.
    CBridgeSession m_session{m_host};
    CRecordingReplayHost m_replay;
};

// The section names cover the routing: "Input", "RS DRC" and lower-case "sw" belong to chip 1 and
// "Volume #2" to chip 2. "RS DRC" is the only four-byte section and has a one-byte section after
// it, so a replay has to open the coefficient bank and close it again.
constexpr const char* kSmallFile =
    "[Information]\r\n2ChipMode=1\r\nNumberOfSection=04\r\nNameOfSection00=Input\r\nNameOfSection01=Volume #2\r\n"
    "NameOfSection02=RS DRC\r\nNameOfSection03=sw\r\n"
    "[Input]\r\nNumberOfData=02\r\nSizeOfData=01\r\nData00=00:05 % I2S/Slave\r\nData01=01:1A\r\n"
    "[Volume #2]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=0C:CF % Master Volume\r\n"
    "[RS DRC]\r\nNumberOfData=01\r\nSizeOfData=04\r\nData00=40:12345678\r\n"
    "[sw]\r\nNumberOfData=01\r\nSizeOfData=01\r\nData00=10:33\r\n";

TEST_F(StatusReplay, SendsEachSectionToItsChipWithTheGate)
{
    const std::string path = WriteFile("small.txt", kSmallFile);
    using B = Bytes;
    // Selector 255 routes each section by its name. With selector 0 or 1, the second option sends
    // every section to that chip when true, and only the sections named for it when false. The
    // third option adds the gate: 0x7E is set to 0x03 before the four-byte section and to 0x00
    // before the next one-byte section. In the packets 0x54 addresses chip 1 and 0x56 chip 2.
    const struct {
        ReplayOptions options;
        std::vector<Bytes> packets;
        // Only four-byte lines come back as words, so the row that sends just "Volume #2" expects
        // none.
        size_t words = 1;
    } kCases[] = {
        {{255, false, true},
         {B{0x8D, 0x03, 0x54, 0x00, 0x05}, B{0x8D, 0x03, 0x54, 0x01, 0x1A}, B{0x8D, 0x03, 0x56, 0x0C, 0xCF},
          B{0x8D, 0x03, 0x54, 0x7E, 0x03}, B{0x86, 0x06, 0x54, 0x40, 0x12, 0x34, 0x56, 0x78},
          B{0x8D, 0x03, 0x54, 0x7E, 0x00}, B{0x8D, 0x03, 0x54, 0x10, 0x33}}},
        {{255, false, false},
         {B{0x8D, 0x03, 0x54, 0x00, 0x05}, B{0x8D, 0x03, 0x54, 0x01, 0x1A}, B{0x8D, 0x03, 0x56, 0x0C, 0xCF},
          B{0x86, 0x06, 0x54, 0x40, 0x12, 0x34, 0x56, 0x78}, B{0x8D, 0x03, 0x54, 0x10, 0x33}}},
        {{0, true, true},
         {B{0x8D, 0x03, 0x54, 0x00, 0x05}, B{0x8D, 0x03, 0x54, 0x01, 0x1A}, B{0x8D, 0x03, 0x54, 0x0C, 0xCF},
          B{0x8D, 0x03, 0x54, 0x7E, 0x03}, B{0x86, 0x06, 0x54, 0x40, 0x12, 0x34, 0x56, 0x78},
          B{0x8D, 0x03, 0x54, 0x7E, 0x00}, B{0x8D, 0x03, 0x54, 0x10, 0x33}}},
        {{1, true, true},
         {B{0x8D, 0x03, 0x56, 0x00, 0x05}, B{0x8D, 0x03, 0x56, 0x01, 0x1A}, B{0x8D, 0x03, 0x56, 0x0C, 0xCF},
          B{0x8D, 0x03, 0x56, 0x7E, 0x03}, B{0x86, 0x06, 0x56, 0x40, 0x12, 0x34, 0x56, 0x78},
          B{0x8D, 0x03, 0x56, 0x7E, 0x00}, B{0x8D, 0x03, 0x56, 0x10, 0x33}}},
        {{1, false, true}, {B{0x8D, 0x03, 0x56, 0x0C, 0xCF}}, 0},
        {{0, false, true},
         {B{0x8D, 0x03, 0x54, 0x00, 0x05}, B{0x8D, 0x03, 0x54, 0x01, 0x1A}, B{0x8D, 0x03, 0x54, 0x7E, 0x03},
          B{0x86, 0x06, 0x54, 0x40, 0x12, 0x34, 0x56, 0x78}, B{0x8D, 0x03, 0x54, 0x7E, 0x00},
          B{0x8D, 0x03, 0x54, 0x10, 0x33}}},
    };
    for (const auto& c : kCases) {
        // The register images are global, so without the reset one row would start from what the
        // previous row stored.
        ResetRegisterImages();
        std::vector<ReplayedWord> words;
        m_session.ExpectPackets([&] { words = ReplayStatusSections(path, c.options, m_replay); }, c.packets);
        ASSERT_EQ(words.size(), c.words);
        for (const ReplayedWord& word : words) {
            EXPECT_EQ(word.chip, c.options.selector == 1 ? 1 : 0);
            EXPECT_EQ(word.reg, 0x40);
            EXPECT_EQ(word.value, 0x12345678u);
        }
        EXPECT_FALSE(CDeviceManager::GetInstance().FrameLock().IsHeldByThisThread());
    }
    EXPECT_TRUE(m_replay.warnings.empty());
    // Holds because the last row sends [sw] to chip 1; a row added after it that writes only to
    // chip 2 would leave 0x00 here after the reset.
    EXPECT_EQ(g_RegisterImage1[0x10], 0x33);
}

TEST_F(StatusReplay, StoresOneByteLinesInTheImageOfTheirChip)
{
    const std::string path = WriteFile("small.txt", kSmallFile);
    ReplayStatusSections(path, {255, false, true}, m_replay);
    EXPECT_EQ(g_RegisterImage1[0x00], 0x05);
    EXPECT_EQ(g_RegisterImage1[0x01], 0x1A);
    EXPECT_EQ(g_RegisterImage2[0x0C], 0xCF);
    EXPECT_EQ(g_RegisterImage1[0x0C], 0x00);
    // The replay writes 0x03 and then 0x00 to 0x7E, so the image must not be left showing an open
    // bank.
    EXPECT_EQ(g_RegisterImage1[0x7E], 0x00);
    // Index 1 is the second chip of the simulator: the value must have reached the chip as well as
    // the image.
    EXPECT_EQ(m_session.Sim().ByteRegister(1, 0x0C), 0xCF);
}

TEST_F(StatusReplay, HoldsTheFrameWhileACoefficientBankIsOpen)
{
    // The gate option is off in this test, because the file opens and closes the bank itself with
    // its Head and Tail sections.
    const std::string path = WriteFile(
        "coeff.cfg",
        "[Information]\nNumberOfSection=03\nNameOfSection00=Coeff Head\nNameOfSection01=Coeff Body\n"
        "NameOfSection02=Coeff Tail\n[Coeff Head]\nNumberOfData=01\nSizeOfData=01\nData00=7E:03\n"
        "[Coeff Body]\nNumberOfData=02\nSizeOfData=04\nData00=00:11000000\nData01=5C:20000000\n"
        "[Coeff Tail]\nNumberOfData=01\nSizeOfData=01\nData00=7E:00\n");
    m_session.ExpectPackets([&] { ReplayStatusSections(path, {255, false, false}, m_replay); },
                            {{0x8D, 0x03, 0x54, 0x7E, 0x03},
                             {0x86, 0x06, 0x54, 0x00, 0x11, 0x00, 0x00, 0x00},
                             {0x86, 0x06, 0x54, 0x5C, 0x20, 0x00, 0x00, 0x00},
                             {0x8D, 0x03, 0x54, 0x7E, 0x00}});
    // Each line reports its index * 100 / count, and each section ends with 100: one line gives 0,
    // 100 and the two lines of the body give 0, 50, 100.
    EXPECT_EQ(m_replay.progress, (std::vector<int>{0, 100, 0, 50, 100, 0, 100}));
    // The frame is already held at the first step of Coeff Head, whose line opens the bank, stays
    // held through the whole body, and is gone at the first step of Coeff Tail, whose line closes
    // it.
    EXPECT_EQ(m_replay.framed, (std::vector<bool>{true, true, true, true, true, false, false}));
}

TEST_F(StatusReplay, SkipsDamagedLinesAndCutsCountsWithOneWarningEach)
{
    const std::string path = WriteFile(
        "bad.txt",
        "[Information]\nNumberOfSection=150\nNameOfSection00=Bad\nNameOfSection01=Bad\n"
        "[Bad]\nNumberOfData=FFFF\nSizeOfData=01\nData01=\nData02=0C\nData03=zz:01\nData04=0D:zz\n"
        "Data05=0E:07\nDataFF=0F:08\n");
    m_session.ExpectPackets([&] { ReplayStatusSections(path, {255, false, true}, m_replay); },
                            {{0x8D, 0x03, 0x54, 0x0E, 0x07}, {0x8D, 0x03, 0x54, 0x0F, 0x08},
                             {0x8D, 0x03, 0x54, 0x0E, 0x07}, {0x8D, 0x03, 0x54, 0x0F, 0x08}});
    EXPECT_EQ(m_replay.warnings, (std::vector<std::string>{"Too many sections: the first 100 are used",
                                                           "Too many lines in Bad: the first 256 are used",
                                                           "Invalid Hexa string"}));
    // Two sections of 256 lines and 98 unnamed ones without lines.
    ASSERT_EQ(m_replay.progress.size(), 2u * 257u + 98u);
    // Skipped lines count as steps too, and the division rounds down: 1 * 100 / 256 is 0, 3 * 100
    // / 256 is 1 and 255 * 100 / 256 is 99. Entry 256 is the closing 100 of the first section.
    EXPECT_EQ(m_replay.progress[1], 0);
    EXPECT_EQ(m_replay.progress[3], 1);
    EXPECT_EQ(m_replay.progress[255], 99);
    EXPECT_EQ(m_replay.progress[256], 100);
    EXPECT_EQ(m_replay.progress.back(), 100);
    EXPECT_EQ(g_RegisterImage1[0x00], 0x00) << "no line wrote register 0x00";
}

TEST_F(StatusReplay, AMissingCountLoadsNoLinesButStillGates)
{
    // Makes the bank look open. With 0x00 in the image the gate would have nothing to close, and
    // no packet would be sent before a one-byte section.
    g_RegisterImage1[0x7E] = 0x03;
    const std::string path = WriteFile(
        "empty.txt", "[Information]\nNumberOfSection=1\nNameOfSection00=Input\n[Input]\nSizeOfData=01\nData00=00:05\n");
    m_session.ExpectPackets([&] { ReplayStatusSections(path, {255, false, true}, m_replay); },
                            {{0x8D, 0x03, 0x54, 0x7E, 0x00}});
    // Without NumberOfData the count is zero, so Data00 is not sent and only the closing step is
    // reported.
    EXPECT_EQ(m_replay.progress, (std::vector<int>{100}));
}

}  // namespace
