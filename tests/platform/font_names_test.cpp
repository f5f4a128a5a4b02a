/*
 * Checks the mapping from a Windows font family to an ordered list of Linux families to try. A
 * mapped name gives three substitutes and then the name as it was asked for, while an unmapped
 * name, the empty one included, gives a list holding just itself.
 */
#include "platform/font_names.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(FontNames, WindowsFamiliesMapToLinuxOnesBestFirst)
{
    using Families = std::vector<std::string>;
    struct Case {
        const char* windows;
        Families families;
    };
    // "MS Shell" shows that the start of a mapped name is not enough for a match.
    const Case cases[] = {
        {"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans", "Noto Sans", "MS Shell Dlg"}},
        {"MS Shell Dlg 2", {"Liberation Sans", "DejaVu Sans", "Noto Sans", "MS Shell Dlg 2"}},
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", "Noto Sans", "MS Sans Serif"}},
        {"Tahoma", {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Tahoma"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans", "Noto Sans", "Arial"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono", "Courier New"}},
        // Windows matches font names without regard to case.
        {"courier new", {"Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono", "courier new"}},
        {"DejaVu Serif", {"DejaVu Serif"}},
        {"MS Shell", {"MS Shell"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapFontFamily(c.windows), c.families) << c.windows;
}
