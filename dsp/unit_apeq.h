#pragma once

#include <cstdint>

#include "dsp/unit_bq.h"

// An APEQ-capable band (BQ7-BQ12): the plain set in m_Coef, the difference
// set and the five APEQ words (P0-P3 and the threshold word).
class UnitAPEQ : public UnitBQ {
public:
    double GetGain() const override;
    void Compute() override;
    const BiquadWords& GetCoefficients() const override;
    int IsLocked() const override;

    int m_ApeqEnable = 0;
    int m_Limit = 0;
    uint8_t m_Threshold = 0xA8;  // threshold position + 128; 0xA8 is 0 dB
    BiquadWords m_CoefB = kUnityBiquadWords;
    BiquadWords m_Apeq = {0x10000000, kCoefficientOne, kCoefficientOne, kCoefficientZero, kCoefficientOne};
};
