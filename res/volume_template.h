/*
 * Builds the control tables of the two volume pages from a shared list and a short list of extras
 * for each chip. CommonControls produces the shared part, shifting its ids and choosing whether
 * the offset slider shows; JoinControls takes that part and the chip's extras, and the result goes
 * into the page's template. Extras bypass the shift and carry their final ids. A control wanted on
 * both pages belongs in the shared list, unless its number is not 4000 apart between the chips.
 */
#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"
#include "res/join_controls.h"

// Templates 133 (Volume, chip 1) and 152 (chip 2). Chip 2 has the same controls
// with ids + 4000, shows the offset slider, and adds the output switches, the
// filter bypass radios of both chips and its own cross-chip link boxes.
namespace volume_ids {
constexpr int kMaster = 1100;
constexpr int kFine = 1101;
constexpr int kCh1 = 1102;
constexpr int kCh2 = 1103;
constexpr int kOffset = 1104;
constexpr int kMasterLevel = 1105;
constexpr int kMasterValue = 1106;
constexpr int kFineValue = 1107;
constexpr int kCh1Level = 1108;
constexpr int kCh1Value = 1109;
constexpr int kCh2Level = 1110;
constexpr int kCh2Value = 1111;
constexpr int kOffsetLevel = 1112;
constexpr int kChannelLink = 1113;
constexpr int kPrescaler = 1114;
constexpr int kPrescalerValue = 1115;
// The four results, 1116 to 1119, are read-only edits on the page; the five inputs, 1120 to 1124,
// can be typed into.
constexpr int kCurrent = 1116;
constexpr int kPower1 = 1117;
constexpr int kPower10 = 1118;
constexpr int kSpeakerVpeak = 1119;
constexpr int kPvdd = 1120;
constexpr int kRdsOn = 1121;
constexpr int kInductorR = 1122;
constexpr int kOtherLoss = 1123;
constexpr int kImpedance = 1124;
constexpr int kBrowse = 1125;
// Config button k (0-4) is kConfig0 + k, so config3 is 1129 on chip 1 and 5129 on chip 2. The run
// ends right before kChipMark and, once shifted, before kMainSwitch; a sixth button would collide
// with both.
constexpr int kConfig0 = 1126;
constexpr int kConfigCount = 5;
// Chip 1 only.
constexpr int kChipMark = 1131;
constexpr int kVolumeLink = 1481;
constexpr int kPrescalerLink = 1483;
// Chip 2 only (not shifted).
constexpr int kMainSwitch = 5131;
constexpr int kSubSwitch = 5132;
constexpr int kSwitchLink = 5133;
// Not kChipMark + 4000: that sum is 5131, already taken by kMainSwitch. The chip marks therefore
// have to stay out of CommonControls.
constexpr int kChipMarkWF = 5134;
constexpr int kBypass1 = 1349;
constexpr int kEnable1 = 1350;
constexpr int kBypass2 = 1351;
constexpr int kEnable2 = 1352;
// The same number as kVolumeLink on chip 1's page, where it is the volume link. Code serving both
// pages must pick the constant by page, or a click on one link is taken for the other.
constexpr int kPrescalerLinkWF = 1481;
constexpr int kVolumeLinkWF = 1484;
}  // namespace volume_ids

