#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/private_profile.h"

// The program's profile (what the Windows tool keeps in the registry under "Orvexa"):
// one INI file, ConfigHome()/Orvexa/KPA_CP.ini, with the same sections and keys
// ("KPA_CPDlg" with "Interface", "PortInfo", "Slave address", ...; "Volume" and
// "Volume #2" with "Browse config file"; "Ports"). The path is worked out on each
// call, so tests point XDG_CONFIG_HOME at a temporary folder.

// ConfigHome() + "/Orvexa/KPA_CP.ini".
std::string ProfileFilePath();

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue = {});
int GetProfileInt(std::string_view section, std::string_view key, int defaultValue);
std::vector<std::string> GetProfileSectionKeys(std::string_view section);

// Creates the Orvexa folder when needed. Returns false when the profile could not be
// written, with the reason in *reason when given.
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string* reason = nullptr);
bool WriteProfileInt(std::string_view section, std::string_view key, int value, std::string* reason = nullptr);
