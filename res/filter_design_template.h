#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"

// Templates 135 and 154, the Filter Design pages of chip 1 and chip 2: the 16
// bands (type, Fc, gain, Q), the six APEQ bands' boxes, rates and thresholds,
// "Apply" with the channel boxes and Filter Enable radios, and the graph, LC
// and SPL controls (some of them hidden). Chip-1 ids; chip 2 adds 4000 except
// where filter_design_ids::TwinId says.
//
// The page's "x1" graph floats over it at (216, 245) from the main window's outer
// corner, or (216, 395) with "LC" ticked; a title bar moves the page 30 pixels or
// so down against it. So the controls keep out of the main window's client area
// from x 208 to 1120 below y 208, that is page x 193 to 1105 below page y 151.
namespace filter_design_ids {
// Ids are unique within one dialog only: 1000 is also the first id of the Input, Log and Main
// templates, so an id means nothing until the dialog is known. On the chip-2 page this button is
// 5000.
constexpr int kApply = 1000;
constexpr int kGraphOnTop = 1003;
constexpr int kGraphSize = 1004;
constexpr int kSaveSpec = 1005;
constexpr int kLoadSpec = 1006;
// Left and Right are check boxes, not radios, so both, one or neither can be ticked; code that
// reads them has to cope with all four states.
constexpr int kLeft = 1007;
constexpr int kRight = 1008;
constexpr int kAllBqEnable = 1009;
// Bypass opens the radio group and Enable follows it directly in the table. Keep the two rows
// together and in this order, or the group start lands on the wrong button.
constexpr int kBypass = 1010;
constexpr int kEnable = 1011;
// The curve choices 1012-1017 are separate check boxes rather than a radio group, so ticking one
// does not clear another.
constexpr int kShowEq = 1012;
constexpr int kShowSpl = 1013;
constexpr int kShowLc = 1014;
constexpr int kShowEqSpl = 1015;
constexpr int kShowEqLc = 1016;
constexpr int kShowEqSplLc = 1017;
constexpr int kSaveSpl = 1018;
constexpr int kLoadSpl = 1019;
// The labels beside these four edits fix the units of the typed text: uH for L1, nF for C1 and C2,
// ohm for R. A 10 typed in L1 stands for 10e-6 H, so a formula in base units needs the scaling
// first.
constexpr int kL1 = 1020;
constexpr int kC1 = 1021;
constexpr int kC2 = 1022;
constexpr int kR = 1023;
// The caption is "Apply", the same as that of kApply; only the id tells the two buttons apart.
constexpr int kLcApply = 1024;
constexpr int kBaseSpl = 1025;
constexpr int kShowReadback = 1026;
// The five SPL2 ids are not one run: 1027-1029, then 1033 and 1034. They are equal on both pages,
// so the id does not tell which chip a message belongs to; the dialog must.
constexpr int kLoadSpl2 = 1027;
constexpr int kShowEqSpl2 = 1028;
constexpr int kShowSpl2 = 1029;
constexpr int kSaveSpl2 = 1033;
constexpr int kShowEqSpl2Lc = 1034;
// Chip 2's "EQ(Readback)" box.
constexpr int kShowReadbackWF = 1583;
// Band i (0-15).
constexpr int kType = 3000;
// The four band bases lie 30 apart and 16 ids of each run are used, so the runs cannot meet: types
// end at 3015 and Fc starts at 3030. Band 15 has type 3015, Fc 3045, gain 3075 and Q 3105.
constexpr int kFc = 3030;
constexpr int kGain = 3060;
constexpr int kQ = 3090;
// APEQ band k (0-5): boxes + k, rates, slider and label + 8k.
constexpr int kLimit = 3120;
// Here k counts APEQ bands, not filter bands. The box for k = 0 is captioned "BQF7 APEQ", which is
// band index 6, so the type list of the same filter is kType + k + 6, or 3006.
constexpr int kApeqEnable = 3128;
// Rates, slider and label are grouped per band, so the step is 8 and not 1: kAttackRate + 1 is the
// release rate of band 0, while the attack rate of band 1 is 3144.
constexpr int kAttackRate = 3136;
constexpr int kReleaseRate = 3137;
constexpr int kThreshold = 3138;
// For k = 5 this gives 3139 + 40 = 3179, the highest chip-1 id in the table.
constexpr int kThresholdLabel = 3139;

// The chip-2 id of a chip-1 control: +4000, but the hidden SPL2 controls keep
// their ids and "EQ(Readback)" is 1583.
constexpr int TwinId(int id)
{
    // Tested ahead of the general rule, which would otherwise turn 1026 into 5026.
    if (id == kShowReadback)
        return kShowReadbackWF;
    // The test for zero and below keeps the shared -1 of labels and frames as it is; adding 4000
    // would make it 3999, which looks like the id of a real control.
    if (id == kLoadSpl2 || id == kShowEqSpl2 || id == kShowSpl2 || id == kSaveSpl2 || id == kShowEqSpl2Lc || id <= 0)
        return id;
    // Takes chip-1 ids only and must be applied once: 1000 gives 5000, but 5000 would give 9000.
    // The shifted ids fall in 5000-5025 and 7000-7179, clear of every chip-1 id.
    return id + 4000;
}
}  // namespace filter_design_ids

