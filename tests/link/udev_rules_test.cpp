// The udev rules shipped for the bridges match the ids the link uses.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads a whole file below KPA_SOURCE_DIR, or below the current directory when that is unset. A
// file that cannot be opened gives an empty string, not an error, so a caller that expects no
// matches must first check that there is text.
std::string SourceFile(const std::string& relative)
{
    const char* root = std::getenv("KPA_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rule lines (no comments, no blank lines) that contain every one of `parts`.
int RulesWith(const std::string& rules, const std::vector<std::string>& parts)
{
    std::istringstream lines(rules);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // Plain substring tests: the parts may stand in any order, and spacing inside a part must
        // match exactly.
        bool all = true;
        for (const std::string& part : parts)
            all = all && line.find(part) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}

TEST(UdevRules, TheBridgesAreOpenToTheUserAtTheSeat)
{
    const std::string file = "70-kpa-cp-bridges.rules";
    // uaccess takes effect only in rules read before 73-seat-late.rules.
    EXPECT_LT(file, "73-seat-late.rules");
    const std::string rules = SourceFile("link/udev/" + file);
    ASSERT_FALSE(rules.empty());
    // Exactly one, so a duplicated rule fails just as a missing one does.
    EXPECT_EQ(RulesWith(rules, {"SUBSYSTEM==\"hidraw\"", "ATTRS{idVendor}==\"03eb\"", "ATTRS{idProduct}==\"2311\"",
                                "TAG+=\"uaccess\""}),
              1);
    EXPECT_EQ(RulesWith(rules, {"SUBSYSTEM==\"usb\"", "ATTR{idVendor}==\"04b4\"", "TAG+=\"uaccess\""}), 1);
    EXPECT_EQ(RulesWith(rules, {"SUBSYSTEM==\"tty\"", "ENV{ID_MM_DEVICE_IGNORE}=\"1\""}), 1);
    EXPECT_EQ(RulesWith(rules, {"ID_MM_DEVICE_IGNORE", "hidraw"}), 0) << "ModemManager probes tty ports only";
}

TEST(UdevRules, TheLatencyRuleIsTheOneTheReadmeShows)
{
    const std::string rule = "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"";
    EXPECT_EQ(RulesWith(SourceFile("link/udev/99-ftdi-latency.rules"), {rule}), 1);
    // The four blanks and the line feed pin the README line down to its end: nothing may follow
    // the rule there.
    EXPECT_NE(SourceFile("README.md").find("    " + rule + "\n"), std::string::npos);
}

}  // namespace
