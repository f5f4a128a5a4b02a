#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The number rules of the Input and Volume pages: positions, register values and
// the texts shown for them. Pure functions; every text is C-formatted.

// Input mixer: a code carries the gain above bit 0 and the polarity (1 "N") in it.
constexpr int kMixerBottom = 63;
// The code a mixer slider position writes; the bottom position mutes (0).
uint8_t MixerCode(int position, bool inverted);
// The slider position of a code, clamped to 0..63 (codes above 126 lie above the
// slider's top).
int MixerPosition(uint8_t code);
// The mixer gain and volume level texts are link/register_value_texts.h's.

// "%2.1f dB" of the channel offset, steps of 0.5 dB.
std::string OffsetText(int steps);

// The output-power estimate of a prescaler value, four texts (peak current, power
// at THD 1 %, at THD 10 %, speaker peak voltage) from the five inputs as typed.
struct OutputPowerTexts {
    std::string current;
    std::string power1;
    std::string power10;
    std::string speakerVpeak;
};
struct OutputPowerInputs {
    std::string pvdd;
    std::string rdsOn;
    std::string inductorR;
    std::string otherLoss;
    std::string impedance;
};
OutputPowerTexts EstimateOutputPower(int prescaler, const OutputPowerInputs& inputs);

// Whether a chip's EQ blocks are all enabled in its image (registers 0x0E-0x15),
// which the "Enable" radio of that chip shows.
bool IsFilterEnabledInImage(const std::atomic<uint8_t>* image);
