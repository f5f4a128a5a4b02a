// Files written here are read the same way by an independent reader of the INI form:
// Python's configparser, configured as close to the Windows rules as it goes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/private_profile.h"

namespace {

namespace fs = std::filesystem;

using Entry = std::tuple<std::string, std::string, std::string>;

std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

std::string SourceDir()
{
    if (const char* dir = std::getenv("KPA_SOURCE_DIR"); dir && *dir)
        return dir;
    // Run by hand: this file sits in tests/platform of the source tree.
    return fs::path(__FILE__).parent_path().parent_path().parent_path().string();
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TEST(IniCrossCheck, ConfigParserReadsWhatWeWrite)
{
    std::string python = FindOnPath("python3");
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    std::string script = SourceDir() + "/tests/platform/py/read_ini.py";
    ASSERT_TRUE(fs::exists(script)) << script;

    std::string pattern = (fs::temp_directory_path() / "kpa-cross-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    std::string path = pattern + "/status.txt";

    // Section and key names and values as the settings files carry them; none has
    // quotes around it, which configparser would keep.
    const std::vector<Entry> kWritten = {
        {"Information", "2ChipMode", "1"},
        {"Information", "PhaseWeighting", "0.01"},
        {"Information", "NumberOfSection", "07"},
        {"Input", "NumberOfData", "0A"},
        {"Input", "Data00", "00:00 % I2S/Slave"},
        {"Sound On/Off", "Data00", "0C:CF % Master Volume : Master Volume : -24.000 dB"},
        {"RS DRC #2", "Data0A", "5C:11000000 % a=b; c # d"},
        {"DRC", "Frequency", "500"},
        {"Volume #2", "Browse config file", "/home/user/Caf\xC3\xA9 \xE2\x82\xAC/x.cfg"},
        {"Information", "Empty", ""},
    };
    for (const auto& [section, key, value] : kWritten)
        ASSERT_TRUE(WritePrivateProfileString(section, key, value, path));
    // A rewrite in place and a key appended to a middle section.
    ASSERT_TRUE(WritePrivateProfileString("information", "numberofsection", "14", path));
    ASSERT_TRUE(WritePrivateProfileString("Input", "SizeOfData", "01", path));

    std::string command = ShellQuote(python) + " " + ShellQuote(script) + " " + ShellQuote(path);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    std::vector<Entry> seen;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        size_t a = line.find('\x1f');
        size_t b = line.find('\x1f', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        seen.emplace_back(line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1));
    }

    // The same entries in file order: sections where they were first written, keys
    // in the order of writing, the later writes in their place.
    const std::vector<Entry> kExpected = {
        {"Information", "2ChipMode", "1"},
        {"Information", "PhaseWeighting", "0.01"},
        {"Information", "NumberOfSection", "14"},
        {"Information", "Empty", ""},
        {"Input", "NumberOfData", "0A"},
        {"Input", "Data00", "00:00 % I2S/Slave"},
        {"Input", "SizeOfData", "01"},
        {"Sound On/Off", "Data00", "0C:CF % Master Volume : Master Volume : -24.000 dB"},
        {"RS DRC #2", "Data0A", "5C:11000000 % a=b; c # d"},
        {"DRC", "Frequency", "500"},
        {"Volume #2", "Browse config file", "/home/user/Caf\xC3\xA9 \xE2\x82\xAC/x.cfg"},
    };
    EXPECT_EQ(seen, kExpected);
    for (const auto& [section, key, value] : seen)
        EXPECT_EQ(GetPrivateProfileString(section, key, "<missing>", path), value) << section << "/" << key;

    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

} // namespace
