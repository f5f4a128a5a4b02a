#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The frame every settings file shares: the "Information" section (the main
// window's settings and the list of named sections), the register sections' keys,
// and the "Sound On/Off" section that the main window writes itself. The pages
// write their own sections; the readers look the named sections up through
// "Information" and read each line by the one checked rule of ReadSettingsLine.

namespace status_file {

constexpr const char* kInformation = "Information";
constexpr const char* kTwoChipMode = "2ChipMode";
constexpr const char* kParallelBtlMode = "ParallelBTLMode";
constexpr const char* kBqButton = "BQ_Button";
constexpr const char* kSoundOnOff = "SoundOnOff";
constexpr const char* kPhaseWeighting = "PhaseWeighting";
constexpr const char* kNumberOfSection = "NumberOfSection";
constexpr const char* kNumberOfData = "NumberOfData";
constexpr const char* kSizeOfData = "SizeOfData";
constexpr const char* kSoundSection = "Sound On/Off";

// Lines and sections a reader takes at most; a file that claims more is cut there
// with one warning (an index beyond them would not fit the two-digit key names).
constexpr int kMaxLines = 0x100;
constexpr int kMaxSections = 100;

// "NameOfSection%02d".
std::string SectionNameKey(int index);
// "Data%02X".
std::string DataKey(int index);

}  // namespace status_file

// The main window's settings at the head of a file.
struct StatusInformation {
    int twoChipMode = 0;
    int parallelBtl = 0;
    int filterEnabled = 0;
    int soundOn = 0;
    std::string phaseWeighting = "0.01";
};

// The "Information" keys in their order, NumberOfSection "00" last.
bool WriteStatusInformation(const std::string& path, const StatusInformation& info);
// The name of the index-th named section.
bool WriteSectionName(const std::string& path, int index, std::string_view name);
// NumberOfSection, "%02d".
bool WriteSectionCount(const std::string& path, int count);

// How the line of a "Sound On/Off" section reads its comment: "Master Volume : "
// before the description, or the description alone (a chip-1 file of one chip).
enum class SoundComment { MasterVolumePrefix, DescriptionOnly };
// The "Sound On/Off" section: one line, register 0x0C of the chip's image.
bool WriteSoundSection(const std::string& path, std::string_view section, int chip, SoundComment comment);

// Which chip a section of a file of both chips belongs to: chip 2 (1) for
// "SubWoofer", "PreProcessor2" and every name containing "#2" or "SW"
// (case-sensitive), else chip 1 (0).
int StatusSectionChip(std::string_view name);

// One line of a register section as every reader takes it.
struct SettingsLineRead {
    enum class Status {
        Ok,
        // A missing or empty key, or a text without ':': read as register 0x00 it
        // would write a register nobody meant, so the line is left out.
        Skipped,
        // A register or value that is not hex (the user is told once per file).
        BadHex,
    };
    Status status = Status::Skipped;
    uint8_t reg = 0;
    uint32_t value = 0;
};
// Reads the text of a Data key (one-byte section when fourByte is false).
SettingsLineRead ReadSettingsLine(std::string_view text, bool fourByte);
