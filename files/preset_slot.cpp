#include "files/preset_slot.h"

#include "files/preset_file.h"

std::array<PresetSlot, 2> g_PresetSlots;

void ResetPresetSlots()
{
    for (PresetSlot& slot : g_PresetSlots)
        slot = PresetSlot{};
}

bool AppendPresetPair(FilterPreset& part, uint8_t reg, uint8_t value)
{
    if (part.registerPairCount >= part.registerPairs.size())
        return false;
    // The count doubles as the next free index.
    part.registerPairs[part.registerPairCount++] = {reg, value};
    return true;
}

bool IsPresetSlotReady(const PresetSlot& slot, bool twoChip)
{
    return slot.fr.loaded != 0 && (!twoChip || slot.wf.loaded != 0);
}

ReplayOptions PresetReplayOptions(int chip, FilterPreset& part)
{
    ReplayOptions options = UnpacedChipReplay(chip);
    options.progress = ReplayOptions::Progress::None;
    options.oneByteLines = true;
    options.replays = [&part, chip](const std::string& name) {
        bool drc = false;
        const bool replayed = IsPresetSection(chip, name, &drc);
        if (drc)
            part.drc = 1;
        return replayed;
    };
    return options;
}
