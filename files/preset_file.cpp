/*
 * Builds the section and file names of a chip's preset and matches names by exact comparison, so
 * that PresetNames alone decides the " #2" spelling.
 */
#include "files/preset_file.h"

PresetSectionNames PresetNames(int chip)
{
    const std::string suffix = chip == 1 ? " #2" : "";
    return {"PreProcessor" + suffix, "DRC" + suffix, "RS DRC" + suffix, "Volume" + suffix};
}

std::string PresetDefaultName(int chip, int slot, bool includeDrc)
{
    std::string name = chip == 1 ? "WF" : "FR";
    name += slot == 1 ? "2" : "1";
    name += "_EQ_VOL";
    if (includeDrc)
        name += "_DRC";
    return name;
}

bool IsPresetSection(int chip, std::string_view name, bool* drc)
{
    const PresetSectionNames names = PresetNames(chip);
    const bool isDrc = name == names.drc;
    // Set for every name, so a flag from an earlier section cannot linger.
    if (drc)
        *drc = isDrc;
    return isDrc || name == names.preprocessor || name == names.rsDrc || name == names.volume;
}
