/*
 * Designs a band either as a plain biquad or, with APEQ enabled, as a plain set, a difference set
 * and parameter words together. Compute must run after a setting changes, since GetCoefficients
 * only picks between stored sets.
 */
#include "dsp/unit_apeq.h"

#include "dsp/apeq_design.h"
#include "dsp/biquad_design.h"

double UnitAPEQ::GetGain() const
{
    // The limit replaces the gain only while APEQ is enabled; m_Gain itself stays as set.
    return (m_ApeqEnable && m_Limit) ? 0.1 : m_Gain;
}

void UnitAPEQ::Compute()
{
    const BiquadType type = static_cast<BiquadType>(m_Type);
    if (!m_ApeqEnable) {
        // m_CoefB and m_Apeq keep their earlier words on this path.
        DesignBiquad(m_Coef, type, m_Gain, m_Fc, m_Q);
        return;
    }
    DesignApeqBiquad(m_Coef, m_CoefB, type, m_Fc, GetGain(), m_Q, kChipSampleRate);
    const CoefficientWord threshold = ApeqThresholdWord(m_Threshold);
    if (IsLocked()) {
        m_Apeq = {kApeqLimitWords[0], kApeqLimitWords[1], kApeqLimitWords[2], kApeqLimitWords[3], threshold};
        return;
    }
    BiquadBand band;
    band.type = type;
    band.gainDb = GetGain();
    const std::array<CoefficientWord, 4> gains = SetApeqGains(band, false);
    m_Apeq = {gains[0], gains[1], gains[2], gains[3], threshold};
}

const BiquadWords& UnitAPEQ::GetCoefficients() const
{
    return (m_ApeqEnable && static_cast<BiquadType>(m_Type) != BiquadType::ByPass) ? m_CoefB : m_Coef;
}

int UnitAPEQ::IsLocked() const
{
    return m_Limit;
}
