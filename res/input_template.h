/*
 * Builds the Input dialogs of both chips from one constexpr function, which takes an id offset,
 * the left edges of the two halves and a style for the chip mark. The fixed controls come from a
 * list and the four mixers from a loop that writes after them. The two results are stored as
 * constants and bound to templates 131 and 150.
 */
#pragma once

#include <array>

#include "platform/dialog_template.h"

// Templates 131 (Input, chip 1) and 150 (chip 2: the same controls, ids + 4000,
// the mixer groups on the left and the chip mark shown).
namespace input_ids {
constexpr int kI2sSlave = 1000;
constexpr int kGeneralSerial = 1001;
constexpr int kJustify = 1002;
constexpr int kBitOrder = 1003;
constexpr int kBitSize = 1004;
constexpr int kBckRatio = 1005;
constexpr int kMclk = 1006;
// Mixer n (0-3): slider kMixerSlider + 4n, dB text + 1, code text + 2, polarity + 3.
constexpr int kMixerSlider = 1008;
// Mixer 3 ends at 1008 + 12 + 3 = 1023, right below kChipMark, so there is no room for a fifth
// mixer.
constexpr int kMixerStride = 4;
constexpr int kChipMark = 1024;
}  // namespace input_ids

// The items of combos 1002-1006, in register value order.
inline constexpr const char* kJustifyItems[] = {"Left", "Right"};
inline constexpr const char* kBitOrderItems[] = {"MSB first", "LSB first"};
inline constexpr const char* kBitSizeItems[] = {"24 bit", "20 bit", "18 bit", "16 bit"};
inline constexpr const char* kBckRatioItems[] = {"64", "48", "32"};
inline constexpr const char* kMclkItems[] = {"3.072(48)/2.8224(44.1) MHz", "6.144(96) MHz", "2.048(32) MHz"};

namespace input_template_detail {

constexpr int kControlCount = 39;

constexpr std::array<ControlTemplate, kControlCount> InputControls(int idOffset, int formatX, int mixerX,
                                                                   uint32_t markStyle)
{
    using namespace input_ids;
    const int f = formatX;
    const int m = mixerX;
    // Wraps real ids only; labels and frames pass a literal -1 outside it, so the offset never
    // touches them.
    const auto id = [idOffset](int chipOneId) { return chipOneId + idOffset; };
    std::array<ControlTemplate, kControlCount> c{{
        {ControlKind::GroupBox, -1, "Input Format Select", {f, 10, 260, 84}},
        {ControlKind::Radio, id(kI2sSlave), "I2S / Slave", {f + 12, 32, 220, 24}, kStyleGroupStart},
        {ControlKind::Radio, id(kGeneralSerial), "General Serial / Slave", {f + 12, 60, 220, 24}},
        {ControlKind::GroupBox, -1, "General Serial Audio Format", {f, 104, 260, 160}},
        {ControlKind::Static, -1, "Justify", {f + 12, 128, 100, 24}},
        {ControlKind::ComboBox, id(kJustify), "", {f + 120, 126, 128, 26}, kStyleDisabled},
        {ControlKind::Static, -1, "Bit order", {f + 12, 160, 100, 24}},
        {ControlKind::ComboBox, id(kBitOrder), "", {f + 120, 158, 128, 26}, kStyleDisabled},
        {ControlKind::Static, -1, "Bit size", {f + 12, 192, 100, 24}},
        {ControlKind::ComboBox, id(kBitSize), "", {f + 120, 190, 128, 26},
         kStyleDisabled},
        {ControlKind::Static, -1, "BCK/WCK ratio", {f + 12, 224, 100, 24}},
        {ControlKind::ComboBox, id(kBckRatio), "", {f + 120, 222, 128, 26}, kStyleDisabled},
        {ControlKind::GroupBox, -1, "Master Clock Frequency", {f, 274, 260, 64}},
        {ControlKind::ComboBox, id(kMclk), "",
         {f + 12, 300, 236, 26}},
        {ControlKind::Edit, id(kChipMark), "", {f, 350, 80, 44}, kStyleReadOnly | markStyle},
        {ControlKind::GroupBox, -1, "Channel 1 Out", {m, 10, 140, 420}},
        {ControlKind::Static, -1, "CH1 In", {m + 8, 32, 60, 20}},
        {ControlKind::Static, -1, "CH2 In", {m + 72, 32, 60, 20}},
        {ControlKind::GroupBox, -1, "Channel 2 Out", {m + 150, 10, 140, 420}},
        {ControlKind::Static, -1, "CH1 In", {m + 158, 32, 60, 20}},
        {ControlKind::Static, -1, "CH2 In", {m + 222, 32, 60, 20}},
    }};
    for (int n = 0; n < 4; ++n) {
        // Mixers 2 and 3 get 22 more to step into the second frame: x is m + 8, m + 72, m + 158
        // and m + 222, matching the "CH1 In" and "CH2 In" headings.
        const int x = m + 8 + 64 * n + (n >= 2 ? 22 : 0);
        const int base = kMixerSlider + kMixerStride * n;
        // The list above fills entries 0-20, hence 21. A control added there must raise all four
        // starting indexes, or mixer 0 overwrites it. The four parts of a mixer are all centered
        // on x + 29.
        c[21 + 4 * n] = {ControlKind::Slider, id(base), "", {x + 14, 56, 30, 250}, kStyleVertical};
        c[22 + 4 * n] = {ControlKind::Static, id(base + 1), "0.0 dB", {x - 4, 312, 66, 20}};
        c[23 + 4 * n] = {ControlKind::Static, id(base + 2), "0x4E", {x - 4, 336, 66, 20}};
        c[24 + 4 * n] = {ControlKind::CheckBox, id(base + 3), "P", {x + 8, 364, 42, 28}, kStylePushLike};
    }
    return c;
}

}  // namespace input_template_detail

inline constexpr auto kInputControls = input_template_detail::InputControls(0, 10, 280, kStyleHidden);
// The halves swap sides: mixers span 10-300 and the format groups 320-580, hence a width of 600
// against 590.
inline constexpr auto kInputWFControls = input_template_detail::InputControls(4000, 320, 10, kStyleNone);
inline constexpr DialogTemplate kInputTemplate{131, "", 590, 440, kInputControls};
inline constexpr DialogTemplate kInputWFTemplate{150, "", 600, 440, kInputWFControls};
