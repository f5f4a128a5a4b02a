#pragma once

#include "platform/dialog_template.h"

// Template 111: one band editor of the pattern filter page, a child window
// without caption (49 x 94 dialog units). Its owner sets the group caption;
// the type list holds the Filter Design page's items (kBiquadTypeItems).
namespace unit_bq_ids {
constexpr int kGroup = 1627;
constexpr int kType = 1628;
constexpr int kFc = 1629;
constexpr int kGain = 1630;
constexpr int kQ = 1631;
constexpr int kLock = 1632;
}  // namespace unit_bq_ids

inline constexpr ControlTemplate kUnitBqControls[] = {
    {ControlKind::GroupBox, unit_bq_ids::kGroup, "BQF1", {2, 2, 76, 150}},
    {ControlKind::CheckBox, unit_bq_ids::kLock, "Lock", {8, 20, 64, 20}},
    {ControlKind::ComboBox, unit_bq_ids::kType, "", {6, 44, 68, 24}},
    {ControlKind::Edit, unit_bq_ids::kFc, "", {6, 74, 68, 22}},
    {ControlKind::Edit, unit_bq_ids::kGain, "", {6, 100, 68, 22}},
    {ControlKind::Edit, unit_bq_ids::kQ, "", {6, 126, 68, 22}},
};

inline constexpr DialogTemplate kUnitBqTemplate{111, "", 80, 156, kUnitBqControls};
