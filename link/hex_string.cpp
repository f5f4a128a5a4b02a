#include "link/hex_string.h"

#include "platform/user_notify.h"

namespace {

// Value of one hex digit after upper-casing, or -1. Only ASCII is folded, so a byte
// of a multi-byte character is never taken for a digit.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Scans from the last character; digits beyond the sixteenth from the right must
// still be valid but add nothing.
bool Scan(std::string_view text, uint64_t& value)
{
    value = 0;
    unsigned position = 0;
    for (size_t i = text.size(); i-- > 0;) {
        int digit = HexDigitValue(text[i]);
        if (digit < 0) {
            value = 0;
            return false;
        }
        if (position < 16)
            value |= static_cast<uint64_t>(digit) << (4 * position);
        ++position;
    }
    return true;
}

} // namespace

uint64_t ParseHexString(std::string_view text)
{
    uint64_t value = 0;
    if (!Scan(text, value)) {
        NotifyUser("Invalid Hexa string");
        return 0;
    }
    return value;
}

std::optional<uint64_t> ParseHexStringChecked(std::string_view text)
{
    uint64_t value = 0;
    if (text.empty() || !Scan(text, value))
        return std::nullopt;
    return value;
}
