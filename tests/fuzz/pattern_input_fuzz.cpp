// Feeds arbitrary bytes to what the pattern filter page reads from its filter
// files: the "Biquad%d" / "WF Biquad%d" band sections of both channels, and from
// the input's settings file the one-byte register sections, the DRC band-split
// settings and the APEQ bands BQ7-BQ12. Checks the counts, that a word is always
// a word of the chip's format, and what a missing key leaves as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dsp/unit_apeq.h"
#include "dsp/unit_bq.h"
#include "files/pattern_input.h"
#include "files/status_file.h"
#include "filter/pattern_bands.h"
#include "platform/c_format.h"
#include "platform/private_profile.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        abort();
}

// Bits 31-30 are outside the format: no design may set them.
void CheckWords(const BiquadWords& words)
{
    for (CoefficientWord w : words)
        Check((w & 0xC0000000u) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    ResetPatternInputState();

    std::array<std::array<UnitBQ, kPatternBands>, kPatternChannels> bands;
    for (int c = 0; c < kPatternChannels; ++c) {
        std::array<UnitBQ*, kPatternBands> units;
        for (int n = 0; n < kPatternBands; ++n)
            units[n] = &bands[c][n];
        const int read = ReadPatternBands(file, c, units);
        Check(read >= 0 && read <= kPatternBands);
        // A section without FilterType ends the channel: it and all after it stay.
        if (read < kPatternBands)
            Check(GetProfileStringFromText(file, PatternBandSection(c, read + 1), "FilterType", "").empty() ||
                  ParseDecimalInt(GetProfileStringFromText(file, PatternBandSection(c, read + 1), "FilterType", "")) ==
                      -1);
        for (int n = 0; n < kPatternBands; ++n) {
            const UnitBQ& u = bands[c][n];
            CheckWords(u.GetCoefficients());
            if (n >= read)
                Check(u.m_Type == 0 && u.m_Fc == 20 && u.m_Changed == 0 && u.GetCoefficients() == kUnityBiquadWords);
        }
    }

    const int channels = LoadPatternInputRegisters(file);
    const std::string twoChip = GetProfileStringFromText(file, status_file::kInformation, status_file::kTwoChipMode, "");
    Check(channels == (!twoChip.empty() && ParseDecimalInt(twoChip) >= 1 ? 2 : 1));

    for (int c = 0; c < channels; ++c) {
        std::array<UnitAPEQ, kPatternApeqBands> apeq;
        std::array<UnitAPEQ*, kPatternApeqBands> apeqUnits;
        std::array<const UnitBQ*, kPatternBands> input;
        for (int k = 0; k < kPatternApeqBands; ++k)
            apeqUnits[k] = &apeq[k];
        for (int n = 0; n < kPatternBands; ++n)
            input[n] = &bands[c][n];
        const auto imageBefore = g_PatternInputImage[c];
        LoadPatternApeq(file, c, apeqUnits, input);
        const std::string prefix = c == 0 ? "" : "WF ";
        for (int k = 0; k < kPatternApeqBands; ++k) {
            const UnitAPEQ& u = apeq[k];
            CheckWords(u.GetCoefficients());
            CheckWords(u.m_Apeq);
            const std::string enable = GetProfileStringFromText(file, prefix + "APEQ Enable", StrPrintf("BQ%02d", k + 7), "");
            const bool on = !enable.empty() && ParseDecimalInt(enable) != 0;
            Check(u.m_ApeqEnable == (on ? 1 : 0));
            if (!on)
                Check(u.m_Limit == 0 && u.m_Threshold == 0xA8);
            // Only an enabled band takes its rate into the image.
            if (!on)
                Check(g_PatternInputImage[c][0x1A + k] == imageBefore[0x1A + k]);
            Check(u.m_Type == bands[c][6 + k].m_Type && u.m_Fc == bands[c][6 + k].m_Fc);
        }

        LoadPatternDrcWords(file, c);
        const std::string mode = GetProfileStringFromText(file, c == 0 ? "DRC" : "DRC #2", "Mode", "");
        const auto modeByte = static_cast<uint8_t>(mode.empty() ? 0 : ParseDecimalInt(mode));
        for (int f = 0; f < 3; ++f) {
            for (int s = 0; s < 2; ++s) {
                CheckWords(g_PatternDrcWords[c][f][s]);
                // Below mode 2 no filter is designed, and below 3 not the third.
                if (modeByte < 2 || (f == 2 && modeByte != 3))
                    Check(g_PatternDrcWords[c][f][s] == kUnityBiquadWords);
            }
        }
    }
    return 0;
}
