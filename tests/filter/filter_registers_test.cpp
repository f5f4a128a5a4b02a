// The coefficient register tables and the mode register values of the Filter
// Design pages, from the numbers of the page's register table.
#include "filter/filter_registers.h"

#include <gtest/gtest.h>

// Checks which register each coefficient goes to, then how the eight mode register values are
// built, judged and turned into writes. The mode values are packed two-bit fields, one per band,
// where 1 means plain filter and 2 means APEQ for the bands that have that mode.
// FilterEnableValues and FilterBypassValues return all eight together, and ModeRegistersShowEnable
// judges such a set. AllBqEnableWrites pairs the same enable values with registers 0x0E to 0x15.
TEST(FilterRegisters, BandsOneToTenThenElevenToSixteenAbove0x5C)
{
    EXPECT_EQ(BiquadRegisterTable[0], 0x00);
    EXPECT_EQ(BiquadRegisterTable[4], 0x04);
    EXPECT_EQ(BiquadRegisterTable[5 * 9 + 4], 0x31);   // BQ10 -a2
    EXPECT_EQ(BiquadRegisterTable[5 * 10], 0x5C);      // BQ11 b0
    EXPECT_EQ(BiquadRegisterTable[5 * 15 + 4], 0x79);  // BQ16 -a2
    EXPECT_EQ(BiquadRegisterTable[5 * 8 + 2], 42);     // BQ9 b2
    for (int n = 1; n < 5 * kEqBands; ++n) {
        // Entry 50 is the one break in the run: it jumps from 0x31 to 0x5C.
        if (n != 50) {
            EXPECT_EQ(BiquadRegisterTable[n], BiquadRegisterTable[n - 1] + 1) << n;
        }
    }
}

TEST(FilterRegisters, ApeqWordsAreParameterRowsThenThresholds)
{
    // The first 24 words sit at registers equal to their index. The six thresholds then start at
    // 31, not 24.
    const std::array<uint8_t, kApeqWordCount> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                          20, 21, 22, 23, 31, 32, 33, 34, 35, 36};
    EXPECT_EQ(ApeqRegisterTable, expected);
}

