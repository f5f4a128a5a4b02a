#pragma once

#include <string>

#include <QString>

// The installed family to use for a font the original names (platform/font_names.h):
// the first mapped family this system has, else the name itself, which Qt then
// substitutes by its own rules.
QString InstalledFontFamily(const std::string& name);
