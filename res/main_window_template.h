#pragma once

#include "platform/dialog_template.h"
#include "res/main_window_ids.h"

// Template 102: the main window. Pages sit at (15, 57) above the manual register
// fields; the window is sized from "Show 2Way Spk" (1035) when it is shown.

inline constexpr ControlTemplate kMainWindowControls[] = {
    {ControlKind::Tab, 1000, "", {10, 8, 600, 26}, kStyleNone},
    {ControlKind::Tab, 1015, "", {620, 8, 330, 26}, kStyleNone},
    {ControlKind::Tab, 1033, "", {960, 8, 150, 26}, kStyleHidden},

    // The window's own fields along its foot, below where a Filter Design graph
    // floats (down to 765 pixels under the window's outer top edge).
    {ControlKind::Static, -1, "Slave", {15, 798, 40, 20}, kStyleNone},
    {ControlKind::Edit, 1001, "", {55, 796, 32, 22}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual input", {100, 776, 175, 56}, kStyleNone},
    {ControlKind::Edit, 1002, "", {110, 798, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1003, "", {147, 798, 32, 22}, kStyleNone},
    {ControlKind::Button, 1019, "Send", {190, 796, 75, 26}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual read", {285, 776, 175, 56}, kStyleNone},
    {ControlKind::Edit, 1004, "", {295, 798, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1005, "", {332, 798, 32, 22}, kStyleReadOnly},
    {ControlKind::Button, 1020, "Send", {375, 796, 75, 26}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual 4byte input", {470, 776, 220, 56}, kStyleNone},
    {ControlKind::Edit, 1006, "", {480, 798, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1007, "", {517, 798, 80, 22}, kStyleNone},
    {ControlKind::Button, 1021, "Send", {605, 796, 75, 26}, kStyleNone},

    {ControlKind::GroupBox, -1, "Manual 4byte read", {700, 776, 220, 56}, kStyleNone},
    {ControlKind::Edit, 1008, "", {710, 798, 32, 22}, kStyleNone},
    {ControlKind::Edit, 1009, "", {747, 798, 80, 22}, kStyleReadOnly},
    {ControlKind::Button, 1022, "Send", {835, 796, 75, 26}, kStyleNone},

    {ControlKind::CheckBox, 1013, "Disconnected", {935, 778, 110, 26}, kStylePushLike},
    {ControlKind::CheckBox, 1010, "Show Log", {935, 808, 110, 26}, kStylePushLike},
    {ControlKind::Button, 1011, "Save Status", {1055, 778, 105, 26}, kStyleNone},
    {ControlKind::Button, 1012, "Load Status", {1055, 808, 105, 26}, kStyleNone},

    {ControlKind::Static, 1016, " Register :", {1175, 778, 160, 18}, kStyleNone},
    {ControlKind::Static, 1017, " Value :", {1175, 798, 160, 18}, kStyleNone},
    {ControlKind::Static, 1018, " Status :", {1175, 818, 260, 18}, kStyleNone},

    {ControlKind::Progress, 1014, "", {15, 844, 905, 14}, kStyleNone},

    // A/B preset slots, hidden at start-up for good.
    {ControlKind::Static, 1492, "FR", {1160, 700, 40, 18}, kStyleNone},
    {ControlKind::Static, 1034, "WF", {1320, 700, 40, 18}, kStyleNone},
    {ControlKind::Static, 1493, "1", {1140, 720, 15, 18}, kStyleNone},
    {ControlKind::Static, 1494, "2", {1140, 740, 15, 18}, kStyleNone},
    {ControlKind::Button, main_window_ids::kSaveSlot1, "Save", {1160, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadSlot1, "Load", {1212, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kSaveWfSlot1, "Save", {1320, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadWfSlot1, "Load", {1372, 718, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kDownSlot1, "Down", {1430, 718, 60, 20}, kStyleDisabled},
    {ControlKind::Button, main_window_ids::kSaveSlot2, "Save", {1160, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadSlot2, "Load", {1212, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kSaveWfSlot2, "Save", {1320, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kLoadWfSlot2, "Load", {1372, 740, 50, 20}, kStyleNone},
    {ControlKind::Button, main_window_ids::kDownSlot2, "Down", {1430, 740, 60, 20}, kStyleDisabled},
    {ControlKind::CheckBox, 1345, "Include DRC", {1264, 700, 100, 18}, kStyleNone},

    // The window is 20 pixels wider and taller than "Show 2Way Spk" reaches.
    {ControlKind::CheckBox, 1035, "Show 2Way Spk", {1620, 836, 120, 22}, kStyleHidden},
    {ControlKind::Button, 1037, "2Way Save", {1490, 836, 120, 22}, kStyleHidden},
};

inline constexpr DialogTemplate kMainWindowTemplate{102, "KR44-5390F-A", 1760, 878, kMainWindowControls};

// Template 100: the About box.
inline constexpr ControlTemplate kAboutControls[] = {
    {ControlKind::Static, 1400, "", {20, 20, 32, 32}, kStyleNone},
    {ControlKind::Static, 1491, "", {70, 20, 220, 60}, kStyleNone},
    {ControlKind::Button, 1, "OK", {215, 135, 75, 26}, kStyleNone},
};

// The title and both static controls are empty, so their content must be set at run time. Ids need
// to be unique within one template only: 1400 is also a Monitor2 radio in template 160.
inline constexpr DialogTemplate kAboutTemplate{100, "", 310, 180, kAboutControls};
