#pragma once

#include <cstdint>

#include "dsp/coefficient_word.h"

// A self-contained biquad band: its settings, its designed words, and the
// operations through which a band list designs, evaluates and edits it
// without knowing the band's kind. Bands are held and deleted through
// base pointers, hence the virtual destructor.
class UnitBQ {
public:
    UnitBQ() = default;
    virtual ~UnitBQ() = default;

    virtual double GetGain() const;
    virtual void Compute();
    // The words a response evaluation uses for this band.
    virtual const BiquadWords& GetCoefficients() const;
    virtual int IsLocked() const;

    uint8_t m_Type = 0;  // BiquadType
    int m_Fc = 20;
    double m_Gain = 1.0;
    double m_Q = static_cast<double>(0.7f);
    int m_Changed = 0;
    BiquadWords m_Coef = kUnityBiquadWords;
};
