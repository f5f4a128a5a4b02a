/*
 * Checks the text side of the amplifier's I2C commands without opening a port. Command lines built
 * by the Format functions are compared with hand-written text, split into shell words and taken
 * apart again by ParseShellCommandLine. Sample answers then go through ParseShellReply, which
 * turns the text received so far into a status and a value. The answer samples share kEcho,
 * because a reply arrives behind the echo of the command that caused it. Most checks are tables,
 * and the trace names the row that failed.
 */
#include "link/shell_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Written out by hand from the line forms; the words are what a POSIX shell
// (Python's shlex.split) makes of each line, and each JSON part parsed with
// Python's json module.
struct LineCase {
    const char* name;
    std::string line;
    std::string expected;
    // Six words per row: the whole JSON argument has to come out as one word although it contains
    // blanks.
    std::vector<std::string> words;
};

std::vector<LineCase> LineCases()
{
    // Read lines end in CR LF and write lines carry no line end. The read rows append it outside
    // the raw string, since \r\n inside one would be four literal characters. The blank after the
    // register digits, as in "0x0C ", belongs to the line.
    return {
        {"write byte", FormatShellWriteByte(0x54, 0, 0x0C, 0x80),
            R"(orvbus -n 1 -f orvexa.tv.audio/tv/writeI2cDataToAmplifier '{"slaveAddress" :"0x54", "portNumber" :0, "address":"0x0C ", "numberOfByte": 1, "sizeOfArray": 1, "data": ["0x80"]}')",
            {"orvbus", "-n", "1", "-f", "orvexa.tv.audio/tv/writeI2cDataToAmplifier",
                R"({"slaveAddress" :"0x54", "portNumber" :0, "address":"0x0C ", "numberOfByte": 1, "sizeOfArray": 1, "data": ["0x80"]})"}},
        {"write word", FormatShellWriteWord(0x56, 0, 0x21, 0x11000000),
            R"(orvbus -n 1 -f orvexa.tv.audio/tv/writeI2cDataToAmplifier '{"slaveAddress" :"0x56", "portNumber" :0, "address":"0x21 ", "numberOfByte": 4, "sizeOfArray": 1, "data": ["0x11000000"]}')",
            {"orvbus", "-n", "1", "-f", "orvexa.tv.audio/tv/writeI2cDataToAmplifier",
                R"({"slaveAddress" :"0x56", "portNumber" :0, "address":"0x21 ", "numberOfByte": 4, "sizeOfArray": 1, "data": ["0x11000000"]})"}},
        {"read byte", FormatShellReadByte(0x54, 0, 0x7E),
            std::string(R"(orvbus -n 1 -f orvexa.tv.audio/tv/readI2cDataFromAmplifier '{"slaveAddress" :"0x54", "portNumber" :0, "address":"0x7E ", "numberOfByte": 1, "sizeOfArray": 1}')")
                + "\r\n",
            {"orvbus", "-n", "1", "-f", "orvexa.tv.audio/tv/readI2cDataFromAmplifier",
                R"({"slaveAddress" :"0x54", "portNumber" :0, "address":"0x7E ", "numberOfByte": 1, "sizeOfArray": 1})"}},
        {"read word", FormatShellReadWord(0x56, 0, 0x00),
            std::string(R"(orvbus -n 1 -f orvexa.tv.audio/tv/readI2cDataFromAmplifier '{"slaveAddress" :"0x56", "portNumber" :0, "address":"0x00 ", "numberOfByte": 4, "sizeOfArray": 1}')")
                + "\r\n",
            {"orvbus", "-n", "1", "-f", "orvexa.tv.audio/tv/readI2cDataFromAmplifier",
                R"({"slaveAddress" :"0x56", "portNumber" :0, "address":"0x00 ", "numberOfByte": 4, "sizeOfArray": 1})"}},
    };
}

