/*
 * Lays out the pattern filter page as constant data: file selection and generation along the
 * bottom, SPL loading, frequency range and results on the right. The table takes its ids from the
 * constants, so an id is changed in one place. The upper left is left empty for the band editors,
 * which are not entries of this table. Two runs of ids are addressed as a base plus an offset, so
 * their order must match the order of the controls.
 */
#pragma once

#include "platform/dialog_template.h"

// Template 110: the pattern filter page. The 32 band editors (template 111) sit
// in two rows of eight from (50, 50); the controls below them.
namespace pattern_ids {
// This button and kSaveOutput are created disabled, so neither can be used until code enables it.
// The number is also the load button of template 108, so it identifies a control only within its
// own dialog.
constexpr int kGenerate = 1611;
constexpr int kBasePath = 1612;
constexpr int kTargetPath = 1613;
constexpr int kSaveOutput = 1614;
constexpr int kSelectBase = 1615;
constexpr int kSelectTarget = 1616;
constexpr int kSelectInput = 1617;
constexpr int kInputPath = 1618;
// The check boxes use this base plus 0 to 3, so "IN" is 1621 + 2 = 1623. The run cannot simply
// grow: a fifth box would get 1625, which is kAmpChipType.
constexpr int kCountryKR = 1621;  // 1621-1624: "KR", "EU", "IN", "ETC"
constexpr int kCountryCount = 4;
constexpr int kAmpChipType = 1625;
constexpr int kStandWallmount = 1626;
// The channel list starts disabled and, like the other two lists on this page, has no items in the
// table.
constexpr int kChannel = 1633;
constexpr int kLoadSplTW = 1634;
constexpr int kLoadSplWF = 1635;
constexpr int kBaseSpl = 1637;
constexpr int kRangeLow = 1638;
constexpr int kRangeHigh = 1639;
// Offsets 0 to 3 are min peak frequency, max peak frequency, min deviation and max deviation.
// "Unknown" is the text shown until a result replaces it.
constexpr int kMinPeakFreq = 1640;  // 1640-1643: the four "Unknown" labels
}  // namespace pattern_ids

// Entries that give no style take the default of ControlTemplate. The amp chip and stand lists are
// editable, so their text may be something that is not among the items, and code reading them
// cannot rely on a selection index alone.
inline constexpr ControlTemplate kPatternFilterControls[] = {
    {ControlKind::GroupBox, -1, "Pattern Filer Design", {10, 10, 1140, 560}},
    {ControlKind::Button, pattern_ids::kSelectBase, "Select Base Filter", {50, 390, 170, 26}},
    {ControlKind::Edit, pattern_ids::kBasePath, "", {230, 390, 420, 26}},
    {ControlKind::Button, pattern_ids::kSelectTarget, "Select Target Filter", {50, 422, 170, 26}},
    {ControlKind::Edit, pattern_ids::kTargetPath, "", {230, 422, 420, 26}},
    {ControlKind::Button, pattern_ids::kSelectInput, "Select Input Filter", {50, 454, 170, 26}},
    {ControlKind::Edit, pattern_ids::kInputPath, "", {230, 454, 420, 26}},
    {ControlKind::Button, pattern_ids::kGenerate, "Generate Output Filter", {50, 492, 290, 30}, kStyleDisabled},
    {ControlKind::Button,
     pattern_ids::kSaveOutput,
     "Save Generated Output Filter",
     {360, 492, 290, 30},
     kStyleDisabled},
    {ControlKind::ComboBox, pattern_ids::kChannel, "", {760, 60, 90, 24}, kStyleDisabled},
    {ControlKind::Button, pattern_ids::kLoadSplTW, "Load SPL TW", {760, 96, 150, 26}},
    {ControlKind::Button, pattern_ids::kLoadSplWF, "Load SPL WF", {760, 128, 150, 26}},
    {ControlKind::Static, -1, "Base SPL[db]", {760, 166, 110, 20}},
    {ControlKind::Edit, pattern_ids::kBaseSpl, "", {880, 162, 70, 24}},
    {ControlKind::Static, -1, "Ampchip Type", {690, 394, 120, 20}},
    {ControlKind::ComboBox, pattern_ids::kAmpChipType, "", {820, 390, 160, 24}, kStyleEditable},
    {ControlKind::Static, -1, "Stand / Wallmount", {690, 426, 130, 20}},
    {ControlKind::ComboBox, pattern_ids::kStandWallmount, "", {820, 422, 160, 24}, kStyleEditable},
    {ControlKind::Static, -1, "Target Country :", {690, 458, 130, 20}},
    {ControlKind::CheckBox, pattern_ids::kCountryKR + 0, "KR", {820, 456, 60, 24}},
    {ControlKind::CheckBox, pattern_ids::kCountryKR + 1, "EU", {880, 456, 60, 24}},
    {ControlKind::CheckBox, pattern_ids::kCountryKR + 2, "IN", {940, 456, 60, 24}},
    {ControlKind::CheckBox, pattern_ids::kCountryKR + 3, "ETC", {1000, 456, 70, 24}},
    {ControlKind::Static, -1, "Frequency Range : ", {760, 210, 150, 20}},
    {ControlKind::Edit, pattern_ids::kRangeLow, "", {910, 206, 70, 24}},
    {ControlKind::Static, -1, "~", {985, 210, 16, 20}},
    {ControlKind::Edit, pattern_ids::kRangeHigh, "", {1005, 206, 80, 24}},
    {ControlKind::Static, -1, "Min Peak Freq: ", {760, 246, 150, 20}},
    {ControlKind::Static, pattern_ids::kMinPeakFreq + 0, "Unknown", {910, 246, 120, 20}},
    {ControlKind::Static, -1, "Max Peak Freq: ", {760, 272, 150, 20}},
    {ControlKind::Static, pattern_ids::kMinPeakFreq + 1, "Unknown", {910, 272, 120, 20}},
    {ControlKind::Static, -1, "Min deviation:", {760, 298, 150, 20}},
    {ControlKind::Static, pattern_ids::kMinPeakFreq + 2, "Unknown", {910, 298, 120, 20}},
    {ControlKind::Static, -1, "Max deviation:", {760, 324, 150, 20}},
    {ControlKind::Static, pattern_ids::kMinPeakFreq + 3, "Unknown", {910, 324, 120, 20}},
};

// The group box ends at x = 1150 and y = 570, which leaves a margin of 10 on both sides within
// 1160 x 580.
inline constexpr DialogTemplate kPatternFilterTemplate{110, "", 1160, 580, kPatternFilterControls};
