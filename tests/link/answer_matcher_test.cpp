/*
 * Pins down where in a run of received bytes the answer to a bridge command begins, when it counts
 * as whole, and how outgoing packets are laid out. Each table row passes a command and its bytes
 * to MatchBridgeAnswer and compares the start index and the completeness. The packet builders are
 * checked apart from that, against literal bytes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/bridge_packets.h"

namespace {

struct MatchCase {
    std::string name;
    uint8_t command;
    std::vector<uint8_t> received;
    // Index of the answer's first byte in received, or -1 when none is found. A partial answer has
    // a start too: a lone 0xB0 gives 0 with complete false.
    int start;
    // Tells that the answer has arrived whole, not that it is good: the refusal B0 01 00 is
    // complete.
    bool complete;
};

// Lists the case by its name: the default prints the struct's bytes, heap
// addresses included, and test listings would change from run to run.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

// The tail begins at index noise. The filler 0x55 is not a first byte of an answer in the table
// (B0, A1, A4), so it cannot match by itself. An answer at 254 is found and one at 255 is not,
// which fixes the last position searched.
std::vector<uint8_t> NoiseThen(int noise, std::vector<uint8_t> tail)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(noise), 0x55);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

class AnswerMatcher : public ::testing::TestWithParam<MatchCase> {};

TEST_P(AnswerMatcher, FindsAndAcceptsAnswers)
{
    const MatchCase& c = GetParam();
    BridgeAnswer answer = MatchBridgeAnswer(c.command, c.received.data(), static_cast<int>(c.received.size()));
    EXPECT_EQ(answer.start, c.start);
    EXPECT_EQ(answer.complete, c.complete);
}

// The lambda makes each row's name part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswerMatcher,
    ::testing::Values(
        MatchCase{"nothing_yet", BRIDGE_READ_BYTE, {}, -1, false},
        MatchCase{"ack_whole", BRIDGE_WRITE_BYTE, {0xB0, 0x01, 0xFF}, 0, true},
        MatchCase{"ack_first_byte_only", BRIDGE_WRITE_BYTE, {0xB0}, 0, false},
        MatchCase{"word_write_ack_after_noise", BRIDGE_WRITE_WORD, {0x00, 0x13, 0xB0, 0x01, 0xFF}, 2, true},
        MatchCase{"nak_is_an_answer", BRIDGE_WRITE_BYTE, {0xB0, 0x01, 0x00}, 0, true},
        MatchCase{"byte_reply_first_piece", BRIDGE_READ_BYTE, {0xA1}, 0, false},
        MatchCase{"byte_reply_two_pieces", BRIDGE_READ_BYTE, {0xA1, 0x01}, 0, false},
        MatchCase{"byte_reply_whole", BRIDGE_READ_BYTE, {0xA1, 0x01, 0x5A}, 0, true},
        MatchCase{"byte_reply_wrong_length_never", BRIDGE_READ_BYTE, {0xA1, 0x02, 0x5A, 0xA1, 0x01, 0x5A}, 0, false},
        MatchCase{"byte_reply_after_noise", BRIDGE_READ_BYTE, {0x0D, 0x0A, 0xA1, 0x01, 0x77}, 2, true},
        MatchCase{"ack_to_a_read_is_not_its_answer", BRIDGE_READ_BYTE, {0xB0, 0x01, 0x00}, -1, false},
        MatchCase{"word_reply_five_bytes", BRIDGE_READ_WORD, {0xA4, 0x04, 0x11, 0x22, 0x33}, 0, false},
        MatchCase{"word_reply_six_bytes", BRIDGE_READ_WORD, {0xA4, 0x04, 0x11, 0x22, 0x33, 0x44}, 0, true},
        MatchCase{"word_reply_wrong_length", BRIDGE_READ_WORD, {0xA4, 0x05, 0x11, 0x22, 0x33, 0x44}, 0, false},
        MatchCase{"other_command_takes_position_0", 0x42, {0x99}, 0, true},
        MatchCase{"window_last_position", BRIDGE_READ_BYTE, NoiseThen(254, {0xA1, 0x01, 0x42}), 254, true},
        MatchCase{"window_passed", BRIDGE_READ_BYTE, NoiseThen(255, {0xA1, 0x01, 0x42}), -1, false},
        MatchCase{"ack_beyond_window", BRIDGE_WRITE_BYTE, NoiseThen(300, {0xB0, 0x01, 0xFF}), -1, false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

TEST(BridgePackets, BuildersLayTheBytesOutMostSignificantFirst)
{
    // The second byte counts the bytes after it: 06 for slave, register and four data bytes, 03
    // with one data byte, 02 for the reads, which carry no data.
    auto word = BuildWriteWordPacket(0x56, 0x10, 0x11000000);
    EXPECT_EQ(std::vector<uint8_t>(word.begin(), word.end()),
              (std::vector<uint8_t>{0x86, 0x06, 0x56, 0x10, 0x11, 0x00, 0x00, 0x00}));
    auto byte = BuildWriteBytePacket(0x54, 0x0C, 0x85);
    EXPECT_EQ(std::vector<uint8_t>(byte.begin(), byte.end()), (std::vector<uint8_t>{0x8D, 0x03, 0x54, 0x0C, 0x85}));
    auto readWord = BuildReadWordPacket(0x56, 0x7F);
    EXPECT_EQ(std::vector<uint8_t>(readWord.begin(), readWord.end()), (std::vector<uint8_t>{0xA7, 0x02, 0x56, 0x7F}));
    auto readByte = BuildReadBytePacket(0x54, 0x2F);
    EXPECT_EQ(std::vector<uint8_t>(readByte.begin(), readByte.end()), (std::vector<uint8_t>{0x9F, 0x02, 0x54, 0x2F}));
}

}  // namespace
