/*
 * Converts between the text of a register line and its register and value. Split makes the cut for
 * both parsers, which differ only in how they treat a damaged field: Parse masks or zeroes it,
 * ParseChecked rejects the line.
 */
#include "files/register_line.h"

#include "link/hex_string.h"
#include "platform/c_format.h"

namespace {

struct Fields {
    std::string_view reg;
    std::string_view value;
    bool hasColon = false;
};

Fields Split(std::string_view text, RegisterLine::Width width)
{
    Fields fields;
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        fields.reg = text;
        return fields;
    }
    fields.hasColon = true;
    fields.reg = text.substr(0, colon);
    // The digit limit is also what drops the comment: "0C:7F % text" gives "7F". A colon at the
    // very end gives an empty value.
    size_t digits = width == RegisterLine::Width::FourByte ? 8 : 2;
    fields.value = text.substr(colon + 1, digits);
    return fields;
}

} // namespace

RegisterLine RegisterLine::Parse(std::string_view text, Width width)
{
    Fields fields = Split(text, width);
    RegisterLine line;
    line.reg = static_cast<uint8_t>(ParseHexString(fields.reg) & 0xFF);
    line.value = static_cast<uint32_t>(ParseHexString(fields.value) & 0xFFFFFFFFu);
    return line;
}

std::optional<RegisterLine> RegisterLine::ParseChecked(std::string_view text, Width width)
{
    Fields fields = Split(text, width);
    if (!fields.hasColon)
        return std::nullopt;
    std::optional<uint64_t> reg = ParseHexStringChecked(fields.reg);
    std::optional<uint64_t> value = ParseHexStringChecked(fields.value);
    // A register such as 10C is refused here, while Parse would keep its low byte 0C.
    if (!reg || !value || *reg > 0xFF)
        return std::nullopt;
    RegisterLine line;
    line.reg = static_cast<uint8_t>(*reg);
    line.value = static_cast<uint32_t>(*value & 0xFFFFFFFFu);
    return line;
}

std::string RegisterLine::Format(Width width, std::string_view comment) const
{
    // The mask holds the value to two digits: 0x1FF is written as FF.
    std::string text = width == Width::FourByte ? StrPrintf("%02X:%08X", reg, value)
                                                : StrPrintf("%02X:%02X", reg, value & 0xFFu);
    if (!comment.empty()) {
        text += " % ";
        text += comment;
    }
    return text;
}
