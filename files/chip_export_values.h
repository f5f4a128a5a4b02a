#pragma once

#include <array>
#include <cstdint>

#include "dsp/band_split.h"
#include "dsp/coefficient_word.h"

// One chip's coefficient words and one-byte registers as the exports take them
// (the XML documents, the C header). A plain record: the main window fills it
// from the pages and the register images, other writers from data of their own.
struct ChipExportValues {
    static constexpr int kBands = 16;
    static constexpr int kApeqWords = 30;

    // Band b's b0, b1, b2, -a1, -a2, as the chip holds them.
    std::array<BiquadWords, kBands> biquadWords{};
    // APEQ parameter word 6p + k: parameter p (P0-P3, threshold) of APEQ band k.
    std::array<CoefficientWord, kApeqWords> apeqWords{};
    // The band-split words [filter][section][word].
    SplitFilterSet splitWords{};
    // The one-byte registers by address; each export picks its own.
    std::array<uint8_t, 256> registers{};
};
