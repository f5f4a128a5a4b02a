#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Replays the register sections of a settings file into the chips: every line of
// every section named in "Information" is stored in its chip's image and written,
// paced by 1 ms after each line, with the progress of each section. Runs on the
// download worker; whatever it needs of the GUI goes through the host.

struct StatusHeader {
    std::string twoChipMode;     // "Information" / 2ChipMode, empty when missing
    std::string phaseWeighting;  // "Information" / PhaseWeighting, empty when missing
};
StatusHeader ReadStatusHeader(const std::string& path);

struct ReplayOptions {
    // 255: each section goes to the chip its name names; 0 or 1: only that chip's
    // sections (a file of both chips) or every section (oneChip) go, to that chip.
    uint8_t selector = 255;
    // Every section to the selected chip whatever its name (a file of one chip).
    bool oneChip = false;
    // Sets register 0x7E to the bank a section needs before it (0 for one-byte, 3
    // for four-byte sections) when the image holds another value. Coefficient
    // files carry their own gate lines and are replayed without.
    bool gate = true;
};

// A four-byte word the replay wrote.
struct ReplayedWord {
    int chip = 0;
    uint8_t reg = 0;
    uint32_t value = 0;
};

class IReplayHost {
public:
    virtual ~IReplayHost() = default;
    // The progress bar, 0-100.
    virtual void SetProgress(int percent) = 0;
    // A message box the user must see (bad lines, counts cut).
    virtual void Warn(const std::string& text) = 0;
};

// Replays the file's sections. While a write has switched a chip's register 0x7E
// to a coefficient bank the replay holds the link's frame, so that no other
// thread's write lands in the bank, until 0x7E is back at 0 or the file ends.
// Returns the four-byte words written, in order.
std::vector<ReplayedWord> ReplayStatusSections(const std::string& path, const ReplayOptions& options,
                                               IReplayHost& host);
