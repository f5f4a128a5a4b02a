#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One line of a register section in a settings file: "RR:VV" for one-byte registers,
// "RR:VVVVVVVV" for four-byte registers, optionally followed by " % " and a comment
// (the register's description) that readers ignore.
struct RegisterLine {
    // Bytes per register of the section ("SizeOfData" 01 or 04).
    enum class Width { OneByte = 1, FourByte = 4 };

    uint8_t reg = 0;
    uint32_t value = 0;

    // The reading rule every loader shares: split at the first ':'; the register is
    // the part before it, the value the first 2 (one-byte) or 8 (four-byte) characters
    // after it, both read with ParseHexString (bad hex shows "Invalid Hexa string"
    // and reads as 0). Without a ':' the whole text is the register part and the value
    // part is empty (0). Only the low byte of the register and the low 32 bits of the
    // value are kept.
    static RegisterLine Parse(std::string_view text, Width width);

    // The same rule for loaders that must not act on a damaged line: empty, without
    // a message, when the ':' is missing, a field is empty or not hex, or the
    // register does not fit in one byte (it would silently wrap onto another one).
    static std::optional<RegisterLine> ParseChecked(std::string_view text, Width width);

    // "%02X:%02X" or "%02X:%08X", then " % " and the comment when there is one. A
    // one-byte line keeps only the low byte of the value.
    std::string Format(Width width, std::string_view comment = {}) const;
};
