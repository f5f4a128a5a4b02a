/*
 * Sorts a four-byte register address into the band-split range by arithmetic, or into a biquad
 * word by its place in BiquadRegisterTable; an address found in neither comes back with page None.
 */
#include "files/coefficient_word_home.h"

#include <algorithm>

#include "filter/filter_registers.h"

namespace {

constexpr uint8_t kSplitBase = 0x32;
constexpr uint8_t kSplitEnd = 0x50;

}  // namespace

CoefficientWordHome FindCoefficientWordHome(uint8_t reg)
{
    CoefficientWordHome home;
    if (reg >= kSplitBase && reg < kSplitEnd) {
        // Register 0x47 gives g = 21, so filter 2, half 0, coefficient 1.
        const int g = reg - kSplitBase;
        home.page = CoefficientWordHome::Page::BandSplit;
        home.filter = g / 10;
        home.half = (g / 5) % 2;
        home.coefficient = g % 5;
        return home;
    }
    // Registers in neither table are still written to the chip, but kept nowhere.
    const auto entry = std::find(BiquadRegisterTable.begin(), BiquadRegisterTable.end(), reg);
    if (entry == BiquadRegisterTable.end())
        return home;
    const int k = static_cast<int>(entry - BiquadRegisterTable.begin());
    home.page = CoefficientWordHome::Page::FilterDesign;
    home.band = k / 5;
    home.coefficient = k % 5;
    return home;
}
