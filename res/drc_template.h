/*
 * Builds the control tables of two DRC dialogs from shared blocks, as compile-time constants.
 * CommonControls writes the controls that both dialogs have and adds idOffset to their ids, while
 * CurveControls and ThreeDControls supply the hidden groups. The tables at the end join these
 * blocks, and the two DialogTemplate values carry the results with the dialog number and size.
 * Several ids are computed from the first of a run, so the numbering in drc_ids and the loops that
 * fill the tables must change together.
 */
#pragma once

#include <array>
#include <cstddef>

#include "platform/dialog_template.h"
#include "res/join_controls.h"

// Templates 134 (DRC, chip 1) and 153 (chip 2). Chip 2 has the same controls with
// ids + 4000, no compression-curve group, its chip mark shown, and the 3D group
// (which keeps its chip-1 ids) further right. The compression curve, the
// post-band attack radios and the 3D group stay hidden on both.
namespace drc_ids {
// Threshold sliders and their dB labels, in the order L, H, S, P.
constexpr int kThresholdL = 1200;
// CommonControls computes the slider ids as kThresholdL + k, so these four must stay consecutive
// and in the order L, H, S, P.
constexpr int kThresholdH = 1201;
constexpr int kThresholdS = 1202;
constexpr int kThresholdP = 1203;
constexpr int kThresholdLabelL = 1204;
// The labels run in parallel with the sliders as kThresholdLabelL + k: S is k = 2, which gives
// 1206.
constexpr int kThresholdLabelP = 1207;
// Band mode radios Off, 1 Band, 2 Band, 3 Band.
constexpr int kBandOff = 1208;
// 1 Band and 2 Band have no constants of their own; the table uses kBandOff + 1 and + 2, that is
// 1209 and 1210.
constexpr int kBand3 = 1211;
// Attack (even) and release (odd) lists of L, H, S, P.
constexpr int kAttackL = 1212;
constexpr int kReleaseL = 1213;
constexpr int kAttackH = 1214;
constexpr int kReleaseH = 1215;
constexpr int kAttackS = 1216;
constexpr int kReleaseS = 1217;
constexpr int kAttackP = 1218;
constexpr int kReleaseP = 1219;
constexpr int kQmf = 1220;
constexpr int kPostEnable = 1221;
constexpr int kRsEnable = 1237;
// RS rows: period slider, its label, then the Old ver / New ver radios.
constexpr int kRsLowPeriod = 1238;
constexpr int kRsLowLabel = 1239;
constexpr int kRsLowOld = 1240;
constexpr int kRsLowNew = 1241;
constexpr int kRsHighPeriod = 1242;
constexpr int kRsHighLabel = 1243;
constexpr int kRsHighOld = 1244;
constexpr int kRsHighNew = 1245;
// Each RS row takes four consecutive ids, so row r starts at kRsLowPeriod + 4r. Sub is r = 2: 1238
// + 8 = 1246, with its label at 1247 and its radios at 1248 and 1249.
constexpr int kRsSubPeriod = 1246;
constexpr int kRsSubLabel = 1247;
constexpr int kRsSubOld = 1248;
constexpr int kRsSubNew = 1249;
constexpr int kRsPostPeriod = 1250;
constexpr int kRsPostLabel = 1251;
constexpr int kRsPostOld = 1252;
constexpr int kRsPostNew = 1253;
constexpr int kRsMapping = 1254;
constexpr int kRsMappingLabel = 1255;
// Hidden compression curve (chip 1 only): slider 1256 + 4i, label + 1, radios + 2 / + 3.
constexpr int kCurveSlider = 1256;
// Four ids per curve: the last one, i = 3, starts at 1268 and ends at 1271, just below kPostSame.
constexpr int kCurveStride = 4;
// Hidden post-band attack radios.
constexpr int kPostSame = 1272;
constexpr int kPostAfter = 1273;
constexpr int kChipMark = 1274;
// Hidden 3D group: the same ids on both chips.
constexpr int k3dEnable = 1540;
constexpr int k3dStrength = 1541;
constexpr int k3dStrengthLabel = 1542;
}  // namespace drc_ids

