#pragma once

#include <string>
#include <string_view>

// The A/B preset file (.txt) of one chip: the settings files' frame with only
// NumberOfSection and the section names in "Information", the Preprocessor,
// optionally the DRC, and the Volume sections of the chip's pages under their
// two-chip names, and the chip's Filter Design and band-split keys unnamed.

// The named sections of a chip's preset file: chip 2's carry " #2".
struct PresetSectionNames {
    std::string preprocessor;
    std::string drc;
    std::string rsDrc;
    std::string volume;
};
PresetSectionNames PresetNames(int chip);

// The name a Save or Load button offers: "FR1_EQ_VOL" for chip 0 and slot 0,
// "WF2_EQ_VOL" for chip 1 and slot 1, ..., with "_DRC" when DRC is included.
std::string PresetDefaultName(int chip, int slot, bool includeDrc);

// Which named sections of a file a chip's preset load replays; drc tells
// whether the name is the chip's "DRC" section. Every other name is passed over.
bool IsPresetSection(int chip, std::string_view name, bool* drc = nullptr);
