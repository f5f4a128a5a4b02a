#pragma once

#include "platform/dialog_template.h"

// The graph window: a frameless tool window over its owner, painted whole by
// CGraphDlg; the top 16 pixels are its caption strip, with the title and the
// curve boxes (shown once they are named). 612 x 334 dialog units at 8 pt.
namespace graph_ids {
constexpr int kTitle = 1346;
constexpr int kFirstCurveBox = 1608;   // 1608-1612: "SUM", "EQ", "SPL", "BASE", "TARGET"
constexpr int kCurveBoxCount = 5;
}  // namespace graph_ids

inline constexpr ControlTemplate kGraphControls[] = {
    {ControlKind::Static, graph_ids::kTitle, "Graph", {16, 1, 270, 14}},
    {ControlKind::CheckBox, graph_ids::kFirstCurveBox, "SUM", {300, 0, 85, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ids::kFirstCurveBox + 1, "EQ", {390, 0, 85, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ids::kFirstCurveBox + 2, "SPL", {480, 0, 85, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ids::kFirstCurveBox + 3, "BASE", {570, 0, 85, 16}, kStyleHidden},
    {ControlKind::CheckBox, graph_ids::kFirstCurveBox + 4, "TARGET", {660, 0, 85, 16}, kStyleHidden},
};

inline constexpr DialogTemplate kGraphTemplate{137, "", 918, 543, kGraphControls,
                                               kDialogToolWindow | kDialogNoCaption};