namespace volume_template_detail {

// Must match the entries in CommonControls: more do not compile, while fewer leave default entries
// between the shared controls and the extras.
constexpr size_t kCommonCount = 55;

// idOffset is 0 for chip 1 and 4000 for chip 2. offsetStyle goes to the offset slider and its
// level text alone; their "Offset" heading is in kChipTwoExtras, so chip 1 has no heading for the
// hidden slider.
constexpr std::array<ControlTemplate, kCommonCount> CommonControls(int idOffset, uint32_t offsetStyle)
{
    using namespace volume_ids;
    // Only controls with an id go through here: the prescaler slider is 1113 on chip 1 and 5113 on
    // chip 2. Labels pass -1 directly, which a shift would turn into 3999.
    const auto id = [idOffset](int chipOneId) { return chipOneId + idOffset; };
    // The level and value captions are fixed starting texts; nothing here derives them from a
    // slider position. The config buttons start disabled while Browse is enabled, so they need
    // enabling before they can be clicked.
    return {{
        {ControlKind::GroupBox, -1, "Volume", {10, 6, 460, 318}},
        {ControlKind::Static, -1, "Master", {24, 24, 70, 20}},
        {ControlKind::Static, -1, "Fine", {104, 24, 70, 20}},
        {ControlKind::Static, -1, "CH1", {184, 24, 70, 20}},
        {ControlKind::Static, -1, "CH2", {264, 24, 70, 20}},
        {ControlKind::Slider, id(kMaster), "", {34, 46, 30, 190}, kStyleVertical},
        {ControlKind::Slider, id(kFine), "", {114, 46, 30, 190}, kStyleVertical},
        {ControlKind::Slider, id(kCh1), "", {194, 46, 30, 190}, kStyleVertical},
        {ControlKind::Slider, id(kCh2), "", {274, 46, 30, 190}, kStyleVertical},
        {ControlKind::Slider, id(kOffset), "", {364, 46, 30, 190}, kStyleVertical | offsetStyle},
        {ControlKind::Static, id(kMasterLevel), "-295.000 dB", {16, 242, 90, 20}},
        {ControlKind::Static, id(kMasterValue), "0x00", {24, 264, 70, 20}},
        {ControlKind::Static, id(kFineValue), "0x00", {104, 264, 70, 20}},
        {ControlKind::Static, id(kCh1Level), "0.0 dB", {180, 242, 80, 20}},
        {ControlKind::Static, id(kCh1Value), "0x9F", {184, 264, 70, 20}},
        {ControlKind::Static, id(kCh2Level), "0.0 dB", {260, 242, 80, 20}},
        {ControlKind::Static, id(kCh2Value), "0x9F", {264, 264, 70, 20}},
        {ControlKind::Static, id(kOffsetLevel), "0.0 dB", {350, 242, 80, 20}, offsetStyle},
        {ControlKind::CheckBox, id(kChannelLink), "", {214, 290, 70, 26}, kStylePushLike},
        {ControlKind::GroupBox, -1, "Prescaler", {480, 6, 520, 318}},
        {ControlKind::Static, -1, "CH1/2", {494, 24, 60, 20}},
        {ControlKind::Slider, id(kPrescaler), "", {504, 46, 30, 190}, kStyleVertical},
        {ControlKind::Static, id(kPrescalerValue), "0x4C", {494, 242, 70, 20}},
        {ControlKind::Static, -1, "PVDD(Supply voltage)", {580, 30, 190, 22}},
        {ControlKind::Edit, id(kPvdd), "", {780, 28, 80, 24}},
        {ControlKind::Static, -1, "V", {866, 30, 40, 22}},
        {ControlKind::Static, -1, "PWM Output RDS_on", {580, 58, 190, 22}},
        {ControlKind::Edit, id(kRdsOn), "", {780, 56, 80, 24}},
        {ControlKind::Static, -1, "Ohm", {866, 58, 40, 22}},
        {ControlKind::Static, -1, "Inductor Resistance", {580, 86, 190, 22}},
        {ControlKind::Edit, id(kInductorR), "", {780, 84, 80, 24}},
        {ControlKind::Static, -1, "Ohm", {866, 86, 40, 22}},
        {ControlKind::Static, -1, "Other Loss", {580, 114, 190, 22}},
        {ControlKind::Edit, id(kOtherLoss), "", {780, 112, 80, 24}},
        {ControlKind::Static, -1, "Speaker Impedance", {580, 142, 190, 22}},
        {ControlKind::Edit, id(kImpedance), "", {780, 140, 80, 24}},
        {ControlKind::Static, -1, "Ohm", {866, 142, 40, 22}},
        {ControlKind::Static, -1, "Current(Ipeak)", {580, 184, 190, 22}},
        {ControlKind::Edit, id(kCurrent), "", {780, 182, 100, 24}, kStyleReadOnly},
        {ControlKind::Static, -1, "A", {886, 184, 40, 22}},
        {ControlKind::Static, -1, "Power(THD 1%)", {580, 212, 190, 22}},
        {ControlKind::Edit, id(kPower1), "", {780, 210, 100, 24}, kStyleReadOnly},
        {ControlKind::Static, -1, "W", {886, 212, 40, 22}},
        {ControlKind::Static, -1, "(THD 10%)", {580, 240, 190, 22}},
        {ControlKind::Edit, id(kPower10), "", {780, 238, 100, 24}, kStyleReadOnly},
        {ControlKind::Static, -1, "W", {886, 240, 40, 22}},
        {ControlKind::Static, -1, "Speaker Vpeak", {580, 268, 190, 22}},
        {ControlKind::Edit, id(kSpeakerVpeak), "", {780, 266, 100, 24}, kStyleReadOnly},
        {ControlKind::Static, -1, "V", {886, 268, 40, 22}},
        {ControlKind::Button, id(kBrowse), "Browse config files", {1010, 10, 180, 30}},
        {ControlKind::Button, id(kConfig0), "config0", {1010, 46, 180, 28}, kStyleDisabled},
        {ControlKind::Button, id(kConfig0 + 1), "config1", {1010, 78, 180, 28}, kStyleDisabled},
        {ControlKind::Button, id(kConfig0 + 2), "config2", {1010, 110, 180, 28}, kStyleDisabled},
        {ControlKind::Button, id(kConfig0 + 3), "config3", {1010, 142, 180, 28}, kStyleDisabled},
        {ControlKind::Button, id(kConfig0 + 4), "config4", {1010, 174, 180, 28}, kStyleDisabled},
    }};
}

// All three start hidden, so chip 1's page shows neither its mark nor the link boxes until they
// are made visible. The link boxes share their positions with chip 2's, at x 294 and 494.
inline constexpr std::array<ControlTemplate, 3> kChipOneExtras{{
    {ControlKind::Static, volume_ids::kChipMark, "", {1200, 10, 80, 44}, kStyleHidden},
    {ControlKind::CheckBox, volume_ids::kVolumeLink, "", {294, 290, 70, 26}, kStyleHidden | kStylePushLike},
    {ControlKind::CheckBox, volume_ids::kPrescalerLink, "", {494, 290, 70, 26}, kStyleHidden | kStylePushLike},
}};

// Each Bypass radio carries kStyleGroupStart, which keeps the #1 and #2 pairs independent; without
// it on the second, all four would form one choice. Each Enable must directly follow its Bypass.
// The link box at x 1114 stands between the Main and Sub switches it belongs with.
inline constexpr std::array<ControlTemplate, 13> kChipTwoExtras{{
    {ControlKind::Static, -1, "Offset", {350, 24, 70, 20}},
    {ControlKind::Static, volume_ids::kChipMarkWF, "", {1200, 10, 80, 44}},
    {ControlKind::CheckBox, volume_ids::kVolumeLinkWF, "", {294, 290, 70, 26}, kStylePushLike},
    {ControlKind::CheckBox, volume_ids::kPrescalerLinkWF, "", {494, 290, 70, 26}, kStylePushLike},
    {ControlKind::CheckBox, volume_ids::kMainSwitch, "Main OFF", {1010, 214, 100, 28}, kStylePushLike},
    {ControlKind::CheckBox, volume_ids::kSwitchLink, "", {1114, 214, 50, 28}, kStylePushLike},
    {ControlKind::CheckBox, volume_ids::kSubSwitch, "Sub OFF", {1168, 214, 100, 28}, kStylePushLike},
    {ControlKind::GroupBox, -1, "#1 EQ", {1010, 250, 130, 74}},
    {ControlKind::Radio, volume_ids::kBypass1, "Bypass", {1018, 270, 110, 22}, kStyleGroupStart},
    {ControlKind::Radio, volume_ids::kEnable1, "Enable", {1018, 294, 110, 22}},
    {ControlKind::GroupBox, -1, "#2 EQ", {1150, 250, 130, 74}},
    {ControlKind::Radio, volume_ids::kBypass2, "Bypass", {1158, 270, 110, 22}, kStyleGroupStart},
    {ControlKind::Radio, volume_ids::kEnable2, "Enable", {1158, 294, 110, 22}},
}};

}  // namespace volume_template_detail

// Chip 1 has 55 shared entries and 3 extras. The shift and the style must be chosen together with
// the matching extras, since the extras' ids are already final.
inline constexpr auto kVolumeControls =
    JoinControls(volume_template_detail::CommonControls(0, kStyleHidden),
                                 volume_template_detail::kChipOneExtras);
// Chip 2 has 55 shared entries and 13 extras, with the offset slider visible.
inline constexpr auto kVolumeWFControls =
    JoinControls(volume_template_detail::CommonControls(4000, kStyleNone),
                                 volume_template_detail::kChipTwoExtras);
// Both templates have the same size, so chip 2's extra switches and radios must fit the space that
// stays empty on chip 1's page.
inline constexpr DialogTemplate kVolumeTemplate{133, "", 1290, 330, kVolumeControls};
inline constexpr DialogTemplate kVolumeWFTemplate{152, "", 1290, 330, kVolumeWFControls};
