#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/status_replay.h"
#include "platform/atomic_file.h"

// The coefficient file (.cfg) of one chip: the 80 biquad words of the 16 EQ bands
// and the 30 band-split words as a register script in the settings files' frame,
// between a line that opens the coefficient bank (0x7E = 3) and one that closes
// it (0x7E = 0). Replayed like any settings file: its own lines do the gating.

namespace coefficient_cfg {

constexpr const char* kHead = "Coeff Head";
constexpr const char* kBody = "Coeff Body";
constexpr const char* kTail = "Coeff Tail";
constexpr int kBiquadLines = 80;
constexpr int kSplitLines = 30;
// The band-split words sit at the four-byte registers 0x32 to 0x4F.
constexpr uint8_t kSplitFirstRegister = 0x32;

}  // namespace coefficient_cfg

// What a chip's file holds: the biquad words in band order (b0, b1, b2, -a1, -a2
// of BQ1, then BQ2, ...) and the band-split words, word g of filter g / 10,
// section (g / 5) mod 2, coefficient g mod 5.
struct CoefficientCfgWords {
    std::array<uint32_t, coefficient_cfg::kBiquadLines> biquad{};
    std::array<uint32_t, coefficient_cfg::kSplitLines> split{};
};

// Writes the whole file, key by key in the frame's order, as one new file that
// replaces an old one only once it is complete. The sections are "Coeff Head",
// "Coeff Body" and "Coeff Tail", each followed by nameSuffix: a download that routes
// sections by name sends a file whose names carry " #2" to chip 2.
FileWriteResult WriteCoefficientCfg(const std::string& path, const CoefficientCfgWords& words,
                                    std::string_view nameSuffix = {});

// How an Output page's load replays a chip's file (0 or 1) on the GUI thread:
// every section to that chip, unpaced and ungated, the bar moved by the lines
// alone, and the line width named by the low byte of SizeOfData.
ReplayOptions CoefficientCfgReplayOptions(int chip);
