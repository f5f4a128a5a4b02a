/*
 * Writes the parts of a settings file that all pages share and supplies the rules for reading them
 * back. WriteStatusInformation starts the file with a section count of 0; the names and the real
 * count follow through WriteSectionName and WriteSectionCount. StatusSectionChip and
 * ReadSettingsLine are stateless and leave any warning to their caller.
 */
#include "files/status_file.h"

#include <optional>

#include "files/register_line.h"

#include "link/register_description.h"
#include "link/register_images.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

namespace status_file {

std::string SectionNameKey(int index)
{
    return StrPrintf("NameOfSection%02d", index);
}

std::string DataKey(int index)
{
    // Line keys count in hex, section keys in decimal: index 10 is "Data0A" here but
    // "NameOfSection10" there.
    return StrPrintf("Data%02X", index);
}

}  // namespace status_file

using namespace status_file;

bool WriteStatusInformation(const std::string& path, const StatusInformation& info)
{
    auto flag = [](int value) { return value != 0 ? "1" : "0"; };
    bool ok = WritePrivateProfileString(kInformation, kTwoChipMode, flag(info.twoChipMode), path);
    // The write stands before "&& ok" so that it still runs after an earlier one failed; the
    // result is true only if all succeeded.
    ok = WritePrivateProfileString(kInformation, kParallelBtlMode, flag(info.parallelBtl), path) && ok;
    ok = WritePrivateProfileString(kInformation, kBqButton, flag(info.filterEnabled), path) && ok;
    ok = WritePrivateProfileString(kInformation, kSoundOnOff, flag(info.soundOn), path) && ok;
    ok = WritePrivateProfileString(kInformation, kPhaseWeighting, info.phaseWeighting, path) && ok;
    return WriteSectionCount(path, 0) && ok;
}

bool WriteSectionName(const std::string& path, int index, std::string_view name)
{
    return WritePrivateProfileString(kInformation, SectionNameKey(index), name, path);
}

bool WriteSectionCount(const std::string& path, int count)
{
    return WritePrivateProfileString(kInformation, kNumberOfSection, StrPrintf("%02d", count), path);
}

bool WriteSoundSection(const std::string& path, std::string_view section, int chip, SoundComment comment)
{
    // The volume comes from the program's register image; the chip is not read here.
    const uint8_t master = (chip == 0 ? g_RegisterImage1 : g_RegisterImage2)[0x0C].load();
    const std::string description = DescribeRegister(chip, 0x0C);
    const char* format = comment == SoundComment::MasterVolumePrefix ? "%02X:%02X %% Master Volume : %s"
                                                                      : "%02X:%02X %% %s";
    // The count stays 0 until the line is written, so a reader coming in between finds an empty
    // section and not a count without its line.
    bool ok = WritePrivateProfileString(section, kNumberOfData, "00", path);
    ok = WritePrivateProfileString(section, kSizeOfData, "01", path) && ok;
    ok = WritePrivateProfileString(section, DataKey(0), StrPrintf(format, 0x0C, master, description.c_str()), path) && ok;
    return WritePrivateProfileString(section, kNumberOfData, StrPrintf("%02X", 1), path) && ok;
}

int StatusSectionChip(std::string_view name)
{
    // "DRC #2" goes to chip 2 by its mark, while "PreProcessor2" lacks the '#' and has to be named
    // in full.
    const bool chipTwo = name == "SubWoofer" || name == "PreProcessor2" || name.find("#2") != std::string_view::npos ||
                         name.find("SW") != std::string_view::npos;
    return chipTwo ? 1 : 0;
}

SettingsLineRead ReadSettingsLine(std::string_view text, bool fourByte)
{
    SettingsLineRead read;
    // Tested before the parse, so that a missing key is Skipped and does not raise the bad-hex
    // warning.
    if (text.empty() || text.find(':') == std::string_view::npos)
        return read;
    const auto width = fourByte ? RegisterLine::Width::FourByte : RegisterLine::Width::OneByte;
    const std::optional<RegisterLine> line = RegisterLine::ParseChecked(text, width);
    if (!line) {
        read.status = SettingsLineRead::Status::BadHex;
        return read;
    }
    read.status = SettingsLineRead::Status::Ok;
    read.reg = line->reg;
    read.value = fourByte ? line->value : (line->value & 0xFFu);
    return read;
}
