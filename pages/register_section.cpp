/*
 * Writes a page's register lines as one numbered section, with the line count put in last. A
 * failed key does not stop the ones after it.
 */
#include "pages/register_section.h"

#include "platform/c_format.h"
#include "platform/private_profile.h"

bool WriteRegisterSection(const std::string& path, std::string_view section, std::span<const SectionLine> lines)
{
    bool ok = WritePrivateProfileString(section, "NumberOfData", "00", path);
    ok = WritePrivateProfileString(section, "SizeOfData", "01", path) && ok;
    int n = 0;
    for (const SectionLine& line : lines) {
        const std::string value = StrPrintf("%02X:%02X %% %s", line.reg, line.value, line.comment.c_str());
        // The write stands left of the && so that it runs even when ok is already false. Ten lines
        // end at Data09 with a count of "0A".
        ok = WritePrivateProfileString(section, StrPrintf("Data%02X", n), value, path) && ok;
        ++n;
    }
    return WritePrivateProfileString(section, "NumberOfData", StrPrintf("%02X", n), path) && ok;
}
