/*
 * Builds the control tables of the two bass enhancement pages with one constexpr function, so both
 * chips share a single layout. Each call passes a ChipIds record holding the id shift, the ids
 * that do not follow that shift and the style of the chip mark. The finished tables then go into
 * the two dialog templates. A layout change therefore reaches both chips, while a new control
 * whose number is set apart on each chip also needs a field in ChipIds.
 */
#pragma once

#include <array>

#include "platform/dialog_template.h"

// Templates 141 (bass enhancement "Subrix", chip 1) and 156 (chip 2). Chip 2 has
// the same controls with ids + 4000, except the filter controls and the group box,
// which have ids of their own, and shows its chip mark.
namespace subrix_ids {
constexpr int kTvVolume = 1300;
constexpr int kTvVolumeText = 1301;
constexpr int kOnOff = 1302;
constexpr int kDisable = 1303;
constexpr int kEnable = 1304;
constexpr int kLd2 = 1305;
constexpr int kLd3 = 1306;
// Point k (0-4): volume edit kVolume0 + k, gain edit kGain0 + k.
constexpr int kVolume0 = 1307;
// The four runs lie end to end: volumes 1307-1311, gains 1312-1316, float slopes 1317-1320 and hex
// slopes 1321-1324, with kCurrentGain next at 1325. One more point in a run would take the first
// id of whatever follows it.
constexpr int kGain0 = 1312;
// Slope k (0-3): "%3.2f" in kSlopeFloat0 + k, "%02X" in kSlopeHex0 + k.
constexpr int kSlopeFloat0 = 1317;
constexpr int kSlopeHex0 = 1321;
constexpr int kCurrentGain = 1325;
constexpr int kApply = 1326;
constexpr int kChipMark = 1327;
// The filter controls and the group box are numbered apart on each chip.
constexpr int kFilterType = 1354;
// No fixed shift leads from these ids to the WF ones: FC goes from 1351 to 1352, the type list
// from 1354 to 1356 and the Apply button from 1329 to 1353.
constexpr int kFc = 1351;
constexpr int kQ = 1355;
constexpr int kFilterApply = 1329;
constexpr int kModeGroup = 1488;
constexpr int kFilterTypeWF = 1356;
constexpr int kFcWF = 1352;
constexpr int kQWF = 1357;
constexpr int kFilterApplyWF = 1353;
constexpr int kModeGroupWF = 1489;
}  // namespace subrix_ids

// The items of the filter type list, by g_SubrixFilterType.
inline constexpr const char* kSubrixFilterTypeItems[] = {"LPF", "BPF"};