// Splits like a POSIX shell for the quoting these lines use: blanks separate
// words, single quotes keep everything literally, CR and LF end the line.
std::vector<std::string> ShellWords(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    // Tracked apart from the word's text so that an empty quoted argument '' still counts as a
    // word.
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (quoted) {
            // The closing quote leaves quoted mode but does not end the word, so a'b c'd gives the
            // single word ab cd.
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\r' || c == '\n') {
            // Runs of separators add no empty words: in CR LF the CR stores the last word and the
            // LF finds none open.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Write lines have no line end, so their last word is still open when the loop finishes.
    if (inWord)
        words.push_back(word);
    return words;
}

TEST(ShellCommands, LinesAreByteExactAndSplitIntoTheExpectedWords)
{
    for (const LineCase& c : LineCases()) {
        SCOPED_TRACE(c.name);
        // Both comparisons are needed: this one also covers the line end and the spacing between
        // words, which the split drops.
        EXPECT_EQ(c.line, c.expected);
        EXPECT_EQ(ShellWords(c.line), c.words);
    }
}

TEST(ShellCommands, ReadLinesTakeApartIntoTheirFields)
{
    struct Case {
        std::string line;
        uint8_t slave, reg, count;
    } cases[] = {
        {FormatShellReadByte(0x54, 0, 0x7E), 0x54, 0x7E, 1},
        {FormatShellReadWord(0x56, 0, 0x23), 0x56, 0x23, 4},
        {FormatShellReadByte(0xA0, 0, 0x00), 0xA0, 0x00, 1},
        // A write line takes apart the same way (readback write lines are registered too).
        {FormatShellWriteByte(0x54, 0, 0x7E, 0x08), 0x54, 0x7E, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto block = ParseShellCommandLine(c.line);
        // Fatal, because the checks below dereference the optional.
        ASSERT_TRUE(block.has_value());
        EXPECT_EQ(block->portNumber, 0);
        EXPECT_EQ(block->slaveAddress, c.slave);
        EXPECT_EQ(block->address, c.reg);
        EXPECT_EQ(block->numberOfByte, c.count);
    }
    EXPECT_TRUE(IsShellReadLine(FormatShellReadByte(0x54, 0, 1)));
    EXPECT_FALSE(IsShellReadLine(FormatShellWriteByte(0x54, 0, 1, 2)));
    // The method name at the very start does not count.
    EXPECT_FALSE(IsShellReadLine("readI2cDataFromAmplifier"));
}

TEST(ShellCommands, DamagedReadLinesAreNotTakenApart)
{
    const std::string good = FormatShellReadByte(0x54, 0, 0x7E);
    // Keeps the line up to `extra` characters past the start of `key`. For "numberOfByte" the 12
    // letters plus quote, colon and blank make 15, so the cut falls just before the digit. The key
    // must be spelled as the formatter writes it: the search is case-sensitive, which is why
    // address" finds the register key and not slaveAddress.
    auto cut = [&](const char* key, size_t extra) { return good.substr(0, good.find(key) + extra); };
    const std::string cases[] = {
        "",
        "portNumber",
        cut("numberOfByte", 15),          // the byte count's digit missing at the end
        cut("address\"", 13),             // only one register digit
        cut("slaveAddress", 19),          // only one slave digit, nothing after
        R"({"slaveAddress" :"0xZ4", "portNumber" :0, "address":"0x7E ", "numberOfByte": 1})",
        R"({"slaveAddress" :"0x54", "portNumber" :x, "address":"0x7E ", "numberOfByte": 1})",
        R"({"slaveAddress" :"0x54", "portNumber" :0, "address":"0x7E ", "numberOfByte": -})",
        R"({"slaveAddress" :"0x54", "portNumber" :0, "numberOfByte": 1})",  // no register key
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseShellCommandLine(line).has_value());
    }
}

// Contains neither "returnValue" nor a square bracket, so a match for either can come only from
// the answer behind it.
constexpr char kEcho[] = "orvbus -n 1 -f orvexa.tv.audio/tv/readI2cDataFromAmplifier '{...}'\r\n";

TEST(ShellCommands, AnswersParseByTheirGrammar)
{
    const std::string valueByte = std::string(kEcho)
        + "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n        \"0x80\"\r\n    ]\r\n}\r\n";
    const std::string valueWord = std::string(kEcho)
        + "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n        \"0x11000000\"\r\n    ]\r\n}\r\n";
    const std::string noValueYet = std::string(kEcho) + "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n";
    // Stops after the first of two digits. A value that is merely cut must be reported as
    // Incomplete, not Malformed, because the rest may still arrive.
    const std::string valueCut = std::string(kEcho) + "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n        \"0x8";
    const std::string refused = std::string(kEcho) + "{\r\n    \"returnValue\": false\r\n}\r\n";
    const std::string writeOk = std::string(kEcho) + "{\r\n    \"returnValue\": true\r\n}\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool wantValue;
        // Number of bytes asked for, at two hex digits each: 1 needs two digits and 4 needs eight.
        // With 2 the row expects plain Accepted and the value is left unread.
        int count;
        ShellReplyStatus status;
        // Stays 0 in each row whose status is not Value.
        uint32_t value;
    } cases[] = {
        {"one-byte value", valueByte, true, 1, ShellReplyStatus::Value, 0x80},
        {"four-byte value", valueWord, true, 4, ShellReplyStatus::Value, 0x11000000},
        {"value line not yet there", noValueYet, true, 1, ShellReplyStatus::Incomplete, 0},
        {"value line cut", valueCut, true, 1, ShellReplyStatus::Incomplete, 0},
        {"nothing but the echo", kEcho, true, 1, ShellReplyStatus::Incomplete, 0},
        {"verdict half there", std::string(kEcho) + "\"returnValue\": tr", true, 1, ShellReplyStatus::Incomplete, 0},
        {"refused", refused, true, 1, ShellReplyStatus::Refused, 0},
        {"write acknowledged", writeOk, false, 1, ShellReplyStatus::Accepted, 0},
        {"other byte count", valueByte, true, 2, ShellReplyStatus::Accepted, 0},
        {"two digits where eight are due", valueByte, true, 4, ShellReplyStatus::Malformed, 0},
        {"eight digits where two are due", valueWord, true, 1, ShellReplyStatus::Malformed, 0},
        {"verdict neither true nor false", std::string(kEcho) + "\"returnValue\": null\r\n", true, 1,
            ShellReplyStatus::Malformed, 0},
        {"value not hex", std::string(kEcho) + "\"returnValue\": true,\r\n        \"0xG0\"\r\n    ]", true, 1,
            ShellReplyStatus::Malformed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellReply reply = ParseShellReply(c.text, c.wantValue, c.count);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.value, c.value);
    }
}

TEST(ShellCommands, AnswerGrowingByteByByteCompletesOnlyAtTheClosingBracket)
{
    // Runs on past the bracket to the shell prompt, to show that later text does not disturb a
    // value already complete.
    const std::string answer = std::string(kEcho)
        + "{\r\n    \"returnValue\": true,\r\n    \"data\": [\r\n        \"0x5A\"\r\n    ]\r\n}\r\n/ # ";
    const size_t bracket = answer.find(']');
    for (size_t n = 0; n <= answer.size(); ++n) {
        ShellReply reply = ParseShellReply(answer.substr(0, n), true, 1);
        // A prefix of length n holds the characters 0 to n - 1, so at n == bracket the bracket
        // itself is still missing and the first complete answer has length bracket + 1.
        if (n <= bracket) {
            ASSERT_EQ(reply.status, ShellReplyStatus::Incomplete) << n;
        } else {
            ASSERT_EQ(reply.status, ShellReplyStatus::Value) << n;
            ASSERT_EQ(reply.value, 0x5Au);
        }
    }
}

}  // namespace
