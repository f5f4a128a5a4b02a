/*
 * Derives a spec script's path from a chosen path by swapping the extension.
 */
#include "platform/spec_script_name.h"

std::string PathWithoutExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // In "/a.b/eq" the dot precedes the last slash, so it belongs to a folder.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::optional<std::string> SpecScriptPath(const std::string& chosenPath)
{
    const std::string base = PathWithoutExtension(chosenPath);
    if (base.size() == chosenPath.size())
        return std::nullopt;
    return base + "_Spec.txt";
}
