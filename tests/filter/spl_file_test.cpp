// The SPL curve file: 121 lines with the page's EQ added, and its reader.
#include "filter/spl_file.h"

#include <gtest/gtest.h>

TEST(SplFileTest, OneHundredTwentyOneLinesFromTwentyHertzToTwentyKilohertz)
{
    CurveInts eq{};
    SplCurveDb db{};
    SplCurveDb phase{};
    // The EQ is fixed point with 65536 to the dB, while the SPL and phase curves are plain
    // doubles.
    eq[0] = 3 * 65536 + 32768;  // 3.5 dB
    db[0] = 80.0;
    phase[0] = -12.345;
    eq[120] = -65536 / 4;  // -0.25 dB
    db[120] = 70.0;
    phase[120] = 179.999;
    const std::string text = FormatSplFile(eq, db, phase);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(lines, 121u);
    // rfind from position 0 can match only at the start, so this is a prefix test. The first level
    // is 80.0 + 3.5 = 83.50; the phase is written without any EQ share.
    EXPECT_EQ(text.rfind("20\t83.50\t-12.35\r\n21\t0.00\t0.00\r\n", 0), 0u);
    // The expected last line is exactly 20 characters long with its CR LF. 70.0 - 0.25 gives
    // 69.75, and 179.999 rounds up to 180.00.
    EXPECT_EQ(text.substr(text.size() - 20), "20000\t69.75\t180.00\r\n");
}

TEST(SplFileTest, TheReaderTakesLinesByPosition)
{
    struct Case {
        const char* name;
        std::string text;
        int count;
        double db1;
        double phase1;
    };
    // Index 1 is checked, so the second line must land there. A line without fields still counts,
    // with zeros for its values.
    const Case cases[] = {
        {"CR LF", "20\t80.5\t-3\r\n21\t81.25\t4.5\r\n", 2, 81.25, 4.5},
        {"LF", "20\t80.5\t-3\n21\t81.25\t4.5\n", 2, 81.25, 4.5},
        {"no phase", "20\t80.5\n21\t81.25\n", 2, 81.25, 0.0},
        {"no fields", "20\n21\n", 2, 0.0, 0.0},
        {"extra fields", "20\t1\t2\t3\n21\t5\t6\t7\n", 2, 5.0, 6.0},
        {"no last line end", "20\t1\t2\n21\t5\t6", 2, 5.0, 6.0},
        {"empty", "", 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const SplFilePoints points = ParseSplFile(c.text);
        EXPECT_EQ(points.count, c.count) << c.name;
        EXPECT_EQ(points.db[1], c.db1) << c.name;
        EXPECT_EQ(points.phase[1], c.phase1) << c.name;
    }
}

TEST(SplFileTest, AtMostOneHundredTwentyOneLinesAreRead)
{
    std::string text;
    for (int n = 0; n < 200; ++n)
        text += "1\t" + std::to_string(n) + "\t0\n";
    // All 200 lines carry the same frequency text, so only their order can place them; the 121st
    // holds 120.
    const SplFilePoints points = ParseSplFile(text);
    EXPECT_EQ(points.count, 121);
    EXPECT_EQ(points.db[120], 120.0);
}
