// Feeds arbitrary bytes, line by line, to the reading rule of the settings files'
// register lines (status files, .cfg files, preset files) and to the preset
// loaders' choice of sections, and checks what a loader would write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/preset_file.h"
#include "files/register_line.h"
#include "files/status_file.h"

namespace {

void CheckLine(std::string_view text)
{
    for (bool fourByte : {false, true}) {
        const SettingsLineRead read = ReadSettingsLine(text, fourByte);
        const bool hasColon = text.find(':') != std::string_view::npos;
        if (read.status == SettingsLineRead::Status::Skipped && hasColon)
            abort();
        if (read.status != SettingsLineRead::Status::Ok)
            continue;
        if (!hasColon || (!fourByte && read.value > 0xFF))
            abort();
        // What a loader takes, written again as a writer does, reads back the same.
        const auto width = fourByte ? RegisterLine::Width::FourByte : RegisterLine::Width::OneByte;
        const SettingsLineRead again = ReadSettingsLine(RegisterLine{read.reg, read.value}.Format(width), fourByte);
        if (again.status != SettingsLineRead::Status::Ok || again.reg != read.reg || again.value != read.value)
            abort();
    }
    for (int chip : {0, 1}) {
        bool drc = true;
        const bool replayed = IsPresetSection(chip, text, &drc);
        const PresetSectionNames names = PresetNames(chip);
        if (drc != (text == names.drc))
            abort();
        if (replayed != (drc || text == names.preprocessor || text == names.rsDrc || text == names.volume))
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (true) {
        const size_t end = input.find('\n');
        CheckLine(input.substr(0, end));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
