/*
 * Finds the configuration files of a folder and turns a listed name back into a path. Both
 * functions resolve the folder through the same helper, so a name from the list is looked up where
 * it was found.
 */
#include "pages/config_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

std::filesystem::path FolderOrRoot(const std::string& folder)
{
    return folder.empty() ? std::filesystem::path("/") : std::filesystem::path(folder);
}

}  // namespace

std::vector<std::string> ListConfigFileNames(const std::string& folder, size_t limit)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(FolderOrRoot(folder), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // A file called just ".cfg" fails the length test, which also keeps the substr start from
        // wrapping below zero. A type error skips this one entry and leaves the walk going.
        if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".cfg" && it->is_regular_file(typeError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a);
        const std::string lb = Lower(b);
        // Names that differ only in case fall back to byte order, "A.cfg" before "a.cfg", so the
        // order does not depend on the directory's.
        return la != lb ? la < lb : a < b;
    });
    // Cut after sorting, so the limit keeps the first names in order and not the first ones found.
    if (names.size() > limit)
        names.resize(limit);
    return names;
}

std::string ConfigFilePath(const std::string& folder, const std::string& name)
{
    return (FolderOrRoot(folder) / name).string();
}
