#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "dsp/curve_value.h"
#include "dsp/response.h"

// The type list of the SPL files' dialogs.
inline constexpr const char* kSplFileFilter = "Text File(*.txt)|*.txt|All File(*.*)|*.*|";

// A measured SPL curve as a text file, one line per graph frequency:
// "%d\t%3.2f\t%3.2f" = frequency in Hz, level in dB, phase in degrees.

constexpr int kSplFileLines = 121;  // 20 Hz to 20000 Hz

// The 121 lines of the curve with the page's EQ (dB x 65536) added to its level,
// each ending in CR LF.
std::string FormatSplFile(const CurveInts& eqDb65536, const SplCurveDb& db, const SplCurveDb& phase);

// Up to 121 lines by position, CR LF or LF; the second and third TAB-separated
// fields (missing ones read 0), the frequency ignored.
struct SplFilePoints {
    int count = 0;
    std::array<double, kSplFileLines> db{};
    std::array<double, kSplFileLines> phase{};
};
SplFilePoints ParseSplFile(std::string_view text);

// Reads and parses the file; a file that cannot be read tells the user
// "Can not fine SPL.txt" and gives nothing.
std::optional<SplFilePoints> ReadSplFile(const std::string& path);
