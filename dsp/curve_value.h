#pragma once

#include <array>
#include <cstdint>

#include "dsp/frequency_table.h"

// "No value" of a curve point: the point is not drawn.
constexpr int32_t kCurveNoValue = INT32_MIN;

// One value per GraphFrequencyTable entry (dB x 65536, pixels, ...).
using CurveInts = std::array<int32_t, kGraphFrequencyCount>;

// The one conversion of a computed value to a curve integer: truncation
// toward zero; NaN becomes kCurveNoValue; infinities and values beyond the
// int32 range clamp to INT32_MIN + 1 .. INT32_MAX, so that a huge but real
// value is never mistaken for a missing one.
int32_t ToCurveInt(double value);

// Point-wise sum that saturates like ToCurveInt; a missing operand makes a
// missing result.
int32_t AddCurveValues(int32_t a, int32_t b);

// Every point kCurveNoValue.
CurveInts EmptyCurve();
