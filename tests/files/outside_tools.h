#pragma once

// The outside tools that check the exported files: xmllint (libxml2-utils) for
// the XML documents, gcc for the C header. scripts/setup.sh installs both; a
// test skips only when the tool is truly absent.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

namespace export_test {

inline bool HaveTool(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its exit status (-1 when it could not run or did not end
// normally) and what it wrote to stdout.
inline int RunCommand(const std::string& command, std::string* output = nullptr)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Quoted(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// xmllint's check of the file: empty when it is well-formed, else xmllint's words.
inline std::string XmllintComplaint(const std::string& path)
{
    std::string out;
    if (RunCommand("xmllint --noout " + Quoted(path) + " 2>&1", &out) == 0)
        return {};
    return out.empty() ? "xmllint refused " + path : out;
}

// xmllint's answer to an XPath expression on the file, without the line feed it
// adds; its complaint, and ok false, when it refuses the file or the expression.
inline std::string XmllintXPath(const std::string& path, const std::string& expression, bool& ok)
{
    std::string out;
    ok = RunCommand("xmllint --xpath " + Quoted(expression) + " " + Quoted(path) + " 2>&1", &out) == 0;
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The source tree (tests run with KPA_SOURCE_DIR set; by hand, from this file).
inline std::string SourceDir()
{
    const char* source = std::getenv("KPA_SOURCE_DIR");
    if (source && *source)
        return source;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

}  // namespace export_test
