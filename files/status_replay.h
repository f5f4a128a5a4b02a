#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/frame_lock.h"

class CDeviceManager;

// Replays the register sections of a settings file into the chips: every line of
// every section named in "Information" is stored in its chip's image and written,
// paced by 1 ms after each line, with the progress of each section. Runs on the
// download worker; whatever it needs of the GUI goes through the host.

struct StatusHeader {
    std::string twoChipMode;     // "Information" / 2ChipMode, empty when missing
    std::string phaseWeighting;  // "Information" / PhaseWeighting, empty when missing
};
StatusHeader ReadStatusHeader(const std::string& path);

// The two-chip mode a file's 2ChipMode switches to: 1 when its first character is
// '1' and the mode is off, 0 when it is '0' and the mode is on; otherwise none.
std::optional<int> TwoChipModeSwitch(std::string_view twoChipMode, int current);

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
    // The pause before a section's lines and after each line; zero only yields,
    // and a negative pause makes none at all (the fuzz harnesses).
    std::chrono::milliseconds pause{1};
    // What the progress bar shows: each line's share of its section and 100 at
    // the section's end, the lines' shares only, or nothing from the lines.
    enum class Progress { LinesAndSectionEnd, Lines, None };
    Progress progress = Progress::LinesAndSectionEnd;
    // Which named sections replay (all routed ones when empty); the others are
    // passed over.
    std::function<bool(const std::string& name)> replays = {};
    // Every line as a one-byte line whatever the section's SizeOfData (presets).
    bool oneByteLines = false;
    // Only the low byte of SizeOfData names the line width (a coefficient file
    // loaded from an Output page); otherwise any value but 1 or 4 sends nothing.
    bool sizeLowByte = false;
};

// A replay into one chip (0 or 1) on the GUI thread: every section goes to it,
// the file's own 0x7E lines are its only gate, and it makes no pauses.
ReplayOptions UnpacedChipReplay(int chip);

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
    // Before the section with this index is looked at; count is the number of
    // sections the replay goes through.
    virtual void OnSection(int /*index*/, int /*count*/) {}
    // A one-byte line was stored in its chip's image and written.
    virtual void OnByteWritten(int /*chip*/, uint8_t /*reg*/, uint8_t /*value*/) {}
};

// Writes register lines to the chips as the settings files and presets replay
// them: a one-byte line goes into its chip's image and out, a four-byte line out.
// While a line has switched a chip's register 0x7E to a coefficient bank the
// writer holds the link's frame, so that no other thread's write lands in the
// bank, until 0x7E is back at 0 on both chips or the writer ends.
class CRegisterLineWriter {
public:
    CRegisterLineWriter();
    // chip: 0 or 1, whose bank the line may switch.
    void WriteByte(int chip, uint8_t slave, uint8_t reg, uint8_t value);
    // Register 0x7E to the bank unless the chip's image holds it already (the
    // gate before a settings section).
    void SwitchBank(int chip, uint8_t slave, uint8_t bank);
    void WriteWord(uint8_t slave, uint8_t reg, uint32_t value);
    // Lets the frame go, also with a bank still open (the lines ended there).
    void End();

private:
    CDeviceManager& m_dm;
    std::optional<CFrameScope> m_frame;
    bool m_bankOpen[2] = {false, false};
};

// Replays the file's sections. While a write has switched a chip's register 0x7E
// to a coefficient bank the replay holds the link's frame, so that no other
// thread's write lands in the bank, until 0x7E is back at 0 or the file ends.
// Returns the four-byte words written, in order.
std::vector<ReplayedWord> ReplayStatusSections(const std::string& path, const ReplayOptions& options,
                                               IReplayHost& host);
// The same replay of a file already read into memory.
std::vector<ReplayedWord> ReplayStatusText(std::string_view fileBytes, const ReplayOptions& options,
                                           IReplayHost& host);
