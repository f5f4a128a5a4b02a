/*
 * Lays out the title, the curve check boxes and some hidden controls of the magnitude and phase
 * windows. Each window has its own id namespace, a control table and a template that joins the
 * table to a size and window style. The SPL2 and S2 controls start hidden in places kept free for
 * them, so showing them moves nothing else. The two id sets overlap in number, so an id has a
 * meaning only together with its window.
 */
#pragma once

#include "platform/dialog_template.h"

// The two-way view windows: frameless tool windows of 906 x 380 pixels painted
// whole by their classes; the top 16 pixels hold the caption strip, the title
// and the check boxes. The top-left 16 x 16 square of the magnitude window is
// kept free: five quick clicks there show its hidden "Phase Weighting" edit.

// Template 158: the magnitude window.
namespace graph_ex_ids {
constexpr int kPhaseWeightingLabel = 1347;
constexpr int kPhaseWeighting = 1348;
// The numbers do not follow the screen order: SPL2 is 1364 but stands between SPL1 (1360) and DRC
// (1361). Use the names rather than counting up from one id.
constexpr int kWfSpl1 = 1354;
constexpr int kFrSpl1 = 1355;
constexpr int kSum = 1358;
constexpr int kEq = 1359;
constexpr int kSpl1 = 1360;
constexpr int kDrc = 1361;
constexpr int kLc = 1362;
constexpr int kTitle = 1363;
constexpr int kSpl2 = 1364;
constexpr int kWfSpl2 = 1365;
constexpr int kFrSpl2 = 1366;
}  // namespace graph_ex_ids

