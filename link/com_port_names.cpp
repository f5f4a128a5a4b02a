/*
 * Translates COM names to Linux device paths and back, and lists the ports that exist. A number is
 * looked up in the KPA_COM_PORTS environment variable, then in the profile's "Ports" section, then
 * in the fixed blocks. ListComPorts scans the tty class directory for fixed-block devices, removes
 * those whose number is overridden and appends the overrides whose path exists. ComPortNumber is
 * the shared parser, and its result 0 means that a text is not a COM name.
 */
#include "link/com_port_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/profile_keys.h"
#include "platform/profile_store.h"

namespace {

namespace fs = std::filesystem;

// A block maps consecutive COM numbers from firstCom to device indexes from 0, so COM35 is
// /dev/ttyUSB2.
struct FixedBlock {
    const char* prefix;
    int firstCom;
};

// Each block holds 32 ports.
constexpr FixedBlock kFixedBlocks[] = {
    {"/dev/ttyS", 1},
    {"/dev/ttyUSB", 33},
    {"/dev/ttyACM", 65},
};
// The blocks start 32 numbers apart; a larger size would make them overlap and give two devices
// the same COM name.
constexpr int kBlockSize = 32;

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters because isspace is undefined for negative char values.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Parses items such as "COM3=/dev/ttyUSB0;COM4=/dev/ttyACM1" into number and path pairs, in order.
// Items without "=", with a bad COM name or with an empty path are skipped; duplicates are kept.
std::vector<std::pair<int, std::string>> EnvironmentOverrides()
{
    std::vector<std::pair<int, std::string>> overrides;
    const char* value = std::getenv("KPA_COM_PORTS");
    if (value == nullptr)
        return overrides;
    std::string text(value);
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(pos, end - pos);
        size_t eq = item.find('=');
        if (eq != std::string::npos) {
            int number = ComPortNumber(Trim(item.substr(0, eq)));
            std::string path = Trim(item.substr(eq + 1));
            if (number > 0 && !path.empty())
                overrides.emplace_back(number, path);
        }
        // After the last item pos becomes size + 1, which ends the loop.
        pos = end + 1;
    }
    return overrides;
}

// COM64 gives /dev/ttyUSB31 and COM65 gives /dev/ttyACM0; numbers above 96 lie in no block and
// give an empty path.
std::string FixedPath(int number)
{
    for (const FixedBlock& block : kFixedBlocks) {
        if (number >= block.firstCom && number < block.firstCom + kBlockSize)
            return block.prefix + std::to_string(number - block.firstCom);
    }
    return {};
}

std::string ReadFirstLine(const fs::path& file)
{
    // A file that cannot be opened reads as an empty string, which the callers take as "no such
    // attribute".
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    return Trim(line);
}

// The USB product string of the device a tty hangs off, found by walking up from
// its device directory; "" for a port that is not on USB.
std::string ProductOf(const fs::path& ttyDir)
{
    std::error_code error;
    fs::path device = fs::canonical(ttyDir / "device", error);
    if (error)
        return {};
    // Looks in the device directory and at most three parents, and the nearest product text wins.
    for (int level = 0; level < 4 && !device.empty() && device != device.root_path(); ++level) {
        std::string product = ReadFirstLine(device / "product");
        if (!product.empty())
            return product;
        device = device.parent_path();
    }
    return {};
}

// A serial-core port whose UART type is 0 (unknown) has no hardware behind it.
bool HasHardware(const fs::path& ttyDir)
{
    std::error_code error;
    if (!fs::exists(ttyDir / "device", error))
        return false;
    std::string type = ReadFirstLine(ttyDir / "type");
    // A port without a type file passes; only an explicit 0 rules it out.
    return type.empty() || type != "0";
}

}  // namespace

// Accepts "COM" in any case followed by a positive decimal number and nothing else: "com7" gives
// 7, while "COM", "COM0" and "COM7x" give 0.
int ComPortNumber(const std::string& name)
{
    if (name.size() < 4)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    }
    int number = 0;
    const char* begin = name.data() + 3;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(begin, end, number);
    // from_chars reports a number too large for int through ec, and stops early at trailing text,
    // leaving ptr short of end.
    if (ec != std::errc() || ptr != end || *begin == '-' || *begin == '+' || number <= 0)
        return 0;
    return number;
}

