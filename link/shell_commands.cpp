/*
 * Builds the shell command lines that read and write I2C registers through the TV's audio service,
 * takes such lines apart again, and interprets the answers. The formatters and
 * ParseShellCommandLine belong together: the parser counts characters from each key, so adding or
 * removing a blank or quote in a JSON format string also means changing an offset there.
 * ParseShellReply works on text that is still arriving: it keeps no state, starts from the
 * beginning on each call, and reports Incomplete until the answer can be decided.
 */
#include "link/shell_commands.h"

#include <cstdio>

namespace {

constexpr char kReturnValueKey[] = "\"returnValue\": ";
constexpr char kValueLineMarker[] = "        \"0x";

std::string LinePrefix(const char* method)
{
    std::string line = kShellBusTool;
    line += " -n 1 -f ";
    line += kShellAudioService;
    line += method;
    line += " '";
    return line;
}

// `end` goes after the closing quote, so a line end is part of the line but not of the JSON
// argument. The single quotes keep the shell from interpreting the double quotes and brackets
// inside.
std::string Finish(const char* method, const char* json, const char* end)
{
    return LinePrefix(method) + json + "'" + end;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `count` hex digits at `pos`; nothing when the text is too short or a
// character is not a hex digit.
std::optional<uint32_t> ReadHex(std::string_view text, size_t pos, size_t count)
{
    // The first test keeps the subtraction from wrapping and also rejects the npos that FieldPos
    // returns for a missing key.
    if (pos > text.size() || text.size() - pos < count)
        return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        int digit = HexValue(text[pos + i]);
        if (digit < 0)
            return std::nullopt;
        // The first digit ends up highest: "4A" gives 4, then 4 << 4 | 10 = 0x4A. Eight digits
        // fill the 32 bits exactly; more would push the first ones out.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

std::optional<uint32_t> ReadDecimalDigit(std::string_view text, size_t pos)
{
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return std::nullopt;
    return static_cast<uint32_t>(text[pos] - '0');
}

// The field at a fixed distance from the first occurrence of `key`.
size_t FieldPos(std::string_view line, std::string_view key, size_t offset)
{
    size_t at = line.find(key);
    return at == std::string_view::npos ? std::string_view::npos : at + offset;
}

}  // namespace

std::string FormatShellWriteByte(uint8_t slave, int port, uint8_t reg, uint8_t data)
{
    char json[256];
    std::snprintf(json, sizeof json,
        "{\"slaveAddress\" :\"0x%02X\", \"portNumber\" :%d, \"address\":\"0x%02X \", \"numberOfByte\": 1, "
        "\"sizeOfArray\": 1, \"data\": [\"0x%02X\"]}",
        slave, port, reg, data);
    return Finish(kShellWriteMethod, json, "");
}

std::string FormatShellWriteWord(uint8_t slave, int port, uint8_t reg, uint32_t value)
{
    char json[256];
    // The most significant byte is printed first, so 0x12345678 goes out as the single array
    // element "0x12345678".
    std::snprintf(json, sizeof json,
        "{\"slaveAddress\" :\"0x%02X\", \"portNumber\" :%d, \"address\":\"0x%02X \", \"numberOfByte\": 4, "
        "\"sizeOfArray\": 1, \"data\": [\"0x%02X%02X%02X%02X\"]}",
        slave, port, reg, static_cast<unsigned>(value >> 24 & 0xFF), static_cast<unsigned>(value >> 16 & 0xFF),
        static_cast<unsigned>(value >> 8 & 0xFF), static_cast<unsigned>(value & 0xFF));
    return Finish(kShellWriteMethod, json, "");
}

namespace {

// The read line for one or four bytes; only the count differs.
std::string FormatShellRead(uint8_t slave, int port, uint8_t reg, int count)
{
    char json[256];
    std::snprintf(json, sizeof json,
        "{\"slaveAddress\" :\"0x%02X\", \"portNumber\" :%d, \"address\":\"0x%02X \", \"numberOfByte\": %d, "
        "\"sizeOfArray\": 1}",
        slave, port, reg, count);
    return Finish(kShellReadMethod, json, kShellQueuedLineEnd);
}

}  // namespace

std::string FormatShellReadByte(uint8_t slave, int port, uint8_t reg)
{
    return FormatShellRead(slave, port, reg, 1);
}

std::string FormatShellReadWord(uint8_t slave, int port, uint8_t reg)
{
    return FormatShellRead(slave, port, reg, 4);
}

std::optional<BlockOnBoardReadback> ParseShellCommandLine(std::string_view line)
{
    // Offsets run from the key's first letter to its first digit: "portNumber" has 10 letters, and
    // the quote, blank and colon after it make 13.
    auto port = ReadDecimalDigit(line, FieldPos(line, "portNumber", 13));
    auto slave = ReadHex(line, FieldPos(line, "slaveAddress", 18), 2);
    // The search is case-sensitive, so "address" does not match inside "slaveAddress", which comes
    // earlier in the line.
    auto reg = ReadHex(line, FieldPos(line, "address", 12), 2);
    auto count = ReadDecimalDigit(line, FieldPos(line, "numberOfByte", 15));
    if (!port || !slave || !reg || !count)
        return std::nullopt;
    BlockOnBoardReadback block;
    block.portNumber = static_cast<uint8_t>(*port);
    block.slaveAddress = static_cast<uint8_t>(*slave);
    block.address = static_cast<uint8_t>(*reg);
    block.numberOfByte = static_cast<uint8_t>(*count);
    return block;
}

bool IsShellReadLine(std::string_view line)
{
    size_t at = line.find(kShellReadMethodName);
    return at != std::string_view::npos && at > 0;
}

ShellReply ParseShellReply(std::string_view text, bool wantValue, int byteCount)
{
    ShellReply reply;
    size_t key = text.find(kReturnValueKey);
    if (key == std::string_view::npos)
        return reply;
    std::string_view verdict = text.substr(key + sizeof kReturnValueKey - 1);
    auto startsWith = [&](std::string_view word) { return verdict.substr(0, word.size()) == word; };
    // An empty verdict is a prefix of both words, so text that ends right after the key stays
    // Incomplete, as does "tr"; "tx" is Malformed.
    auto isPrefixOf = [&](std::string_view word) { return word.substr(0, verdict.size()) == verdict; };
    if (startsWith("false")) {
        reply.status = ShellReplyStatus::Refused;
        return reply;
    }
    if (!startsWith("true")) {
        // Only part of the verdict has arrived yet, or it is something else.
        if (isPrefixOf("true") || isPrefixOf("false"))
            return reply;
        reply.status = ShellReplyStatus::Malformed;
        return reply;
    }
    if (!wantValue) {
        reply.status = ShellReplyStatus::Accepted;
        return reply;
    }
    size_t marker = text.find(kValueLineMarker);
    if (marker == std::string_view::npos)
        return reply;
    size_t digitsAt = marker + sizeof kValueLineMarker - 1;
    // The array's "]" closes the value line: until it comes the value may be partial.
    if (text.find(']', digitsAt) == std::string_view::npos)
        return reply;
    // Other byte counts have no known digit width, so a true answer to them is reported as
    // Accepted, without a value.
    size_t digits = byteCount == 1 ? 2 : byteCount == 4 ? 8 : 0;
    if (digits == 0) {
        reply.status = ShellReplyStatus::Accepted;
        return reply;
    }
    // With byteCount 1, "0x1A" yields 0x1A, while "0x1A2B" is Malformed because a "2" follows the
    // two digits. Looking at that next character stays in range: the "]" found above cannot be one
    // of the digits just read, so it lies behind them.
    auto value = ReadHex(text, digitsAt, digits);
    // A further hex digit means a wider value than asked for: taking its first
    // digits would place a wrong number in the register image.
    if (!value || HexValue(text[digitsAt + digits]) >= 0) {
        reply.status = ShellReplyStatus::Malformed;
        return reply;
    }
    reply.status = ShellReplyStatus::Value;
    reply.value = *value;
    return reply;
}
