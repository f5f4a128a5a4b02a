/*
 * Converts between slider positions, register values and display texts for the amplifier pages,
 * without keeping any state.
 */
#include "pages/amp_rules.h"

#include <algorithm>
#include <cmath>

#include "platform/c_format.h"

uint8_t MixerCode(int position, bool inverted)
{
    // Without this case an inverted bottom position would give 126 - 126 - 1 = -1, which the mask
    // turns into 0xFF instead of mute.
    if (position == kMixerBottom)
        return 0;
    return static_cast<uint8_t>((126 - 2 * position - (inverted ? 1 : 0)) & 0xFF);
}

int MixerPosition(uint8_t code)
{
    // Odd codes are rounded up to their even partner, so 125 and 126 both give position 0, and 1
    // and 2 both give 62.
    return std::clamp(kMixerBottom - (code + (code & 1)) / 2, 0, kMixerBottom);
}

std::string OffsetText(int steps)
{
    return StrPrintf("%2.1f dB", steps * 0.5);
}

OutputPowerTexts EstimateOutputPower(int prescaler, const OutputPowerInputs& inputs)
{
    const double pvdd = ParseDouble(inputs.pvdd);
    const double rdsOn = ParseDouble(inputs.rdsOn);
    const double inductorR = ParseDouble(inputs.inductorR);
    const double otherLoss = ParseDouble(inputs.otherLoss);
    const double impedance = ParseDouble(inputs.impedance);
    const double resistance = inductorR + rdsOn + impedance + otherLoss;
    // Above 0x7F the prescaler gain is 1.0 or more and the estimate does not hold;
    // with no resistance there is no finite current.
    if (prescaler > 0x7F || resistance == 0.0) {
        const std::string dashes = "-----------";
        return {dashes, dashes, dashes, dashes};
    }
    // The factor is prescaler / 128. With prescaler 64, 24 V and 8 ohms of pure speaker impedance
    // the peak current is 0.5 * 24 / 8 = 1.5, the power 9 and the speaker peak 12 V.
    const double current = (2 * prescaler * 0.00390625) * pvdd / resistance;
    const double rms = current / std::sqrt(2.0);
    const double power = rms * rms * impedance;
    return {StrPrintf("%3.3f", current), StrPrintf("%3.3f", power), StrPrintf("%3.3f", power * 1.3),
            StrPrintf("%3.3f", current * impedance)};
}

namespace {

// Checks two-bit fields from bit 0 up; bits above the last field are ignored. With three fields
// 0x15 passes, while 0x05 fails on the third.
bool AllFieldsSet(uint8_t value, int fields)
{
    for (int f = 0; f < fields; ++f) {
        if (((value >> (2 * f)) & 0x03) == 0)
            return false;
    }
    return true;
}

}  // namespace

bool IsFilterEnabledInImage(const std::atomic<uint8_t>* image)
{
    return AllFieldsSet(image[0x0E], 3) && AllFieldsSet(image[0x0F], 3) && image[0x10] == 7 && image[0x11] == 7 &&
           AllFieldsSet(image[0x12], 4) && AllFieldsSet(image[0x13], 4) && AllFieldsSet(image[0x14], 2) &&
           AllFieldsSet(image[0x15], 2);
}
