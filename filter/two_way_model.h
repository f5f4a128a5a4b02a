#pragma once

#include <complex>
#include <cstdint>

#include "dsp/coefficient_word.h"
#include "dsp/two_way_response.h"
#include "filter/filter_preset.h"

// The two-way view's model: per path (a FilterPreset filled from one chip's
// pages) the complex responses of its 16-band EQ, its LC output filter and its
// band-split filters recombined, at the graph frequencies; then the
// polarity-signed sums of both paths for every combination of factors.

// The section 1 / (1 + a1 z^-1 + a2 z^-2) x (b0 + b1 z^-1 + b2 z^-2) at z = e^jw,
// w the graph frequency's angle at 96 kHz.
std::complex<double> SectionResponse(double b0, double b1, double b2, double a1, double a2, int point);

// Band n designed from the record's texts as the Filter Design page designs it:
// Fc (its low 16 bits), gain and Q read as numbers; unity for Q = 0, fs = 0 or
// ByPass.
void EvaluateBand(double fs, const FilterPreset& record, int band, BiquadWords& out);

// The record's EQ response: the product of its 16 bands at the graph
// frequencies, from their decoded words; BQ1-BQ3 count as unity where the
// mode registers 0x0E / 0x0F of the path's chip give them to the bass feature.
void EvaluateBqSet(FilterPreset& record, uint8_t reg0E, uint8_t reg0F);

// The record's LC response at its own frequencies: R / (R - w^2 L Ct R + j w L)
// with L = 2 L1, Ct = C1 + C2 / 2. A point without a defined value (no load,
// a zero or non-finite divisor) is NaN.
void CalcLcPathResponse(FilterPreset& record);

// The band-split filter of kind 0 (low-pass) or 1 (high-pass) at the record's
// crossover frequency and order as doubles: kind 1 into the first block of the
// record's crossover coefficients, kind 0 into the second. Any order other than
// 3 is designed as order 1, as the band-split page designs it.
void CalcCrossoverCoefficients(FilterPreset& record, int kind, double fs);

// EQ, LC and crossover responses of one path.
void CalcPathResponse(FilterPreset& record, uint8_t reg0E, uint8_t reg0F);

// Rows, phases, presence flags and gain of `out` from the two paths.
void SumTwoWayPaths(const FilterPreset& fr, const FilterPreset& wf, TwoWayResponse& out);

// The two-way records as the program starts: g_PhaseWeighting 0, both paths
// and the result cleared, each with the 137 graph frequencies.
void ResetTwoWayRecords();
