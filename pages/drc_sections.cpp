/*
 * Writes the two DRC sections of a settings file from a register image. Each section has its own
 * SectionWriter, used in a fixed order: Begin, the data lines, then End, which puts the real count
 * over the "00" that Begin left. Data lines are numbered as they are written, so the order of the
 * calls is part of the file's layout. A failed write does not stop the rest, but makes the result
 * false.
 */
#include "pages/drc_sections.h"

#include <cstdint>

#include "link/drc_band_mode_name.h"
#include "link/register_description.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

namespace {

// One section under construction: every key goes through the INI writer, and a
// failed write is remembered.
class SectionWriter {
public:
    SectionWriter(const std::string& path, const std::string& section) : m_path(path), m_section(section) {}
    void Key(const std::string& key, const std::string& value)
    {
        // The write stands before the && so that it still runs after an earlier failure.
        m_ok = WritePrivateProfileString(m_section, key, value, m_path) && m_ok;
    }
    // Numbers are two hex digits, so Data0A follows Data09.
    void Data(const std::string& value) { Key(StrPrintf("Data%02X", m_count++), value); }
    // NumberOfData first, so that it stays first; its value is set at the end.
    void Begin()
    {
        Key("NumberOfData", "00");
        Key("SizeOfData", "01");
    }
    bool End()
    {
        Key("NumberOfData", StrPrintf("%02X", m_count));
        return m_ok;
    }

private:
    // Only a reference: the path must outlive the writer.
    const std::string& m_path;
    std::string m_section;
    int m_count = 0;
    bool m_ok = true;
};

}  // namespace

bool WriteDrcSections(const std::string& path, const DrcSectionNames& names, int chip,
                      const std::atomic<uint8_t>* image, int bandMode, bool plainPostComments)
{
    const auto line = [&](uint8_t reg, const std::string& comment) {
        return StrPrintf("%02X:%02X %% %s", reg, image[reg].load(), comment.c_str());
    };
    const auto plain = [&](uint8_t reg) { return StrPrintf("%02X:%02X", reg, image[reg].load()); };
    const auto describe = [chip](uint8_t reg) { return DescribeRegister(chip, reg); };

    SectionWriter drc(path, names.drc);
    drc.Begin();
    // Goes through Key and not Data, so it takes no number and is left out of the count.
    drc.Key("Mode", StrPrintf("%d %% %s", bandMode, DrcBandModeName(bandMode).c_str()));
    // These six become Data00 to Data05, and the two plain lines after them Data06 and Data07.
    // Moving one would renumber the lines behind it.
    for (uint8_t reg : {0x20, 0x21, 0x22, 0x23, 0x2A, 0x2B})
        drc.Data(line(reg, describe(reg)));
    drc.Data(plain(0x29));
    drc.Data(plain(0x2C));
    if (plainPostComments) {
        drc.Data(line(0x26, describe(0x26)));
        drc.Data(line(0x27, describe(0x27)));
    } else {
        drc.Data(line(0x26, "DRC threshold for Post band = " + describe(0x26)));
        drc.Data(line(0x27, "DRC Post band Attack Time=" + describe(0x27)));
    }
    // Ten data lines, so the count is written as "0A".
    bool ok = drc.End();

    SectionWriter rs(path, names.rs);
    rs.Begin();
    rs.Data(line(0x24, "RS DRC"));
    for (uint8_t reg : {0x25, 0x4D, 0x4E, 0x4F, 0x2D})
        rs.Data(line(reg, describe(reg)));
    rs.Data(line(0x07, "DRC Ver. Selection, Vrms DRC Release Filter Enable"));
    // End is called before ok is looked at, so this section gets its count, "07", even when the
    // first one failed.
    return rs.End() && ok;
}
