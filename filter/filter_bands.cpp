#include "filter/filter_bands.h"

#include "dsp/apeq_design.h"
#include "link/register_images.h"

std::array<std::atomic<int>, kChipCount> g_Bq1Locked{};
std::array<std::atomic<int>, kChipCount> g_SavedBq1Type{};
std::array<CGuardedText, kChipCount> g_SavedBq1Fc{CGuardedText{"20"}, CGuardedText{"20"}};
std::array<CGuardedText, kChipCount> g_SavedBq1Gain{CGuardedText{"1.0"}, CGuardedText{"1.0"}};
std::array<CGuardedText, kChipCount> g_SavedBq1Q{CGuardedText{"0.7"}, CGuardedText{"0.7"}};

void ResetBq1LockState()
{
    for (int chip = 0; chip < kChipCount; ++chip) {
        g_Bq1Locked[chip] = 0;
        g_SavedBq1Type[chip] = 0;
        g_SavedBq1Fc[chip].Set("20");
        g_SavedBq1Gain[chip].Set("1.0");
        g_SavedBq1Q[chip].Set("0.7");
    }
}

// An index other than 1 becomes 0, which keeps the per-chip array accesses in range. ResetDefaults
// leaves the threshold positions alone, so they are filled separately.
CFilterBands::CFilterBands(int chip) : m_chip(chip == 1 ? 1 : 0)
{
    ResetDefaults();
    m_thresholdPos.fill(kDefaultThresholdPosition);
}

void CFilterBands::ResetDefaults()
{
    for (int b = 0; b < kEqBands; ++b) {
        m_type[b] = static_cast<uint8_t>(BiquadType::ByPass);
        m_fc[b] = 20;
        m_gain[b] = 1.0;
        m_q[b] = 0.7;
        m_words[b] = kUnityBiquadWords;
    }
    for (int k = 0; k < kApeqBands; ++k) {
        m_apeqEnable[k] = 0;
        m_limit[k] = 0;
        m_apeqDiff[k] = kUnityBiquadWords;
        ResetApeqParameters(k);
    }
}

BiquadBand CFilterBands::DesignInputs(int band) const
{
    // The Fc is adjusted in the returned copy; m_fc keeps the value as entered.
    return {static_cast<BiquadType>(m_type[band]), DesignableFcHz(m_fc[band]), m_gain[band], m_q[band]};
}

bool CFilterBands::SubrixOwnsBq1() const
{
    const std::atomic<uint8_t>* image = ChipImage(m_chip);
    return ::SubrixOwnsBq1(image[0x00].load(), image[0x0F].load());
}

void CFilterBands::DesignBiquad(int band, double fs)
{
    ++m_nDesignCount;
    const std::string fc = g_SubrixFc[m_chip].Get();
    const std::string q = g_SubrixQ[m_chip].Get();
    const SubrixSettings subrix{g_SubrixFilterType[m_chip].load(), fc, q};
    DesignFilterPageBand(m_words[band], band, DesignInputs(band), fs, m_nHold != 0, band == 0 && SubrixOwnsBq1(),
                         subrix);
}

void CFilterBands::DesignSubrixBiquad(double fs)
{
    const std::string fc = g_SubrixFc[m_chip].Get();
    const std::string q = g_SubrixQ[m_chip].Get();
    ::DesignSubrixBiquad(m_words[0], SubrixSettings{g_SubrixFilterType[m_chip].load(), fc, q}, fs);
}

void CFilterBands::DesignApeqBiquad(double fs, int k)
{
    const int band = kFirstApeqBand + k;
    ::DesignApeqBiquad(m_words[band], m_apeqDiff[k], DesignInputs(band), m_limit[k] != 0, fs);
}

void CFilterBands::SetApeqGains(int k)
{
    const std::array<CoefficientWord, 4> p = ::SetApeqGains(DesignInputs(kFirstApeqBand + k), m_limit[k] != 0);
    // For k = 2 the four words go to entries 2, 8, 14 and 20; the threshold word at 26 is
    // untouched.
    for (int i = 0; i < 4; ++i)
        m_apeqWords[6 * i + k] = p[i];
}

void CFilterBands::ResetApeqParameters(int k)
{
    for (int p = 0; p < 5; ++p)
        m_apeqWords[6 * p + k] = kDefaultApeqWords[p];
}

bool CFilterBands::SetThresholdWord(int k, int position)
{
    // The position indexes the table directly and must be within it. m_thresholdPos is not updated
    // here.
    const CoefficientWord word = ApeqThresholdTable[position];
    if (m_apeqWords[24 + k] == word)
        return false;
    m_apeqWords[24 + k] = word;
    return true;
}

bool CFilterBands::BandInApeqModeOnChip(int band) const
{
    const std::atomic<uint8_t>* image = ChipImage(m_chip);
    return BandInApeqMode(band, image[filter_reg::kModeBq7To10Ch1].load(), image[filter_reg::kModeBq11To16Ch1].load());
}

// Not a plain read: every band is designed again at the chip's sample rate, overwriting the stored
// words. The mode registers in the image, not m_apeqEnable, decide which bands count as APEQ.
void CFilterBands::GetBiquadWords(std::array<BiquadWords, kEqBands>& out)
{
    for (int band = 0; band < kEqBands; ++band) {
        if (BandInApeqModeOnChip(band)) {
            const int k = band - kFirstApeqBand;
            DesignApeqBiquad(kChipSampleRate, k);
            SetApeqGains(k);
            out[band] = m_apeqDiff[k];
        } else {
            DesignBiquad(band, kChipSampleRate);
            out[band] = m_words[band];
        }
    }
}

CoefficientWord CFilterBands::GetCoeff(int band, int c)
{
    if (band == 0 && SubrixOwnsBq1()) {
        // Designed afresh so that the word follows the current bass-feature settings; the other
        // bands return their stored words.
        DesignSubrixBiquad(kChipSampleRate);
        return m_words[0][c];
    }
    const int k = band - kFirstApeqBand;
    // k is negative for bands 0 to 5, so the range test has to come before the array access.
    if (k >= 0 && k < kApeqBands && m_apeqEnable[k])
        return m_apeqDiff[k][c];
    return m_words[band][c];
}
