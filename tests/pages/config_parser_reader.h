#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Every key of an INI file as Python's configparser (interpolation off) reads
// it, one "section\x1fkey\x1fvalue" line each, in file order.
inline std::vector<std::string> ReadWithConfigParser(const std::string& path)
{
    const char* source = std::getenv("KPA_SOURCE_DIR");
    EXPECT_NE(source, nullptr);
    const std::string script = std::string(source ? source : ".") + "/tests/platform/py/read_ini.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    std::string line;
    for (int c; (c = fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    EXPECT_EQ(pclose(pipe), 0);
    return lines;
}

// One expected configparser line.
inline std::string IniLine(const std::string& section, const std::string& key, const std::string& value)
{
    return section + '\x1f' + key + '\x1f' + value;
}
