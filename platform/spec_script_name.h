#pragma once

#include <optional>
#include <string>

// The spec script written for a path the user chose: the path with its file
// name's last extension replaced by "_Spec.txt" ("eq.main.txt" gives
// "eq.main_Spec.txt"). Nothing when the file name has no '.', even when a
// folder of the path has one. The equaliser block and the DRC block find the
// same file through it.
std::optional<std::string> SpecScriptPath(const std::string& chosenPath);

// The path without its file name's last extension; unchanged when the file name has
// no '.', even when a folder of the path has one.
std::string PathWithoutExtension(const std::string& path);
