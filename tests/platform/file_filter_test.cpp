#include "platform/file_filter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(FileFilter, SplitsThePairsOfTheWindowsText)
{
    const auto entries = ParseFileFilter("txt File(*.txt)|*.txt|All File(*.*)|*.*|");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].description, "txt File(*.txt)");
    EXPECT_EQ(entries[0].patterns, std::vector<std::string>{"*.txt"});
    EXPECT_EQ(entries[1].description, "All File(*.*)");
    EXPECT_EQ(entries[1].patterns, std::vector<std::string>{"*.*"});
}

TEST(FileFilter, TurnsEntriesIntoQtNameFilters)
{
    const struct {
        const char* windows;
        std::vector<std::string> qt;
    } cases[] = {
        // "*.*" matches every name on Windows, files without a dot too.
        {"txt File(*.txt)|*.txt|All File(*.*)|*.*|", {"txt File (*.txt)", "All File (*)"}},
        {"Config (*.cfg)|*.cfg||", {"Config (*.cfg)"}},
        {"Excel (*.xls;*.xml)|*.xls; *.xml||", {"Excel (*.xls *.xml)"}},
        {"Sheets|*.xls;*.xml|", {"Sheets (*.xls *.xml)"}},
        // A label that lies about its patterns gets the real ones.
        {"Spec(*.ini)|*.txt|", {"Spec (*.txt)"}},
        {"cfg files|*.cfg|", {"cfg files (*.cfg)"}},
        // A description without its pattern is dropped; "||" ends the list.
        {"A|*.a||B|*.b|", {"A (*.a)"}},
        {"Dangling", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToQtNameFilters(c.windows), c.qt) << c.windows;
}
