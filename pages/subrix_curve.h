#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "state/shared_state.h"

// The bass-enhancement block's volume / gain curve: five points, the four slopes
// between them and the gain at a TV volume. Pure functions, C-formatted texts.

constexpr int kSubrixPoints = 5;
constexpr int kSubrixSlopes = 4;

// The modes of the page's radios, in their order.
enum SubrixMode { kSubrixDisable = 0, kSubrixEnable = 1, kSubrixLd2 = 2, kSubrixLd3 = 3 };

// Per chip: the mode last chosen on the bass-enhancement page, and the slopes it
// last computed.
extern std::array<std::atomic<int>, kChipCount> g_SubrixMode;
extern std::array<std::array<std::atomic<double>, kSubrixSlopes>, kChipCount> g_SubrixSlope;
// Both back to their start-up values.
void ResetSubrixState();

// The five points as the chip and the slopes take them: the integers of the texts.
struct SubrixPoints {
    std::array<int, kSubrixPoints> volume{};
    std::array<int, kSubrixPoints> gain{};
};
SubrixPoints PointsOfTexts(const std::array<std::string, kSubrixPoints>& volumes,
                           const std::array<std::string, kSubrixPoints>& gains);

// (G[k+1] - G[k]) / (V[k+1] - V[k]); equal volumes give +inf, -inf or NaN by the
// sign of the gain step, as the division would.
double SubrixSlope(const SubrixPoints& points, int k);
// The slope as the chip takes it: int(s * 64) truncated toward zero, low 8 bits;
// 0x00 for a slope that is not finite.
uint8_t SubrixSlopeByte(double slope);
// "%3.2f" of the slope, and "inf", "-inf" or "nan" when it is not finite.
std::string SubrixSlopeText(double slope);
// The slopes that touch point k (0-4): first and last index, inclusive.
struct SlopeRange {
    int first;
    int last;
};
SlopeRange SlopesOfPoint(int k);

// The gain at TV volume g along the curve with the given slopes.
double SubrixCurrentGain(const SubrixPoints& points, const std::array<double, kSubrixSlopes>& slopes, int g);

// Whether a value read from a settings file counts: its first character is
// printable ASCII (an empty value does not).
bool IsPrintableValue(std::string_view value);
