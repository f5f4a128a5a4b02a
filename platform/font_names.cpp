/*
 * Maps a Windows font name to the families to try in its place. MapFontFamily takes the first row
 * of kMappings whose name matches regardless of case, copies its families in order and appends the
 * requested name.
 */
#include "platform/font_names.h"

#include <algorithm>
#include <cctype>

namespace {

// The views point at string literals, so they stay valid for the whole run.
struct FontMapping {
    std::string_view windows;
    std::vector<std::string_view> families;
};

// Metric-compatible families first (Liberation matches Arial and Courier New
// width for width), then the common defaults of the distributions.
const FontMapping kMappings[] = {
    {"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans", "Noto Sans"}},
    {"MS Shell Dlg 2", {"Liberation Sans", "DejaVu Sans", "Noto Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans", "Noto Sans"}},
    {"Tahoma", {"DejaVu Sans", "Liberation Sans", "Noto Sans"}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", "Noto Sans"}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono"}},
};

// Lengths must match too, so "Arial Black" does not match "Arial". The casts matter because
// tolower is undefined for negative char values other than EOF.
bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::vector<std::string> MapFontFamily(std::string_view name)
{
    std::vector<std::string> families;
    for (const FontMapping& m : kMappings) {
        if (SameName(m.windows, name)) {
            families.assign(m.families.begin(), m.families.end());
            break;
        }
    }
    families.emplace_back(name);
    return families;
}
