#pragma once

#include <string>
#include <string_view>
#include <vector>

// The families to try, best first, for a font the Windows original names ("MS Shell
// Dlg", "MS Sans Serif", "Tahoma", "Arial", "Courier New"), which Linux does not
// have; the name itself comes last, so an installed one still wins over nothing.
// Any other name is returned alone.
std::vector<std::string> MapFontFamily(std::string_view name);