namespace subrix_template_detail {

// Must equal the number of entries in SubrixControls. An extra entry does not compile, but a
// missing one goes unreported: the array is then filled up with default entries at its end.
constexpr int kControlCount = 45;

// The two calls below fill this by position. The first six fields are all ints, so swapping two
// values still compiles and gives controls each other's ids.
struct ChipIds {
    int offset;
    int filterType;
    int fc;
    int q;
    int filterApply;
    int modeGroup;
    // The whole style of the chip mark: kStyleHidden for chip 1, kStyleNone for chip 2.
    uint32_t markStyle;
};

constexpr std::array<ControlTemplate, kControlCount> SubrixControls(const ChipIds& ids)
{
    using namespace subrix_ids;
    // Applies the chip's shift: gain edit 4 is 1312 + 4 = 1316 on chip 1 and 5316 on chip 2.
    // Labels write -1 directly and the filter controls take their numbers from ids, because the
    // shift would alter both on chip 2.
    const auto id = [&ids](int chipOneId) { return chipOneId + ids.offset; };
    // Point k sits at y = 54 + 34k, so point 4 is at 190. Among the radios only Disable carries
    // kStyleGroupStart; keep Disable, Enable, LD2 and LD3 consecutive so that they remain one
    // choice. LD2, LD3, the ON/OFF box and the slope columns are hidden on both chips but keep
    // their ids and places.
    std::array<ControlTemplate, kControlCount> c{{
        {ControlKind::Static, -1, "Volume", {10, 10, 60, 20}},
        {ControlKind::Slider, id(kTvVolume), "", {20, 34, 30, 240}, kStyleVertical},
        {ControlKind::Static, id(kTvVolumeText), "", {10, 282, 60, 22}},
        {ControlKind::GroupBox, ids.modeGroup, "Subrix", {84, 10, 150, 190}},
        {ControlKind::CheckBox, id(kOnOff), "OFF", {96, 32, 120, 22}, kStyleHidden},
        {ControlKind::Radio, id(kDisable), "Disable", {96, 60, 120, 24}, kStyleGroupStart},
        {ControlKind::Radio, id(kEnable), "Enable", {96, 88, 120, 24}},
        {ControlKind::Radio, id(kLd2), "LD2", {96, 116, 120, 24}, kStyleHidden},
        {ControlKind::Radio, id(kLd3), "LD3", {96, 144, 120, 24}, kStyleHidden},
        {ControlKind::GroupBox, -1, "Manual Input", {248, 10, 170, 226}},
        {ControlKind::Static, -1, "Volume", {260, 30, 70, 20}},
        {ControlKind::Static, -1, "Gain", {340, 30, 70, 20}},
        {ControlKind::Edit, id(kVolume0), "", {260, 54, 64, 26}},
        {ControlKind::Edit, id(kVolume0 + 1), "", {260, 88, 64, 26}},
        {ControlKind::Edit, id(kVolume0 + 2), "", {260, 122, 64, 26}},
        {ControlKind::Edit, id(kVolume0 + 3), "", {260, 156, 64, 26}},
        {ControlKind::Edit, id(kVolume0 + 4), "", {260, 190, 64, 26}},
        {ControlKind::Edit, id(kGain0), "", {340, 54, 64, 26}},
        {ControlKind::Edit, id(kGain0 + 1), "", {340, 88, 64, 26}},
        {ControlKind::Edit, id(kGain0 + 2), "", {340, 122, 64, 26}},
        {ControlKind::Edit, id(kGain0 + 3), "", {340, 156, 64, 26}},
        {ControlKind::Edit, id(kGain0 + 4), "", {340, 190, 64, 26}},
        {ControlKind::GroupBox, -1, "Calculated Slope", {432, 10, 170, 192}, kStyleHidden},
        {ControlKind::Static, -1, "Float", {444, 30, 70, 20}, kStyleHidden},
        {ControlKind::Static, -1, "Hexa", {524, 30, 70, 20}, kStyleHidden},
        {ControlKind::Edit, id(kSlopeFloat0), "", {444, 54, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeFloat0 + 1), "", {444, 88, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeFloat0 + 2), "", {444, 122, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeFloat0 + 3), "", {444, 156, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeHex0), "", {524, 54, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeHex0 + 1), "", {524, 88, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeHex0 + 2), "", {524, 122, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::Edit, id(kSlopeHex0 + 3), "", {524, 156, 64, 26}, kStyleReadOnly | kStyleHidden},
        {ControlKind::GroupBox, -1, "Calculated Gain(dB)", {248, 246, 170, 60}},
        {ControlKind::Edit, id(kCurrentGain), "", {260, 268, 100, 26}, kStyleReadOnly},
        {ControlKind::Button, id(kApply), "Apply", {432, 268, 90, 30}},
        {ControlKind::Static, id(kChipMark), "", {96, 220, 100, 44}, ids.markStyle},
        {ControlKind::GroupBox, -1, "BQF", {616, 10, 220, 190}},
        {ControlKind::Static, -1, "Type", {628, 36, 80, 22}},
        {ControlKind::ComboBox, ids.filterType, "", {716, 34, 100, 26}},
        {ControlKind::Static, -1, "FC (Hz)", {628, 72, 80, 22}},
        {ControlKind::Edit, ids.fc, "", {716, 70, 100, 26}},
        {ControlKind::Static, -1, "Q factor", {628, 108, 80, 22}},
        {ControlKind::Edit, ids.q, "", {716, 106, 100, 26}},
        {ControlKind::Button, ids.filterApply, "Apply", {716, 148, 100, 30}},
    }};
    return c;
}

}  // namespace subrix_template_detail

inline constexpr auto kSubrixControls = subrix_template_detail::SubrixControls(
    {0, subrix_ids::kFilterType, subrix_ids::kFc, subrix_ids::kQ, subrix_ids::kFilterApply, subrix_ids::kModeGroup,
     kStyleHidden});
inline constexpr auto kSubrixWFControls = subrix_template_detail::SubrixControls(
    {4000, subrix_ids::kFilterTypeWF, subrix_ids::kFcWF, subrix_ids::kQWF, subrix_ids::kFilterApplyWF,
     subrix_ids::kModeGroupWF, kStyleNone});

inline constexpr DialogTemplate kSubrixTemplate{141, "", 850, 320, kSubrixControls};
inline constexpr DialogTemplate kSubrixWFTemplate{156, "", 850, 320, kSubrixWFControls};
