#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The DRC pages' two sections of a settings file, one key at a time with the
// private-profile writer (inside a CPrivateProfileBatch of that file when one is
// open), keys rewritten in place where the file has them.
struct DrcSectionNames {
    std::string drc;   // "DRC" or "DRC #2"
    std::string rs;    // "RS DRC" or "RS DRC #2"
};

// chip: 0 or 1, the register descriptions' chip. plainPostComments: the
// post-band lines (Data08, Data09) carry only the description, as chip 2
// writes them; otherwise a fixed prefix. False when a write failed.
bool WriteDrcSections(const std::string& path, const DrcSectionNames& names, int chip,
                      const std::atomic<uint8_t>* image, int bandMode, bool plainPostComments);
