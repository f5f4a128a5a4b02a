#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "dsp/coefficient_word.h"
#include "filter/filter_registers.h"
#include "filter/filter_settings.h"
#include "platform/atomic_file.h"

// The Filter Design page's spec file (its bands in INI form, saved and loaded by
// the user) and its block of the spec script (a numbered register list the Output
// pages export).

// The band keys by index: "FilterType", "Fc", "dBGain", "Qfactor"; empty otherwise.
std::string GetSpecKeyName(int i);

// What a spec file holds, as texts in the order they are written.
struct SpecFileValues {
    std::array<int, 4> keyOrder{0, 1, 2, 3};                     // key indexes in writing order
    std::array<std::array<std::string, 4>, kEqBands> bands;      // by key index
    std::array<int, kApeqBands> apeqEnable{};
    std::array<int, kApeqBands> limit{};
    int ch1 = 1;
    int ch2 = 1;
};

// Writes the whole file as one atomic save; an old file keeps no key of its own.
FileWriteResult WriteSpecFile(const std::string& path, const SpecFileValues& values);

// A spec file as the page loads it: bands with a printable "FilterType", APEQ and
// Limit flags that are present and printable, the channels (default 1).
struct SpecFileSnapshot {
    std::array<SettingsBand, kEqBands> bands;
    std::array<std::optional<int>, kApeqBands> apeqEnable;
    std::array<std::optional<int>, kApeqBands> limit;
    int ch1 = 1;
    int ch2 = 1;
};
SpecFileSnapshot ReadSpecFile(const ProfileReader& read);

constexpr const char* kSpecScriptHeader = "========= Audio EQ ===========";
constexpr const char* kSpecScriptHeaderWF = "========= Audio EQ WF ===========";

// The block: header, bank 3 with the 80 band words, the APEQ bank with its 30
// words, bank 0, then the image's 0x19-0x1F and 0x0E-0x15; 128 numbered lines,
// CR LF.
std::string FormatSpecScript(const char* header, const std::array<CoefficientWord, 5 * kEqBands>& words,
                             const std::array<CoefficientWord, kApeqWordCount>& apeqWords,
                             const std::atomic<uint8_t>* image);

// Writes the block to the spec script of the chosen path (nothing without an
// extension in the file name): replacing the file, or appended to it (created when
// missing). A failure leaves an old file as it was and tells the user
// "Save Failed: "; false then.
bool WriteSpecScript(const std::string& chosenPath, const std::string& block, bool append);
