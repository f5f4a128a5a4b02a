/*
 * Checks that DrcBandModeName names modes 0 to 3 and gives empty text for 4, -1 and 255.
 */
#include "link/drc_band_mode_name.h"

#include <gtest/gtest.h>

TEST(DrcBandModeName, NamesEveryModeAndNothingElse)
{
    const struct {
        int mode;
        const char* name;
    } cases[] = {{0, "OFF"}, {1, "1 Band"}, {2, "2 Band"}, {3, "3 Band"}, {4, ""}, {-1, ""}, {255, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DrcBandModeName(c.mode), c.name) << "mode " << c.mode;
}
