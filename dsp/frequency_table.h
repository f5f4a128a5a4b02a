#pragma once

// Number of points of every response curve.
constexpr int kGraphFrequencyCount = 137;

// The fixed frequencies (Hz) at which every response is computed and drawn,
// 20 Hz to 50 kHz in preferred-number steps; index i is data point i of a curve.
extern const int GraphFrequencyTable[137];
