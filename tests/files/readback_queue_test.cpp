// The readback's command lines of one chip and where each read-back word goes.
#include "files/readback_queue.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/shell_commands.h"
#include "tests/files/readback_lines.h"

TEST(ReadbackQueue, ReadsEveryRegisterOfTheChipInBankOrder)
{
    for (uint8_t slave : {uint8_t{0x54}, uint8_t{0x56}}) {
        const std::vector<ReadbackQueueLine> queue = BuildReadbackQueue(slave);
        ASSERT_EQ(queue.size(), 294u);
        const std::vector<std::string> expected = ExpectedReadbackLines(slave, true);
        for (size_t i = 0; i < queue.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(queue[i].line, expected[i]);
            EXPECT_EQ(queue[i].isRead, IsShellReadLine(queue[i].line));
            // The APEQ bank's reads (after "0x7E = 8") carry the mark.
            EXPECT_EQ(queue[i].bank8Mark, i >= 257 && i < 293 ? 1u : 0u);
            // The engine must be able to take every line apart.
            const auto block = ParseShellCommandLine(queue[i].line);
            ASSERT_TRUE(block.has_value());
            EXPECT_EQ(block->slaveAddress, slave);
        }
    }
}

TEST(ReadbackWordPlace, FollowsTheChipsRegisterMap)
{
    using Kind = ReadbackWordPlace::Kind;
    struct Case {
        uint8_t reg;
        uint32_t mark;
        Kind kind;
        int index;  // Biquad and Apeq
        int filter;  // BandSplit
        int section;
        int word;
    };
    const Case cases[] = {
        {0x00, 0, Kind::Biquad, 0, 0, 0, 0},
        // BQ4 (band 3) coefficient 1: registers run 5 per band.
        {0x10, 0, Kind::Biquad, 16, 0, 0, 0},
        {0x31, 0, Kind::Biquad, 49, 0, 0, 0},
        {0x32, 0, Kind::BandSplit, 0, 0, 0, 0},
        {0x40, 0, Kind::BandSplit, 0, 1, 0, 4},
        {0x46, 0, Kind::BandSplit, 0, 2, 0, 0},
        {0x4F, 0, Kind::BandSplit, 0, 2, 1, 4},
        {0x50, 0, Kind::None, 0, 0, 0, 0},
        {0x5B, 0, Kind::None, 0, 0, 0, 0},
        {0x5C, 0, Kind::Biquad, 50, 0, 0, 0},
        {0x79, 0, Kind::Biquad, 79, 0, 0, 0},
        {0x7A, 0, Kind::None, 0, 0, 0, 0},
        {0x7F, 0, Kind::None, 0, 0, 0, 0},
        // The APEQ bank: P0-P3, then the thresholds from 0x1F.
        {0x00, 1, Kind::Apeq, 0, 0, 0, 0},
        {0x17, 1, Kind::Apeq, 23, 0, 0, 0},
        {0x18, 1, Kind::None, 0, 0, 0, 0},
        {0x1E, 1, Kind::None, 0, 0, 0, 0},
        {0x1F, 1, Kind::Apeq, 24, 0, 0, 0},
        {0x23, 1, Kind::Apeq, 28, 0, 0, 0},
        {0x24, 1, Kind::Apeq, 29, 0, 0, 0},
        {0x25, 1, Kind::Apeq, 24, 0, 0, 0},
        // The band-split words are theirs in either bank.
        {0x40, 1, Kind::BandSplit, 0, 1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "register 0x" << std::hex << int{c.reg} << " mark " << c.mark);
        const ReadbackWordPlace place = FindReadbackWordPlace(c.reg, c.mark);
        ASSERT_EQ(place.kind, c.kind);
        if (c.kind == Kind::BandSplit) {
            EXPECT_EQ(place.filter, c.filter);
            EXPECT_EQ(place.section, c.section);
            EXPECT_EQ(place.word, c.word);
        } else if (c.kind != Kind::None) {
            EXPECT_EQ(place.index, c.index);
        }
    }
}
