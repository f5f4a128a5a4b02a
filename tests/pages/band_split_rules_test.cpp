#include "pages/band_split_rules.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(BandSplitRules, MarkerPixelsAlongTheGraphFrequencies)
{
    // Points lie 4 pixels apart from x 65 (20 Hz); between two points the
    // marker sits up to 4 pixels left of the upper one, scaled by the step
    // after it (the last point by the step before it).
    const std::pair<int, int> cases[] = {
        {0, 0},       // 65 - 80 would leave the window
        {10, 25},     // 65 + (10 - 20) * 4
        {20, 65},     {21, 69},     {25, 81},
        {26, 81},     // point 5 (27 Hz), (26 - 27) * 4 / (28 - 27) = -4
        {100, 177},   // point 28
        {1000, 337},  // point 68
        {1010, 338},  // point 69 (1060 Hz), -200 / 60 = -3
        {1030, 339},  // -120 / 60 = -2
        {49000, 608}, // point 136 (50000 Hz), -4000 / (50000 - 46000) = -1
        {50000, 609}, {70000, 609}, {65535, 609},
    };
    for (const auto& [f, x] : cases)
        EXPECT_EQ(SplitMarkerX(f), x) << f;
}

TEST(BandSplitRules, FrequenciesOfTextStayWithinTheTypedRange)
{
    const std::pair<const char*, int> cases[] = {{"20", 20},     {"1000", 1000}, {"50000", 50000}, {"70000", 50000},
                                                 {"65536", 50000}, {"0", 0},       {"-5", 0},        {"", 0},
                                                 {"12abc", 12},  {" 300", 300}};
    for (const auto& [text, f] : cases)
        EXPECT_EQ(SplitFrequencyOfText(text), f) << text;
}

TEST(BandSplitRules, SliderPositionsStayOnTheSlider)
{
    const std::pair<int, int> cases[] = {{20, 19980}, {10, 19990}, {0, 19990}, {20000, 0},
                                         {50000, 0},  {-7, 19990}, {1000, 19000}};
    for (const auto& [f, position] : cases)
        EXPECT_EQ(SplitSliderPosition(f), position) << f;
}

}  // namespace
