/*
 * Lays out the approval document dialog as constant data: general fields in rows on the left,
 * amplifier and speaker boxes on the right, path and buttons along the bottom. The table uses the
 * id constants directly, so renumbering needs no change in it. Several captions are Korean or
 * contain the ohm sign in narrow string literals, so their bytes depend on the source and
 * execution character sets the build uses.
 */
#pragma once

#include "platform/dialog_template.h"

// Template 108, the approval document dialog: the document's date, model, event,
// grade, sound pressure, versions, amplifier and speakers, its path, and the
// write and load buttons. Edits 1601-1603 and their "X" labels stay hidden.
namespace rq_util_ids {
constexpr int kWriteDocument = 1588;
// Neither this list nor the event list has items in the table, so both are empty until code fills
// them.
constexpr int kGrade = 1589;
constexpr int kEvent = 1590;
constexpr int kDate = 1591;
constexpr int kModelName = 1592;
constexpr int kAmpText = 1593;
// The value itself; its spec is a separate field, 1605. They are neighbours on screen but far
// apart in number, so ids here do not follow the screen order.
constexpr int kMaxSoundPressure = 1594;
constexpr int kSwVersion = 1595;
constexpr int kAppVersion = 1596;
constexpr int kChassis = 1597;
constexpr int kAmpPower = 1598;
constexpr int kAmpChannels = 1599;
constexpr int kAmpLoad = 1600;
// The three hidden edits have ids, but the "X" labels between them share -1 with the other labels
// and cannot be found by id. Showing the edits alone at run time would leave the separators
// missing.
constexpr int kHiddenSize1 = 1601;
constexpr int kHiddenSize2 = 1602;
constexpr int kHiddenSize3 = 1603;
constexpr int kSpeakerImpedance = 1604;
constexpr int kMaxSoundPressureSpec = 1605;
// Created read-only, so the path is displayed here and set by code, not typed.
constexpr int kDocumentPath = 1606;
// The same numbers, 1607 and 1608, are the save and load configuration buttons on the Output Port
// pages, so they are meaningful only together with this dialog.
constexpr int kSpeakerPowerLeft = 1607;
constexpr int kSpeakerPowerRight = 1608;
constexpr int kSpeakerLeft = 1609;
constexpr int kSpeakerRight = 1610;
constexpr int kLoadDocument = 1611;
}  // namespace rq_util_ids

// Rows on the left are 30 apart, from y = 14 for the date to y = 254 for the app version. Units
// and signs are separate labels, so the edits hold bare values: the amplifier row reads across as
// power "W x", channels "Ch", load "Ω".
inline constexpr ControlTemplate kRqUtilControls[] = {
    {ControlKind::Static, -1, "날짜     :", {14, 15, 104, 22}},
    {ControlKind::DatePicker, rq_util_ids::kDate, "", {120, 14, 150, 24}},
    {ControlKind::Static, -1, "모델명  :", {14, 45, 104, 22}},
    {ControlKind::Edit, rq_util_ids::kModelName, "", {120, 44, 150, 24}},
    {ControlKind::Static, -1, "Chassis :", {14, 75, 104, 22}},
    {ControlKind::Edit, rq_util_ids::kChassis, "", {120, 74, 150, 24}},
    {ControlKind::Static, -1, "Event    :", {14, 105, 104, 22}},
    {ControlKind::ComboBox, rq_util_ids::kEvent, "", {120, 104, 80, 24}},
    {ControlKind::Static, -1, "음질 Grade :", {14, 135, 104, 22}},
    {ControlKind::ComboBox, rq_util_ids::kGrade, "", {120, 134, 80, 24}},
    {ControlKind::Static, -1, "MAX 음압   :", {14, 165, 104, 22}},
    {ControlKind::Edit, rq_util_ids::kMaxSoundPressure, "", {120, 164, 60, 24}},
    {ControlKind::Static, -1, "dB", {186, 165, 30, 22}},
    {ControlKind::Static, -1, "MAX 음압 Spec:", {14, 195, 104, 22}},
    {ControlKind::Edit, rq_util_ids::kMaxSoundPressureSpec, "", {120, 194, 60, 24}},
    {ControlKind::Static, -1, "dB", {186, 195, 30, 22}},
    {ControlKind::Static, -1, "SW ver.     :", {14, 225, 104, 22}},
    {ControlKind::Edit, rq_util_ids::kSwVersion, "", {120, 224, 150, 24}},
    {ControlKind::Static, -1, "App ver.     :", {14, 255, 104, 22}},
    {ControlKind::Edit, rq_util_ids::kAppVersion, "", {120, 254, 150, 24}},

    {ControlKind::GroupBox, -1, "AMP", {288, 8, 262, 94}},
    {ControlKind::Edit, rq_util_ids::kAmpText, "", {300, 32, 238, 24}},
    {ControlKind::Edit, rq_util_ids::kAmpPower, "", {300, 64, 40, 24}},
    {ControlKind::Static, -1, "W x", {344, 65, 30, 22}},
    {ControlKind::Edit, rq_util_ids::kAmpChannels, "", {376, 64, 40, 24}},
    {ControlKind::Static, -1, "Ch", {420, 65, 24, 22}},
    {ControlKind::Edit, rq_util_ids::kAmpLoad, "", {448, 64, 40, 24}},
    {ControlKind::Static, -1, "Ω", {492, 65, 20, 22}},

    {ControlKind::GroupBox, -1, "Speaker", {288, 110, 262, 168}},
    {ControlKind::Edit, rq_util_ids::kSpeakerLeft, "", {300, 134, 186, 24}},
    {ControlKind::Static, -1, "( L )", {492, 135, 44, 22}},
    {ControlKind::Edit, rq_util_ids::kSpeakerRight, "", {300, 164, 186, 24}},
    {ControlKind::Static, -1, "( R )", {492, 165, 44, 22}},
    {ControlKind::Edit, rq_util_ids::kSpeakerImpedance, "", {300, 194, 40, 24}},
    {ControlKind::Static, -1, "Ω", {344, 195, 20, 22}},
    {ControlKind::Edit, rq_util_ids::kHiddenSize1, "", {376, 194, 40, 24}, kStyleHidden},
    {ControlKind::Static, -1, "X", {420, 195, 12, 22}, kStyleHidden},
    {ControlKind::Edit, rq_util_ids::kHiddenSize2, "", {434, 194, 40, 24}, kStyleHidden},
    {ControlKind::Static, -1, "X", {478, 195, 12, 22}, kStyleHidden},
    {ControlKind::Edit, rq_util_ids::kHiddenSize3, "", {492, 194, 40, 24}, kStyleHidden},
    {ControlKind::Edit, rq_util_ids::kSpeakerPowerLeft, "", {300, 234, 40, 24}},
    {ControlKind::Static, -1, "W +", {344, 235, 30, 22}},
    {ControlKind::Edit, rq_util_ids::kSpeakerPowerRight, "", {376, 234, 40, 24}},
    {ControlKind::Static, -1, "W", {420, 235, 20, 22}},

    {ControlKind::Edit, rq_util_ids::kDocumentPath, "", {14, 292, 536, 24}, kStyleReadOnly},
    {ControlKind::Button, rq_util_ids::kWriteDocument, "승인서 작성", {14, 328, 130, 30}},
    {ControlKind::Button, rq_util_ids::kLoadDocument, "승인서 Load", {154, 328, 130, 30}},
};

// The path field and both group boxes end at x = 550 and the buttons at y = 358, which leaves 14
// free on each side of 564 x 372.
inline constexpr DialogTemplate kRqUtilTemplate{108, "", 564, 372, kRqUtilControls};
