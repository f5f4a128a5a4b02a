#include <string>

#include <gtest/gtest.h>

#include "link/register_value_texts.h"

namespace {

// The mixer codes that a register description never passes (odd or out of range);
// the expected gains are worked out by hand from the three segments.
TEST(MixerGainText, CodesOutsideTheRegisterDescriptions)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {-2, ""}, {-1, ""}, {1, "-32.5 dB"}, {55, "-5.5 dB"}, {60, "-4.5 dB"},
        {103, "6.5 dB"}, {127, "18.5 dB"}, {128, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MixerGainText(c.code), c.text) << "code " << c.code;
}

} // namespace