TEST(FilterRegisters, ApeqModeComesFromChannelOnesRegisters)
{
    struct Case {
        int band;
        uint8_t reg12;
        uint8_t reg14;
        bool apeq;
    };
    // Bands count from zero, so 6 is BQ7. Bands 6 to 9 take two bits each from reg12, and 10 and
    // 11 the low fields of reg14. Only the value 2 counts: 0xC0 gives band 9 a 3, which is not
    // APEQ.
    const Case cases[] = {
        {6, 0x02, 0x00, true},   {6, 0x01, 0x00, false},  {7, 0x08, 0x00, true},   {8, 0x20, 0x00, true},
        {9, 0x80, 0x00, true},   {9, 0x40, 0x00, false},  {9, 0xC0, 0x00, false},  {10, 0x00, 0x02, true},
        {11, 0x00, 0x08, true},  {11, 0xAA, 0x04, false}, {10, 0xAA, 0xF1, false}, {5, 0xAA, 0xAA, false},
        {12, 0xAA, 0xAA, false}, {0, 0xFF, 0xFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandInApeqMode(c.band, c.reg12, c.reg14), c.apeq) << "band " << c.band;
}

TEST(FilterRegisters, EnableSetsTheModeFieldsByTheApeqBands)
{
    const ModeRegisterValues none = FilterEnableValues({0, 0, 0, 0, 0, 0}, 0x00, 0x00);
    EXPECT_EQ(none, (ModeRegisterValues{0x15, 0x15, 7, 7, 0x55, 0x55, 0xF5, 0xF5}));
    const ModeRegisterValues all = FilterEnableValues({1, 1, 1, 1, 1, 1}, 0x00, 0x00);
    EXPECT_EQ(all, (ModeRegisterValues{0x15, 0x15, 7, 7, 0xAA, 0xAA, 0xFA, 0xFA}));
    const ModeRegisterValues bq9 = FilterEnableValues({0, 0, 1, 0, 0, 0}, 0x00, 0x00);
    // 0x65 is 01 10 01 01 in binary: only the third field, BQ9's, turns to 2.
    EXPECT_EQ(bq9[4], 0x65);
    // Fields that are set stay; bits above 5 stay.
    const ModeRegisterValues kept = FilterEnableValues({0, 0, 0, 0, 0, 0}, 0x02, 0xC8);
    // 0x02 has its lowest field set already, so only the two empty fields above it become 1,
    // giving 0x16. In the same way 0xC8 keeps its middle 2 and its top bits and becomes 0xD9.
    EXPECT_EQ(kept[0], 0x16);
    EXPECT_EQ(kept[1], 0xD9);
}

TEST(FilterRegisters, BypassKeepsBq1OnlyWhileTheBassFeatureHasBothChannels)
{
    // The lowest field must be 2 in both arguments to survive. A 2 in one channel only clears
    // both.
    EXPECT_EQ(FilterBypassValues(0x02, 0x02), (ModeRegisterValues{2, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FilterBypassValues(0x16, 0x3E), (ModeRegisterValues{2, 2, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FilterBypassValues(0x02, 0x01), (ModeRegisterValues{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FilterBypassValues(0x15, 0x15), (ModeRegisterValues{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FilterRegisters, TheRadiosShowEnableOnlyWhenEveryFieldIsOn)
{
    EXPECT_TRUE(ModeRegistersShowEnable({0x15, 0x15, 7, 7, 0x55, 0x55, 0xF5, 0xF5}));
    EXPECT_TRUE(ModeRegistersShowEnable({0x16, 0x2A, 7, 7, 0xAA, 0xAA, 0x0A, 0x05}));
    struct Case {
        int reg;
        uint8_t value;
    };
    // Each value breaks one register: 0x11 has an empty middle field, and 0x0F fails because
    // registers 2 and 3 must be exactly 7.
    for (const Case c : {Case{0, 0x11}, Case{1, 0x05}, Case{2, 6}, Case{3, 0x0F}, Case{4, 0x15}, Case{5, 0x54},
                         Case{6, 0xF1}, Case{7, 0x04}}) {
        ModeRegisterValues regs{0x15, 0x15, 7, 7, 0x55, 0x55, 0xF5, 0xF5};
        regs[c.reg] = c.value;
        EXPECT_FALSE(ModeRegistersShowEnable(regs)) << c.reg;
    }
}

TEST(FilterRegisters, AllBqEnableWritesInEachChipsOrder)
{
    // Chip one gets 0x12 and 0x13 before 0x10 and 0x11, while chip two is written in rising order.
    const WriteSequence chipOne = {ByteWrite(0x0E, 0x15), ByteWrite(0x0F, 0x15), ByteWrite(0x12, 0x55),
                                   ByteWrite(0x13, 0x55), ByteWrite(0x10, 0x07), ByteWrite(0x11, 0x07),
                                   ByteWrite(0x14, 0xF5), ByteWrite(0x15, 0xF5)};
    const WriteSequence chipTwo = {ByteWrite(0x0E, 0x15), ByteWrite(0x0F, 0x15), ByteWrite(0x10, 0x07),
                                   ByteWrite(0x11, 0x07), ByteWrite(0x12, 0x55), ByteWrite(0x13, 0x55),
                                   ByteWrite(0x14, 0xF5), ByteWrite(0x15, 0xF5)};
    EXPECT_EQ(AllBqEnableWrites(0, true), chipOne);
    EXPECT_EQ(AllBqEnableWrites(1, true), chipTwo);
    const WriteSequence off = AllBqEnableWrites(1, false);
    ASSERT_EQ(off.size(), chipTwo.size());
    for (size_t n = 0; n < off.size(); ++n)
        EXPECT_EQ(off[n], ByteWrite(chipTwo[n].reg, 0)) << n;
}
