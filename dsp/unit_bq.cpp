/*
 * Designs a plain band from its settings; GetCoefficients returns the words stored by the last
 * Compute.
 */
#include "dsp/unit_bq.h"

#include "dsp/biquad_design.h"

double UnitBQ::GetGain() const
{
    return m_Gain;
}

void UnitBQ::Compute()
{
    DesignBiquad(m_Coef, static_cast<BiquadType>(m_Type), m_Gain, m_Fc, m_Q);
}

const BiquadWords& UnitBQ::GetCoefficients() const
{
    return m_Coef;
}

int UnitBQ::IsLocked() const
{
    return 1;
}
