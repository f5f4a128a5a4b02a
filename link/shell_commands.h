#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/block_on_board_readback.h"

// The TV shell's command lines for register writes and reads, and the grammar of
// the shell's answers to them. Every line is
//   <bus tool> -n 1 -f <audio service><method> '<JSON>'
// and the JSON text is fixed byte for byte, since the TV's service and the read
// line parser both depend on it.

// The shell command that calls a TV service, and the address of the TV's audio
// service (no trailing "/": the method starts with one).
constexpr char kShellBusTool[] = "orvbus";
constexpr char kShellAudioService[] = "orvexa.tv.audio";

constexpr char kShellWriteMethod[] = "/tv/writeI2cDataToAmplifier";
constexpr char kShellReadMethod[] = "/tv/readI2cDataFromAmplifier";
// A line that contains this after its first character is a read line.
constexpr char kShellReadMethodName[] = "readI2cDataFromAmplifier";
// Read lines, and one-byte writes queued by the readback, end with this.
constexpr char kShellQueuedLineEnd[] = "\r\n";
// What the shell prints at the end of each answer.
constexpr char kShellPrompt[] = "/ #";

namespace shell_detail {

constexpr bool IsPlainNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_'
        || c == '-';
}

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool ContainsNoCase(std::string_view text, std::string_view word)
{
    for (size_t i = 0; i + word.size() <= text.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < word.size() && same; ++k)
            same = LowerAscii(text[i + k]) == LowerAscii(word[k]);
        if (same)
            return true;
    }
    return false;
}

// A name usable in every line: not empty, only letters, digits, '.', '_' and '-'
// (nothing the shell would split or expand), no trailing '/', and none of the JSON
// keys that the read line parser searches for.
constexpr bool IsSafeShellName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!IsPlainNameChar(c))
            return false;
    for (std::string_view key : {"portNumber", "slaveAddress", "address", "numberOfByte"})
        if (ContainsNoCase(name, key))
            return false;
    return true;
}

}  // namespace shell_detail

static_assert(shell_detail::IsSafeShellName(kShellBusTool), "bus tool name must be a plain shell word");
static_assert(shell_detail::IsSafeShellName(kShellAudioService), "audio service must be a plain shell word");

// The write lines carry no line end (an LF is added when sent, a CR LF when queued).
std::string FormatShellWriteByte(uint8_t slave, int port, uint8_t reg, uint8_t data);
std::string FormatShellWriteWord(uint8_t slave, int port, uint8_t reg, uint32_t value);
// The read lines end with CR LF.
std::string FormatShellReadByte(uint8_t slave, int port, uint8_t reg);
std::string FormatShellReadWord(uint8_t slave, int port, uint8_t reg);

// Takes a read (or write) line apart: port number, slave, register and byte count,
// each at its fixed distance from the first occurrence of its key. Nothing when a
// key is missing or its digits are missing, short or not digits.
std::optional<BlockOnBoardReadback> ParseShellCommandLine(std::string_view line);

// True when the line is a read line (the read method's name after its first character).
bool IsShellReadLine(std::string_view line);

enum class ShellReplyStatus {
    Incomplete,  // wait for more text
    Refused,     // "returnValue" false: no value
    Accepted,    // true, and no value is wanted (or none can be placed)
    Value,       // true with the value line read into `value`
    Malformed,   // complete, but the answer cannot be understood
};

struct ShellReply {
    ShellReplyStatus status = ShellReplyStatus::Incomplete;
    uint32_t value = 0;
};

// The one parse of an answer gathered since a line was sent. `wantValue` is the
// pending flag of the line's block, `byteCount` its byte count.
ShellReply ParseShellReply(std::string_view text, bool wantValue, int byteCount);
