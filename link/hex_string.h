#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Hex text to number, as every file loader and edit field of the program reads it:
// upper-case the text and go from its last character to its first; each must be 0-9
// or A-F; only the last 16 digits count. At any other character the user is told
// "Invalid Hexa string" (through NotifyUser) and the result is 0. An empty text gives
// 0 without a message. Callers use the low byte or the low 32 bits.
uint64_t ParseHexString(std::string_view text);

// The same rule without the message box, for callers that must tell a broken text
// from a real 0 (a loader must not write register 0x00 from a damaged line): empty
// for an empty text or one with any character that is not a hex digit.
std::optional<uint64_t> ParseHexStringChecked(std::string_view text);