// The first matching override wins. The path is not checked for existence, and an empty result
// means a bad name or a number that nothing maps.
std::string ResolveComPortPath(const std::string& name)
{
    int number = ComPortNumber(name);
    if (number == 0)
        return {};
    for (const auto& [overrideNumber, path] : EnvironmentOverrides()) {
        if (overrideNumber == number)
            return path;
    }
    // The profile's section "Ports" maps "COMn" keys to device paths.
    std::string path = Trim(GetProfileString(profile_keys::kPortsSection, "COM" + std::to_string(number), ""));
    if (!path.empty())
        return path;
    return FixedPath(number);
}

// The reverse of FixedPath, ignoring overrides: "/dev/ttyUSB2" gives "COM35", while
// "/dev/ttyUSB32" is past its block and gives an empty name.
std::string FixedComNameForPath(const std::string& path)
{
    for (const FixedBlock& block : kFixedBlocks) {
        std::string prefix(block.prefix);
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        int index = -1;
        const char* begin = path.data() + prefix.size();
        const char* end = path.data() + path.size();
        auto [ptr, ec] = std::from_chars(begin, end, index);
        if (ec == std::errc() && ptr == end && index >= 0 && index < kBlockSize)
            return "COM" + std::to_string(block.firstCom + index);
    }
    return {};
}

// Without a product text the result reads like "Serial Port /dev/ttyS0 (COM1)".
std::string ComPortEntry::FriendlyName() const
{
    std::string text = product.empty() ? std::string("Serial Port") : product;
    return text + " " + devicePath + " (" + comName + ")";
}

namespace {

// The environment's overrides, then the profile's "Ports" entries for the numbers
// the environment leaves alone.
std::vector<std::pair<int, std::string>> AllOverrides()
{
    std::vector<std::pair<int, std::string>> all = EnvironmentOverrides();
    for (const std::string& key : GetProfileSectionKeys(profile_keys::kPortsSection)) {
        int number = ComPortNumber(Trim(key));
        if (number == 0 || std::any_of(all.begin(), all.end(), [&](const auto& o) { return o.first == number; }))
            continue;
        std::string path = Trim(GetProfileString(profile_keys::kPortsSection, "COM" + std::to_string(number), ""));
        if (!path.empty())
            all.emplace_back(number, path);
    }
    return all;
}

}  // namespace

std::vector<ComPortEntry> ListComPorts(const std::string& sysClassTty)
{
    std::vector<ComPortEntry> hardware;
    std::error_code error;
    // With the error code passed in, a directory that cannot be opened gives an empty range, and
    // only overrides are listed.
    for (const fs::directory_entry& entry : fs::directory_iterator(sysClassTty, error)) {
        std::string devicePath = "/dev/" + entry.path().filename().string();
        std::string comName = FixedComNameForPath(devicePath);
        if (comName.empty() || !HasHardware(entry.path()))
            continue;
        hardware.push_back({comName, devicePath, ProductOf(entry.path())});
    }
    // Compares numbers, not text, so COM10 sorts after COM9.
    auto byNumber = [](const ComPortEntry& a, const ComPortEntry& b) {
        return ComPortNumber(a.comName) < ComPortNumber(b.comName);
    };
    std::sort(hardware.begin(), hardware.end(), byNumber);

    const std::vector<std::pair<int, std::string>> all = AllOverrides();
    std::vector<ComPortEntry> overrides;
    for (const auto& [number, path] : all) {
        struct stat info {};
        // An override whose path does not exist is left out of the list.
        if (::stat(path.c_str(), &info) != 0)
            continue;
        std::string comName = "COM" + std::to_string(number);
        bool seen = std::any_of(overrides.begin(), overrides.end(),
                                [&](const ComPortEntry& e) { return e.comName == comName; });
        if (!seen)
            overrides.push_back({comName, path, {}});
    }
    std::sort(overrides.begin(), overrides.end(), byNumber);
    // An overridden name no longer reaches its fixed-block device.
    std::erase_if(hardware, [&](const ComPortEntry& e) {
        int number = ComPortNumber(e.comName);
        // This tests all overrides, not just the listed ones, so an override with a missing path
        // still hides the fixed-block device of that number.
        return std::any_of(all.begin(), all.end(), [&](const auto& o) { return o.first == number; });
    });
    // The two groups are sorted separately, so the overrides come last whatever their numbers.
    hardware.insert(hardware.end(), overrides.begin(), overrides.end());
    return hardware;
}
