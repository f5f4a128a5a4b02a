/*
 * Works out the user's and the program's folders from environment variables, the passwd database,
 * /proc and fixed defaults. ConfigHome, StateHome and DocumentsFolder fall back on HomeFolder, and
 * DocumentsFolder also looks for user-dirs.dirs under ConfigHome. Results are not cached, and only
 * RuntimeLockDir creates a folder.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unset, empty and relative values all come back as an empty string, so callers have one test for
// "use the fallback".
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}

// The size test keeps the root folder: "/" stays "/", while "/home/a//" becomes "/home/a".
std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The DOCUMENTS entry of a user-dirs.dirs file: XDG_DOCUMENTS_DIR="$HOME/Documents".
// Only "$HOME/..." and absolute paths are valid there; anything else is ignored.
std::string ReadDocumentsEntry(const std::string& file, const std::string& home)
{
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0)
            continue;
        std::string value = line.substr(start + kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // The first line with the key decides: a malformed value ends the search instead of moving
        // on to a later line.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            return {};
        value = value.substr(1, value.size() - 2);
        constexpr std::string_view kHome = "$HOME";
        // $HOME must be followed by '/' or the end. With home "/home/a", "$HOME/Docs" becomes
        // "/home/a/Docs"; "$HOMEX/Docs" is not expanded and fails the leading '/' test below.
        if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/'))
            value = home + value.substr(kHome.size());
        if (value.empty() || value.front() != '/')
            return {};
        return WithoutTrailingSlash(value);
    }
    return {};
}

} // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty())
        return WithoutTrailingSlash(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // A user without a passwd entry gives return value 0 with a null result, so both are tested.
    // pw_dir points into buffer and is copied before that goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir
        && result->pw_dir[0] == '/')
        return WithoutTrailingSlash(result->pw_dir);
    return "/";
}

std::string ProgramFolder()
{
    std::vector<char> buffer(4096);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as failure.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return ".";
    std::string exe(buffer.data(), static_cast<size_t>(length));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/opt/kpa/tool" gives "/opt/kpa"; for "/tool" the slash is at 0 and substr would return an
    // empty string.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string ConfigHome()
{
    std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
    if (!dir.empty())
        return WithoutTrailingSlash(dir);
    return HomeFolder() + "/.config";
}

std::string StateHome()
{
    std::string dir = AbsoluteEnv("XDG_STATE_HOME");
    if (dir.empty())
        dir = HomeFolder() + "/.local/state";
    return WithoutTrailingSlash(dir) + "/Orvexa";
}

std::string RuntimeLockDir()
{
    std::string dir = AbsoluteEnv("XDG_RUNTIME_DIR");
    if (!dir.empty())
        return WithoutTrailingSlash(dir);
    dir = "/tmp/kpa-cp-" + std::to_string(getuid());
    // EEXIST is the normal case from the second start on; the checks below then decide whether the
    // folder can be used.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone else may have made the folder first: use it only when it is ours and
    // closed to others, or the lock could be taken away by another user.
    struct stat info{};
    // lstat does not follow links, so a symbolic link fails S_ISDIR even if it leads to a folder.
    // The mask rejects any group or other permission: 0755 & 077 is 055.
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()
        || (info.st_mode & 077) != 0)
        return {};
    return dir;
}

std::string DocumentsFolder()
{
    std::string home = HomeFolder();
    std::string fromUserDirs = ReadDocumentsEntry(ConfigHome() + "/user-dirs.dirs", home);
    if (!fromUserDirs.empty())
        return fromUserDirs;
    // With "/" as home the plain join would give "//Documents".
    return (home == "/" ? std::string() : home) + "/Documents";
}
