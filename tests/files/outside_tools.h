#pragma once

// The outside tools that check the exported files: xmllint (libxml2-utils) for
// the XML documents, gcc for the C header. scripts/setup.sh installs both; a
// test skips only when the tool is truly absent.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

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

// A stub of the firmware's Drv_config.h that the C header includes, and a main
// that runs the header's Init and prints every table it hands to a writer: a
// line "1 <count>" or "4 <count>", then one "RR VV" or "RR VVVVVVVV" line per
// entry. gcc then reads the header as a firmware build would.
constexpr const char* kDrvConfigStub =
    "typedef struct { unsigned char reg; unsigned char value; } INIT_STRUCT;\n"
    "typedef struct { unsigned char reg; unsigned long value; } COEFFICIENT_STRUCT;\n"
    "#define getArgument(table) (table), (int)(sizeof(table) / sizeof((table)[0]))\n"
    "void ExportC_write1byte(const INIT_STRUCT* table, int count);\n"
    "void ExportC_write4byte(const COEFFICIENT_STRUCT* table, int count);\n";
constexpr const char* kReplayMain =
    "#include <stdio.h>\n"
    "#include <Drv_config.h>\n"
    "void Init(void);\n"
    "void ExportC_write1byte(const INIT_STRUCT* t, int n)\n"
    "{ printf(\"1 %d\\n\", n); for (int i = 0; i < n; ++i) printf(\"%02X %02X\\n\", t[i].reg, t[i].value); }\n"
    "void ExportC_write4byte(const COEFFICIENT_STRUCT* t, int n)\n"
    "{ printf(\"4 %d\\n\", n); for (int i = 0; i < n; ++i) printf(\"%02X %08lX\\n\", t[i].reg, t[i].value); }\n"
    "int main(void) { Init(); return 0; }\n";

// Compiles the C header at path with the stub and the main above (in folder) and
// runs it; what it printed, or gcc's complaint with ok false.
inline std::string ReplayCHeader(const std::string& path, const std::string& folder, bool& ok)
{
    const std::string stubDir = folder + "/stub";
    std::filesystem::create_directories(stubDir);
    for (const auto& [file, text] : {std::pair<std::string, const char*>{stubDir + "/Drv_config.h", kDrvConfigStub},
                                     {folder + "/replay_main.c", kReplayMain}}) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ok = f && std::fputs(text, f) >= 0;
        if (f)
            std::fclose(f);
        if (!ok)
            return "cannot write " + file;
    }
    const std::string program = folder + "/replay";
    std::string out;
    ok = RunCommand("gcc -std=gnu11 -I" + Quoted(stubDir) + " -o " + Quoted(program) + " -x c " + Quoted(path) + " " +
                        Quoted(folder + "/replay_main.c") + " 2>&1",
                    &out) == 0;
    if (!ok)
        return out;
    ok = RunCommand(Quoted(program), &out) == 0;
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