namespace filter_design_detail {
namespace fd = filter_design_ids;

inline constexpr ControlTemplate kControls[] = {
    // BQF1-BQF12 across the top, BQF13-BQF16 under BQF9-BQF12 at the right.
    {ControlKind::Static, -1, "Type", {5, 25, 90, 20}, kStyleNone},
    {ControlKind::Static, -1, "Type", {1105, 160, 72, 20}, kStyleNone},
    {ControlKind::Static, -1, "FC (Hz)", {5, 51, 90, 20}, kStyleNone},
    {ControlKind::Static, -1, "FC (Hz)", {1105, 186, 72, 20}, kStyleNone},
    {ControlKind::Static, -1, "Gain (dB)", {5, 77, 90, 20}, kStyleNone},
    {ControlKind::Static, -1, "Gain (dB)", {1105, 212, 72, 20}, kStyleNone},
    {ControlKind::Static, -1, "Q factor", {5, 103, 90, 20}, kStyleNone},
    {ControlKind::Static, -1, "Q factor", {1105, 238, 72, 20}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF1", {100, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 0, "", {108, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 0, "", {108, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 0, "", {108, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 0, "", {108, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF2", {235, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 1, "", {243, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 1, "", {243, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 1, "", {243, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 1, "", {243, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF3", {370, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 2, "", {378, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 2, "", {378, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 2, "", {378, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 2, "", {378, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF4", {505, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 3, "", {513, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 3, "", {513, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 3, "", {513, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 3, "", {513, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF5", {640, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 4, "", {648, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 4, "", {648, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 4, "", {648, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 4, "", {648, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF6", {775, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 5, "", {783, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 5, "", {783, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 5, "", {783, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 5, "", {783, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF7", {910, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 6, "", {918, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 6, "", {918, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 6, "", {918, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 6, "", {918, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF8", {1045, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 7, "", {1053, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 7, "", {1053, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 7, "", {1053, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 7, "", {1053, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF9", {1180, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 8, "", {1188, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 8, "", {1188, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 8, "", {1188, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 8, "", {1188, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF10", {1315, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 9, "", {1323, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 9, "", {1323, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 9, "", {1323, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 9, "", {1323, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF11", {1450, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 10, "", {1458, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 10, "", {1458, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 10, "", {1458, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 10, "", {1458, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF12", {1585, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 11, "", {1593, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 11, "", {1593, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 11, "", {1593, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 11, "", {1593, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF13", {1180, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 12, "", {1188, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 12, "", {1188, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 12, "", {1188, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 12, "", {1188, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF14", {1315, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 13, "", {1323, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 13, "", {1323, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 13, "", {1323, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 13, "", {1323, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF15", {1450, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 14, "", {1458, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 14, "", {1458, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 14, "", {1458, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 14, "", {1458, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF16", {1585, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 15, "", {1593, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 15, "", {1593, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 15, "", {1593, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 15, "", {1593, 238, 114, 24}, kStyleNone},
    // The APEQ bands BQF7-BQF12, one a row.
    {ControlKind::Static, -1, "Attack Rate", {1290, 282, 125, 20}, kStyleNone},
    {ControlKind::Static, -1, "Release Rate", {1420, 282, 120, 20}, kStyleNone},
    {ControlKind::Static, -1, "Th", {1545, 282, 110, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 0, "BQF7 APEQ", {1105, 304, 110, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 0, "Limit", {1220, 304, 65, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 0, "", {1290, 304, 125, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 0, "", {1420, 304, 120, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 0, "", {1545, 304, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 0, "0 dB", {1660, 306, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 1, "BQF8 APEQ", {1105, 332, 110, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 1, "Limit", {1220, 332, 65, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 1, "", {1290, 332, 125, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 1, "", {1420, 332, 120, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 1, "", {1545, 332, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 1, "0 dB", {1660, 334, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 2, "BQF9 APEQ", {1105, 360, 110, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 2, "Limit", {1220, 360, 65, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 2, "", {1290, 360, 125, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 2, "", {1420, 360, 120, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 2, "", {1545, 360, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 2, "0 dB", {1660, 362, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 3, "BQF10 APEQ", {1105, 388, 110, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 3, "Limit", {1220, 388, 65, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 3, "", {1290, 388, 125, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 3, "", {1420, 388, 120, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 3, "", {1545, 388, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 3, "0 dB", {1660, 390, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 4, "BQF11 APEQ", {1105, 416, 110, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 4, "Limit", {1220, 416, 65, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 4, "", {1290, 416, 125, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 4, "", {1420, 416, 120, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 4, "", {1545, 416, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 4, "0 dB", {1660, 418, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 5, "BQF12 APEQ", {1105, 444, 110, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 5, "Limit", {1220, 444, 65, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 5, "", {1290, 444, 125, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 5, "", {1420, 444, 120, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 5, "", {1545, 444, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 5, "0 dB", {1660, 446, 60, 20}, kStyleNone},
    // Writing the chip and the spec files.
    {ControlKind::Button, fd::kApply, "Apply", {1105, 484, 90, 30}, kStyleNone},
    {ControlKind::CheckBox, fd::kLeft, "Left", {1200, 482, 70, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kRight, "Right", {1200, 508, 70, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kAllBqEnable, "All BQ Enable", {1105, 540, 120, 28}, kStylePushLike | kStyleHidden},
    {ControlKind::GroupBox, -1, "Filter Enable", {1280, 478, 170, 60}, kStyleNone},
    {ControlKind::Radio, fd::kBypass, "Bypass", {1290, 501, 75, 24}, kStyleGroupStart},
    {ControlKind::Radio, fd::kEnable, "Enable", {1370, 501, 75, 24}, kStyleNone},
    {ControlKind::Button, fd::kSaveSpec, "Save Spec", {1460, 482, 95, 28}, kStyleNone},
    {ControlKind::Button, fd::kLoadSpec, "Load Spec", {1560, 482, 95, 28}, kStyleNone},
    // The graph, its curves, the LC filter and the SPL level, left of the graph.
    {ControlKind::CheckBox, fd::kGraphOnTop, "Graph Always on Top", {5, 150, 185, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kGraphSize, "", {5, 178, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEq, "EQ", {5, 210, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowSpl, "SPL", {5, 236, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowLc, "LC", {5, 262, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEqSpl, "EQ+SPL", {70, 210, 120, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEqLc, "EQ + LC", {70, 236, 120, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEqSplLc, "EQ + SPL + LC", {70, 262, 120, 24}, kStyleNone},
    {ControlKind::Button, fd::kSaveSpl, "Save SPL", {5, 294, 90, 28}, kStyleNone},
    {ControlKind::Button, fd::kLoadSpl, "Load SPL", {100, 294, 90, 28}, kStyleNone},
    {ControlKind::Static, -1, "L1[uH]", {5, 332, 70, 22}, kStyleNone},
    {ControlKind::Edit, fd::kL1, "", {80, 330, 70, 24}, kStyleNone},
    {ControlKind::Static, -1, "C1[nF]", {5, 360, 70, 22}, kStyleNone},
    {ControlKind::Edit, fd::kC1, "", {80, 358, 70, 24}, kStyleNone},
    {ControlKind::Static, -1, "C2[nF]", {5, 388, 70, 22}, kStyleNone},
    {ControlKind::Edit, fd::kC2, "", {80, 386, 70, 24}, kStyleNone},
    {ControlKind::Static, -1, "R[ohm]", {5, 416, 70, 22}, kStyleNone},
    {ControlKind::Edit, fd::kR, "", {80, 414, 70, 24}, kStyleNone},
    {ControlKind::Button, fd::kLcApply, "Apply", {5, 446, 80, 28}, kStyleNone},
    {ControlKind::Static, -1, "Base SPL[db]", {5, 484, 90, 22}, kStyleNone},
    {ControlKind::Edit, fd::kBaseSpl, "", {100, 482, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowReadback, "EQ(Readback)", {5, 514, 130, 24}, kStyleHidden},
    {ControlKind::CheckBox, fd::kShowSpl2, "SPL2", {5, 540, 60, 24}, kStyleHidden},
    {ControlKind::CheckBox, fd::kShowEqSpl2, "EQ+SPL2", {70, 540, 120, 24}, kStyleHidden},
    {ControlKind::CheckBox, fd::kShowEqSpl2Lc, "EQ + SPL2 + LC", {5, 566, 140, 24}, kStyleHidden},
    {ControlKind::Button, fd::kLoadSpl2, "Load SPL2", {5, 594, 90, 28}, kStyleHidden},
    {ControlKind::Button, fd::kSaveSpl2, "Save SPL2", {100, 594, 90, 28}, kStyleHidden},
};

// Runs at compile time when it initializes kTwinControls. The return type is deduced, so the size
// of the array follows kControls and a new row needs no count changed here.
constexpr auto MakeTwinControls()
{
    // The braces matter: before C++20 a constexpr function may not hold an uninitialized variable.
    // Each element is then overwritten in the loop.
    std::array<ControlTemplate, std::size(kControls)> twin{};
    for (std::size_t n = 0; n < twin.size(); ++n) {
        // The whole row is copied first, so position, kind, text and style stay equal to chip 1's,
        // and a field added to ControlTemplate later is carried over too.
        twin[n] = kControls[n];
        // Reads the id from the source table and not from the copy, and runs after the copy, which
        // would otherwise put the chip-1 id back.
        twin[n].id = fd::TwinId(kControls[n].id);
    }
    return twin;
}

// Entry n is the same control as entry n of kControls, so the two tables can be walked side by
// side. As a namespace-scope object it lasts for the whole program, unlike the array the function
// returns.
inline constexpr auto kTwinControls = MakeTwinControls();
}  // namespace filter_design_detail

// The items of the band type lists, by BiquadType.
inline constexpr const char* kBiquadTypeItems[] = {"ByPass", "Peaking", "LowShelf", "HighShelf", "Notch", "LPF",
                                                   "HPF",    "BPF0",    "BPF1",     "AllPass",   "Invert", "Gain"};
// Not sorted by time: position 0 is 2 msec, 3 is 15 msec, and the shorter 0.125 msec only comes at
// 4. Sorting or inserting items would change what a selected position stands for, so convert by
// position and not by assuming that a higher one is slower.
inline constexpr const char* kAttackRateItems[] = {"2 msec",   "4 msec",   "8 msec",  "15 msec", "0.125 msec", "0.25 msec",
                                                   "0.5 msec", "1 msec",   "2.5 msec", "3 msec",  "3.5 msec"};
// Also out of time order: positions 0-3 run from 0.5 to 5.0 sec, then 4-7 start again at 0.025 sec
// and rise to 0.2 sec. Position 4 is thus the fastest release, not a slower one than position 3.
inline constexpr const char* kReleaseRateItems[] = {"0.5 sec",   "1.0 sec",  "2.0 sec", "5.0 sec",
                                                    "0.025 sec", "0.05 sec", "0.1 sec", "0.2 sec"};
// The last item is a word, not a factor, so the list cannot be turned into a scale by parsing the
// number after the "x".
inline constexpr const char* kGraphSizeItems[] = {"x1", "x1.5", "Ex"};

inline constexpr DialogTemplate kFilterDesignTemplate{135, "", 1730, 625, filter_design_detail::kControls};
inline constexpr DialogTemplate kFilterDesignWFTemplate{154, "", 1730, 625, filter_design_detail::kTwinControls};
