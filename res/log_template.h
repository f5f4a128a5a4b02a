#pragma once

#include "platform/dialog_template.h"

// Template 142, "Log": the log edit and, in On Board mode, the shell line. The
// controls follow the window's size (CLogDlg::OnSize); these are their places in
// the first 640 x 480.
namespace log_ids {
constexpr int kLogEdit = 1000;
constexpr int kClearLog = 1001;
constexpr int kSaveLog = 1002;
constexpr int kCommandEdit = 1509;
constexpr int kSendString = 1510;
constexpr int kLocalEcho = 1514;
constexpr int kShell = 1516;
}  // namespace log_ids

inline constexpr ControlTemplate kLogControls[] = {
    {ControlKind::Edit, log_ids::kLogEdit, "", {11, 11, 617, 389}, kStyleMultiLine | kStyleAutoHScroll},
    {ControlKind::Edit, log_ids::kCommandEdit, "", {11, 411, 536, 23}, kStyleHidden},
    {ControlKind::Button, log_ids::kSendString, "Send String", {553, 411, 76, 23}, kStyleHidden},
    {ControlKind::Button, log_ids::kClearLog, "Clear Log", {11, 444, 96, 25}},
    {ControlKind::Button, log_ids::kSaveLog, "Save Log", {113, 444, 96, 25}},
    {ControlKind::Button, log_ids::kShell, "Shell", {220, 444, 96, 25}, kStyleHidden},
    {ControlKind::CheckBox, log_ids::kLocalEcho, "Local Echo", {553, 454, 80, 20}, kStyleHidden},
};

inline constexpr DialogTemplate kLogTemplate{142, "Log", 640, 480, kLogControls};
