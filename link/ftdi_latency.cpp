/*
 * Walks the port directory, keeps the entries bound to the FTDI driver, reads the timer file of
 * each and writes 1 where another number stands. A port that fails at one of these steps is passed
 * over and the walk goes on.
 */
#include "link/ftdi_latency.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

bool IsFtdiPort(const fs::path& port)
{
    std::error_code error;
    fs::path driver = fs::read_symlink(port / "driver", error);
    return !error && driver.filename() == "ftdi_sio";
}

bool ReadTimer(const fs::path& file, int& value)
{
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text))
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr != text.data();
}

bool WriteTimer(const fs::path& file)
{
    std::ofstream out(file);
    if (!out)
        return false;
    out << "1\n";
    // Flushed here so that a write the kernel refuses shows in the stream state tested next.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

int SetFtdiLatencyTimers(const std::string& root)
{
    int changed = 0;
    std::error_code error;
    // With the error code, a missing root gives an empty walk and the result 0.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        if (!IsFtdiPort(entry.path()))
            continue;
        fs::path timer = entry.path() / "latency_timer";
        int value = 0;
        if (!ReadTimer(timer, value) || value == 1)
            continue;
        if (WriteTimer(timer))
            ++changed;
    }
    return changed;
}
