#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "dsp/biquad_design.h"
#include "dsp/coefficient_word.h"
#include "filter/filter_registers.h"
#include "state/shared_state.h"

// The band data of one Filter Design page: every band's settings and designed
// words, the APEQ bands' difference and parameter words, their flags and
// threshold positions. It belongs to one chip, whose register image and
// bass-feature settings decide how BQ1 and the APEQ bands are designed. Lives
// as long as the page object; the page's controls are only its view.
class CFilterBands {
public:
    static constexpr int kDefaultThresholdPosition = 40;  // 0 dB
    static constexpr std::array<CoefficientWord, 5> kDefaultApeqWords = {0x10000000, kCoefficientOne,
                                                                         kCoefficientOne, kCoefficientZero,
                                                                         kCoefficientOne};

    explicit CFilterBands(int chip);

    int Chip() const { return m_chip; }

    // Every band ByPass, 20 Hz, 1.0 dB, Q 0.7, unity words; every APEQ band off,
    // no limit, unity difference words and its default parameter words.
    void ResetDefaults();

    // The design inputs of a band, its Fc brought into the designable range.
    BiquadBand DesignInputs(int band) const;
    // Whether the chip's bass feature owns BQ1 (its image's 0x00 and 0x0F).
    bool SubrixOwnsBq1() const;

    // The page's designers: nothing while the hold flag is set; BQ1 from the bass
    // feature while it owns BQ1.
    void DesignBiquad(int band, double fs);
    void DesignSubrixBiquad(double fs);
    // APEQ band k (BQ7+k): plain words into the band, difference words into k.
    void DesignApeqBiquad(double fs, int k);
    // P0-P3 of APEQ band k.
    void SetApeqGains(int k);
    // APEQ band k's parameter words back to their defaults.
    void ResetApeqParameters(int k);
    // The threshold word of band k for a slider position; false when it holds that word already.
    bool SetThresholdWord(int k, int position);

    // Whether channel 1's mode register puts the band in APEQ mode.
    bool BandInApeqModeOnChip(int band) const;
    // The 80 words the presets keep: APEQ-mode bands (BQ7-BQ12) as their difference
    // words, the rest as designed.
    void GetBiquadWords(std::array<BiquadWords, kEqBands>& out);
    // The word the chip holds for coefficient c of a band.
    CoefficientWord GetCoeff(int band, int c);

    int m_nHold = 0;
    // Plain band designs run so far: work a redesign repeats shows here.
    uint64_t m_nDesignCount = 0;
    std::array<BiquadWords, kEqBands> m_words{};
    std::array<BiquadWords, kApeqBands> m_apeqDiff{};
    std::array<CoefficientWord, kApeqWordCount> m_apeqWords{};
    std::array<uint8_t, kEqBands> m_type{};
    std::array<int, kEqBands> m_fc{};
    std::array<double, kEqBands> m_gain{};
    std::array<double, kEqBands> m_q{};
    std::array<int, kApeqBands> m_apeqEnable{};
    std::array<int, kApeqBands> m_limit{};
    std::array<uint8_t, kApeqBands> m_thresholdPos{};

private:
    int m_chip;
};

// BQ1's control contents while the bass feature has it locked, one set per chip.
extern std::array<std::atomic<int>, kChipCount> g_Bq1Locked;
extern std::array<std::atomic<int>, kChipCount> g_SavedBq1Type;
extern std::array<CGuardedText, kChipCount> g_SavedBq1Fc;
extern std::array<CGuardedText, kChipCount> g_SavedBq1Gain;
extern std::array<CGuardedText, kChipCount> g_SavedBq1Q;

// The BQ1 lock globals back to their start-up state.
void ResetBq1LockState();
