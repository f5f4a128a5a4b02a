#pragma once

// Reads a settings file back with Python's configparser (interpolation off), the
// outside reader the pages' sections must satisfy.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// Every key of a file as configparser reads it: "section\x1fkey\x1fvalue" lines.
inline std::vector<std::string> ConfigParserLines(const std::string& path)
{
    const std::string script = std::string(getenv("KPA_SOURCE_DIR")) + "/tests/platform/py/read_ini.py";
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


// The lines ConfigParserLines gives for one section's keys and values, in order.
inline std::vector<std::string> SectionLines(const std::string& section,
                                             const std::vector<std::pair<std::string, std::string>>& keys)
{
    std::vector<std::string> lines;
    for (const auto& [key, value] : keys)
        lines.push_back(section + "\x1f" + key + "\x1f" + value);
    return lines;
}
