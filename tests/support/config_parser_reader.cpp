/*
 * Runs a Python script through a shell pipe and splits what it prints at newlines into the
 * returned list.
 */
#include "tests/support/config_parser_reader.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

std::vector<std::string> ReadWithConfigParser(const std::string& path)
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
    // pclose returns the child's exit status, so a script that breaks off halfway fails the test,
    // although the lines read until then are still returned.
    EXPECT_EQ(pclose(pipe), 0);
    return lines;
}
