#pragma once

#include <array>
#include <cstdint>

#include "files/status_replay.h"
#include "filter/filter_preset.h"

// One A/B preset slot: what "Down" puts into chip 1 (the FR part) and chip 2 (the
// WF part). A part is filled by loading a preset file: the one-byte registers it
// replayed, the Filter Design page's state and, with DRC, the band-split
// settings. The slots live as long as the program, on the GUI thread only.
struct PresetSlot {
    FilterPreset fr;
    FilterPreset wf;

    FilterPreset& Part(int chip) { return chip == 1 ? wf : fr; }
};

// [0] slot "1", [1] slot "2".
extern std::array<PresetSlot, 2> g_PresetSlots;

// Both slots empty, as the program starts.
void ResetPresetSlots();

// Appends a replayed register to the part's pair list; false, and nothing kept,
// once the list holds its 255 pairs.
bool AppendPresetPair(FilterPreset& part, uint8_t reg, uint8_t value);

// Whether a slot's "Down" may be pressed: its FR part is loaded and, in two-chip
// mode, its WF part too.
bool IsPresetSlotReady(const PresetSlot& slot, bool twoChip);

// How a chip's preset load replays a file into that chip (0 or 1) on the GUI
// thread: only the chip's preset sections, each line as a one-byte line, unpaced
// and ungated, the bar left to the sections; a "DRC" section of the chip sets the
// part's DRC flag. The part must outlive the replay.
ReplayOptions PresetReplayOptions(int chip, FilterPreset& part);
