#pragma once

#include <string>
#include <vector>

// The quick buttons' .cfg files: the names of the files in folder whose names end
// in ".cfg" in any case, sorted without regard to case, as many as `limit`. An
// empty folder means the root folder. A missing or unreadable folder lists
// nothing.
std::vector<std::string> ListConfigFileNames(const std::string& folder, size_t limit);

// The full path of a file of the folder (the root folder when folder is empty).
std::string ConfigFilePath(const std::string& folder, const std::string& name);
