#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

// The number rules and texts of the DRC pages. Pure functions; every text is
// C-formatted.

// The label of a 7-bit threshold code and its dB value: five segments of
// different step sizes; codes of 128 and above have no label ("") and 0.0 dB.
std::string FormatDrcThreshold(int code, double& db);

// The attack list (a register's low nibble is the index) and the release list
// (its high nibble). Not sorted: the chip numbers them so.
inline constexpr std::array<const char*, 11> kDrcAttackTexts = {
    "4 msec", "8 msec", "15 msec", "30 msec", "0.25 msec", "0.5 msec", "1 msec", "2 msec", "5 msec", "6 msec", "7 msec"};
inline constexpr std::array<const char*, 16> kDrcReleaseTexts = {
    "0.5 sec", "1.0 sec",  "2.0 sec",  "5.0 sec",  "0.025 sec", "0.05 sec", "0.1 sec", "0.2 sec",
    "0.75 sec", "1.25 sec", "1.5 sec", "1.75 sec", "2.5 sec",   "3.0 sec",  "3.5 sec", "4.0 sec"};

// The band mode an image holds: the sub band's enable (0x2A bit 7) gives 3,
// else the high band's (0x22) 2, else the low band's (0x20) 1, else 0.
int DrcBandModeFromImage(const std::atomic<uint8_t>* image);

// The slider position of the threshold mapping (0x2D): 20 - value, the value's
// low five bits clamped to the slider's 0..20 (the image keeps what it holds).
int ThresholdMappingPosition(uint8_t value);

// The hidden compression curve's level text: "%d dB" of v + 1 up to 5, then
// "9 dB" and "12 dB".
std::string CurveLevelText(int v);
