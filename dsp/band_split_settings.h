#pragma once

#include <cstdint>

#include "dsp/band_split.h"

// The band-split page's settings as the presets and the two-way view keep them.
struct BandSplitSettings {
    // 0 or 1 no split, 2 two bands, 3 three bands.
    uint8_t mode = 0;
    // Crossover and sub-band frequencies in Hz, the order 1 or 3; all 0 when
    // the page had no window.
    int32_t frequency = 0;
    int32_t subFrequency = 0;
    uint8_t order = 0;
    // The page's designed words at the time of the snapshot; nothing reads them.
    const SplitFilterSet* words = nullptr;
};
