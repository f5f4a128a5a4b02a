/*
 * Checks that number reading and formatting act like the C functions but ignore the program's
 * locale. Tables cover the odd inputs: reading takes the longest number at the start, gives 0 when
 * there is none, and integers stop at the limits of int. The last test repeats the work under a
 * locale with a decimal comma, on a second thread too.
 */
#include <climits>
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/c_format.h"

namespace {

TEST(ParseDecimalInt, BehavesLikeTheCRuntime)
{
    struct Case {
        const char* text;
        int expected;
    };
    const Case kCases[] = {
        {"54", 54},          {" 54", 54},   {"\t\r\n 7", 7},  {"54 ", 54},         {"+1", 1},
        {"-5", -5},          {"42A", 42},   {"7e", 7},        {"0x10", 0},         {"", 0},
        {"abc", 0},          {"-", 0},      {"+-1", 0},       {"- 1", 0},          {"007", 7},
        {"2147483647", INT_MAX},            {"2147483648", INT_MAX},               {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},           {"99999999999999999999999", INT_MAX},  {"ffffffff", 0},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ParseDecimalInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseDouble, ReadsThePrefixThatIsANumber)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case kCases[] = {{"0.70", 0.70}, {" -1.5e2x", -150.0}, {"3,5", 3.0}, {"", 0.0},
                           {"abc", 0.0},   {".5", 0.5},          {"+2.", 2.0}};
    for (const Case& c : kCases)
        EXPECT_DOUBLE_EQ(ParseDouble(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StrPrintf, FormatsLongAndShortTexts)
{
    EXPECT_EQ(StrPrintf("%02X:%08X", 0x7Eu, 0x11000000u), "7E:11000000");
    EXPECT_EQ(StrPrintf("%3.3f dB", -12.375), "-12.375 dB");
    // Far longer than a small fixed buffer, so the result must grow to fit.
    std::string longText(1000, 'q');
    EXPECT_EQ(StrPrintf("<%s>%d", longText.c_str(), 5), "<" + longText + ">5");
}

// A comma locale, as Qt may set it for a German user, must not reach files.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Systems spell the locale's name in two ways, and where neither is installed the test is
        // skipped.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
            GTEST_SKIP() << "no de_DE locale installed";
        char plain[32];
        // Proves that plain snprintf does write a comma now; otherwise the test would pass without
        // showing anything.
        std::snprintf(plain, sizeof plain, "%.2f", 0.7);
        ASSERT_STREQ(plain, "0,70") << "the locale does not use a decimal comma";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocale, NumbersStayInTheCLocale)
{
    EXPECT_EQ(StrPrintf("%.2f", 0.7), "0.70");
    EXPECT_DOUBLE_EQ(ParseDouble("0.70"), 0.70);
    std::string fromThread;
    double parsedInThread = 0;
    // A locale switch may hold for one thread alone, and a new thread starts with the global one,
    // so the worker must get its dots by itself.
    std::thread worker([&] {
        fromThread = StrPrintf("%.3f", 1.25);
        parsedInThread = ParseDouble("1.25");
    });
    worker.join();
    EXPECT_EQ(fromThread, "1.250");
    EXPECT_DOUBLE_EQ(parsedInThread, 1.25);
    char plain[32];
    std::snprintf(plain, sizeof plain, "%.2f", 0.7);
    EXPECT_STREQ(plain, "0,70") << "the caller's locale is restored";
}

} // namespace
