#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "dsp/band_split.h"

// The DRC blocks one chip adds to the spec script (a numbered register list):
// the band-split words in their bank frame, the DRC registers, then the RS DRC
// registers, each line "%3d\t\t0x%02X\t\t0x%02X" or "...0x%08X" and CR LF.
struct DrcSpecBlock {
    const char* drcHeader;   // "============ DRC =============" or its chip-2 form
    const char* rsHeader;
    const SplitFilterSet* words;
    const std::atomic<uint8_t>* image;
};

// The blocks as text.
std::string FormatDrcSpec(const DrcSpecBlock& block);

// Appends the blocks to the spec script of chosenPath (SpecScriptPath), which
// the equaliser block has just written. Without an extension in the file name
// nothing happens; when the script does not exist nothing is created and the
// user is told "Save Failed: " with the path and the reason. False then.
bool AppendDrcSpec(const std::string& chosenPath, const DrcSpecBlock& block);
