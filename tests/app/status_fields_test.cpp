/*
 * Checks that a log line is cut into register and value texts purely by character position. Each
 * line of a table goes through StatusFieldsOfLogLine, and both results are compared with the
 * expected text. Characters 35 to 38 become the register; the value starts at 46 and takes four
 * characters, or up to ten once the line has at least 54.
 */
#include "app/status_fields.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Whatever sits at those positions is taken, so the shell line yields "rite" from inside a word.
TEST(StatusFields, TakeTheRegisterAndValuePositionsOfTheLine)
{
    // Text added after these dots begins at position 35; four register characters and seven
    // fillers then bring the value to 46.
    const std::string dots35(35, '.');
    const struct {
        const char* name;
        std::string line;
        const char* reg;
        const char* value;
    } cases[] = {
        {"one-byte write", "Time[12:34:56]\tSlave[0x54]\tAddress[0x0C]\tData[0x80]", " Register : 0x0C",
         " Value : 0x80"},
        {"four-byte write", "Time[09:05:00]\tSlave[0x56]\tAddress[0x10]\tData[0x11000000]", " Register : 0x10",
         " Value : 0x11000000"},
        {"echoed shell write",
         "orvbus -n 1 -f orvexa.tv.audio/tv/writeI2cDataToAmplifier '{\"slaveAddress\" :\"0x54\", \"portNumber\" :0, "
         "\"address\":\"0x0C \", \"numberOfByte\": 1, \"sizeOfArray\": 1, \"data\": [\"0x80\"]}'",
         " Register : rite", " Value : ToAmplifie"},
        {"short shell line", "ls -l", " Register : ", " Value : "},
        {"empty", "", " Register : ", " Value : "},
        {"ends inside the register", dots35 + "0x", " Register : 0x", " Value : "},
        {"ends before the value", dots35 + "0x2A-------", " Register : 0x2A", " Value : "},
        {"ends inside the value", dots35 + "0x2A-------0x", " Register : 0x2A", " Value : 0x"},
        {"53 characters: four of the value", dots35 + "0x2A-------0x12345", " Register : 0x2A", " Value : 0x12"},
        {"54 characters: ten of the value", dots35 + "0x2A-------0x123456", " Register : 0x2A",
         " Value : 0x123456"},
        // 50 characters in 92 bytes.
        {"characters, not bytes", Repeated("\u00E9", 35) + "0x2A" + Repeated("\u00E9", 7) + "0x80", " Register : 0x2A",
         " Value : 0x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusFields fields = StatusFieldsOfLogLine(c.line);
        EXPECT_EQ(fields.registerText, c.reg);
        EXPECT_EQ(fields.valueText, c.value);
    }
}

}  // namespace
