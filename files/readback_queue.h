#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The TV-shell readback of one chip: the command lines that read every register
// back, and where each read-back word belongs in the pages.

// One queued command line and how the readback engine registers it.
struct ReadbackQueueLine {
    std::string line;  // with its line end
    bool isRead = false;
    uint32_t bank8Mark = 0;
};

// Lines of one chip's readback: 294.
constexpr int kReadbackLinesPerChip = 127 + 1 + 128 + 1 + 36 + 1;

// The lines that read back the chip at `slave`, in the order they go out: the
// one-byte registers 0x00-0x7E, then 0x7E = 3 and the 128 words of the
// coefficient bank, then 0x7E = 8 and the APEQ bank's words 0x00-0x23, then
// 0x7E = 0. Port number 0 throughout.
std::vector<ReadbackQueueLine> BuildReadbackQueue(uint8_t slave);

// Where a read-back four-byte word of a chip is kept.
struct ReadbackWordPlace {
    enum class Kind { None, BandSplit, Biquad, Apeq };
    Kind kind = Kind::None;
    // BandSplit: [filter][section][word] of both band-split tables.
    int filter = 0;
    int section = 0;
    int word = 0;
    // Biquad: read-back word 5 x band + coefficient (0-79). Apeq: read-back
    // APEQ word 6 x parameter + band (0-29).
    int index = 0;
};

// Registers 0x32-0x4F go to the band-split tables in either bank; other words of
// the coefficient bank (mark 0) to the biquad words, of the APEQ bank (mark set)
// to the APEQ words. Registers outside those sets are kept nowhere.
ReadbackWordPlace FindReadbackWordPlace(uint8_t reg, uint32_t bank8Mark);
