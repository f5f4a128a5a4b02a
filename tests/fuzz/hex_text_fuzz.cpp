// Feeds arbitrary text to the number readers every loader and edit field uses:
// hex (ParseHexString and its checked form) and decimal (ParseDecimalInt, the
// atoi rule, and ParseDouble, the atof rule). Each is held to a reading of its
// rule written here on its own, and to a round trip through the writers' formats.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "link/hex_string.h"
#include "platform/c_format.h"
#include "platform/user_notify.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

class CBoxCount : public IUserNotify {
public:
    void MessageBox(const std::string& text) override
    {
        Check(text == "Invalid Hexa string");
        ++count;
    }
    int count = 0;
};

// The hex rule: every character a hex digit of either case; the value of the
// last 16 digits.
std::optional<uint64_t> ReferenceHex(std::string_view text)
{
    uint64_t value = 0;
    for (char c : text) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return std::nullopt;
        value = value << 4 | static_cast<uint64_t>(d);
    }
    return value;
}

// atoi: blanks, a sign, digits; saturating.
int ReferenceDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (text[i] - '0'), 1LL << 40);
    v = negative ? -v : v;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy with nothing after it, so that a read past the end shows.
    const std::string copy(reinterpret_cast<const char*>(data), size);
    const std::string_view text(copy.data(), copy.size());

    CBoxCount boxes;
    SetUserNotify(&boxes);
    const uint64_t hex = ParseHexString(text);
    const std::optional<uint64_t> checked = ParseHexStringChecked(text);
    const std::optional<uint64_t> expected = ReferenceHex(text);
    SetUserNotify(nullptr);
    // Bad text: 0 and one message; empty text: 0 and none.
    Check(hex == expected.value_or(0));
    Check(boxes.count == (expected ? 0 : 1));
    Check(checked == (text.empty() ? std::nullopt : expected));

    Check(ParseDecimalInt(text) == ReferenceDecimal(text));
    const double d = ParseDouble(text);
    // A number with more text behind it reads the same.
    Check(std::isnan(d) || ParseDouble(copy + "x") == d);

    // What a writer puts in a file reads back: "%llX" and "%02X" as hex, "%d" as
    // decimal, "%.17g" as the same double.
    if (size >= 8) {
        uint64_t v = 0;
        std::memcpy(&v, data, 8);
        Check(ParseHexStringChecked(StrPrintf("%llX", static_cast<unsigned long long>(v))) == v);
        Check(ParseHexStringChecked(StrPrintf("%02X", static_cast<unsigned>(v & 0xFF))) == (v & 0xFF));
        const auto i = static_cast<int>(static_cast<uint32_t>(v));
        Check(ParseDecimalInt(StrPrintf("%d", i)) == i);
        double x = 0;
        std::memcpy(&x, data, 8);
        if (std::isfinite(x))
            Check(ParseDouble(StrPrintf("%.17g", x)) == x);
    }
    return 0;
}
