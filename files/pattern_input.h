#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "dsp/band_split.h"
#include "filter/pattern_bands.h"

class UnitAPEQ;

// What the pattern filter page takes from the settings file its input filter
// belongs to: the one-byte register values and the DRC band-split words per chip
// (chip 0 is channel 0 "TW", chip 1 channel 1 "WF"), and the APEQ settings of
// BQ7-BQ12. Process-wide, used by that page only, on the GUI thread only. A load
// overwrites what the file names and keeps everything else.

constexpr int kPatternImageSize = 255;  // registers 0x00-0xFE
constexpr int kPatternApeqBands = 6;  // BQ7-BQ12
constexpr int kPatternCountries = 4;

extern std::array<std::array<uint8_t, kPatternImageSize>, kPatternChannels> g_PatternInputImage;
extern std::array<SplitFilterSet, kPatternChannels> g_PatternDrcWords;
// "KR", "EU", "IN", "ETC": check boxes 1621-1624 and the exported files' names.
extern const std::array<const char*, kPatternCountries> g_CountryCodes;
// The country boxes as they were ticked at the last save.
extern std::array<int, kPatternCountries> g_PatternCountrySelected;

// All of the above as at program start (the test scaffold's reset).
void ResetPatternInputState();

// "Information" and every one-byte register section it names, into the image of
// the chip the section's name routes to (the download's rule); four-byte sections
// and lines that do not read as a register line store nothing, and register 0xFF
// has no place. Returns the channels the file holds: 2 when its "2ChipMode" is 1
// or more, else 1.
int LoadPatternInputRegisters(std::string_view fileBytes);

// The chip's band-split words from section "DRC" ("DRC #2" for chip 1): mode 2 or
// more designs filters 0 and 1 at "Frequency", mode 3 also filter 2 at
// "SubFrequency"; otherwise, and for every filter not designed, pass-through.
void LoadPatternDrcWords(std::string_view fileBytes, int chip);

// The six APEQ bands of a channel, each reset and then given the enable, limit,
// threshold and (into the chip's image at 0x1A + k) rate of the file's "APEQ ..."
// sections ("WF APEQ ..." for channel 1) and the settings of input band 6 + k,
// then designed.
void LoadPatternApeq(std::string_view fileBytes, int channel, std::span<UnitAPEQ* const, kPatternApeqBands> units,
                     PatternConstBandUnits inputBands);
