#pragma once

#include <array>

#include "dsp/biquad_design.h"
#include "dsp/coefficient_word.h"

// An APEQ band's plain biquad H and its difference set D, with
// H = 1 + (Gd - 1) D. Q <= 0, fs = 0 or ByPass: plain = unity, diff kept.
// Types above HighShelf design as pass-through. A design whose poles would
// leave the unit circle gives plain = unity and diff = the silent set.
void DesignApeqBiquad(BiquadWords& plain, BiquadWords& diff, BiquadType type, int fcHz, double gainDb, double q,
                      double fs);

// Page form: APEQ band from its biquad's settings (low 16 bits of Fc); in
// Limit mode the band is designed at 0.1 dB.
void DesignApeqBiquad(BiquadWords& plain, BiquadWords& diff, const BiquadBand& band, bool limit, double fs);

// The fixed P0-P3 of a band in Limit mode.
constexpr std::array<CoefficientWord, 4> kApeqLimitWords = {0x107D11D0, 0x1F7FFFFF, 0x0A3DB800, 0x11800000};

// P0-P3 of an APEQ band: the Limit words, or 1/G, 1, G - 1, 0 with G the
// band's gain (0.1 dB for ByPass or gain 0) rounded to single precision.
std::array<CoefficientWord, 4> SetApeqGains(const BiquadBand& band, bool limit);

constexpr int kApeqThresholdPositions = 128;
// Threshold words by position (0 = +12 dB, 40 = 0 dB, 127 = -57 dB).
extern const CoefficientWord ApeqThresholdTable[kApeqThresholdPositions];

// The dB label of a threshold position (0-127).
double ApeqThresholdDb(int position);

// Threshold word of a stored threshold byte (position + 128); a byte outside
// 128-255 is clamped to the table.
CoefficientWord ApeqThresholdWord(int thresholdByte);
