#pragma once

#include <array>

#include "platform/dialog_template.h"

// Templates 136 (DRC band split, chip 1) and 155 (chip 2: ids + 4000, except the
// "Show Readback" box, 1585). The graph window floats to the left of the
// controls, so they sit at the page's right.
namespace qmf_ids {
constexpr int kApply = 1000;
constexpr int kFrequency = 1001;
constexpr int kSubFrequency = 1002;
constexpr int kFrequencySlider = 1003;
constexpr int kSubFrequencySlider = 1004;
constexpr int kInput = 1005;
constexpr int kOrder = 1006;
constexpr int kShowReadback = 1584;
constexpr int kShowReadbackWF = 1585;
}  // namespace qmf_ids

// The order list's items; its selection index is what the settings keep.
inline constexpr const char* kSplitOrderItems[] = {"1", "3"};

namespace qmf_template_detail {

constexpr std::array<ControlTemplate, 13> QmfControls(int idOffset, int readbackId)
{
    using namespace qmf_ids;
    const auto id = [idOffset](int chipOneId) { return chipOneId + idOffset; };
    return {{
        {ControlKind::Static, -1, "Low/High \nFC", {500, 6, 80, 36}},
        {ControlKind::Edit, id(kFrequency), "20", {500, 44, 70, 26}},
        {ControlKind::Slider, id(kFrequencySlider), "", {520, 76, 30, 240}, kStyleVertical},
        {ControlKind::Static, -1, "Sub \nFC", {590, 6, 80, 36}},
        {ControlKind::Edit, id(kSubFrequency), "20", {590, 44, 70, 26}, kStyleDisabled},
        {ControlKind::Slider, id(kSubFrequencySlider), "", {610, 76, 30, 240}, kStyleVertical | kStyleDisabled},
        {ControlKind::Static, -1, "Input", {680, 20, 60, 20}},
        {ControlKind::Edit, id(kInput), "0", {680, 44, 60, 26}},
        {ControlKind::Static, -1, "dB", {746, 48, 30, 20}},
        {ControlKind::Static, -1, "Order", {680, 84, 60, 20}, kStyleHidden},
        {ControlKind::ComboBox, id(kOrder), "", {680, 106, 60, 26}, kStyleHidden},
        {ControlKind::Button, id(kApply), "Apply", {680, 150, 100, 30}},
        {ControlKind::CheckBox, readbackId, "Show Readback", {680, 196, 140, 26}},
    }};
}

}  // namespace qmf_template_detail

inline constexpr auto kQmfControls = qmf_template_detail::QmfControls(0, qmf_ids::kShowReadback);
inline constexpr auto kQmfWFControls = qmf_template_detail::QmfControls(4000, qmf_ids::kShowReadbackWF);
inline constexpr DialogTemplate kQmfTemplate{136, "", 840, 330, kQmfControls};
inline constexpr DialogTemplate kQmfWFTemplate{155, "", 840, 330, kQmfWFControls};