namespace drc_template_detail {

// 39 entries in the literal list, 8 for the threshold sliders and labels, and 16 for the RS rows.
// A new common control must raise this count.
constexpr size_t kCommonCount = 63;

// idOffset is 0 for chip 1 and 4000 for chip 2. markStyle is combined with the read-only style of
// the chip mark, which is how one dialog hides the mark and the other shows it.
constexpr std::array<ControlTemplate, kCommonCount> CommonControls(int idOffset, uint32_t markStyle)
{
    using namespace drc_ids;
    // Applied only to real ids. Entries without one are written as a plain -1, so the offset
    // cannot turn them into 3999.
    const auto id = [idOffset](int chipOneId) { return chipOneId + idOffset; };
    // The literal list fills slots 0 to 38, and the loops below write 39 to 62. An entry added to
    // the list takes slot 39 and would be overwritten unless the start slots of both loops move up
    // as well.
    std::array<ControlTemplate, kCommonCount> c{{
        {ControlKind::GroupBox, -1, "Threshold", {10, 10, 300, 340}},
        {ControlKind::Static, -1, "L", {32, 30, 30, 20}},
        {ControlKind::Static, -1, "H", {102, 30, 30, 20}},
        {ControlKind::Static, -1, "S", {172, 30, 30, 20}},
        {ControlKind::Static, -1, "P", {242, 30, 30, 20}},
        {ControlKind::GroupBox, -1, "Band Mode", {320, 10, 120, 140}},
        {ControlKind::Radio, id(kBandOff), "Off", {332, 32, 100, 24}, kStyleGroupStart},
        {ControlKind::Radio, id(kBandOff + 1), "1 Band", {332, 60, 100, 24}},
        {ControlKind::Radio, id(kBandOff + 2), "2 Band", {332, 88, 100, 24}},
        {ControlKind::Radio, id(kBand3), "3 Band", {332, 116, 100, 24}},
        {ControlKind::Button, id(kQmf), "QMF", {332, 164, 100, 30}},
        {ControlKind::Static, -1, "Post band", {332, 210, 100, 20}},
        {ControlKind::CheckBox, id(kPostEnable), "Disabled", {332, 232, 100, 28}, kStylePushLike},
        {ControlKind::GroupBox, -1, "Attack / Release", {450, 10, 300, 200}},
        {ControlKind::Static, -1, "L", {460, 40, 20, 24}},
        {ControlKind::ComboBox, id(kAttackL), "", {484, 38, 120, 26}},
        {ControlKind::ComboBox, id(kReleaseL), "", {614, 38, 120, 26}},
        {ControlKind::Static, -1, "H", {460, 80, 20, 24}},
        {ControlKind::ComboBox, id(kAttackH), "", {484, 78, 120, 26}},
        {ControlKind::ComboBox, id(kReleaseH), "", {614, 78, 120, 26}},
        {ControlKind::Static, -1, "S", {460, 120, 20, 24}},
        {ControlKind::ComboBox, id(kAttackS), "", {484, 118, 120, 26}},
        {ControlKind::ComboBox, id(kReleaseS), "", {614, 118, 120, 26}},
        {ControlKind::Static, -1, "P", {460, 160, 20, 24}},
        {ControlKind::ComboBox, id(kAttackP), "", {484, 158, 120, 26}},
        {ControlKind::ComboBox, id(kReleaseP), "", {614, 158, 120, 26}},
        {ControlKind::GroupBox, -1, "RS (Vrms) DRC", {760, 10, 500, 250}},
        {ControlKind::CheckBox, id(kRsEnable), "Disabled", {772, 30, 100, 28}, kStylePushLike},
        {ControlKind::Static, -1, "Low", {772, 70, 60, 24}},
        {ControlKind::Static, -1, "High", {772, 106, 60, 24}},
        {ControlKind::Static, -1, "Sub", {772, 142, 60, 24}},
        {ControlKind::Static, -1, "Post", {772, 178, 60, 24}},
        {ControlKind::Static, -1, "Mapping", {772, 214, 60, 24}},
        {ControlKind::Slider, id(kRsMapping), "", {836, 212, 180, 28}},
        {ControlKind::Static, id(kRsMappingLabel), "2.0", {1022, 214, 70, 24}},
        {ControlKind::GroupBox, -1, "Post-Band Attack", {450, 220, 300, 60}, kStyleHidden},
        {ControlKind::Radio, id(kPostSame), "Same w L/H-B", {460, 244, 130, 24}, kStyleGroupStart | kStyleHidden},
        {ControlKind::Radio, id(kPostAfter), "After L/H-B", {600, 244, 130, 24}, kStyleHidden},
        {ControlKind::Edit, id(kChipMark), "", {1180, 280, 80, 44}, kStyleReadOnly | markStyle},
    }};
    for (int k = 0; k < 4; ++k) {
        // Columns are 70 apart, in step with the L, H, S and P captions above: P is k = 3, so its
        // slider is at x = 240 and its caption at 242.
        const int x = 30 + 70 * k;
        // Slider and label alternate, so k = 3 writes slots 45 and 46, right before the first RS
        // slot, 47.
        c[39 + 2 * k] = {ControlKind::Slider, id(kThresholdL + k), "", {x, 54, 30, 240}, kStyleVertical};
        c[40 + 2 * k] = {ControlKind::Static, id(kThresholdLabelL + k), "12 dB", {x - 14, 300, 64, 20}};
    }
    for (int r = 0; r < 4; ++r) {
        // Rows are 36 apart, like the captions Low to Post. For r = 2, y is 140, two above the Sub
        // caption at 142, and the slots are 55 to 58.
        const int y = 68 + 36 * r;
        const int base = kRsLowPeriod + 4 * r;
        c[47 + 4 * r] = {ControlKind::Slider, id(base), "", {836, y, 180, 28}};
        c[48 + 4 * r] = {ControlKind::Static, id(base + 1), "1.0 ms", {1022, y + 2, 70, 24}};
        // Starts a new radio group in every row, with New ver in the next slot, so that a choice
        // in one row leaves the other rows alone.
        c[49 + 4 * r] = {ControlKind::Radio, id(base + 2), "Old ver", {1096, y + 2, 78, 24}, kStyleGroupStart};
        c[50 + 4 * r] = {ControlKind::Radio, id(base + 3), "New ver", {1176, y + 2, 78, 24}};
    }
    return c;
}

// The hidden 3D group at x.
constexpr std::array<ControlTemplate, 4> ThreeDControls(int x)
{
    using namespace drc_ids;
    // The ids here skip the offset, so both dialogs use 1539 to 1542; chip 2's offset ids start at
    // 5200 and do not collide with them.
    return {{
        {ControlKind::GroupBox, 1539, "3D Control", {x, 280, 250, 70}, kStyleHidden},
        {ControlKind::CheckBox, k3dEnable, "OFF", {x + 10, 304, 60, 28}, kStylePushLike | kStyleHidden},
        {ControlKind::Slider, k3dStrength, "", {x + 80, 296, 30, 50}, kStyleVertical | kStyleHidden},
        {ControlKind::Static, k3dStrengthLabel, "Strength : 5", {x + 120, 306, 120, 20}, kStyleHidden},
    }};
}

// One group box plus four controls for each of four curves gives the 17 entries.
constexpr std::array<ControlTemplate, 17> CurveControls()
{
    using namespace drc_ids;
    std::array<ControlTemplate, 17> c{};
    c[0] = {ControlKind::GroupBox, -1, "DRC Compression Curve", {320, 280, 600, 70}, kStyleHidden};
    for (int i = 0; i < 4; ++i) {
        // Curves are 148 apart: i = 3 starts at x = 774 and fills slots 13 to 16, the end of the
        // array.
        const int x = 330 + 148 * i;
        const int base = kCurveSlider + kCurveStride * i;
        c[1 + 4 * i] = {ControlKind::Slider, base, "", {x, 300, 60, 24}, kStyleHidden};
        c[2 + 4 * i] = {ControlKind::Static, base + 1, "0", {x + 62, 302, 40, 20}, kStyleHidden};
        c[3 + 4 * i] = {ControlKind::Radio, base + 2, "off", {x, 326, 44, 20}, kStyleGroupStart | kStyleHidden};
        c[4 + 4 * i] = {ControlKind::Radio, base + 3, "on", {x + 48, 326, 44, 20}, kStyleHidden};
    }
    return c;
}

}  // namespace drc_template_detail

// Made of 63 common, 17 curve and 4 3D entries. The 3D group starts at 940, clear of the curve
// group, which ends at 320 + 600 = 920.
inline constexpr auto kDrcControls = JoinControls(
    JoinControls(drc_template_detail::CommonControls(0, kStyleHidden), drc_template_detail::CurveControls()),
    drc_template_detail::ThreeDControls(940));
// Chip 2 leaves out the curve block, so no control has the ids 5256 to 5271. kStyleNone adds no
// hidden flag to the chip mark.
inline constexpr auto kDrcWFControls =
    JoinControls(drc_template_detail::CommonControls(4000, kStyleNone), drc_template_detail::ThreeDControls(1000));
// Both dialogs have the same size, 1270 by 360, which holds the RS group's right edge at 760 + 500
// = 1260.
inline constexpr DialogTemplate kDrcTemplate{134, "", 1270, 360, kDrcControls};
inline constexpr DialogTemplate kDrcWFTemplate{153, "", 1270, 360, kDrcWFControls};
