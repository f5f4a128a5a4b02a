#include "files/coefficient_word_home.h"

namespace {

constexpr int kLowBands = 10;
constexpr uint8_t kHighBandBase = 0x5C;
constexpr uint8_t kSplitBase = 0x32;
constexpr uint8_t kSplitEnd = 0x50;

}  // namespace

uint8_t BiquadRegister(int band, int coefficient)
{
    const int k = band * 5 + coefficient;
    return static_cast<uint8_t>(band < kLowBands ? k : kHighBandBase + (k - kLowBands * 5));
}

CoefficientWordHome FindCoefficientWordHome(uint8_t reg)
{
    CoefficientWordHome home;
    if (reg >= kSplitBase && reg < kSplitEnd) {
        const int g = reg - kSplitBase;
        home.page = CoefficientWordHome::Page::BandSplit;
        home.filter = g / 10;
        home.half = (g / 5) % 2;
        home.coefficient = g % 5;
        return home;
    }
    int k = -1;
    if (reg < kSplitBase)
        k = reg;
    else if (reg >= kHighBandBase && reg < kHighBandBase + 30)
        k = kLowBands * 5 + (reg - kHighBandBase);
    if (k < 0)
        return home;
    home.page = CoefficientWordHome::Page::FilterDesign;
    home.band = k / 5;
    home.coefficient = k % 5;
    return home;
}
