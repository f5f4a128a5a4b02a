/*
 * Applies the private-profile functions to one INI file below ConfigHome(). Its path is built anew
 * on each call, and a batch opened on ProfileFilePath() serves these calls too.
 */
#include "platform/profile_store.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace {

std::string ProfileFolder()
{
    return ConfigHome() + "/Orvexa";
}

} // namespace

std::string ProfileFilePath()
{
    return ProfileFolder() + "/KPA_CP.ini";
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    return GetPrivateProfileString(section, key, defaultValue, ProfileFilePath());
}

std::vector<std::string> GetProfileSectionKeys(std::string_view section)
{
    return GetPrivateProfileSectionKeys(section, ProfileFilePath());
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue)
{
    return GetPrivateProfileInt(section, key, defaultValue, ProfileFilePath());
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value, std::string* reason)
{
    std::error_code error;
    // Only writing creates the folder. An existing folder is no error, and a failure ends the call
    // before the file is touched.
    std::filesystem::create_directories(ProfileFolder(), error);
    if (error) {
        if (reason)
            *reason = "cannot create " + ProfileFolder() + ": " + error.message();
        return false;
    }
    return WritePrivateProfileString(section, key, value, ProfileFilePath(), reason);
}

bool WriteProfileInt(std::string_view section, std::string_view key, int value, std::string* reason)
{
    return WriteProfileString(section, key, std::to_string(value), reason);
}
