#include "platform/spec_script_name.h"

std::optional<std::string> SpecScriptPath(const std::string& chosenPath)
{
    const size_t dot = chosenPath.rfind('.');
    const size_t slash = chosenPath.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::nullopt;
    return chosenPath.substr(0, dot) + "_Spec.txt";
}