// No control starts left of x = 20, which keeps the corner square free for the clicks. SPL1 ends
// at 214 + 52 = 266 and DRC starts at 326; the hidden SPL2 box fills 270 to 322 in between. The
// Phase Weighting label and edit lie below the 16-pixel strip, over the painted area.
inline constexpr ControlTemplate kGraphExControls[] = {
    {ControlKind::Static, graph_ex_ids::kTitle, "2Way Gain", {20, 1, 80, 14}},
    {ControlKind::CheckBox, graph_ex_ids::kSum, "SUM", {110, 0, 52, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kEq, "EQ", {166, 0, 44, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kSpl1, "SPL1", {214, 0, 52, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kSpl2, "SPL2", {270, 0, 52, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_ids::kDrc, "DRC", {326, 0, 50, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kLc, "LC", {380, 0, 42, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kWfSpl1, "WF(EQ+SPL1)", {430, 0, 112, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kFrSpl1, "FR(EQ+SPL1)", {546, 0, 112, 16}},
    {ControlKind::CheckBox, graph_ex_ids::kWfSpl2, "WF(EQ+SPL2)", {662, 0, 112, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_ids::kFrSpl2, "FR(EQ+SPL2)", {778, 0, 112, 16}, kStyleHidden},
    {ControlKind::Static, graph_ex_ids::kPhaseWeightingLabel, "Phase Weighting", {690, 20, 100, 16}, kStyleHidden},
    {ControlKind::Edit, graph_ex_ids::kPhaseWeighting, "", {794, 18, 70, 20}, kStyleHidden},
};

// With no caption and an empty title, the name seen on the window is the text of the kTitle
// control.
inline constexpr DialogTemplate kGraphExTemplate{158, "", 906, 380, kGraphExControls,
                                                 kDialogToolWindow | kDialogNoCaption};

// Template 159: the phase window.
namespace graph_ex_p_ids {
// Several numbers mean something else in graph_ex_ids: 1354 is WF(EQ+SPL1) there and SPL2 here,
// 1360 is SPL1 there and the title here. A constant from the wrong namespace compiles and names
// the wrong control.
constexpr int kSum2Hidden = 1351;    // "SUM", slot 8 (no data in this window)
constexpr int kEq = 1352;
constexpr int kSpl = 1353;
constexpr int kSpl2 = 1354;
constexpr int kSecond = 1355;        // "2", slot 3 (no data in this window)
constexpr int kDrc = 1356;
constexpr int kLc = 1357;
constexpr int kWfSpl1 = 1358;
constexpr int kFrSpl1 = 1359;
constexpr int kTitle = 1360;
constexpr int kWfSpl2 = 1361;
constexpr int kFrSpl2 = 1362;
// Both groups number their boxes FR, WF, SUM, so a box of group 2 is its group 1 partner + 3, as
// with WF at 1365 and 1368. On screen the order is SUM, WF, FR.
constexpr int kFrPhase1 = 1364;
constexpr int kWfPhase1 = 1365;
constexpr int kSumPhase1 = 1366;
constexpr int kFrPhase2 = 1367;
constexpr int kWfPhase2 = 1368;
constexpr int kSumPhase2 = 1369;
constexpr int kGroup1Open = 1651;    // "SPL1 (", captioned "SPL (" when the window opens
constexpr int kGroup1Close = 1652;
constexpr int kGroup2Open = 1649;
constexpr int kGroup2Close = 1650;
}  // namespace graph_ex_p_ids

// The hidden second row repeats x positions of the first, 17 pixels lower, and reaches y 33, past
// the top strip. The brackets of the SPL groups have ids so that they can be shown and hidden
// along with their boxes. Those around "SUM(" have -1 and stay in place, so a gap from 492 to 542
// remains inside them while SPL2 is hidden.
inline constexpr ControlTemplate kGraphExPControls[] = {
    {ControlKind::Static, graph_ex_p_ids::kTitle, "Phase", {20, 1, 66, 14}},
    {ControlKind::Static, graph_ex_p_ids::kGroup1Open, "SPL1 (", {90, 1, 36, 14}},
    {ControlKind::CheckBox, graph_ex_p_ids::kSumPhase1, "SUM", {126, 0, 48, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kWfPhase1, "WF", {176, 0, 40, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kFrPhase1, "FR", {218, 0, 38, 16}},
    {ControlKind::Static, graph_ex_p_ids::kGroup1Close, ")", {258, 1, 8, 14}},
    {ControlKind::Static, graph_ex_p_ids::kGroup2Open, "SPL2 (", {90, 18, 36, 14}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_p_ids::kSumPhase2, "SUM", {126, 17, 48, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_p_ids::kWfPhase2, "WF", {176, 17, 40, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_p_ids::kFrPhase2, "FR", {218, 17, 38, 16}, kStyleHidden},
    {ControlKind::Static, graph_ex_p_ids::kGroup2Close, ")", {258, 18, 8, 14}, kStyleHidden},
    {ControlKind::Static, -1, "SUM(", {276, 1, 34, 14}},
    {ControlKind::CheckBox, graph_ex_p_ids::kEq, "EQ", {310, 0, 42, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kDrc, "DRC", {354, 0, 48, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kLc, "LC", {404, 0, 40, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kSpl, "SPL", {446, 0, 44, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kSpl2, "SPL2", {492, 0, 50, 16}, kStyleHidden},
    {ControlKind::Static, -1, ")", {544, 1, 8, 14}},
    {ControlKind::CheckBox, graph_ex_p_ids::kWfSpl1, "WF(EQ+S1)", {560, 0, 92, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kFrSpl1, "FR(EQ+S1)", {656, 0, 92, 16}},
    {ControlKind::CheckBox, graph_ex_p_ids::kWfSpl2, "WF(EQ+S2)", {560, 17, 92, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_p_ids::kFrSpl2, "FR(EQ+S2)", {656, 17, 92, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_p_ids::kSum2Hidden, "SUM", {752, 0, 48, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ex_p_ids::kSecond, "2", {802, 0, 30, 16}, kStyleHidden},
};

inline constexpr DialogTemplate kGraphExPTemplate{159, "", 906, 380, kGraphExPControls,
                                                  kDialogToolWindow | kDialogNoCaption};
