/*
 * Lays out the two Filter Design dialogs as constant data and numbers their controls. One table
 * holds the chip-1 page; a compile-time pass copies it and puts each id through TwinId to get the
 * chip-2 table, so both pages share one layout, the same captions and the same starting styles.
 * Controls of a band are reached by arithmetic: a base id plus the band index, or plus 8 times the
 * APEQ index for rates and thresholds. The string arrays near the end are list texts, kept apart
 * because the table's combo boxes start with no text.
 */
#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"

// Templates 135 and 154, the Filter Design pages of chip 1 and chip 2: the 16
// bands (type, Fc, gain, Q), the six APEQ bands' boxes, rates and thresholds,
// "Apply" with the channel boxes and Filter Enable radios, and the graph, LC
// and SPL controls (some of them hidden). Chip-1 ids; chip 2 adds 4000 except
// where filter_design_ids::TwinId says.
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

// Bands 0-7 fill the upper row and 8-15 the lower one, with columns and rows both 135 apart, while
// the captions count from 1. Band 9 is in column 1 of the lower row: frame "BQF10" at x = 85 + 135
// = 220, y = 140, with ids 3009, 3039, 3069 and 3099. APEQ columns start at x = 85 + 180k. Styles
// set the starting state only: the Limit boxes begin disabled although their APEQ boxes do not. An
// edit to a row here changes both chips' pages.
inline constexpr ControlTemplate kControls[] = {
    {ControlKind::Static, -1, "Type", {5, 25, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "Type", {5, 160, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "FC (Hz)", {5, 51, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "FC (Hz)", {5, 186, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "Gain (dB)", {5, 77, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "Gain (dB)", {5, 212, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "Q factor", {5, 103, 75, 20}, kStyleNone},
    {ControlKind::Static, -1, "Q factor", {5, 238, 75, 20}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF1", {85, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 0, "", {93, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 0, "", {93, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 0, "", {93, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 0, "", {93, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF2", {220, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 1, "", {228, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 1, "", {228, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 1, "", {228, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 1, "", {228, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF3", {355, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 2, "", {363, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 2, "", {363, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 2, "", {363, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 2, "", {363, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF4", {490, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 3, "", {498, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 3, "", {498, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 3, "", {498, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 3, "", {498, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF5", {625, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 4, "", {633, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 4, "", {633, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 4, "", {633, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 4, "", {633, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF6", {760, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 5, "", {768, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 5, "", {768, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 5, "", {768, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 5, "", {768, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF7", {895, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 6, "", {903, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 6, "", {903, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 6, "", {903, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 6, "", {903, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF8", {1030, 5, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 7, "", {1038, 25, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 7, "", {1038, 51, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 7, "", {1038, 77, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 7, "", {1038, 103, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF9", {85, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 8, "", {93, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 8, "", {93, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 8, "", {93, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 8, "", {93, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF10", {220, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 9, "", {228, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 9, "", {228, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 9, "", {228, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 9, "", {228, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF11", {355, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 10, "", {363, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 10, "", {363, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 10, "", {363, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 10, "", {363, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF12", {490, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 11, "", {498, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 11, "", {498, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 11, "", {498, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 11, "", {498, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF13", {625, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 12, "", {633, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 12, "", {633, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 12, "", {633, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 12, "", {633, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF14", {760, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 13, "", {768, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 13, "", {768, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 13, "", {768, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 13, "", {768, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF15", {895, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 14, "", {903, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 14, "", {903, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 14, "", {903, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 14, "", {903, 238, 114, 24}, kStyleNone},
    {ControlKind::GroupBox, -1, "BQF16", {1030, 140, 130, 128}, kStyleNone},
    {ControlKind::ComboBox, fd::kType + 15, "", {1038, 160, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kFc + 15, "", {1038, 186, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kGain + 15, "", {1038, 212, 114, 24}, kStyleNone},
    {ControlKind::Edit, fd::kQ + 15, "", {1038, 238, 114, 24}, kStyleNone},
    {ControlKind::Static, -1, "Attack Rate", {5, 310, 80, 20}, kStyleNone},
    {ControlKind::Static, -1, "Release Rate", {5, 340, 80, 20}, kStyleNone},
    {ControlKind::Static, -1, "Th", {5, 370, 80, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 0, "BQF7 APEQ", {85, 280, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 0, "Limit", {190, 280, 70, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 0, "", {85, 308, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 0, "", {85, 338, 170, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 0, "", {85, 368, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 0, "0 dB", {200, 370, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 1, "BQF8 APEQ", {265, 280, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 1, "Limit", {370, 280, 70, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 1, "", {265, 308, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 1, "", {265, 338, 170, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 1, "", {265, 368, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 1, "0 dB", {380, 370, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 2, "BQF9 APEQ", {445, 280, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 2, "Limit", {550, 280, 70, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 2, "", {445, 308, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 2, "", {445, 338, 170, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 2, "", {445, 368, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 2, "0 dB", {560, 370, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 3, "BQF10 APEQ", {625, 280, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 3, "Limit", {730, 280, 70, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 3, "", {625, 308, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 3, "", {625, 338, 170, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 3, "", {625, 368, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 3, "0 dB", {740, 370, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 4, "BQF11 APEQ", {805, 280, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 4, "Limit", {910, 280, 70, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 4, "", {805, 308, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 4, "", {805, 338, 170, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 4, "", {805, 368, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 4, "0 dB", {920, 370, 60, 20}, kStyleNone},
    {ControlKind::CheckBox, fd::kApeqEnable + 5, "BQF12 APEQ", {985, 280, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kLimit + 5, "Limit", {1090, 280, 70, 24}, kStyleDisabled},
    {ControlKind::ComboBox, fd::kAttackRate + 8 * 5, "", {985, 308, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kReleaseRate + 8 * 5, "", {985, 338, 170, 24}, kStyleNone},
    {ControlKind::Slider, fd::kThreshold + 8 * 5, "", {985, 368, 110, 24}, kStyleNone},
    {ControlKind::Static, fd::kThresholdLabel + 8 * 5, "0 dB", {1100, 370, 60, 20}, kStyleNone},
    {ControlKind::Button, fd::kApply, "Apply", {5, 405, 90, 30}, kStyleNone},
    {ControlKind::CheckBox, fd::kLeft, "Left", {100, 405, 70, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kRight, "Right", {100, 431, 70, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kAllBqEnable, "All BQ Enable", {100, 461, 120, 28}, kStylePushLike | kStyleHidden},
    {ControlKind::GroupBox, -1, "Filter Enable", {180, 400, 170, 60}, kStyleNone},
    {ControlKind::Radio, fd::kBypass, "Bypass", {190, 423, 75, 24}, kStyleGroupStart},
    {ControlKind::Radio, fd::kEnable, "Enable", {270, 423, 75, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kGraphOnTop, "Graph Always on Top", {360, 405, 170, 24}, kStyleNone},
    {ControlKind::ComboBox, fd::kGraphSize, "", {360, 433, 100, 24}, kStyleNone},
    {ControlKind::Button, fd::kSaveSpec, "Save Spec", {540, 405, 95, 28}, kStyleNone},
    {ControlKind::Button, fd::kLoadSpec, "Load Spec", {540, 437, 95, 28}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEq, "EQ", {645, 405, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowSpl, "SPL", {645, 431, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowLc, "LC", {645, 457, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEqSpl, "EQ+SPL", {710, 405, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEqLc, "EQ + LC", {710, 431, 100, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowEqSplLc, "EQ + SPL + LC", {710, 457, 120, 24}, kStyleNone},
    {ControlKind::Button, fd::kSaveSpl, "Save SPL", {835, 405, 90, 28}, kStyleNone},
    {ControlKind::Button, fd::kLoadSpl, "Load SPL", {835, 437, 90, 28}, kStyleNone},
    {ControlKind::Static, -1, "L1[uH]", {935, 405, 55, 22}, kStyleNone},
    {ControlKind::Edit, fd::kL1, "", {990, 405, 60, 24}, kStyleNone},
    {ControlKind::Static, -1, "C1[nF]", {1055, 405, 55, 22}, kStyleNone},
    {ControlKind::Edit, fd::kC1, "", {1110, 405, 60, 24}, kStyleNone},
    {ControlKind::Static, -1, "C2[nF]", {935, 435, 55, 22}, kStyleNone},
    {ControlKind::Edit, fd::kC2, "", {990, 435, 60, 24}, kStyleNone},
    {ControlKind::Static, -1, "R[ohm]", {1055, 435, 55, 22}, kStyleNone},
    {ControlKind::Edit, fd::kR, "", {1110, 435, 60, 24}, kStyleNone},
    {ControlKind::Button, fd::kLcApply, "Apply", {935, 467, 80, 28}, kStyleNone},
    {ControlKind::Static, -1, "Base SPL[db]", {935, 501, 90, 22}, kStyleNone},
    {ControlKind::Edit, fd::kBaseSpl, "", {1030, 501, 60, 24}, kStyleNone},
    {ControlKind::CheckBox, fd::kShowReadback, "EQ(Readback)", {645, 485, 130, 24}, kStyleHidden},
    {ControlKind::Button, fd::kLoadSpl2, "Load SPL2", {835, 469, 90, 28}, kStyleHidden},
    {ControlKind::CheckBox, fd::kShowEqSpl2, "EQ+SPL2", {710, 485, 100, 24}, kStyleHidden},
    {ControlKind::CheckBox, fd::kShowSpl2, "SPL2", {645, 511, 60, 24}, kStyleHidden},
    {ControlKind::Button, fd::kSaveSpl2, "Save SPL2", {835, 501, 90, 28}, kStyleHidden},
    {ControlKind::CheckBox, fd::kShowEqSpl2Lc, "EQ + SPL2 + LC", {710, 511, 130, 24}, kStyleHidden},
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

// The size has to hold the hidden rows as well as the visible ones: the lowest controls, at y =
// 511, end at 535, and the rightmost edits end at x = 1170.
inline constexpr DialogTemplate kFilterDesignTemplate{135, "", 1180, 560, filter_design_detail::kControls};
// Same size as template 135 because the rectangles are the same; if one is resized, resize the
// other.
inline constexpr DialogTemplate kFilterDesignWFTemplate{154, "", 1180, 560, filter_design_detail::kTwinControls};
