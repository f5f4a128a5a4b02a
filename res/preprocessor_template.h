#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"

// Templates 132 (Preprocessor, chip 1) and 151 (chip 2: the same controls, ids +
// 4000, the chip mark shown). Each band row of a channel is one radio group:
// "Bypass", "Enable" and, where the band has one, its special mode.
namespace preprocessor_ids {
constexpr int kBandCount = 16;
// The "Bypass" radio of each band on channel 1; "Enable" is + 1, the third + 2.
constexpr int kFirstRadio[kBandCount] = {2100, 2103, 2106, 2109, 2111, 2113, 2115, 2118,
                                         2121, 2124, 2127, 2130, 2133, 2136, 2139, 2141};
constexpr int kRadioCount[kBandCount] = {3, 3, 3, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2};
// Channel 2's radios follow channel 1's.
constexpr int kChannelStride = 43;
constexpr int kApeqOff = 2186;
constexpr int kApeqOn = 2187;
constexpr int kChipMark = 2188;
}  // namespace preprocessor_ids

namespace preprocessor_template_detail {

// The third radio's caption; the "LD" radios are set from the bass-feature page
// only, and BQ13 / BQ14 never take APEQ, so those stay hidden.
struct ThirdRadio {
    const char* caption;
    uint32_t style;
};
constexpr ThirdRadio kThird[preprocessor_ids::kBandCount] = {
    {"Subrix", kStyleNone}, {"LD", kStyleHidden},   {"LD", kStyleHidden},   {"", kStyleNone},
    {"", kStyleNone},       {"", kStyleNone},       {"APEQ", kStyleNone},   {"APEQ", kStyleNone},
    {"APEQ", kStyleNone},   {"APEQ", kStyleNone},   {"APEQ", kStyleNone},   {"APEQ", kStyleNone},
    {"APEQ", kStyleHidden}, {"APEQ", kStyleHidden}, {"", kStyleNone},       {"", kStyleNone},
};
constexpr const char* kBandNames[preprocessor_ids::kBandCount] = {
    "BQ1", "BQ2", "BQ3", "BQ4", "BQ5", "BQ6", "BQ7", "BQ8", "BQ9", "BQ10", "BQ11", "BQ12", "BQ13", "BQ14", "BQ15", "BQ16"};

constexpr size_t kChannelControls = 1 + 16 + 43;
constexpr size_t kControlCount = 2 * kChannelControls + 4;
constexpr int kRowHeight = 24;
constexpr int kGroupWidth = 270;

constexpr std::array<ControlTemplate, kControlCount> PreprocessorControls(int idOffset, uint32_t markStyle)
{
    using namespace preprocessor_ids;
    std::array<ControlTemplate, kControlCount> controls{};
    size_t n = 0;
    for (int channel = 0; channel < 2; ++channel) {
        const int x = 10 + channel * (kGroupWidth + 10);
        controls[n++] = {ControlKind::GroupBox, -1, channel == 0 ? "Biquad Config(CH1)" : "Biquad Config(CH2)",
                         {x, 6, kGroupWidth, 30 + kBandCount * kRowHeight}};
        for (int band = 0; band < kBandCount; ++band) {
            const int y = 28 + band * kRowHeight;
            const int first = kFirstRadio[band] + channel * kChannelStride + idOffset;
            controls[n++] = {ControlKind::Static, -1, kBandNames[band], {x + 8, y, 44, 22}};
            controls[n++] = {ControlKind::Radio, first, "Bypass", {x + 54, y, 70, 22}, kStyleGroupStart};
            controls[n++] = {ControlKind::Radio, first + 1, "Enable", {x + 126, y, 70, 22}};
            if (kRadioCount[band] == 3)
                controls[n++] = {ControlKind::Radio, first + 2, kThird[band].caption, {x + 198, y, 68, 22},
                                 kThird[band].style};
        }
    }
    const int y = 46 + kBandCount * kRowHeight;
    controls[n++] = {ControlKind::Static, -1, "APEQ Path", {18, y, 90, 22}};
    controls[n++] = {ControlKind::Radio, kApeqOff + idOffset, "OFF", {110, y, 60, 22}, kStyleGroupStart};
    controls[n++] = {ControlKind::Radio, kApeqOn + idOffset, "ON", {172, y, 60, 22}};
    controls[n++] = {ControlKind::Edit, kChipMark + idOffset, "", {450, y - 12, 90, 44}, kStyleReadOnly | markStyle};
    return controls;
}

}  // namespace preprocessor_template_detail

inline constexpr auto kPreprocessorControls = preprocessor_template_detail::PreprocessorControls(0, kStyleHidden);
inline constexpr auto kPreprocessorWFControls = preprocessor_template_detail::PreprocessorControls(4000, kStyleNone);
inline constexpr DialogTemplate kPreprocessorTemplate{132, "", 570, 470, kPreprocessorControls};
inline constexpr DialogTemplate kPreprocessorWFTemplate{151, "", 570, 470, kPreprocessorWFControls};
