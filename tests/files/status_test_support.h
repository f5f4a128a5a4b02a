#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/files/outside_tools.h"

// What the tests of the settings files share: an outside reader of the saved
// files (Python's configparser, tests/platform/py/read_ini.py) and raw file access.

using IniEntry = std::tuple<std::string, std::string, std::string>;

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every section, key and value of the file as configparser reads it, in file order.
inline std::vector<IniEntry> ReadWithConfigParser(const std::string& path)
{
    const std::string script = export_test::SourceDir() + "/tests/platform/py/read_ini.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
    std::vector<IniEntry> entries;
    std::string output;
    EXPECT_EQ(export_test::RunCommand(command, &output), 0) << command << "\n" << output;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t a = line.find('\x1f');
        const size_t b = line.find('\x1f', a + 1);
        if (b == std::string::npos) {
            ADD_FAILURE() << line;
            continue;
        }
        entries.emplace_back(line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1));
    }
    return entries;
}

// An INI text of CRLF lines, written as the tests' fixtures are: "[section]" and
// "key=value" lines.
inline std::string IniText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}
